// The journal window's summary in words, from figures worked out by hand:
// each sentence a learner reads first, at its edges (no earlier runs, no
// change, slower; practice under a minute and over an hour; keys rated in
// one half or in none; a goal date within the year and in the next).

#include "SummaryText.h"

#include <gtest/gtest.h>

#include <string>

#include "LocalZone.h"

namespace {

using journal::SummaryFacts;
using journal::SummaryLines;

journal::PracticeSummary Practice(size_t recent, double recentMedian, size_t earlier,
                                  double earlierMedian) {
  journal::PracticeSummary p;
  p.runs = recent + earlier;
  p.recentCount = recent;
  p.recentMedian = recentMedian;
  p.earlierCount = earlier;
  p.earlierMedian = earlierMedian;
  return p;
}

TEST(SummaryTextTest, newest_runs_against_those_before) {
  struct Case {
    const char* name;
    journal::PracticeSummary practice;
    std::string line;
  };
  journal::PracticeSummary idle;
  idle.runs = 2;
  const Case cases[] = {
      {"faster", Practice(10, 10650, 10, 10240),
       "近 10 次每小时按键中位数 10,650，比之前 10 次快 4%。"},
      {"slower", Practice(10, 9000, 4, 10000),
       "近 10 次每小时按键中位数 9,000，比之前 4 次慢 10%。"},
      {"same", Practice(10, 8001, 10, 8000), "近 10 次每小时按键中位数 8,001，与之前 10 次持平。"},
      {"nothing before", Practice(3, 7200.5, 0, 0), "近 3 次每小时按键中位数 7,201。"},
      {"a million and more", Practice(1, 1234567, 0, 0), "近 1 次每小时按键中位数 1,234,567。"},
      {"runs without entries", idle, "还没有可比较的练习：确认过条目的练习才计入。"},
      {"no runs", journal::PracticeSummary{}, "还没有练习。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SummaryFacts f;
    f.practice = c.practice;
    EXPECT_EQ(SummaryLines(f).at(0), c.line);
  }
}

TEST(SummaryTextTest, practice_so_far) {
  struct Case {
    int64_t ms;
    std::string line;
  };
  // No space between 合计 and a word; one before a figure.
  const Case cases[] = {
      {59'999, "共练习 8 次，合计不到 1 分钟；近 7 天 4 次。"},
      {450'000, "共练习 8 次，合计 7 分钟；近 7 天 4 次。"},
      {3 * 3'600'000 + 5 * 60'000 + 59'000, "共练习 8 次，合计 3 小时 5 分；近 7 天 4 次。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    SummaryFacts f;
    f.practice.runs = 8;
    f.practice.runsLastWeek = 4;
    f.practice.practiceMs = c.ms;
    EXPECT_EQ(SummaryLines(f).at(1), c.line);
  }
}

journal::KeySkill Key(const char* name, double medianMs, size_t samples, double accuracy,
                      int64_t expected) {
  journal::KeySkill key;
  key.key = name;
  key.medianMs = medianMs;
  key.samples = samples;
  key.accuracy = accuracy;
  key.errorRate = 1 - accuracy;
  key.expected = expected;
  return key;
}

// Keys as the keypad map rates them, each half on its own: the speed from
// 20 timed samples, the accuracy from 20 times in a target. At the default
// goal: 450 ms a key, 2 % missed.
TEST(SummaryTextTest, keys_furthest_from_the_goal_in_either_half) {
  SummaryFacts f;
  EXPECT_EQ(SummaryLines(f).at(2), "各键的快慢和正确率：正在统计…");
  f.skills.emplace();
  for (size_t i = 0; i < journal::kSkillKeys; ++i) {
    f.skills->keys[i].key = i < 10 ? std::to_string(i) : ".";
  }
  const std::string rule = "（计时满 20 次评速度，在题目中出现满 20 次评正确率）";
  EXPECT_EQ(SummaryLines(f).at(2), "各键都还未评定" + rule + "。");
  f.skills->keys[4] = Key("4", 430, 19, 0.99, 19);
  EXPECT_EQ(SummaryLines(f).at(2), "各键都还未评定" + rule + "。");

  // 6 at the goal in both halves; 5 never timed (always an entry's first
  // key) but never missed either: at the goal in the one half it has.
  f.skills->keys[6] = Key("6", 300, 20, 1.0, 40);
  f.skills->keys[5] = Key("5", 0, 0, 1.0, 25);
  EXPECT_EQ(SummaryLines(f).at(2),
            "已评定的 2 个键都达到了目标（5 的速度还未评定）；另有 9 个键还未评定" + rule + "。");
  f.skills->keys[3] = Key("3", 300, 30, 1.0, 10);
  EXPECT_EQ(SummaryLines(f).at(2),
            "已评定的 3 个键都达到了目标（5 的速度还未评定，3 的正确率还未评定）；"
            "另有 8 个键还未评定" +
                rule + "。");

  // Five keys short of the goal, each in the halves it is rated in: the
  // three furthest, furthest first. 9: 0.02 / 0.286 = 0.07 of the goal in
  // accuracy, never timed; 8: 450 / 520 in speed, 0.02 / 0.05 = 0.4 in
  // accuracy; 1: 450 / 900 = 0.5 in speed, accuracy not yet rated; 0: 0.02 /
  // 0.03 = 0.67; 2: 450 / 460 = 0.98.
  f.skills->keys[9] = Key("9", 0, 0, 20.0 / 28, 28);
  f.skills->keys[8] = Key("8", 520.4, 143, 0.95, 150);
  f.skills->keys[1] = Key("1", 900, 25, 1.0, 12);
  f.skills->keys[0] = Key("0", 300, 60, 0.97, 60);
  f.skills->keys[2] = Key("2", 460, 60, 1.0, 60);
  EXPECT_EQ(SummaryLines(f).at(2),
            "离目标最远的键：9（正确率 71.4%，出现 28 次；速度未评定）、"
            "8（中位 520 毫秒，计时 143 次；正确率 95.0%，出现 150 次）、"
            "1（中位 900 毫秒，计时 25 次；正确率未评定）；"
            "另有 3 个键还未评定" +
                rule + "。");
  // A lower goal puts some of them at it: 4,000 an hour is 900 ms a key.
  f.goal = journal::SkillGoal{4000, 70};
  EXPECT_EQ(SummaryLines(f).at(2),
            "已评定的 8 个键都达到了目标（5 9 的速度还未评定，1 3 的正确率还未评定）；"
            "另有 3 个键还未评定" +
                rule + "。");
}

TEST(SummaryTextTest, the_goal_with_an_expected_date_at_the_pace_practised) {
  const LocalZone zone("UTC");
  struct Case {
    const char* name;
    int64_t runs;
    journal::PracticePace pace;
    std::string date;
  };
  // Now: 2026-12-16. 14 runs on 10 days of the last 28: 6 runs take 12 days.
  journal::PracticePace fortnight;
  fortnight.runs = 14;
  fortnight.days = 28;
  fortnight.practiceDays = 10;
  journal::PracticePace oneSitting;
  oneSitting.runs = 12;
  oneSitting.days = 1;
  oneSitting.practiceDays = 1;
  const Case cases[] = {
      {"this year", 6, fortnight, "按近 28 天练习 14 次的频率，约在 12 月 28 日。"},
      {"next year", 40, fortnight, "按近 28 天练习 14 次的频率，约在 2027 年 3 月 6 日。"},
      {"one sitting", 6, oneSitting, "近 4 周只有 1 天练过，估不出日期。"},
      {"no recent practice", 6, journal::PracticePace{}, "近 4 周没有练习，估不出日期。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SummaryFacts f;
    f.nowUtcMs = 1'797'422'400'000;  // 2026-12-16 12:00 UTC
    f.goal = journal::SkillGoal{8500, 97};
    f.forecast.outcome = journal::GoalForecast::Outcome::InRuns;
    f.forecast.runs = c.runs;
    f.pace = c.pace;
    EXPECT_EQ(SummaryLines(f).at(3), "目标每小时按键 8,500，正确率 97%。按目前进度，约再练 " +
                                         std::to_string(c.runs) + " 次可达目标。" + c.date);
  }
  // No date but for a forecast in runs.
  SummaryFacts reached;
  reached.forecast.outcome = journal::GoalForecast::Outcome::Reached;
  reached.pace = fortnight;
  EXPECT_EQ(SummaryLines(reached).at(3),
            "目标每小时按键 8,000，正确率 98%。按目前进度，已经达到目标。");
}

}  // namespace

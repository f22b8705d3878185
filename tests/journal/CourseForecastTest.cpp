// The forecast of the course's next group over journals whose key times and
// misses are worked out by hand, a run a day.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CourseForecast.h"
#include "JournalFixture.h"
#include "LocalZone.h"
#include "SkillReading.h"
#include "TypedRuns.h"

namespace {

using journal::GroupForecast;
using journal::Journal;

constexpr int64_t kDay = 86'400'000;
constexpr int64_t kFirst = 1765880000000;

class CourseForecastTest : public JournalTest {
 public:
  // Runs a day apart, each with fifty entries "44" and "66" at 300 ms a key
  // (the default goal is 450 ms at 98 %; the course's mark 1,125 ms at 95 %)
  // and the entries of `fives(run)`. With fifty or more timed samples of a
  // key in a run, the course reads its time from that run alone.
  GroupForecast Forecast(int runs, const std::function<std::vector<Typed>(int)>& fives) {
    Journal j(Path(), Journal::Mode::Write);
    for (int run = 0; run < runs; ++run) {
      j.Record(RunOf(kFirst + run * kDay,
                     {Times(50, {"44", "44", {300}}), Times(50, {"66", "66", {300}}), fives(run)}));
    }
    skills_ = journal::KeySkills(j, journal::StoredGoal(j), journal::kCourseSkill);
    plan_ = journal::PlanCourse(skills_);
    return journal::ForecastNextGroup(j, journal::StoredGoal(j));
  }
  journal::Skills skills_;
  journal::CoursePlan plan_;
};

// 5 in fifty entries a run, each 1,450, 1,400, 1,350, 1,300, 1,250 ms after
// the first key: a line falling 50 ms a run, at 1,250 now, reaches the mark
// of 1,125 in 3 runs.
TEST_F(CourseForecastTest, a_key_getting_faster_opens_the_next_group_when_its_line_meets_the_mark) {
  const GroupForecast f = Forecast(5, [](int run) {
    return Times(50, {"55", "55", {static_cast<uint32_t>(1450 - 50 * run)}});
  });
  EXPECT_EQ(plan_.openGroups, 1u);
  EXPECT_EQ(plan_.focus, 5u);
  ASSERT_EQ(f.outcome, GroupForecast::Outcome::InRuns);
  EXPECT_EQ(f.nextGroup, 1u);
  EXPECT_EQ(f.key, 5u);
  EXPECT_EQ(f.runs, 3);
  ASSERT_EQ(f.keys.size(), 1u);  // 4 and 6 are past the mark
  EXPECT_EQ(f.keys[0].key, 5u);
  EXPECT_EQ(f.keys[0].points, 5u);
  EXPECT_NEAR(f.keys[0].msNow, 1250, 1e-9);
  EXPECT_NEAR(f.keys[0].msPerRun, -50, 1e-9);
  EXPECT_DOUBLE_EQ(f.keys[0].samplesPerRun, 50);
}

// 5 fast (300 ms) but missed: of its 200 expected a run (a hundred "55"),
// 44, 38, 32, 26, 20 typed as "54": error rate 0.22 falling 0.03 a run, at
// 0.10 now; the mark's 0.05 is 1.7, so 2, runs away.
TEST_F(CourseForecastTest, a_key_getting_surer_opens_the_next_group_when_its_errors_are_down) {
  const GroupForecast f = Forecast(5, [](int run) {
    const int wrong = 44 - 6 * run;
    std::vector<Typed> entries = Times(wrong, {"55", "54", {300}});
    for (const Typed& right : Times(100 - wrong, {"55", "55", {300}})) entries.push_back(right);
    return entries;
  });
  ASSERT_EQ(f.outcome, GroupForecast::Outcome::InRuns);
  EXPECT_EQ(f.key, 5u);
  EXPECT_EQ(f.runs, 2);
  ASSERT_EQ(f.keys.size(), 1u);
  EXPECT_NEAR(f.keys[0].errorsNow, 0.10, 1e-12);
  EXPECT_NEAR(f.keys[0].errorsPerRun, -0.03, 1e-12);
  EXPECT_NEAR(f.keys[0].msNow, 300, 1e-9);
}

// The edges: a key no faster from run to run never gets there; two runs
// draw no line; a key with too few samples to be measured waits for them at
// its rate (4 a run, 20 needed, 12 so far: 2 runs) even when its line is
// past the mark already.
TEST_F(CourseForecastTest, a_flat_line_too_few_runs_and_too_few_samples_are_told_apart) {
  struct Case {
    const char* name;
    int runs;
    std::vector<Typed> fives;
    GroupForecast::Outcome outcome;
    size_t key;
    int64_t inRuns;
  };
  const Case cases[] = {
      {"flat", 5, Times(50, {"55", "55", {1500}}), GroupForecast::Outcome::NotReached, 5, 0},
      {"two runs", 2, Times(50, {"55", "55", {1500}}), GroupForecast::Outcome::TooFewRuns, 5, 0},
      {"too few samples", 3, Times(4, {"55", "55", {300}}), GroupForecast::Outcome::InRuns, 5, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    const GroupForecast f = Forecast(c.runs, [&](int) { return c.fives; });
    EXPECT_EQ(f.outcome, c.outcome);
    EXPECT_EQ(f.key, c.key);
    EXPECT_EQ(f.runs, c.inRuns);
  }
}

// The forecast in words, each outcome, the date at the learner's pace (one
// run a day over the last 6 days: 3 runs are 3 days on) in the words the
// goal's forecast uses too.
TEST(GroupForecastTextTest, says_each_outcome_and_the_date_at_the_learners_pace) {
  const LocalZone zone("UTC");
  constexpr int64_t kNow = 1767528000000;  // 2026-01-04 12:00 UTC
  journal::PracticePace pace;
  pace.runs = 6;
  pace.days = 6;
  pace.practiceDays = 6;
  GroupForecast f;
  f.nextGroup = 1;
  f.key = 5;
  f.outcome = GroupForecast::Outcome::NoNextGroup;
  EXPECT_EQ(journal::GroupForecastText(f, pace, kNow), "全部键都已开放。");
  f.outcome = GroupForecast::Outcome::TooFewRuns;
  EXPECT_EQ(journal::GroupForecastText(f, pace, kNow),
            "键 5 练过的次数还太少，暂时预测不了下一组（7 8 9）何时开放。");
  f.outcome = GroupForecast::Outcome::NotReached;
  f.nextGroup = 4;
  f.key = 0;
  EXPECT_EQ(journal::GroupForecastText(f, pace, kNow),
            "按最近的趋势，键 0 到不了目标，预测不了下一组（小数点）何时开放。");
  f.outcome = GroupForecast::Outcome::InRuns;
  f.nextGroup = 1;
  f.key = 5;
  f.runs = 3;
  EXPECT_EQ(journal::GroupForecastText(f, pace, kNow),
            "下一组（7 8 9）预计再练 3 次开放，最后达标的是键 5。"
            "按近 6 天练习 6 次的频率，约在 1 月 7 日。");
  EXPECT_EQ(journal::GroupForecastText(f, journal::PracticePace{}, kNow),
            "下一组（7 8 9）预计再练 3 次开放，最后达标的是键 5。近 4 周没有练习，估不出日期。");
}

// Runs recorded one at a time, an hour apart: 4 at 300 ms, 5 fifty times a
// run at 1,600 ms less 50 a run, 6 a hundred times a run ("66", 200 in a
// target) with 36 less 2 a run typed "69". The forecast made before each run
// names the run after which 7 8 9 opens as the course opens it: 5 reads
// 1,650 - 50 k ms after k runs, at the course's mark (1,125 ms at the
// default goal) after 11; 6 misses (38 - 2 k) / 200, at its mark (5 %) after
// 14.
TEST_F(CourseForecastTest, the_forecast_before_each_run_is_when_the_course_opens_the_group) {
  const auto record = [&](int run) {
    const uint32_t fives = static_cast<uint32_t>(std::max(200, 1600 - 50 * run));
    const int wrong = std::max(0, 36 - 2 * run);
    std::vector<Typed> sixes = Times(wrong, {"66", "69", {300}});
    for (const Typed& right : Times(100 - wrong, {"66", "66", {300}})) sixes.push_back(right);
    Journal(Path(), Journal::Mode::Write)
        .Record(RunOf(kFirst + run * 3'600'000,
                      {Times(50, {"44", "44", {300}}), Times(50, {"55", "55", {fives}}), sixes}));
  };
  std::vector<std::pair<int, int64_t>> forecasts;  // (runs recorded, runs more)
  std::optional<int> opened;
  for (int recorded = 1; recorded <= 40; ++recorded) {
    record(recorded - 1);
    journal::SkillReading reading(Path());
    const journal::CoursePlan plan = journal::PlanCourse(reading.skills());
    if (plan.openGroups > 1) {
      opened = recorded;
      break;
    }
    Journal j(Path(), Journal::Mode::Browse);
    const GroupForecast f = journal::ForecastNextGroup(j, journal::StoredGoal(j));
    if (f.outcome == GroupForecast::Outcome::InRuns) forecasts.push_back({recorded, f.runs});
  }
  ASSERT_TRUE(opened);
  EXPECT_EQ(*opened, 14);
  EXPECT_GE(forecasts.size(), 10u);
  for (const auto& [recorded, runs] : forecasts) {
    EXPECT_EQ(recorded + runs, *opened) << "the forecast after " << recorded << " runs";
  }
}

// Every digit typed fifty times a run, at 300 ms but 0 at 1,500: for whole
// numbers every group is open, the point's passed over, and there is no
// next group; for numbers with a point its group is next, 0 keeping it
// closed and never reaching the mark at a flat 1,500.
TEST_F(CourseForecastTest, whole_numbers_pass_the_points_group_over) {
  Journal j(Path(), Journal::Mode::Write);
  for (int run = 0; run < 3; ++run) {
    std::vector<std::vector<Typed>> digits;
    for (char d = '0'; d <= '9'; ++d) {
      digits.push_back(Times(50, {{d, d}, {d, d}, {d == '0' ? 1500u : 300u}}));
    }
    j.Record(RunOf(kFirst + run * kDay, digits));
  }
  journal::KeySet whole = journal::kEveryKey;
  whole[10] = false;
  const journal::SkillGoal goal = journal::StoredGoal(j);
  const journal::Skills skills = journal::KeySkills(j, goal, journal::kCourseSkill);
  const journal::CoursePlan plan = journal::PlanCourse(skills, whole);
  EXPECT_EQ(plan.openGroups, journal::CourseGroups().size());
  EXPECT_FALSE(plan.open[10]);
  EXPECT_EQ(plan.focus, 0u);
  EXPECT_EQ(journal::ForecastNextGroup(j, goal, whole).outcome,
            GroupForecast::Outcome::NoNextGroup);

  EXPECT_EQ(journal::PlanCourse(skills).openGroups, 4u);
  const GroupForecast withPoint = journal::ForecastNextGroup(j, goal);
  EXPECT_EQ(withPoint.nextGroup, 4u);
  EXPECT_EQ(withPoint.outcome, GroupForecast::Outcome::NotReached);
  EXPECT_EQ(withPoint.key, 0u);
}

}  // namespace

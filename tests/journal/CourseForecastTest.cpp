// The forecast of the course's next group over journals whose key times and
// misses are worked out by hand, a run a day.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "CourseForecast.h"
#include "JournalFixture.h"
#include "LocalZone.h"
#include "TypedRuns.h"

namespace {

using journal::GroupForecast;
using journal::Journal;

constexpr int64_t kDay = 86'400'000;
constexpr int64_t kFirst = 1765880000000;

class CourseForecastTest : public JournalTest {
 public:
  // Runs a day apart, each with five entries "44" and "66" at 300 ms a key
  // (at the default goal of 450 ms and 98 %) and the entries of `fives(run)`.
  GroupForecast Forecast(int runs, const std::function<std::vector<Typed>(int)>& fives) {
    Journal j(Path(), Journal::Mode::Write);
    for (int run = 0; run < runs; ++run) {
      j.Record(RunOf(kFirst + run * kDay,
                     {Times(5, {"44", "44", {300}}), Times(5, {"66", "66", {300}}), fives(run)}));
    }
    skills_ = journal::KeySkills(j, journal::StoredGoal(j));
    plan_ = journal::PlanCourse(skills_);
    return journal::ForecastNextGroup(j, skills_, plan_);
  }
  journal::Skills skills_;
  journal::CoursePlan plan_;
};

// 5 in five entries a run, each 800, 750, 700, 650, 600 ms after the first
// key: a line falling 50 ms a run, at 600 now, reaches 450 in 3 runs.
TEST_F(CourseForecastTest, a_key_getting_faster_opens_the_next_group_when_its_line_meets_the_goal) {
  const GroupForecast f = Forecast(5, [](int run) {
    return Times(5, {"55", "55", {static_cast<uint32_t>(800 - 50 * run)}});
  });
  EXPECT_EQ(plan_.openGroups, 1u);
  EXPECT_EQ(plan_.focus, 5u);
  ASSERT_EQ(f.outcome, GroupForecast::Outcome::InRuns);
  EXPECT_EQ(f.nextGroup, 1u);
  EXPECT_EQ(f.key, 5u);
  EXPECT_EQ(f.runs, 3);
  ASSERT_EQ(f.keys.size(), 1u);  // 4 and 6 are at the goal
  EXPECT_EQ(f.keys[0].key, 5u);
  EXPECT_EQ(f.keys[0].points, 5u);
  EXPECT_NEAR(f.keys[0].msNow, 600, 1e-9);
  EXPECT_NEAR(f.keys[0].msPerRun, -50, 1e-9);
  EXPECT_DOUBLE_EQ(f.keys[0].samplesPerRun, 5);
}

// 5 fast (300 ms) but missed: of its 40 expected a run (twenty "55"), 12,
// 10, 8, 6, 4 typed as "54": error rate 0.30 falling 0.05 a run, at 0.10 now;
// the goal's 0.02 is 1.6, so 2, runs away.
TEST_F(CourseForecastTest, a_key_getting_surer_opens_the_next_group_when_its_errors_are_down) {
  const GroupForecast f = Forecast(5, [](int run) {
    const int wrong = 12 - 2 * run;
    std::vector<Typed> entries = Times(wrong, {"55", "54", {300}});
    for (const Typed& right : Times(20 - wrong, {"55", "55", {300}})) entries.push_back(right);
    return entries;
  });
  ASSERT_EQ(f.outcome, GroupForecast::Outcome::InRuns);
  EXPECT_EQ(f.key, 5u);
  EXPECT_EQ(f.runs, 2);
  ASSERT_EQ(f.keys.size(), 1u);
  EXPECT_NEAR(f.keys[0].errorsNow, 0.10, 1e-12);
  EXPECT_NEAR(f.keys[0].errorsPerRun, -0.05, 1e-12);
  EXPECT_NEAR(f.keys[0].msNow, 300, 1e-9);
}

// The edges: a key no faster from run to run never gets there; two runs
// draw no line (for 4 first, the first in course order); a key with too
// few samples to be measured waits for them at its rate (4 a run, 20
// needed, 12 so far: 2 runs) even when its line is at the goal already.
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
      {"flat", 5, Times(5, {"55", "55", {800}}), GroupForecast::Outcome::NotReached, 5, 0},
      {"two runs", 2, Times(5, {"55", "55", {800}}), GroupForecast::Outcome::TooFewRuns, 4, 0},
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

// With every group open, or keys the learner chose, there is no next group.
TEST_F(CourseForecastTest, no_next_group_when_every_group_is_open_or_keys_are_chosen) {
  Journal j(Path(), Journal::Mode::Write);
  journal::Skills skills;
  for (journal::KeySkill& key : skills.keys) {
    key.measured = true;
    key.score = 2;
  }
  EXPECT_EQ(journal::PlanCourse(skills).openGroups, journal::CourseGroups().size());
  EXPECT_EQ(journal::ForecastNextGroup(j, skills, journal::PlanCourse(skills)).outcome,
            GroupForecast::Outcome::NoNextGroup);
  std::array<bool, journal::kSkillKeys> chosen{};
  chosen[8] = true;
  EXPECT_EQ(journal::ForecastNextGroup(j, skills, journal::PlanChosen(skills, chosen)).outcome,
            GroupForecast::Outcome::NoNextGroup);
}

}  // namespace

// The goal's forecast: when both lines through the recent runs' figures
// reach the goal together, and the words for it.

#include "GoalForecast.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using journal::ForecastGoal;
using journal::ForecastText;
using journal::GoalForecast;
using journal::SkillGoal;

// Runs with these keystrokes per hour and accuracies, oldest first.
std::vector<journal::TrendPoint> Points(
    std::initializer_list<std::pair<int64_t, int32_t>> figures) {
  std::vector<journal::TrendPoint> out;
  for (const auto& [rate, accuracy] : figures) {
    journal::TrendPoint p;
    p.keysPerHour = rate;
    p.accuracy = accuracy;
    out.push_back(p);
  }
  return out;
}

TEST(GoalForecastTest, follows_the_recent_trend) {
  using O = GoalForecast::Outcome;
  const SkillGoal goal{8000, 98};
  EXPECT_EQ(ForecastGoal(Points({{9000, 99}, {9000, 99}}), goal).outcome, O::TooFewRuns);
  EXPECT_EQ(ForecastGoal(Points({{9000, 99}, {8500, 99}, {8200, 98}}), goal).outcome, O::Reached);
  EXPECT_EQ(ForecastGoal(Points({{7000, 99}, {7000, 99}, {7000, 99}}), goal).outcome,
            O::NotReached);
  // Fast enough, but accuracy falls: never both at once.
  EXPECT_EQ(ForecastGoal(Points({{9000, 99}, {9000, 97}, {9000, 95}}), goal).outcome,
            O::NotReached);
  // Rate 7000 + 500 a run needs 2 runs; accuracy 94 + 1 a run needs 4.
  const GoalForecast both = ForecastGoal(Points({{6000, 92}, {6500, 93}, {7000, 94}}), goal);
  EXPECT_EQ(both.outcome, O::InRuns);
  EXPECT_EQ(both.runs, int64_t{4});
  EXPECT_EQ(ForecastText(both, goal, nullptr), "按目前进度，约再练 4 次可达目标。");
  // Rate reaches 8000 in 2 runs; accuracy 98 falls by 1 a run, so it is
  // at the goal now and below it (97, 96) by then: the two never meet.
  const GoalForecast apart = ForecastGoal(Points({{6000, 100}, {6500, 99}, {7000, 98}}), goal);
  EXPECT_EQ(apart.outcome, O::NotReached);
  EXPECT_EQ(ForecastText(apart, goal, nullptr),
            "按目前进度，两项不会同时达到目标：近 3 次的趋势线上，每小时按键约 7,000，差 "
            "1,000；正确率已达目标，但在下降。");
  // The same lines against 95 %: accuracy stays at or above it for 3 more
  // runs (98, 97, 96, 95), the rate gets there in 2.
  const GoalForecast meet =
      ForecastGoal(Points({{6000, 100}, {6500, 99}, {7000, 98}}), SkillGoal{8000, 95});
  EXPECT_EQ(meet.outcome, O::InRuns);
  EXPECT_EQ(meet.runs, int64_t{2});
  // Fast enough; accuracy 97, 98, 97: flat at 97.33, 0.67 short.
  const GoalForecast flat = ForecastGoal(Points({{9000, 97}, {9000, 98}, {9000, 97}}), goal);
  EXPECT_EQ(flat.outcome, O::NotReached);
  EXPECT_EQ(ForecastText(flat, goal, nullptr),
            "按目前进度，两项不会同时达到目标：近 3 次的趋势线上，每小时按键已达目标；正确率约 "
            "97.3%，差 0.7%。");
  // 40 runs at 98 % but the 21st at 97: the line ends at 97.97 and falls,
  // short of the goal, though it rounds to it: said as 97.9, 0.1 short.
  std::vector<journal::TrendPoint> slip = Points({});
  for (int i = 0; i < 40; ++i) {
    journal::TrendPoint p;
    p.keysPerHour = 9000;
    p.accuracy = i == 20 ? 97 : 98;
    slip.push_back(p);
  }
  const GoalForecast near = ForecastGoal(slip, goal, 40);
  EXPECT_EQ(near.outcome, O::NotReached);
  EXPECT_EQ(ForecastText(near, goal, nullptr),
            "按目前进度，两项不会同时达到目标：近 40 次的趋势线上，每小时按键已达目标；正确率约 "
            "97.9%，差 0.1%。");
  // Only the recent runs count: an old slump does not pull the line.
  const GoalForecast recent =
      ForecastGoal(Points({{100, 10}, {7600, 99}, {7800, 99}, {8000, 99}}), goal, 3);
  EXPECT_EQ(recent.outcome, O::Reached);
}

// The last three runs at 10,350, 8,999 and 6,119 keys an hour, 99 % each:
// the line through them falls 2,115.5 a run (from their mean, 8,489.33, at
// the middle run) and ends at 6,373.83 at the newest, though no run was that
// slow: the figure is said as the trend line's.
TEST(GoalForecastTest, a_short_half_is_said_as_the_trend_lines_figure) {
  const SkillGoal goal{8000, 98};
  const GoalForecast falling = ForecastGoal(Points({{10350, 99}, {8999, 99}, {6119, 99}}), goal);
  EXPECT_EQ(falling.outcome, GoalForecast::Outcome::NotReached);
  EXPECT_NEAR(falling.rateNow, 6373.83, 0.01);
  EXPECT_EQ(ForecastText(falling, goal, nullptr),
            "按目前进度，两项不会同时达到目标：近 3 次的趋势线上，每小时按键约 6,374，差 "
            "1,626；正确率已达目标。");
}

// The goal is the whole keypad's: runs that never asked for some keys say
// nothing of them, and the forecast says which keys it speaks of.
TEST(GoalForecastTest, says_which_keys_it_speaks_of_when_runs_left_keys_out) {
  const SkillGoal goal{8000, 98};
  const GoalForecast reached = ForecastGoal(Points({{9000, 99}, {9000, 99}, {9000, 99}}), goal);
  ASSERT_EQ(reached.outcome, GoalForecast::Outcome::Reached);
  journal::Skills skills;
  for (size_t key : {4, 5, 6}) skills.keys[key].expected = 40;
  EXPECT_EQ(ForecastText(reached, goal, &skills),
            "按目前进度，已经达到目标。这只就练过的 4 5 6 而言，7 8 9 1 2 3 0 小数点 还没练过。");
  // A key typed only once in a target counts as practised.
  skills.keys[10].expected = 1;
  EXPECT_EQ(ForecastText(reached, goal, &skills),
            "按目前进度，已经达到目标。这只就练过的 4 5 6 小数点 而言，7 8 9 1 2 3 0 还没练过。");
  // Every key practised, or none known: nothing to add.
  for (journal::KeySkill& key : skills.keys) key.expected = 20;
  EXPECT_EQ(ForecastText(reached, goal, &skills), "按目前进度，已经达到目标。");
  EXPECT_EQ(ForecastText(reached, goal, nullptr), "按目前进度，已经达到目标。");
  // Too few runs to forecast say nothing of keys either.
  journal::Skills few;
  few.keys[5].expected = 3;
  EXPECT_EQ(ForecastText(ForecastGoal(Points({{9000, 99}}), goal), goal, &few),
            "再练几次，才能看出进度。");
}

}  // namespace

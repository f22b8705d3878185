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
  EXPECT_EQ(ForecastText(both, goal), "按目前进度，约再练 4 次可达目标。");
  // Rate reaches 8000 in 2 runs; accuracy 98 falls by 1 a run, so it is
  // at the goal now and below it (97, 96) by then: the two never meet.
  const GoalForecast apart = ForecastGoal(Points({{6000, 100}, {6500, 99}, {7000, 98}}), goal);
  EXPECT_EQ(apart.outcome, O::NotReached);
  EXPECT_EQ(ForecastText(apart, goal),
            "按目前进度，两项不会同时达到目标：每小时按键近 3 次约 7000，差 "
            "1000；正确率已达目标，但在下降。");
  // The same lines against 95 %: accuracy stays at or above it for 3 more
  // runs (98, 97, 96, 95), the rate gets there in 2.
  const GoalForecast meet =
      ForecastGoal(Points({{6000, 100}, {6500, 99}, {7000, 98}}), SkillGoal{8000, 95});
  EXPECT_EQ(meet.outcome, O::InRuns);
  EXPECT_EQ(meet.runs, int64_t{2});
  // Fast enough; accuracy 97, 98, 97: flat at 97.33, 0.67 short.
  const GoalForecast flat = ForecastGoal(Points({{9000, 97}, {9000, 98}, {9000, 97}}), goal);
  EXPECT_EQ(flat.outcome, O::NotReached);
  EXPECT_EQ(ForecastText(flat, goal),
            "按目前进度，两项不会同时达到目标：每小时按键已达目标；正确率近 3 次约 "
            "97.3 %，差 0.7 %。");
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
  EXPECT_EQ(ForecastText(near, goal),
            "按目前进度，两项不会同时达到目标：每小时按键已达目标；正确率近 40 次约 "
            "97.9 %，差 0.1 %。");
  // Only the recent runs count: an old slump does not pull the line.
  const GoalForecast recent =
      ForecastGoal(Points({{100, 10}, {7600, 99}, {7800, 99}, {8000, 99}}), goal, 3);
  EXPECT_EQ(recent.outcome, O::Reached);
}

}  // namespace

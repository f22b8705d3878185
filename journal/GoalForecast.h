#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Analysis.h"
#include "Skill.h"

namespace journal {

// How many more runs, at the pace of the recent ones, until a run reaches
// the goal. The trend is a least-squares line through the last `recent`
// runs' figures, by run number, one line each for keystrokes per hour and
// accuracy; the goal is reached at the first run where both lines are at or
// above it together.
struct GoalForecast {
  enum class Outcome {
    TooFewRuns,  // fewer than three runs to draw a trend from
    Reached,     // both lines are at the goal already
    InRuns,      // both are at it after `runs` more runs
    NotReached,  // the lines are never at the goal together
  };
  Outcome outcome = Outcome::TooFewRuns;
  int64_t runs = 0;
  // How many runs the lines were drawn through, and each line at the last
  // of them and its change from run to run.
  size_t over = 0;
  double rateNow = 0;
  double rateSlope = 0;
  double accuracyNow = 0;
  double accuracySlope = 0;
};
GoalForecast ForecastGoal(const std::vector<TrendPoint>& points, const SkillGoal& goal,
                          size_t recent = 20);

// The forecast in words (UTF-8, as the journal window says it); when the
// goal is not reached, which half of the lines falls short and by how much.
// The goal is the whole keypad's: when the runs behind `practised` (the
// skills of the same runs, none while they are read) never asked for some
// keys, it says which keys the forecast speaks of.
std::string ForecastText(const GoalForecast& forecast, const SkillGoal& goal,
                         const Skills* practised);

}  // namespace journal

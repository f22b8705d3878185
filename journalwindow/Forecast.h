#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Analysis.h"

// The user's target: keystrokes per hour at an accuracy in percent.
struct Goal {
  int64_t keystrokesPerHour = 8000;
  int32_t accuracy = 98;
};

// How many more runs, at the pace of the recent ones, until a run reaches
// the goal. The trend is a least-squares line through the last `recent`
// runs' figures, by run number, one line each for keystrokes per hour and
// accuracy.
struct GoalForecast {
  enum class Outcome {
    TooFewRuns,  // fewer than three runs to draw a trend from
    Reached,     // the trend is at the goal already
    InRuns,      // reached after `runs` more runs
    NotReached,  // the trend stays below the goal
  };
  Outcome outcome = Outcome::TooFewRuns;
  int64_t runs = 0;
};
GoalForecast ForecastGoal(const std::vector<journal::TrendPoint>& points, const Goal& goal,
                          size_t recent = 20);

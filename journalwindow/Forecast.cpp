#include "Forecast.h"

#include <cmath>

namespace {

struct Line {
  double slope = 0;
  double now = 0;  // the line's value at the last run
};

template <typename Figure>
Line Fit(const std::vector<journal::TrendPoint>& points, size_t first, Figure figure) {
  const double n = static_cast<double>(points.size() - first);
  double sumX = 0, sumY = 0, sumXX = 0, sumXY = 0;
  for (size_t i = first; i < points.size(); ++i) {
    const double x = static_cast<double>(i - first);
    const double y = figure(points[i]);
    sumX += x;
    sumY += y;
    sumXX += x * x;
    sumXY += x * y;
  }
  const double slope = (n * sumXY - sumX * sumY) / (n * sumXX - sumX * sumX);
  const double intercept = (sumY - slope * sumX) / n;
  return {slope, intercept + slope * (n - 1)};
}

// Runs until the line reaches `target`: 0 when it is there, nothing when it
// never gets there.
std::optional<int64_t> RunsUntil(const Line& line, double target) {
  if (line.now >= target) return 0;
  if (line.slope <= 0) return std::nullopt;
  return static_cast<int64_t>(std::ceil((target - line.now) / line.slope));
}

}  // namespace

GoalForecast ForecastGoal(const std::vector<journal::TrendPoint>& points, const Goal& goal,
                          size_t recent) {
  if (points.size() < 3) return {};
  const size_t first = points.size() > recent ? points.size() - recent : 0;
  const Line rate = Fit(points, first, [](const journal::TrendPoint& p) {
    return static_cast<double>(p.keystrokesPerHour);
  });
  const Line accuracy =
      Fit(points, first, [](const journal::TrendPoint& p) { return double(p.accuracy); });
  const std::optional<int64_t> rateRuns =
      RunsUntil(rate, static_cast<double>(goal.keystrokesPerHour));
  const std::optional<int64_t> accuracyRuns = RunsUntil(accuracy, goal.accuracy);
  if (!rateRuns || !accuracyRuns) return {GoalForecast::Outcome::NotReached, 0};
  const int64_t runs = std::max(*rateRuns, *accuracyRuns);
  if (runs == 0) return {GoalForecast::Outcome::Reached, 0};
  return {GoalForecast::Outcome::InRuns, runs};
}

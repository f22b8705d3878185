#include "GoalForecast.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "Course.h"
#include "Words.h"

namespace journal {

namespace {

struct Line {
  double slope = 0;
  double now = 0;  // the line's value at the last run
};

template <typename Figure>
Line Fit(const std::vector<TrendPoint>& points, size_t first, Figure figure) {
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

// The runs from now, first to last, at which the line is at or above
// `target`; nothing when it never is.
struct Span {
  double first = 0;
  double last = std::numeric_limits<double>::infinity();
};
std::optional<Span> RunsAtOrAbove(const Line& line, double target) {
  if (line.now >= target) {
    if (line.slope >= 0) return Span{};
    return Span{0, std::floor((line.now - target) / -line.slope)};
  }
  if (line.slope <= 0) return std::nullopt;
  return Span{std::ceil((target - line.now) / line.slope)};
}

// The keys of the keypad that `skills` has never seen in a target, and
// those it has, in course order.
struct Coverage {
  std::vector<size_t> practised;
  std::vector<size_t> unpractised;
};
Coverage CoverageOf(const Skills& skills) {
  Coverage coverage;
  for (const std::vector<size_t>& group : CourseGroups()) {
    for (size_t key : group) {
      (skills.keys[key].expected > 0 ? coverage.practised : coverage.unpractised).push_back(key);
    }
  }
  return coverage;
}

// Which keys the forecast speaks of, when not every key: the runs' figures
// say nothing of keys they never asked for.
std::string CoverageText(const Skills* skills) {
  if (skills == nullptr) return {};
  const Coverage coverage = CoverageOf(*skills);
  if (coverage.unpractised.empty() || coverage.practised.empty()) return {};
  return "这只就练过的 " + KeyNames(coverage.practised) + " 而言，" +
         KeyNames(coverage.unpractised) + " 还没练过。";
}

std::string Outcome(const GoalForecast& forecast, const SkillGoal& goal) {
  switch (forecast.outcome) {
    case GoalForecast::Outcome::TooFewRuns:
      return "再练几次，才能看出进度。";
    case GoalForecast::Outcome::Reached:
      return "按目前进度，已经达到目标。";
    case GoalForecast::Outcome::InRuns:
      return "按目前进度，约再练 " + std::to_string(forecast.runs) + " 次可达目标。";
    case GoalForecast::Outcome::NotReached:
      break;
  }
  const auto falling = [](double slope) { return std::string(slope < 0 ? "，但在下降" : ""); };
  // Whether a half is met goes by the line itself; a figure short of the
  // goal is shown rounded, yet never as the goal, with the gap from it.
  const auto shown = [](double now, double target, double step) {
    return std::min(std::round(now / step) * step, target - step);
  };
  // The figures are the lines' at the newest run, not any run's: said so.
  std::string text =
      "按目前进度，两项不会同时达到目标：近 " + std::to_string(forecast.over) + " 次的趋势线上，";
  const double rateGoal = static_cast<double>(goal.keystrokesPerHour);
  const double rate = shown(forecast.rateNow, rateGoal, 1);
  if (forecast.rateNow >= rateGoal) {
    text += "每小时按键已达目标" + falling(forecast.rateSlope);
  } else {
    text += "每小时按键约 " + Thousands(rate) + "，差 " + Thousands(rateGoal - rate);
  }
  text += "；";
  const double accuracy = shown(forecast.accuracyNow, goal.accuracy, 0.1);
  if (forecast.accuracyNow >= goal.accuracy) {
    text += "正确率已达目标" + falling(forecast.accuracySlope);
  } else {
    text += "正确率约 " + Fixed(accuracy, 1) + "%，差 " + Fixed(goal.accuracy - accuracy, 1) + "%";
  }
  return text + "。";
}

}  // namespace

GoalForecast ForecastGoal(const std::vector<TrendPoint>& points, const SkillGoal& goal,
                          size_t recent) {
  if (points.size() < 3) return {};
  const size_t first = points.size() > recent ? points.size() - recent : 0;
  const Line rate =
      Fit(points, first, [](const TrendPoint& p) { return static_cast<double>(p.keysPerHour); });
  const Line accuracy = Fit(points, first, [](const TrendPoint& p) { return double(p.accuracy); });
  GoalForecast forecast{GoalForecast::Outcome::NotReached,
                        0,
                        points.size() - first,
                        rate.now,
                        rate.slope,
                        accuracy.now,
                        accuracy.slope};
  const std::optional<Span> rateSpan =
      RunsAtOrAbove(rate, static_cast<double>(goal.keystrokesPerHour));
  const std::optional<Span> accuracySpan = RunsAtOrAbove(accuracy, goal.accuracy);
  if (!rateSpan || !accuracySpan) return forecast;
  const double from = std::max(rateSpan->first, accuracySpan->first);
  if (from > std::min(rateSpan->last, accuracySpan->last)) return forecast;
  if (from == 0) {
    forecast.outcome = GoalForecast::Outcome::Reached;
  } else {
    forecast.outcome = GoalForecast::Outcome::InRuns;
    forecast.runs = static_cast<int64_t>(from);
  }
  return forecast;
}

std::string ForecastText(const GoalForecast& forecast, const SkillGoal& goal,
                         const Skills* practised) {
  const std::string outcome = Outcome(forecast, goal);
  if (forecast.outcome == GoalForecast::Outcome::TooFewRuns) return outcome;
  return outcome + CoverageText(practised);
}

}  // namespace journal

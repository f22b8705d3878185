#include "CourseForecast.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "Words.h"

namespace journal {

namespace {

struct Line {
  double now = 0;  // at the newest run
  double perRun = 0;
};

// Least squares through (run, value); the run of the newest is `newest`.
Line Fit(const std::vector<std::pair<double, double>>& points, double newest) {
  double sx = 0, sy = 0;
  for (const auto& [x, y] : points) {
    sx += x;
    sy += y;
  }
  const double n = static_cast<double>(points.size());
  const double mx = sx / n, my = sy / n;
  double sxx = 0, sxy = 0;
  for (const auto& [x, y] : points) {
    sxx += (x - mx) * (x - mx);
    sxy += (x - mx) * (y - my);
  }
  // With no spread in x, as for a single point, the line is flat instead of dividing by zero. For
  // (0, 300), (1, 280), (2, 260) the slope is -40 / 2 = -20, and the value at run 2 is 280 - 20 =
  // 260.
  const double slope = sxx > 0 ? sxy / sxx : 0;
  return {my + slope * (newest - mx), slope};
}

// Runs until a falling line is at `goal` or below; 0 when it is already,
// none when it does not fall. Whole runs, with room for rounding.
std::optional<int64_t> RunsUntilDown(const Line& line, double goal) {
  // Tested before the slope, so a line already at the goal counts as there even while it rises.
  if (line.now <= goal) return 0;
  if (line.perRun >= 0) return std::nullopt;
  // From 260 down to 200 at -20 a run takes 3 runs. The small subtraction keeps a quotient a hair
  // above 3 from being rounded up to 4.
  const double runs = std::ceil((line.now - goal) / -line.perRun - 1e-9);
  // A line that falls too little to count the runs never gets there.
  if (!(runs < 0x1p63)) return std::nullopt;
  return static_cast<int64_t>(runs);
}

}  // namespace

GroupForecast ForecastNextGroup(Journal& journal, const SkillGoal& goal, const KeySet& typed,
                                const ForecastOptions& options, const SkillOptions& skillOptions) {
  // The runs of the forecast, newest first, and behind them those the
  // reading after the oldest of them goes back to.
  const size_t behind = skillOptions.maxRuns;
  const std::vector<RunStart> runs = NewestRuns(
      journal, {}, options.recentRuns > SIZE_MAX - behind ? SIZE_MAX : options.recentRuns + behind);
  std::vector<std::optional<RunKeys>> read(runs.size());
  const auto at = [&](size_t age) -> const RunKeys& {
    if (!read[age]) read[age] = ReadRunKeys(journal, runs[age].id);
    return *read[age];
  };
  // The skills as read with `read` after the run `age` runs before the
  // newest.
  const auto readingAfter = [&](size_t age, const SkillOptions& read) {
    return SkillsOfRuns(
        [&](size_t before) -> const RunKeys* {
          return age + before < runs.size() ? &at(age + before) : nullptr;
        },
        goal, read);
  };

  GroupForecast forecast;
  const Skills now = readingAfter(0, skillOptions);
  const CoursePlan plan = PlanCourse(now, typed);
  const auto& groups = CourseGroups();
  if (plan.openGroups >= groups.size()) return forecast;
  forecast.nextGroup = plan.openGroups;

  const size_t count = std::min(options.recentRuns, runs.size());

  // Each key's points, by run from the oldest of the forecast: (run, median
  // ms) and (run, error rate) as read after it, from its first sample on, so
  // that a key still short of samples has its lines too; and its timed
  // samples.
  SkillOptions sampled = skillOptions;
  sampled.minSamples = 1;
  std::array<std::vector<std::pair<double, double>>, kSkillKeys> times, errors;
  std::array<size_t, kSkillKeys> samples{};
  for (size_t age = 0; age < count; ++age) {
    const double x = static_cast<double>(count - 1 - age);
    const Skills after = readingAfter(age, sampled);
    for (size_t k = 0; k < kSkillKeys; ++k) {
      if (!after.keys[k].measured) continue;
      times[k].push_back({x, after.keys[k].medianMs});
      errors[k].push_back({x, after.keys[k].errorRate});
    }
    for (const TimedKey& timed : at(age).times) ++samples[timed.key];
  }

  const double newest = count == 0 ? 0 : static_cast<double>(count - 1);
  // Where a key lets the next group open.
  const double markMs = goal.MsPerKey() / kOpeningScore;
  const double markErrors = (100.0 - goal.accuracy) / 100.0 / kOpeningScore;
  std::optional<size_t> tooFew, never, last;
  for (size_t g = 0; g < plan.openGroups; ++g) {
    for (size_t k : groups[g]) {
      const KeySkill& skill = now.keys[k];
      if (!plan.open[k] || LetsNextGroupOpen(skill)) continue;
      KeyTrend trend;
      trend.key = k;
      trend.points = times[k].size();
      trend.samplesPerRun =
          count == 0 ? 0 : static_cast<double>(samples[k]) / static_cast<double>(count);
      if (trend.points < options.minPoints || trend.points == 0) {
        if (!tooFew) tooFew = k;
        forecast.keys.push_back(trend);
        continue;
      }
      const Line speed = Fit(times[k], newest);
      const Line wrong = Fit(errors[k], newest);
      trend.msNow = speed.now;
      trend.msPerRun = speed.perRun;
      trend.errorsNow = wrong.now;
      trend.errorsPerRun = wrong.perRun;
      const std::optional<int64_t> bySpeed = RunsUntilDown(speed, markMs);
      const std::optional<int64_t> byErrors = RunsUntilDown(wrong, markErrors);
      // Samples enough to be measured, at the recent rate.
      const size_t needed = std::max(skillOptions.minSamples, size_t{1});
      std::optional<int64_t> bySamples = 0;
      if (skill.samples < needed) {
        bySamples = trend.samplesPerRun > 0
                        ? std::optional<int64_t>(static_cast<int64_t>(std::ceil(
                              static_cast<double>(needed - skill.samples) / trend.samplesPerRun)))
                        : std::nullopt;
      }
      if (bySpeed && byErrors && bySamples) {
        // The lines may be at the mark before the key's reading is, whose
        // window holds older runs too: one more run at least.
        trend.runsToGoal = std::max<int64_t>({*bySpeed, *byErrors, *bySamples, 1});
        if (!last || *trend.runsToGoal > forecast.runs) {
          last = k;
          forecast.runs = *trend.runsToGoal;
        }
      } else if (!never) {
        never = k;
      }
      forecast.keys.push_back(trend);
    }
  }
  if (tooFew) {
    forecast.outcome = GroupForecast::Outcome::TooFewRuns;
    forecast.key = tooFew;
    forecast.runs = 0;
  } else if (never) {
    forecast.outcome = GroupForecast::Outcome::NotReached;
    forecast.key = never;
    forecast.runs = 0;
  } else if (last) {
    forecast.outcome = GroupForecast::Outcome::InRuns;
    forecast.key = last;
  }
  return forecast;
}

std::string GroupForecastText(const GroupForecast& f, const PracticePace& pace, int64_t nowUtcMs) {
  using Outcome = GroupForecast::Outcome;
  const std::string next = "下一组（" + KeyNames(CourseGroups()[f.nextGroup]) + "）";
  switch (f.outcome) {
    case Outcome::NoNextGroup:
      return "全部键都已开放。";
    case Outcome::TooFewRuns:
      return "键 " + KeyName(*f.key) + " 练过的次数还太少，暂时预测不了" + next + "何时开放。";
    case Outcome::NotReached:
      return "按最近的趋势，键 " + KeyName(*f.key) + " 到不了目标，预测不了" + next + "何时开放。";
    case Outcome::InRuns:
      break;
  }
  return next + "预计再练 " + std::to_string(f.runs) + " 次开放，最后达标的是键 " +
         KeyName(*f.key) + "。" + ExpectedDateText(f.runs, pace, nowUtcMs);
}

}  // namespace journal

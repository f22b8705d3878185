#include "CourseForecast.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "JournalQuery.h"
#include "RunFilterSql.h"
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
  const double slope = sxx > 0 ? sxy / sxx : 0;
  return {my + slope * (newest - mx), slope};
}

// Runs until a falling line is at `goal` or below; 0 when it is already,
// none when it does not fall. Whole runs, with room for rounding.
std::optional<int64_t> RunsUntilDown(const Line& line, double goal) {
  if (line.now <= goal) return 0;
  if (line.perRun >= 0) return std::nullopt;
  const double runs = std::ceil((line.now - goal) / -line.perRun - 1e-9);
  // A line that falls too little to count the runs never gets there.
  if (!(runs < 0x1p63)) return std::nullopt;
  return static_cast<int64_t>(runs);
}

double Median(std::vector<uint32_t> times) {
  std::sort(times.begin(), times.end());
  const size_t n = times.size();
  return n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2.0;
}

}  // namespace

GroupForecast ForecastNextGroup(Journal& journal, const Skills& skills, const CoursePlan& plan,
                                const ForecastOptions& options, const SkillOptions& skillOptions) {
  GroupForecast forecast;
  const auto& groups = CourseGroups();
  if (plan.openGroups == 0 || plan.openGroups >= groups.size()) return forecast;
  forecast.nextGroup = plan.openGroups;

  // The practice runs, as the skills are read from: an exam is no step of
  // the course.
  std::vector<int64_t> runs;
  static const std::string newestSql =
      std::string("SELECT r.id FROM runs r WHERE ") + kRunFilterSql +
      " ORDER BY r.started_ms DESC, r.id DESC LIMIT ?" + std::to_string(kRunFilterParameters + 1);
  JournalQuery::Ask(journal, newestSql, [&](SQLite::Statement& q) {
    BindRunFilter(q, RunFilter{});
    q.bind(kRunFilterParameters + 1, static_cast<int64_t>(options.recentRuns));
    while (q.executeStep()) runs.push_back(q.getColumn(0).getInt64());
  });
  std::reverse(runs.begin(), runs.end());

  // Each key's points: (run, median ms) and (run, error rate).
  std::array<std::vector<std::pair<double, double>>, kSkillKeys> times, errors;
  std::array<size_t, kSkillKeys> samples{};
  for (size_t at = 0; at < runs.size(); ++at) {
    std::array<std::vector<uint32_t>, kSkillKeys> ofRun;
    for (const TimedKey& timed : RunKeyTimes(journal, runs[at])) {
      ofRun[timed.key].push_back(timed.ms);
    }
    for (size_t k = 0; k < kSkillKeys; ++k) {
      samples[k] += ofRun[k].size();
      if (!ofRun[k].empty()) times[k].push_back({static_cast<double>(at), Median(ofRun[k])});
    }
    JournalQuery::Ask(journal, kRunKeyStatsSql, [&](SQLite::Statement& q) {
      q.bind(1, runs[at]);
      while (q.executeStep()) {
        const std::optional<size_t> k = SummaryKeyIndex(q.getColumn(0).getString());
        const int64_t expected = q.getColumn(1).getInt64();
        const int64_t missed = q.getColumn(2).getInt64();
        if (!k || expected <= 0 || missed < 0) continue;
        errors[*k].push_back(
            {static_cast<double>(at), std::min(1.0, static_cast<double>(missed) / expected)});
      }
    });
  }

  const double newest = runs.empty() ? 0 : static_cast<double>(runs.size() - 1);
  const double goalMs = skills.goal.MsPerKey();
  const double goalErrors = (100.0 - skills.goal.accuracy) / 100.0;
  std::optional<size_t> tooFew, never, last;
  for (size_t g = 0; g < plan.openGroups; ++g) {
    for (size_t k : groups[g]) {
      const KeySkill& skill = skills.keys[k];
      if (skill.measured && skill.score >= 1.0) continue;
      KeyTrend trend;
      trend.key = k;
      trend.points = times[k].size();
      trend.samplesPerRun =
          runs.empty() ? 0 : static_cast<double>(samples[k]) / static_cast<double>(runs.size());
      if (trend.points < options.minPoints || errors[k].size() < options.minPoints) {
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
      const std::optional<int64_t> bySpeed = RunsUntilDown(speed, goalMs);
      const std::optional<int64_t> byErrors = RunsUntilDown(wrong, goalErrors);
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
        // The lines may be at the goal before the key's recent figures,
        // which weigh older runs too, are: one more run at least.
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

#include "Analysis.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "Align.h"
#include "JournalQuery.h"
#include "RunFilterSql.h"

namespace journal {

double Median(std::vector<double>& values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  if (values.size() % 2 != 0) return *middle;
  // The lower middle is the largest of those before the upper one.
  return (*std::max_element(values.begin(), middle) + *middle) / 2;
}

int64_t AccuracyTenths(const RunRow& run) {
  // Of 64 bits: a damaged file's percent may be any 32-bit figure.
  return run.exam ? int64_t{run.exam->score.accuracyPermille} : int64_t{run.accuracy} * 10;
}

bool Matches(const RunFilter& filter, const RunRow& run) {
  return (filter.mode == kEveryMode || run.mode == filter.mode ||
          (filter.mode == 0 && run.mode != kExamRun)) &&
         (filter.numKind == 0 || run.numKind == filter.numKind) &&
         (filter.speedKind == 0 || run.speedKind == filter.speedKind) &&
         (!filter.fromUtcMs || run.startedUtcMs >= *filter.fromUtcMs) &&
         (!filter.toUtcMs || run.startedUtcMs < *filter.toUtcMs) &&
         (!filter.run || run.id == *filter.run) &&
         (!filter.focusKey || run.focusKey == *filter.focusKey);
}

bool HasFigures(const RunRow& run) {
  if (run.exam) return run.exam->score.confirmed > 0;
  return run.entries > 0 && !run.cutShort;
}

PersonalBests Bests(Journal& journal, const RunFilter& filter) {
  return Bests(journal.Runs(filter));
}

PersonalBests Bests(const std::vector<RunRow>& runs) {
  return Bests(runs, EveryRun());
}

PersonalBests Bests(const std::vector<RunRow>& runs, const RunFilter& filter) {
  PersonalBests bests;
  for (const RunRow& run : runs) {
    if (!HasFigures(run) || !Matches(filter, run)) continue;
    if (!bests.speed || run.speed > bests.speed->speed) bests.speed = run;
    if (!bests.accuracy || AccuracyTenths(run) > AccuracyTenths(*bests.accuracy)) {
      bests.accuracy = run;
    }
    if (!bests.keysPerHour || run.keysPerHour > bests.keysPerHour->keysPerHour) {
      bests.keysPerHour = run;
    }
  }
  return bests;
}

std::vector<TrendPoint> Trend(Journal& journal, const RunFilter& filter, size_t window) {
  return Trend(journal.Runs(filter), window);
}

std::vector<TrendPoint> Trend(const std::vector<RunRow>& all, size_t window) {
  // The runs themselves stay where they are: a journal of ten thousand
  // runs is not copied to draw its trend.
  std::vector<const RunRow*> runs;
  runs.reserve(all.size());
  for (const RunRow& run : all) {
    if (HasFigures(run)) runs.push_back(&run);
  }
  std::vector<TrendPoint> points;
  points.reserve(runs.size());
  std::vector<double> speeds, accuracies, rates;
  for (size_t i = 0; i < runs.size(); ++i) {
    const size_t first = window == 0 || i + 1 < window ? 0 : i + 1 - window;
    speeds.clear();
    accuracies.clear();
    rates.clear();
    for (size_t k = first; k <= i; ++k) {
      speeds.push_back(runs[k]->speed);
      accuracies.push_back(runs[k]->accuracy);
      rates.push_back(static_cast<double>(runs[k]->keysPerHour));
    }
    const RunRow& run = *runs[i];
    points.push_back({run.id, run.startedUtcMs, run.speed, run.accuracy, run.keysPerHour,
                      Median(speeds), Median(accuracies), Median(rates)});
  }
  return points;
}

std::vector<KeyRate> KeypadMap(Journal& journal, const RunFilter& filter) {
  static constexpr std::string_view kKeys = "0123456789.";
  // The place of a key text in kKeys; npos for any other text.
  const auto place = [](const SQLite::Column& key) {
    const std::string_view text(key.getText(), static_cast<size_t>(key.getBytes()));
    return text.size() == 1 ? kKeys.find(text[0]) : std::string_view::npos;
  };
  // The runs of the filter first, then each one's few summary rows by the
  // primary key; summed here rather than by GROUP BY, whose sort of every
  // summary row took most of the time over years of runs.
  static const std::string statsSql = std::string(
                                          "SELECT s.key, s.expected, s.missed "
                                          "FROM runs r CROSS JOIN key_stats s ON s.run = r.id "
                                          "WHERE ") +
                                      kRunFilterSql;
  static const std::string missesSql =
      std::string(
          "SELECT m.key, m.typed, m.count "
          "FROM runs r CROSS JOIN key_misses m ON m.run = r.id WHERE m.typed <> '' AND ") +
      kRunFilterSql;
  std::vector<KeyRate> rates(kKeys.size());
  JournalQuery::Ask(journal, statsSql, [&](SQLite::Statement& stats) {
    BindRunFilter(stats, filter);
    while (stats.executeStep()) {
      const size_t at = place(stats.getColumn(0));
      if (at == std::string_view::npos) continue;
      KeyRate& rate = rates[at];
      rate.expected = SaturatingAdd(rate.expected, stats.getColumn(1).getInt64());
      rate.missed = SaturatingAdd(rate.missed, stats.getColumn(2).getInt64());
    }
  });
  std::vector<std::map<std::string, int64_t>> instead(kKeys.size());
  JournalQuery::Ask(journal, missesSql, [&](SQLite::Statement& misses) {
    BindRunFilter(misses, filter);
    while (misses.executeStep()) {
      const size_t at = place(misses.getColumn(0));
      if (at == std::string_view::npos) continue;
      // The empty text is filtered above; an empty blob is nothing typed too.
      std::string typed = misses.getColumn(1).getString();
      if (typed.empty()) continue;
      int64_t& count = instead[at][std::move(typed)];
      count = SaturatingAdd(count, misses.getColumn(2).getInt64());
    }
  });
  for (size_t at = 0; at < kKeys.size(); ++at) {
    KeyRate& rate = rates[at];
    rate.key = std::string(1, kKeys[at]);
    rate.errorRate = rate.expected > 0
                         ? static_cast<double>(rate.missed) / static_cast<double>(rate.expected)
                         : 0.0;
    // In the order of the typed text: the smaller one keeps a tie.
    for (const auto& [typed, count] : instead[at]) {
      if (count > rate.mostTypedInsteadCount) {
        rate.mostTypedInstead = typed;
        rate.mostTypedInsteadCount = count;
      }
    }
  }
  return rates;
}

std::vector<TransitionTime> SlowestTransitions(Journal& journal, const RunFilter& filter,
                                               size_t limit) {
  // Hundreds of thousands of rows over years of runs: stepped through by
  // SQLite's own calls, which cost a fraction of a Column object each.
  static const std::string sql =
      std::string(
          "SELECT t.from_key, t.to_key, t.times "
          "FROM runs r CROSS JOIN transitions t ON t.run = r.id WHERE ") +
      kRunFilterSql;
  // The times of every transition, pooled from each run's, as Record keeps
  // them beside the run's summary of the pair.
  TransitionTimes times;
  JournalQuery::AskRaw(journal, sql, [&](sqlite3_stmt* raw) {
    sqlite3* handle = sqlite3_db_handle(raw);
    int rc = SQLITE_OK;
    ForEachRunFilterParameter(filter, [&](int at, const auto& value) {
      using Value = std::decay_t<decltype(value)>;
      int bound = SQLITE_OK;
      if constexpr (std::is_same_v<Value, std::nullopt_t>) {
        bound = sqlite3_bind_null(raw, at);
      } else if constexpr (std::is_same_v<Value, std::string>) {
        bound = sqlite3_bind_text(raw, at, value.c_str(), static_cast<int>(value.size()),
                                  SQLITE_TRANSIENT);
      } else {
        bound = sqlite3_bind_int64(raw, at, value);
      }
      if (bound != SQLITE_OK) throw SQLite::Exception(handle, bound);
    });
    const auto digit = [&](int column) {
      const unsigned char* text = sqlite3_column_text(raw, column);
      const bool one = text != nullptr && sqlite3_column_bytes(raw, column) == 1 &&
                       text[0] >= '0' && text[0] <= '9';
      return one ? text[0] - '0' : -1;
    };
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
      const int from = digit(0);
      const int to = digit(1);
      if (from < 0 || to < 0) continue;
      // The blob before its size, as SQLite asks.
      const void* packed = sqlite3_column_blob(raw, 2);
      UnpackTimes(packed, static_cast<size_t>(sqlite3_column_bytes(raw, 2)),
                  times.ms[static_cast<size_t>(from * 10 + to)]);
    }
    if (rc != SQLITE_DONE) throw SQLite::Exception(handle, rc);
  });
  std::vector<TransitionTime> out;
  for (const Transition& t : Summarize(times)) {
    if (t.count >= kMinTransitionSamples) out.push_back({t.from, t.to, t.count, t.medianMs});
  }
  std::sort(out.begin(), out.end(), [](const TransitionTime& a, const TransitionTime& b) {
    if (a.medianMs != b.medianMs) return a.medianMs > b.medianMs;
    if (a.count != b.count) return a.count > b.count;
    return std::make_pair(a.from, a.to) < std::make_pair(b.from, b.to);
  });
  if (out.size() > limit) out.resize(limit);
  return out;
}

std::string TransitionsText(const std::vector<TransitionTime>& slowest, bool exams) {
  if (slowest.empty()) {
    const std::string least = std::to_string(kMinTransitionSamples);
    return exams ? "还没有哪个衔接出现满 " + least + " 次。"
                 : "还没有哪个衔接练到 " + least + " 次，再练几次再看。";
  }
  std::string text;
  for (const TransitionTime& t : slowest) {
    if (!text.empty()) text += '\n';
    text += std::string(1, t.from) + " → " + std::string(1, t.to) + "：" +
            std::to_string(t.medianMs) + " 毫秒（" + std::to_string(t.count) + " 次）";
  }
  return text;
}

KeypadDigitCount KeypadDigits(Journal& journal, const RunFilter& filter) {
  static const std::string sql =
      std::string(
          "SELECT COALESCE(SUM(k.keypad), 0), COUNT(*) FROM keys k "
          "JOIN runs r ON r.id = k.run WHERE k.key BETWEEN 48 AND 57 AND ") +
      kRunFilterSql;
  KeypadDigitCount count;
  JournalQuery::Ask(journal, sql, [&](SQLite::Statement& q) {
    BindRunFilter(q, filter);
    if (!q.executeStep()) return;
    count.keypad = q.getColumn(0).getInt64();
    count.all = q.getColumn(1).getInt64();
  });
  return count;
}

PracticeSummary Summarize(const std::vector<RunRow>& runs, int64_t nowUtcMs, size_t window) {
  constexpr int64_t kDayMs = 24 * 3'600'000LL;
  PracticeSummary summary;
  summary.runs = runs.size();
  std::vector<double> recent, earlier;
  for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
    summary.practiceMs = SaturatingAdd(summary.practiceMs, run->elapsedMs);
    // A start time from a damaged file may lie ages away: too far to
    // subtract is not in the last week.
    int64_t age = 0;
    const bool far = __builtin_sub_overflow(nowUtcMs, run->startedUtcMs, &age);
    if (!far && age >= 0 && age < 7 * kDayMs) ++summary.runsLastWeek;
    if (!HasFigures(*run)) continue;
    std::vector<double>& into = recent.size() < window ? recent : earlier;
    if (into.size() < window) into.push_back(static_cast<double>(run->keysPerHour));
  }
  summary.recentCount = recent.size();
  summary.recentMedian = Median(recent);
  summary.earlierCount = earlier.size();
  summary.earlierMedian = Median(earlier);
  return summary;
}

}  // namespace journal

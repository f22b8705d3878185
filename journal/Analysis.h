#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Journal.h"

// Questions over the journal that a window or a report asks. Each reads the
// runs table and the per-run summaries, never the entries, and only
// KeypadDigits the keys. Those
// about the runs alone also answer over runs already read (in the journal's
// order, oldest first), so that a window that holds them reads them once.

namespace journal {

// Whether `run` is one of the runs of `filter`: the same choice as the
// journal makes when asked for the runs of `filter`.
bool Matches(const RunFilter& filter, const RunRow& run);

// Whether a run has figures to compare: one whose time ran out before any
// entry was confirmed has none (its accuracy of 0 says nothing), nor has
// one cut short (its few seconds are no run of its kind); an exam has none
// until an entry (in 加总 a column) was confirmed. Such a run is kept
// and listed, but left out of the bests and the trend, and so of the
// medians and the forecast drawn from the trend.
bool HasFigures(const RunRow& run);

// A run's accuracy in tenths of a percent: an exam's as its score has it
// (99.2 % is 992), a practice run's whole percent as the drill showed it.
// Exams compare by their own tenths: two at 97 % may be 97.9 and 97.1.
int64_t AccuracyTenths(const RunRow& run);

// The median of `values`, 0 for none; reorders them.
double Median(std::vector<double>& values);

// The best run by each figure among the runs of the filter, or among all the
// runs given; the earliest run wins a tie. Speeds of the two speed kinds do
// not compare: filter by one. Exams, given only the exams, have their own
// bests: by net KPH (keysPerHour) and their accuracy (AccuracyTenths).
struct PersonalBests {
  std::optional<RunRow> speed;
  std::optional<RunRow> accuracy;
  std::optional<RunRow> keysPerHour;
};
PersonalBests Bests(Journal& journal, const RunFilter& filter);
PersonalBests Bests(const std::vector<RunRow>& runs);
// The same over those of `runs` that `filter` keeps, without copying them.
PersonalBests Bests(const std::vector<RunRow>& runs, const RunFilter& filter);

// Each run's figures in order, with the median of the last `window` runs up
// to and including it (fewer at the start); runs without figures are left
// out.
struct TrendPoint {
  int64_t run = 0;
  int64_t startedUtcMs = 0;
  int32_t speed = 0;
  int32_t accuracy = 0;
  int64_t keysPerHour = 0;
  double speedMedian = 0;
  double accuracyMedian = 0;
  double keysPerHourMedian = 0;
};
std::vector<TrendPoint> Trend(Journal& journal, const RunFilter& filter, size_t window);
std::vector<TrendPoint> Trend(const std::vector<RunRow>& runs, size_t window);

// Per target key ("0" to "9" and "." for the point): how often it was
// expected and missed, and the key most often typed in its place ("" when
// it was never missed or nothing was typed instead; the smaller text wins a
// tie).
struct KeyRate {
  std::string key;
  int64_t expected = 0;
  int64_t missed = 0;
  double errorRate = 0;  // missed / expected; 0 when never expected
  std::string mostTypedInstead;
  int64_t mostTypedInsteadCount = 0;
};
std::vector<KeyRate> KeypadMap(Journal& journal, const RunFilter& filter);

// A transition is ranked once it was timed this many times: a pair seen
// once says little about a hand, however slow it was.
inline constexpr int64_t kMinTransitionSamples = 5;

// Digit-to-digit transitions timed at least kMinTransitionSamples times over
// the runs of the filter, slowest first: each with its count and the median
// of all its times pooled, as a single run's transitions are summarized.
struct TransitionTime {
  char from = 0;
  char to = 0;
  int64_t count = 0;
  uint32_t medianMs = 0;
  bool operator==(const TransitionTime&) const = default;
};
std::vector<TransitionTime> SlowestTransitions(Journal& journal, const RunFilter& filter,
                                               size_t limit);
// The slowest transitions in words (UTF-8, as the journal window says them):
// one a line with its median and count, or, when none was timed often
// enough to rank, what to do; of `exams`, that none was yet (an exam is no
// practice to do more of).
std::string TransitionsText(const std::vector<TransitionTime>& slowest, bool exams = false);

// Digits (0 to 9) typed over the runs of the filter, and how many of them
// on the keypad rather than the main row.
struct KeypadDigitCount {
  int64_t keypad = 0;
  int64_t all = 0;
  bool operator==(const KeypadDigitCount&) const = default;
};
KeypadDigitCount KeypadDigits(Journal& journal, const RunFilter& filter);

// The practice at a glance, over runs already read (oldest first) as of
// `nowUtcMs`: how much, how much lately, and the newest runs' keys per hour
// against the runs before them. Runs without figures count as practice but
// not into the medians.
struct PracticeSummary {
  size_t runs = 0;
  int64_t practiceMs = 0;   // the runs' elapsed times added up
  size_t runsLastWeek = 0;  // started in the 7 days up to now
  // Median keys per hour of the newest `window` runs with figures, and of
  // the `window` runs with figures before those; a count of 0 when there
  // are none.
  size_t recentCount = 0;
  double recentMedian = 0;
  size_t earlierCount = 0;
  double earlierMedian = 0;
};
inline constexpr size_t kSummaryWindow = 10;
PracticeSummary Summarize(const std::vector<RunRow>& runs, int64_t nowUtcMs,
                          size_t window = kSummaryWindow);

}  // namespace journal

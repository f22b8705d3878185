#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Journal.h"

// How often the learner practises, and when a number of runs to come is
// likely done at that pace. Days are the calendar's where the program runs.

namespace journal {

// The pace is read over the last four weeks, today one of them, and from
// the days actually practised: the runs of those days over the days from
// the first of them to today. Runs of one sitting make no pace.
inline constexpr int64_t kPaceDays = 28;
struct PracticePace {
  size_t runs = 0;          // started on the last kPaceDays days
  int64_t days = 0;         // from the day of the first of them to today, both counted
  size_t practiceDays = 0;  // the days among them with a run
  bool Known() const { return practiceDays >= 2; }
  bool operator==(const PracticePace&) const = default;
};
PracticePace PaceOf(const std::vector<int64_t>& startedUtcMs, int64_t nowUtcMs);
PracticePace PaceOf(const std::vector<RunRow>& runs, int64_t nowUtcMs);
// Over every run the journal holds.
PracticePace PaceOf(Journal& journal, int64_t nowUtcMs);

// A day of the calendar where the program runs; none for a time beyond the
// calendar's years.
struct Day {
  int year = 0;
  unsigned month = 0;
  unsigned day = 0;
  bool operator==(const Day&) const = default;
};
std::optional<Day> LocalDay(int64_t utcMs);
// "12 月 28 日" within the year of `today`, "2027 年 3 月 6 日" in another.
std::string DayText(const Day& day, const Day& today);

// When `runs` more runs are likely done at `pace`, counted from today, as a
// sentence: "按近 6 天练习 5 次的频率，约在 12 月 28 日。", or why there is
// no date; the empty text for a date past a hundred years.
std::string ExpectedDateText(int64_t runs, const PracticePace& pace, int64_t nowUtcMs);

}  // namespace journal

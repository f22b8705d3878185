#include "Pace.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <algorithm>
#include <chrono>
#include <ctime>

#include "JournalQuery.h"

namespace journal {

namespace {

constexpr int64_t kDayMs = 86'400'000;
// Past this many days ahead a date says nothing a learner can use.
constexpr int64_t kFarDays = 36'525;

std::chrono::year_month_day Civil(const Day& day) {
  return std::chrono::year{day.year} / std::chrono::month{day.month} / std::chrono::day{day.day};
}

// The local day of `utcMs` counted from 1970-01-01.
std::optional<int64_t> DayNumber(int64_t utcMs) {
  const std::optional<Day> day = LocalDay(utcMs);
  if (!day) return std::nullopt;
  return std::chrono::sys_days{Civil(*day)}.time_since_epoch().count();
}

}  // namespace

std::optional<Day> LocalDay(int64_t utcMs) {
  // Whole seconds, rounded down also before 1970.
  const int64_t seconds = utcMs / 1000 - (utcMs % 1000 < 0 ? 1 : 0);
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm local{};
  // Beyond the years a tm holds, or the calendar's.
  if (localtime_r(&time, &local) == nullptr || local.tm_year > 30000 - 1900 ||
      local.tm_year < -30000 - 1900) {
    return std::nullopt;
  }
  return Day{local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
             static_cast<unsigned>(local.tm_mday)};
}

std::string DayText(const Day& day, const Day& today) {
  const std::string monthDay = std::to_string(day.month) + " 月 " + std::to_string(day.day) + " 日";
  if (day.year == today.year) return monthDay;
  return std::to_string(day.year) + " 年 " + monthDay;
}

PracticePace PaceOf(const std::vector<int64_t>& startedUtcMs, int64_t nowUtcMs) {
  PracticePace pace;
  const std::optional<int64_t> today = DayNumber(nowUtcMs);
  if (!today) return pace;
  std::vector<int64_t> days;
  for (int64_t started : startedUtcMs) {
    // Runs long before the four weeks never reach the calendar; two days
    // more than the four weeks leave room for any time zone's shifts.
    int64_t age = 0;
    if (__builtin_sub_overflow(nowUtcMs, started, &age) || age > (kPaceDays + 2) * kDayMs) {
      continue;
    }
    const std::optional<int64_t> day = DayNumber(started);
    if (!day || *day > *today || *day <= *today - kPaceDays) continue;
    ++pace.runs;
    days.push_back(*day);
  }
  if (days.empty()) return pace;
  std::sort(days.begin(), days.end());
  pace.days = *today - days.front() + 1;
  pace.practiceDays = static_cast<size_t>(std::unique(days.begin(), days.end()) - days.begin());
  return pace;
}

PracticePace PaceOf(const std::vector<RunRow>& runs, int64_t nowUtcMs) {
  std::vector<int64_t> started;
  started.reserve(runs.size());
  for (const RunRow& run : runs) started.push_back(run.startedUtcMs);
  return PaceOf(started, nowUtcMs);
}

PracticePace PaceOf(Journal& journal, int64_t nowUtcMs) {
  std::vector<int64_t> started;
  // The runs of about the last four weeks only; PaceOf keeps those of its
  // days. A start time from a damaged file may lie anywhere.
  int64_t from = 0;
  if (__builtin_sub_overflow(nowUtcMs, (kPaceDays + 2) * kDayMs, &from)) from = INT64_MIN;
  JournalQuery::Ask(journal, "SELECT started_ms FROM runs WHERE started_ms >= ?",
                    [&](SQLite::Statement& q) {
                      q.bind(1, from);
                      while (q.executeStep()) started.push_back(q.getColumn(0).getInt64());
                    });
  return PaceOf(started, nowUtcMs);
}

std::string ExpectedDateText(int64_t runs, const PracticePace& pace, int64_t nowUtcMs) {
  const std::string weeks = "近 " + std::to_string(kPaceDays / 7) + " 周";
  if (pace.runs == 0) return weeks + "没有练习，估不出日期。";
  if (!pace.Known()) return weeks + "只有 1 天练过，估不出日期。";
  const std::optional<Day> today = LocalDay(nowUtcMs);
  if (!today || runs < 0) return {};
  // Whole days, rounded up: runs × days ÷ runs practised.
  const __int128 ahead =
      (static_cast<__int128>(runs) * pace.days + static_cast<__int128>(pace.runs) - 1) /
      static_cast<__int128>(pace.runs);
  if (ahead > kFarDays) return {};
  const std::chrono::year_month_day when{std::chrono::sys_days{Civil(*today)} +
                                         std::chrono::days{static_cast<int64_t>(ahead)}};
  const Day day{static_cast<int>(when.year()), static_cast<unsigned>(when.month()),
                static_cast<unsigned>(when.day())};
  return "按近 " + std::to_string(pace.days) + " 天练习 " + std::to_string(pace.runs) +
         " 次的频率，约在 " + DayText(day, *today) + "。";
}

}  // namespace journal

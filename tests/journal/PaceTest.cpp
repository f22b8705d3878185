// How often the learner practises, from the days actually practised, and
// the date a number of runs to come is likely done by, in the calendar's
// days where the program runs: here UTC+8, whose midnight is not UTC's.

#include "Pace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "JournalFixture.h"
#include "LocalZone.h"
#include "TypedRuns.h"

namespace {

using journal::PracticePace;

constexpr int64_t kMinute = 60'000;
constexpr int64_t kHour = 60 * kMinute;
constexpr int64_t kDay = 24 * kHour;

// `hour` o'clock (and `minute`) on December `day` of 2026, in UTC+8.
int64_t Dec2026(int day, int hour, int minute = 0) {
  using namespace std::chrono;
  const sys_days date{year{2026} / December / day};
  return duration_cast<milliseconds>(date.time_since_epoch()).count() + (hour - 8) * kHour +
         minute * kMinute;
}

// Now: 10:00 on the 16th.
const int64_t kNow = Dec2026(16, 10);

PracticePace Pace(size_t runs, int64_t days, size_t practiceDays) {
  PracticePace pace;
  pace.runs = runs;
  pace.days = days;
  pace.practiceDays = practiceDays;
  return pace;
}

class PaceTest : public JournalTest {
  const LocalZone zone_{"CST-8"};
};

TEST_F(PaceTest, counts_the_runs_of_the_last_four_weeks_over_the_days_since_the_first) {
  struct Case {
    const char* name;
    std::vector<int64_t> started;
    PracticePace pace;
  };
  std::vector<int64_t> sitting;  // twelve runs in under five minutes this morning
  for (int i = 0; i < 12; ++i) sitting.push_back(Dec2026(16, 9, 50) + i * 25'000);
  const Case cases[] = {
      {"one sitting today: one day, no pace", sitting, Pace(12, 1, 1)},
      // The 11th to the 15th, none today: 5 runs over the 6 days to today.
      {"a run a day until yesterday",
       {Dec2026(11, 12), Dec2026(12, 12), Dec2026(13, 12), Dec2026(14, 12), Dec2026(15, 12)},
       Pace(5, 6, 5)},
      // The 18th of November is the 28th day before today: outside; the
      // 19th is the first of the four weeks.
      {"four weeks back and no further",
       {Dec2026(16, 9) - 28 * kDay, Dec2026(16, 9) - 27 * kDay, Dec2026(15, 12)},
       Pace(2, 28, 2)},
      // 23:30 on the 14th and 00:30 on the 15th are one UTC day, two here.
      {"local midnight parts the days", {Dec2026(14, 23, 30), Dec2026(15, 0, 30)}, Pace(2, 3, 2)},
      // Tomorrow (a clock set wrong) and times of a damaged file are no
      // practice of these weeks.
      {"times past today or past the calendar",
       {Dec2026(16, 9), kNow + kDay, INT64_MIN, INT64_MAX, INT64_MIN / 2},
       Pace(1, 1, 1)},
      {"no runs", {}, Pace(0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(journal::PaceOf(c.started, kNow), c.pace);
  }
  EXPECT_TRUE(Pace(5, 6, 5).Known());
  EXPECT_FALSE(Pace(12, 1, 1).Known());
}

TEST_F(PaceTest, the_date_at_that_pace_or_why_there_is_none) {
  struct Case {
    const char* name;
    int64_t runs;
    PracticePace pace;
    std::string text;
  };
  const Case cases[] = {
      // 1 run at 5 runs in 6 days: 1.2 days, 2 whole days on.
      {"within the year", 1, Pace(5, 6, 5), "按近 6 天练习 5 次的频率，约在 12 月 18 日。"},
      // 40 runs: 48 days on, into the next year.
      {"in the next year", 40, Pace(5, 6, 5), "按近 6 天练习 5 次的频率，约在 2027 年 2 月 2 日。"},
      // Twelve runs in one day: 3 more runs may well be today's, but one day
      // tells no pace.
      {"one day of practice", 3, Pace(12, 1, 1), "近 4 周只有 1 天练过，估不出日期。"},
      {"no practice lately", 3, Pace(0, 0, 0), "近 4 周没有练习，估不出日期。"},
      {"past a hundred years", INT64_MAX, Pace(5, 6, 5), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(journal::ExpectedDateText(c.runs, c.pace, kNow), c.text);
  }
  EXPECT_EQ(journal::DayText({2026, 1, 7}, {2026, 12, 16}), "1 月 7 日");
  EXPECT_EQ(journal::DayText({2027, 1, 7}, {2026, 12, 16}), "2027 年 1 月 7 日");
}

// Read from the journal itself: every run of about the last four weeks, as
// from the runs in memory.
TEST_F(PaceTest, the_journals_pace_is_that_of_its_runs) {
  journal::Journal j(Path(), journal::Journal::Mode::Write);
  const std::vector<int64_t> started{Dec2026(1, 8) - 60 * kDay, Dec2026(2, 20), Dec2026(9, 7),
                                     Dec2026(9, 8), Dec2026(16, 9)};
  for (int64_t at : started) j.Record(RunOf(at, {{{"5", "5", {}}}}));
  // The 2nd to today: 15 days; 4 runs on 3 of them.
  EXPECT_EQ(journal::PaceOf(j, kNow), Pace(4, 15, 3));
  EXPECT_EQ(journal::PaceOf(j.Runs(), kNow), journal::PaceOf(started, kNow));
}

}  // namespace

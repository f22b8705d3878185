// The questions over the journal, each on a few runs whose answers are
// worked out by hand: personal bests, the trend with its moving median, the
// keypad map and the slowest transitions.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "Align.h"
#include "Analysis.h"
#include "JournalFixture.h"

namespace {

using journal::Journal;

class AnalysisTest : public JournalTest {
 public:
  // A run with these figures, its entries and keys as given.
  static journal::RunRecord Run(int64_t started, int32_t speed, int32_t accuracy,
                                int64_t keystrokes, std::vector<journal::EntryRecord> entries = {},
                                std::vector<journal::KeyRecord> keys = {}) {
    journal::RunRecord run = SampleRun(started);
    run.speed = speed;
    run.accuracy = accuracy;
    run.keystrokes = keystrokes;
    run.elapsedMs = 60000;
    run.entryList = std::move(entries);
    run.keys = std::move(keys);
    // Without keys of its own, as many digits as key-downs: the journal's
    // keys.
    if (run.keys.empty()) {
      for (int64_t k = 0; k < keystrokes; ++k) {
        run.keys.push_back({static_cast<uint32_t>(k * 10), 1, '1', true});
      }
    }
    return run;
  }
};

TEST_F(AnalysisTest, bests_take_the_highest_figure_and_the_earliest_run_in_a_tie) {
  Journal j(Path(), Journal::Mode::Write);
  const int64_t a = j.Record(Run(1000, 120, 95, 100));
  const int64_t b = j.Record(Run(2000, 150, 90, 300));
  j.Record(Run(3000, 150, 95, 200));
  journal::RunRecord word = Run(4000, 900, 100, 50);
  word.speedKind = 2;
  j.Record(word);

  journal::RunFilter clicks;
  clicks.speedKind = 1;
  const journal::PersonalBests bests = journal::Bests(j, clicks);
  ASSERT_TRUE(bests.speed && bests.accuracy && bests.keysPerHour);
  EXPECT_EQ(bests.speed->id, b);
  EXPECT_EQ(bests.accuracy->id, a);
  EXPECT_EQ(bests.keysPerHour->id, b);
  EXPECT_EQ(bests.keysPerHour->keysPerHour, 18000);
  // Over the runs in memory, filtered there, the same runs win; the word
  // run's 900 would win unfiltered.
  const journal::PersonalBests held = journal::Bests(j.Runs(), clicks);
  ASSERT_TRUE(held.speed && held.accuracy && held.keysPerHour);
  EXPECT_EQ(held.speed->id, b);
  EXPECT_EQ(held.accuracy->id, a);
  EXPECT_EQ(held.keysPerHour->id, b);
  EXPECT_NE(journal::Bests(j.Runs()).speed->id, b);

  journal::RunFilter none;
  none.mode = 1;
  EXPECT_FALSE(journal::Bests(j, none).speed);
  EXPECT_FALSE(journal::Bests(j.Runs(), none).speed);
}

// A damaged file's accuracy may be any 32-bit figure: ranked as it is,
// never wrapped when the exams' tenths are set beside it.
TEST(BestsTest, an_accuracy_from_a_damaged_file_ranks_as_it_is) {
  std::vector<journal::RunRow> runs(3);
  const int32_t accuracies[] = {INT32_MIN, INT32_MAX, 100};
  for (size_t i = 0; i < runs.size(); ++i) {
    runs[i].id = static_cast<int64_t>(i) + 1;
    runs[i].entries = 1;
    runs[i].accuracy = accuracies[i];
  }
  EXPECT_EQ(journal::Bests(runs).accuracy->id, 2);
  EXPECT_EQ(journal::AccuracyTenths(runs[0]), int64_t{INT32_MIN} * 10);
}

// A window holds the runs it read and filters them in memory; that choice
// must be the journal's own, or the table and chart disagree with the CSV.
TEST_F(AnalysisTest, runs_chosen_in_memory_are_the_runs_the_journal_gives_for_a_filter) {
  Journal j(Path(), Journal::Mode::Write);
  int64_t started = 1000;
  const char* const focusKeys[] = {"", "8", "."};
  for (int32_t mode : {journal::kExerciseRun, journal::kTestRun, journal::kTargetedRun}) {
    for (int32_t numKind = 1; numKind <= 5; ++numKind) {
      for (int32_t speedKind : {1, 2}) {
        journal::RunRecord run = Run(started, 100, 90, 100);
        run.mode = mode;
        run.numKind = numKind;
        run.speedKind = speedKind;
        if (mode == journal::kTargetedRun) run.focusKey = focusKeys[(started / 1000) % 3];
        started += 1000;
        j.Record(run);
      }
    }
  }
  // An exam, which a filter keeps only when asked for by its mode or for
  // every run.
  journal::RunRecord exam = Run(started, 100, 90, 100);
  exam.mode = journal::kExamRun;
  exam.exam = journal::ExamFigures{};
  j.Record(exam);
  const std::vector<journal::RunRow> all = j.Runs(journal::EveryRun());
  ASSERT_EQ(all.size(), 31u);
  EXPECT_EQ(j.Runs().size(), 30u);
  struct Case {
    int32_t mode, numKind, speedKind;
    std::optional<int64_t> from, to, run;
    std::optional<std::string> focus;
  };
  const Case cases[] = {{0, 0, 0, {}, {}, {}, {}},
                        {journal::kTestRun, 0, 0, {}, {}, {}, {}},
                        {0, 3, 0, {}, {}, {}, {}},
                        {0, 0, 2, {}, {}, {}, {}},
                        {1, 5, 1, {}, {}, {}, {}},
                        {0, 0, 0, 5000, {}, {}, {}},
                        {0, 0, 0, {}, 5000, {}, {}},
                        {0, 0, 0, 5000, 5000, {}, {}},
                        {2, 0, 1, 3000, 17000, {}, {}},
                        {0, 9, 0, {}, {}, {}, {}},
                        {0, 0, 0, {}, {}, all[7].id, {}},
                        {journal::kExerciseRun, 0, 0, {}, {}, all[12].id, {}},
                        {0, 0, 0, {}, {}, 999, {}},
                        {0, 0, 0, {}, {}, {}, ""},
                        {0, 0, 0, {}, {}, {}, "8"},
                        {3, 2, 0, {}, {}, {}, "."},
                        {3, 0, 0, {}, {}, {}, ""},
                        {0, 0, 0, {}, {}, all[7].id, ""},
                        {journal::kExamRun, 0, 0, {}, {}, {}, {}},
                        {journal::kEveryMode, 0, 0, {}, {}, {}, {}},
                        {journal::kEveryMode, 2, 0, {}, {}, {}, {}},
                        {0, 0, 0, {}, {}, all[30].id, {}},
                        {journal::kEveryMode, 0, 0, {}, {}, all[30].id, {}}};
  for (const Case& c : cases) {
    const journal::RunFilter filter{c.mode, c.numKind, c.speedKind, c.from, c.to, c.run, c.focus};
    std::vector<int64_t> fromJournal, inMemory;
    for (const journal::RunRow& run : j.Runs(filter)) fromJournal.push_back(run.id);
    for (const journal::RunRow& run : all) {
      if (journal::Matches(filter, run)) inMemory.push_back(run.id);
    }
    EXPECT_EQ(inMemory, fromJournal)
        << c.mode << ' ' << c.numKind << ' ' << c.speedKind << ' ' << c.focus.value_or("any");
  }
  journal::RunFilter exams;
  exams.mode = journal::kExamRun;
  const std::vector<journal::RunRow> examRuns = j.Runs(exams);
  ASSERT_EQ(examRuns.size(), 1u);
  EXPECT_EQ(examRuns[0].id, all[30].id);
  EXPECT_TRUE(examRuns[0].exam);
  journal::RunFilter one;
  one.run = all[7].id;
  const std::vector<journal::RunRow> only = j.Runs(one);
  ASSERT_EQ(only.size(), 1u);
  EXPECT_EQ(only[0].startedUtcMs, all[7].startedUtcMs);
}

TEST_F(AnalysisTest, trend_gives_each_run_with_the_median_of_the_last_runs) {
  Journal j(Path(), Journal::Mode::Write);
  const int32_t speeds[] = {100, 140, 120, 90, 200};
  for (int i = 0; i < 5; ++i) j.Record(Run(1000 * (i + 1), speeds[i], 90 + i, 60 * (i + 1)));
  const std::vector<journal::TrendPoint> trend = journal::Trend(j, {}, 3);
  ASSERT_EQ(trend.size(), 5u);
  std::vector<double> medians;
  for (const auto& p : trend) medians.push_back(p.speedMedian);
  // 100 | 100,140 | 100,140,120 | 140,120,90 | 120,90,200
  EXPECT_EQ(medians, (std::vector<double>{100, 120, 120, 120, 120}));
  EXPECT_EQ(trend[3].speed, 90);
  EXPECT_EQ(trend[3].accuracy, 93);
  EXPECT_EQ(trend[3].accuracyMedian, 92);
  EXPECT_EQ(trend[1].keysPerHour, 7200);
  EXPECT_EQ(trend[1].keysPerHourMedian, 5400);
}

// A run whose time ran out before any entry has an accuracy of 0 and, from
// keys typed but never confirmed, a keystroke figure: neither is a figure to
// compare. Nor are the figures of a run cut short, however high.
TEST_F(AnalysisTest, runs_without_an_entry_or_cut_short_stay_out_of_the_bests_and_the_trend) {
  Journal j(Path(), Journal::Mode::Write);
  auto idle = [](int64_t started) {
    journal::RunRecord run = Run(started, 0, 0, 900);  // 900 keys: 54,000 an hour
    run.entries = 0;
    run.errors = 0;
    return run;
  };
  const int64_t a = j.Record(Run(1000, 120, 90, 100));  // 6,000 an hour
  j.Record(idle(2000));
  const int64_t c = j.Record(Run(3000, 150, 96, 120));  // 7,200 an hour
  journal::RunRecord cut = Run(4000, 400, 100, 900);
  cut.cutShort = true;
  j.Record(cut);
  EXPECT_EQ(j.Runs().size(), 4u);  // kept in the journal and listed
  EXPECT_TRUE(j.Runs()[3].cutShort);

  const journal::PersonalBests bests = journal::Bests(j, {});
  ASSERT_TRUE(bests.speed && bests.accuracy && bests.keysPerHour);
  EXPECT_EQ(bests.keysPerHour->id, c);  // not an idle run's 54,000
  EXPECT_EQ(bests.accuracy->id, c);
  EXPECT_EQ(bests.speed->id, c);

  const std::vector<journal::TrendPoint> trend = journal::Trend(j, {}, 3);
  // Only runs a and c: accuracy medians 90 | (90 + 96) / 2 = 93; with the
  // idle run's 0 and the cut run's 100 they would be 90, 45, 90, 96.
  ASSERT_EQ(trend.size(), 2u);
  EXPECT_EQ(trend[0].run, a);
  EXPECT_EQ(trend[1].run, c);
  EXPECT_EQ(trend[1].accuracyMedian, 93);
  EXPECT_EQ(trend[1].keysPerHourMedian, 6600);

  journal::RunRecord only = idle(5000);
  only.mode = journal::kExerciseRun;
  j.Record(only);
  journal::RunFilter exercises;
  exercises.mode = journal::kExerciseRun;
  EXPECT_FALSE(journal::Bests(j, exercises).accuracy);
  EXPECT_TRUE(journal::Trend(j, exercises, 3).empty());
}

TEST_F(AnalysisTest, keypad_map_rates_each_key_and_names_what_was_typed_instead) {
  Journal j(Path(), Journal::Mode::Write);
  using E = journal::EntryRecord;
  j.Record(Run(1000, 0, 0, 0,
               {E{1, "49", "48", false, 0, 0}, E{2, "9", "8", false, 0, 0},
                E{3, "9", "9", true, 0, 0}, E{4, "1.5", "1,5", false, 0, 0}}));
  j.Record(Run(2000, 0, 0, 0, {E{1, "96", "69", false, 0, 0}, E{2, "12.5", "125", false, 0, 0}}));
  journal::RunRecord other = Run(3000, 0, 0, 0, {E{1, "9", "7", false, 0, 0}});
  other.mode = journal::kExerciseRun;
  j.Record(other);

  journal::RunFilter tests;
  tests.mode = journal::kTestRun;
  const std::vector<journal::KeyRate> map = journal::KeypadMap(j, tests);
  ASSERT_EQ(map.size(), 11u);
  auto at = [&](const std::string& key) {
    for (const auto& r : map) {
      if (r.key == key) return r;
    }
    return journal::KeyRate{};
  };
  // 9: expected in 49, 9, 9, 96 → 4; missed as 8, 8 and (swapped) 6.
  EXPECT_EQ(at("9").expected, 4);
  EXPECT_EQ(at("9").missed, 3);
  EXPECT_DOUBLE_EQ(at("9").errorRate, 0.75);
  EXPECT_EQ(at("9").mostTypedInstead, "8");
  EXPECT_EQ(at("9").mostTypedInsteadCount, 2);
  // The point: once typed as a comma, once dropped (nothing typed instead).
  EXPECT_EQ(at(".").expected, 2);
  EXPECT_EQ(at(".").missed, 2);
  EXPECT_EQ(at(".").mostTypedInstead, ",");
  EXPECT_EQ(at("4").missed, 0);
  EXPECT_EQ(at("4").mostTypedInstead, "");
  EXPECT_EQ(at("0").expected, 0);
  EXPECT_EQ(at("0").errorRate, 0.0);
  EXPECT_EQ(journal::KeypadMap(j, {})[9].expected, 5);  // the exercise's 9 too
}

// Sums come from the file; one written by something else may hold figures
// that overflow when added.
TEST_F(AnalysisTest, keypad_map_sums_past_the_largest_figure_stay_there) {
  Journal j(Path(), Journal::Mode::Write);
  const int64_t a = j.Record(Run(1000, 0, 0, 0));
  const int64_t b = j.Record(Run(2000, 0, 0, 0));
  Sql(Path(), "DELETE FROM key_stats; DELETE FROM key_misses");
  for (int64_t run : {a, b}) {
    Sql(Path(), "INSERT INTO key_stats VALUES (" + std::to_string(run) +
                    ", '7', 9223372036854775000, 9223372036854775000)");
    Sql(Path(), "INSERT INTO key_misses VALUES (" + std::to_string(run) +
                    ", '7', '8', 9223372036854775000)");
  }
  const journal::KeyRate seven = journal::KeypadMap(j, {})[7];
  EXPECT_EQ(seven.expected, INT64_MAX);
  EXPECT_EQ(seven.missed, INT64_MAX);
  EXPECT_EQ(seven.mostTypedInstead, "8");
  EXPECT_EQ(seven.mostTypedInsteadCount, INT64_MAX);
}

// "Nothing typed instead" in any form a file may hold (the empty text, the
// empty blob something else wrote) is never named as what was typed.
TEST_F(AnalysisTest, keypad_map_names_no_empty_key_typed_instead_in_any_form) {
  Journal j(Path(), Journal::Mode::Write);
  const int64_t run = j.Record(Run(1000, 0, 0, 0));
  const std::string at = "INSERT INTO key_misses VALUES (" + std::to_string(run) + ", '7', ";
  Sql(Path(), at + "x'', 3); " + at + "'', 2); " + at + "'8', 1)");
  const journal::KeyRate seven = journal::KeypadMap(j, {})[7];
  EXPECT_EQ(seven.mostTypedInstead, "8");
  EXPECT_EQ(seven.mostTypedInsteadCount, 1);
}

// The keypad's share counts the digits typed, keypad and main row, of the
// runs of the filter; the point, Enter, corrections and other keys are no
// digits.
TEST_F(AnalysisTest, keypad_digits_count_the_digits_of_the_runs_of_the_filter) {
  using K = journal::KeyRecord;
  Journal j(Path(), Journal::Mode::Write);
  EXPECT_EQ(journal::KeypadDigits(j, {}), (journal::KeypadDigitCount{0, 0}));
  // Four digits, two from the keypad; '/' and ':' border the digits.
  j.Record(Run(1000, 0, 0, 0, {},
               {K{0, 1, '0', true}, K{10, 1, '9', false}, K{20, 1, 0x6E, true}, K{30, 1, '5', true},
                K{40, 1, 8, true}, K{50, 1, '/', true}, K{60, 1, ':', true}, K{70, 1, '7', false},
                K{80, 1, 13, true}}));
  journal::RunRecord exercise =
      Run(2000, 0, 0, 0, {}, {K{0, 1, '1', true}, K{10, 1, '2', true}, K{20, 1, 13, false}});
  exercise.mode = journal::kExerciseRun;
  j.Record(exercise);
  EXPECT_EQ(journal::KeypadDigits(j, {}), (journal::KeypadDigitCount{4, 6}));
  journal::RunFilter tests;
  tests.mode = journal::kTestRun;
  EXPECT_EQ(journal::KeypadDigits(j, tests), (journal::KeypadDigitCount{2, 4}));
  journal::RunFilter later;
  later.fromUtcMs = 3000;
  EXPECT_EQ(journal::KeypadDigits(j, later), (journal::KeypadDigitCount{0, 0}));
}

// Times of a pair from several runs are pooled, the median taken of them all
// as within one run; a pair timed fewer than kMinTransitionSamples times is
// not ranked, however slow.
TEST_F(AnalysisTest, slowest_transitions_pool_every_time_and_need_enough_of_them) {
  static_assert(journal::kMinTransitionSamples == 5);
  using K = journal::KeyRecord;
  // `pairs` times of from>to in box 1, each entry ended by Enter.
  auto typed = [](std::initializer_list<std::tuple<char, char, uint32_t>> pairs) {
    std::vector<K> keys;
    uint32_t now = 0;
    for (const auto& [from, to, ms] : pairs) {
      keys.push_back(K{now, 1, static_cast<uint16_t>(from), true});
      keys.push_back(K{now + ms, 1, static_cast<uint16_t>(to), true});
      keys.push_back(K{now + ms + 50, 1, 13, true});
      now += 1000;
    }
    return keys;
  };
  Journal j(Path(), Journal::Mode::Write);
  // Run 1: 7>8 three times at 202 ms; 4>5 at 100, 100, 300; 1>2 twice at 900.
  j.Record(Run(1000, 0, 0, 0, {},
               typed({{'7', '8', 202},
                      {'7', '8', 202},
                      {'7', '8', 202},
                      {'4', '5', 100},
                      {'4', '5', 100},
                      {'4', '5', 300},
                      {'1', '2', 900},
                      {'1', '2', 900}})));
  // Run 2: 7>8 three times at 606 ms; 4>5 twice at 500; 1>2 twice at 900.
  j.Record(Run(2000, 0, 0, 0, {},
               typed({{'7', '8', 606},
                      {'7', '8', 606},
                      {'7', '8', 606},
                      {'4', '5', 500},
                      {'4', '5', 500},
                      {'1', '2', 900},
                      {'1', '2', 900}})));
  // 7>8: 202 ×3, 606 ×3 → (202 + 606) / 2 = 404 (the lower median of the
  // two runs' medians would say 202). 4>5: 100, 100, 300, 500, 500 → 300.
  // 1>2: 900 ×4, too few to rank.
  const std::vector<journal::TransitionTime> expected{{'7', '8', 6, 404}, {'4', '5', 5, 300}};
  EXPECT_EQ(journal::SlowestTransitions(j, {}, 10), expected);
  EXPECT_EQ(journal::SlowestTransitions(j, {}, 1).size(), 1u);

  // The same keys in one run give the same figures.
  Journal one(root_ + "/one.sqlite", Journal::Mode::Write);
  std::vector<K> all = typed({{'7', '8', 202},
                              {'7', '8', 202},
                              {'7', '8', 202},
                              {'4', '5', 100},
                              {'4', '5', 100},
                              {'4', '5', 300},
                              {'1', '2', 900},
                              {'1', '2', 900}});
  for (K key : typed({{'7', '8', 606},
                      {'7', '8', 606},
                      {'7', '8', 606},
                      {'4', '5', 500},
                      {'4', '5', 500},
                      {'1', '2', 900},
                      {'1', '2', 900}})) {
    key.ms += 10000;
    all.push_back(key);
  }
  one.Record(Run(1000, 0, 0, 0, {}, all));
  EXPECT_EQ(journal::SlowestTransitions(one, {}, 10), expected);
  const std::vector<journal::Transition> ofTheRun{
      {'1', '2', 4, 900}, {'4', '5', 5, 300}, {'7', '8', 6, 404}};
  EXPECT_EQ(journal::Transitions(all), ofTheRun);

  // The filter chooses whose times are pooled: run 2 alone has 7>8 three
  // times, too few.
  journal::RunFilter later;
  later.fromUtcMs = 2000;
  EXPECT_TRUE(journal::SlowestTransitions(j, later, 10).empty());
  // So does the focus key: neither run aimed at one.
  journal::RunFilter aimed;
  aimed.focusKey = "8";
  EXPECT_TRUE(journal::SlowestTransitions(j, aimed, 10).empty());
  aimed.focusKey = "";
  EXPECT_EQ(journal::SlowestTransitions(j, aimed, 10), expected);
}

// The slowest transitions as the window lists them, slowest first, and what
// it says before any was timed often enough.
TEST(TransitionsTextTest, lists_each_transition_or_says_to_practise_more) {
  EXPECT_EQ(journal::TransitionsText({{'7', '8', 6, 404}, {'4', '5', 5, 300}}),
            "7 → 8：404 毫秒（6 次）\n4 → 5：300 毫秒（5 次）");
  EXPECT_EQ(journal::TransitionsText({}), "还没有哪个衔接练到 5 次，再练几次再看。");
  // Of exams the same list, and no advice to practise.
  EXPECT_EQ(journal::TransitionsText({{'7', '8', 6, 404}}, true), "7 → 8：404 毫秒（6 次）");
  EXPECT_EQ(journal::TransitionsText({}, true), "还没有哪个衔接出现满 5 次。");
}

// Eight runs, oldest first, worked by hand as of day 100: the fourth has no
// entry (practice, but no figures), the last started after "now" (a clock
// set back). Newest first, the runs with figures have 50, 500, 600, 400,
// 300, 200, 100 keys per hour.
TEST(PracticeSummaryTest, counts_the_practice_and_compares_the_newest_runs_with_those_before) {
  constexpr int64_t kDay = 86'400'000;
  const auto run = [](int64_t day, int64_t perHour, int64_t entries, uint32_t elapsedMs) {
    journal::RunRow row;
    row.startedUtcMs = day * kDay;
    row.keysPerHour = perHour;
    row.entries = entries;
    row.elapsedMs = elapsedMs;
    return row;
  };
  const std::vector<journal::RunRow> runs = {run(60, 100, 5, 60'000), run(70, 200, 5, 60'000),
                                             run(80, 300, 5, 60'000), run(95, 900, 0, 30'000),
                                             run(96, 400, 5, 60'000), run(98, 600, 5, 60'000),
                                             run(99, 500, 5, 60'000), run(101, 50, 5, 60'000)};
  struct Case {
    size_t window;
    size_t recentCount;
    double recentMedian;
    size_t earlierCount;
    double earlierMedian;
  };
  for (const Case& c : {Case{3, 3, 500, 3, 300}, Case{4, 4, 450, 3, 200}, Case{7, 7, 300, 0, 0}}) {
    SCOPED_TRACE(c.window);
    const journal::PracticeSummary s = journal::Summarize(runs, 100 * kDay, c.window);
    EXPECT_EQ(s.runs, 8u);
    EXPECT_EQ(s.practiceMs, 450'000);
    EXPECT_EQ(s.runsLastWeek, 4u);  // days 95, 96, 98, 99
    EXPECT_EQ(s.recentCount, c.recentCount);
    EXPECT_DOUBLE_EQ(s.recentMedian, c.recentMedian);
    EXPECT_EQ(s.earlierCount, c.earlierCount);
    EXPECT_DOUBLE_EQ(s.earlierMedian, c.earlierMedian);
  }
  const journal::PracticeSummary none = journal::Summarize({}, 100 * kDay);
  EXPECT_EQ(none.runs, 0u);
  EXPECT_EQ(none.recentCount, 0u);
}

// Start times at the ends of what a damaged file can hold lie ages from
// now: practice, but not in the last week.
TEST(PracticeSummaryTest, start_times_ages_away_count_as_practice_but_not_as_recent) {
  constexpr int64_t kNow = 1'765'880'000'000;
  std::vector<journal::RunRow> runs(3);
  runs[0].startedUtcMs = INT64_MIN;
  runs[1].startedUtcMs = kNow - 1000;
  runs[2].startedUtcMs = INT64_MAX;
  for (journal::RunRow& run : runs) run.elapsedMs = 60'000;
  const journal::PracticeSummary s = journal::Summarize(runs, kNow);
  EXPECT_EQ(s.runs, 3u);
  EXPECT_EQ(s.practiceMs, 180'000);
  EXPECT_EQ(s.runsLastWeek, 1u);
}

}  // namespace


#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "JournalFixture.h"
#include "Skill.h"
#include "TypedRuns.h"

namespace {

using journal::Journal;
using journal::KeySkill;
using journal::SkillGoal;
using journal::SkillOptions;
using journal::Skills;

constexpr double kInf = std::numeric_limits<double>::infinity();

struct KeyRow {
  size_t index;
  bool measured;
  size_t samples;
  int64_t expected;
  double medianMs;
  double accuracy;
  double speedRatio;
  double accuracyRatio;
};

void ExpectKey(const Skills& skills, const KeyRow& row) {
  const KeySkill& s = skills.keys[row.index];
  SCOPED_TRACE("key " + s.key);
  EXPECT_EQ(s.measured, row.measured);
  EXPECT_EQ(s.samples, row.samples);
  EXPECT_EQ(s.expected, row.expected);
  if (!row.measured) return;
  EXPECT_DOUBLE_EQ(s.medianMs, row.medianMs);
  EXPECT_NEAR(s.accuracy, row.accuracy, 1e-12);
  EXPECT_NEAR(s.speedRatio, row.speedRatio, 1e-12);
  if (std::isinf(row.accuracyRatio)) {
    EXPECT_TRUE(std::isinf(s.accuracyRatio));
  } else {
    EXPECT_NEAR(s.accuracyRatio, row.accuracyRatio, 1e-12);
  }
  EXPECT_NEAR(s.score, std::min(row.speedRatio, row.accuracyRatio), 1e-12);
}

class SkillTest : public JournalTest {};

// The run of the hand-worked journal below.
journal::RunRecord HandWorkedRun() {
  return RunOf(1765880000000, {Times(3, {"11", "11", {2000}}),
                               Times(3, {"42", "42", {500}}),
                               {{"2", "7", {}}},
                               Times(3, {"35", "35", {800}}),
                               Times(2, {"66", "66", {700}}),
                               Times(3, {"9.9", "9.9", {300, 300}})});
}

// One run, goal 3,600 per hour (1,000 ms a key) at 90 % (a tenth missed),
// three timed samples needed:
//   1  slow but right:  "11" x3, 2000 ms apart     -> 2000 ms, 6/6 right
//   2  fast but wrong:  "42" x3, 500 ms apart, and "2" typed as "7"
//                       -> 500 ms, 3 of 4 right: error 0.25, ratio 0.1/0.25
//   3, 4  only ever an entry's first key: no time -> not measured
//   5  at the goal:     "35" x3, 800 ms apart     -> ratio 1000/800
//   6  too few:         "66" x2                    -> two samples, not measured
//   9 and the point:    "9.9" x3, 300 ms apart    -> 300 ms each
TEST_F(SkillTest, hand_worked_journal_gives_each_keys_figures_and_the_weakest) {
  Journal j(Path(), Journal::Mode::Write);
  j.SetSetting(journal::kGoalRateSetting, 3600);
  j.SetSetting(journal::kGoalAccuracySetting, 90);
  j.Record(HandWorkedRun());
  SkillOptions options;
  options.minSamples = 3;
  const SkillGoal goal = journal::StoredGoal(j);
  const Skills skills = journal::KeySkills(j, goal, options);
  EXPECT_DOUBLE_EQ(skills.goal.MsPerKey(), 1000);

  const std::vector<KeyRow> rows{
      {0, false, 0, 0, 0, 0, 0, 0},
      {1, true, 3, 6, 2000, 1.0, 0.5, kInf},
      {2, true, 3, 4, 500, 0.75, 2.0, 0.4},
      {3, false, 0, 3, 0, 0, 0, 0},
      {4, false, 0, 3, 0, 0, 0, 0},
      {5, true, 3, 3, 800, 1.0, 1.25, kInf},
      {6, false, 2, 4, 0, 0, 0, 0},
      {7, false, 0, 0, 0, 0, 0, 0},
      {9, true, 3, 6, 300, 1.0, 1000.0 / 300, kInf},
      {10, true, 3, 3, 300, 1.0, 1000.0 / 300, kInf},
  };
  for (const KeyRow& row : rows) ExpectKey(skills, row);
  ASSERT_TRUE(skills.weakest);
  EXPECT_EQ(skills.keys[*skills.weakest].key, "2");
  // A key not measured still has each half's figure for what it has: 3 and
  // 4 their accuracy (never timed), 6 its time (700 ms, twice).
  EXPECT_DOUBLE_EQ(skills.keys[3].accuracy, 1.0);
  EXPECT_DOUBLE_EQ(skills.keys[4].accuracy, 1.0);
  EXPECT_DOUBLE_EQ(skills.keys[6].medianMs, 700);
  EXPECT_DOUBLE_EQ(skills.keys[0].accuracy, 0);  // never expected: nothing to say

  // Steps: 1 -> 1 at 2000 ms is twice the goal's time and drawn twice as
  // often; 4 -> 2 and 3 -> 5 are faster than the goal (weight 1); 6 -> 6 has
  // two samples only; 9 -> point and point -> 9 are timed like digits.
  EXPECT_TRUE(skills.steps[1][1].measured);
  EXPECT_DOUBLE_EQ(skills.steps[1][1].medianMs, 2000);
  EXPECT_DOUBLE_EQ(skills.steps[9][10].medianMs, 300);
  EXPECT_DOUBLE_EQ(skills.steps[10][9].medianMs, 300);
  EXPECT_EQ(skills.steps[6][6].samples, 2u);
  EXPECT_FALSE(skills.steps[6][6].measured);
  const auto weights = journal::StepWeights(skills);
  EXPECT_DOUBLE_EQ(weights[1][1], 2.0);
  EXPECT_DOUBLE_EQ(weights[4][2], 1.0);
  EXPECT_DOUBLE_EQ(weights[3][5], 1.0);
  EXPECT_DOUBLE_EQ(weights[6][6], 1.0);

  // At a goal of 70 % the wrong key's errors (0.25) are within it (ratio
  // 0.3/0.25 = 1.2): the slow key is the weakest now.
  SkillGoal lenient = goal;
  lenient.accuracy = 70;
  const Skills again = journal::KeySkills(j, lenient, options);
  EXPECT_NEAR(again.keys[2].score, 1.2, 1e-12);
  ASSERT_TRUE(again.weakest);
  EXPECT_EQ(again.keys[*again.weakest].key, "1");
}

// Two runs of "11": the older at 900 ms with one "1" typed as "7" (7
// expected, 1 missed), the newer at 300 ms, all right (6 expected). Recorded
// newer first: the order is that of the start times.
TEST_F(SkillTest, recent_runs_weigh_more_and_old_ones_drop_out_once_a_key_has_enough) {
  Journal j(Path(), Journal::Mode::Write);
  j.Record(RunOf(1765880600000, {Times(3, {"11", "11", {300}})}));
  j.Record(RunOf(1765880000000, {Times(3, {"11", "11", {900}}), {{"1", "7", {}}}}));

  SkillOptions options;
  options.minSamples = 3;

  struct Case {
    const char* name;
    double halfLifeRuns;
    size_t maxSamples;
    size_t medianSamples;
    int64_t accuracySamples;
    size_t samples;
    int64_t expected;
    double medianMs;
    double accuracy;
  };
  const std::vector<Case> cases{
      // Equal weights: six times, the middle two 300 and 900; 12 of 13 right.
      {"equal", 1e12, 200, 0, 0, 6, 13, 600, 12.0 / 13},
      {"no_half_life", 0, 200, 0, 0, 6, 13, 600, 12.0 / 13},
      // The older run at half weight: 1.5 of the 4.5 is at 900, so the
      // median is 300; missed 0.5 of 0.5 * 7 + 6 = 9.5.
      {"halved", 1, 200, 0, 0, 6, 13, 300, 1 - 0.5 / 9.5},
      // Three samples are enough: the older run is not read for the key.
      {"newest_only", 1e12, 3, 0, 0, 3, 6, 300, 1.0},
      // Six read, the median of the newest three; the accuracy over both
      // runs, which gave the times.
      {"median_of_the_newest", 0, 200, 3, 0, 6, 13, 300, 12.0 / 13},
      // The times of both runs, the accuracy of the newest alone, whose six
      // in a target are enough; seven take the older run in, whole.
      {"accuracy_of_the_newest", 0, 200, 0, 6, 6, 6, 600, 1.0},
      {"accuracy_of_both", 0, 200, 0, 7, 6, 13, 600, 12.0 / 13},
      {"both_windows", 0, 200, 3, 6, 6, 6, 300, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    options.halfLifeRuns = c.halfLifeRuns;
    options.maxSamples = c.maxSamples;
    options.medianSamples = c.medianSamples;
    options.accuracySamples = c.accuracySamples;
    const KeySkill one = journal::KeySkills(j, SkillGoal{}, options).keys[1];
    EXPECT_EQ(one.samples, c.samples);
    EXPECT_EQ(one.expected, c.expected);
    EXPECT_DOUBLE_EQ(one.medianMs, c.medianMs);
    EXPECT_NEAR(one.accuracy, c.accuracy, 1e-12);
  }
}

// The keys read against one goal and scored against another without reading
// again: the journal of the first test, read at 3,600 per hour and 90 %,
// scored at 7,200 per hour (500 ms a key) and 75 % (a quarter missed):
//   1  2000 ms, none missed     -> 500 / 2000 = 0.25, the weakest
//   2  500 ms, a quarter missed -> 1 and 0.25 / 0.25 = 1: at the goal
//   5  800 ms                   -> 0.625
//   9, point  300 ms            -> 5 / 3
// and what was read (samples, times, rates, steps) as it was.
TEST_F(SkillTest, skills_read_once_are_scored_against_a_new_goal) {
  Journal j(Path(), Journal::Mode::Write);
  j.Record(HandWorkedRun());
  SkillOptions options;
  options.minSamples = 3;
  const Skills read = journal::KeySkills(j, SkillGoal{3600, 90}, options);
  const Skills rescored = journal::Rescored(read, SkillGoal{7200, 75});
  EXPECT_EQ(rescored.goal.keystrokesPerHour, 7200);
  EXPECT_EQ(rescored.goal.accuracy, 75);

  const std::vector<KeyRow> rows{
      {1, true, 3, 6, 2000, 1.0, 0.25, kInf},   {2, true, 3, 4, 500, 0.75, 1.0, 1.0},
      {5, true, 3, 3, 800, 1.0, 0.625, kInf},   {6, false, 2, 4, 0, 0, 0, 0},
      {9, true, 3, 6, 300, 1.0, 5.0 / 3, kInf}, {10, true, 3, 3, 300, 1.0, 5.0 / 3, kInf},
  };
  for (const KeyRow& row : rows) ExpectKey(rescored, row);
  ASSERT_TRUE(rescored.weakest);
  EXPECT_EQ(rescored.keys[*rescored.weakest].key, "1");
  EXPECT_GE(rescored.keys[2].score, 1.0);
  EXPECT_DOUBLE_EQ(rescored.steps[1][1].medianMs, 2000);
  EXPECT_EQ(rescored.steps[6][6].samples, 2u);

  // Scored back against the goal it was read with, it is what was read.
  const Skills back = journal::Rescored(rescored, read.goal);
  for (size_t k = 0; k < journal::kSkillKeys; ++k) {
    SCOPED_TRACE(read.keys[k].key);
    EXPECT_EQ(back.keys[k].score, read.keys[k].score);
  }
  EXPECT_EQ(back.weakest, read.weakest);
}

// A key missed exactly as often as the goal allows is at the goal however it
// was read: 3 expected 50 times, missed once (2 %), at 98 %. Its error rate
// taken back from its accuracy (1 - 0.98) would come out a hair above 2 %
// and put it below.
TEST_F(SkillTest, a_key_missed_exactly_as_often_as_the_goal_allows_is_at_it_after_rescoring) {
  Journal j(Path(), Journal::Mode::Write);
  j.Record(RunOf(1765880000000, {Times(24, {"33", "33", {400}}), {{"33", "37", {400}}}}));
  SkillOptions options;
  options.minSamples = 3;
  const Skills read = journal::KeySkills(j, SkillGoal{8000, 90}, options);
  ASSERT_EQ(read.keys[3].expected, 50);
  const Skills rescored = journal::Rescored(read, SkillGoal{8000, 98});
  EXPECT_DOUBLE_EQ(rescored.keys[3].accuracy, 0.98);
  EXPECT_EQ(rescored.keys[3].accuracyRatio, 1.0);
  EXPECT_EQ(rescored.keys[3].score, 1.0);
  EXPECT_EQ(journal::KeySkills(j, SkillGoal{8000, 98}, options).keys[3].score, 1.0);
}

TEST_F(SkillTest, only_a_key_after_another_of_the_same_entry_is_timed) {
  // 4 9 Enter | 5 Enter | 8 6 (other key) Enter, 150 ms apart within entries.
  Journal j(Path(), Journal::Mode::Write);
  j.Record(SampleRun());
  SkillOptions options;
  options.minSamples = 1;
  const Skills skills = journal::KeySkills(j, SkillGoal{}, options);
  std::vector<size_t> samples;
  for (const KeySkill& s : skills.keys) samples.push_back(s.samples);
  EXPECT_EQ(samples, (std::vector<size_t>{0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0}));
  EXPECT_DOUBLE_EQ(skills.keys[9].medianMs, 150);
}

TEST_F(SkillTest, the_point_is_timed_whichever_code_the_keypad_gave_it) {
  journal::RunRecord run = SampleRun();
  run.keys = {{100, 1, '1', true}, {200, 1, 0x6E, true}, {300, 1, '5', true},  {400, 1, 13, true},
              {500, 2, '2', true}, {620, 2, ',', true},  {700, 2, '5', true},  {800, 2, 13, true},
              {900, 3, '3', true}, {1040, 3, '.', true}, {1100, 3, '5', true}, {1200, 3, 13, true}};
  run.entryList = {{1, "1.5", "1.5", true, 100, 400},
                   {2, "2.5", "2.5", true, 500, 800},
                   {3, "3.5", "3.5", true, 900, 1200}};
  Journal j(Path(), Journal::Mode::Write);
  j.Record(run);
  SkillOptions options;
  options.minSamples = 3;
  const KeySkill point = journal::KeySkills(j, SkillGoal{}, options).keys[10];
  EXPECT_TRUE(point.measured);
  EXPECT_EQ(point.samples, 3u);
  EXPECT_EQ(point.expected, 3);
  EXPECT_DOUBLE_EQ(point.medianMs, 120);  // of 100, 120 and 140
}

TEST(StepWeightsTest, a_slow_step_weighs_as_many_times_as_it_is_slower_up_to_the_cap) {
  Skills skills;  // the usual goal: 450 ms a key
  skills.steps[5][8] = {20, true, 900};
  skills.steps[8][5] = {20, true, 9000};
  skills.steps[2][3] = {20, true, 300};
  skills.steps[0][0] = {3, false, 0};
  const auto weights = journal::StepWeights(skills);
  EXPECT_DOUBLE_EQ(weights[5][8], 2.0);
  EXPECT_DOUBLE_EQ(weights[8][5], journal::kMaxStepWeight);
  EXPECT_DOUBLE_EQ(weights[2][3], 1.0);
  EXPECT_DOUBLE_EQ(weights[0][0], 1.0);
  EXPECT_DOUBLE_EQ(weights[4][4], 1.0);
}

// Counts come from the file; one written by something else may hold figures
// that overflow when added over runs.
TEST_F(SkillTest, expected_counts_past_the_largest_figure_stay_there) {
  Journal j(Path(), Journal::Mode::Write);
  for (const int64_t started : {1000, 2000}) {
    const int64_t run = j.Record(SampleRun(started));
    Sql(Path(), "UPDATE key_stats SET expected = 9223372036854775000 WHERE run = " +
                    std::to_string(run) + " AND key = '4'");
  }
  const Skills skills = journal::KeySkills(j, journal::StoredGoal(j));
  EXPECT_EQ(skills.keys[4].expected, INT64_MAX);
}

TEST_F(SkillTest, an_empty_journal_measures_no_key_and_names_no_weakest) {
  Journal j(Path(), Journal::Mode::Write);
  const Skills skills = journal::KeySkills(j, journal::StoredGoal(j));
  for (const KeySkill& s : skills.keys) EXPECT_FALSE(s.measured) << s.key;
  EXPECT_FALSE(skills.weakest);
}

TEST_F(SkillTest, the_stored_goal_is_read_with_the_usual_figures_when_never_set) {
  Journal j(Path(), Journal::Mode::Write);
  const SkillGoal unset = journal::StoredGoal(j);
  EXPECT_EQ(unset.keystrokesPerHour, 8000);
  EXPECT_EQ(unset.accuracy, 98);
  EXPECT_DOUBLE_EQ(unset.MsPerKey(), 450);
  j.SetSetting(journal::kGoalRateSetting, 12000);
  j.SetSetting(journal::kGoalAccuracySetting, 95);
  const SkillGoal set = journal::StoredGoal(j);
  EXPECT_EQ(set.keystrokesPerHour, 12000);
  EXPECT_EQ(set.accuracy, 95);
  EXPECT_DOUBLE_EQ(set.MsPerKey(), 300);
}

// A goal the file holds that no goal can be (written by something else, or
// damaged) is taken as never set, each figure on its own: the figures from
// it (the time per key above all) would be nonsense.
TEST_F(SkillTest, a_stored_goal_that_cannot_be_one_is_taken_as_never_set) {
  struct Case {
    const char* rate;  // as SQL
    const char* accuracy;
    int64_t keystrokesPerHour;
    int32_t accuracyPercent;
  };
  const std::vector<Case> cases{
      {"0", "0", 8000, 98},
      {"-8000", "-98", 8000, 98},
      {"'fast'", "'sure'", 8000, 98},
      {"9223372036854775807", "101", 8000, 98},
      {"3600001", "9223372036854775807", 8000, 98},
      {"X'1F40'", "X'62'", 8000, 98},
      // The ends of what a goal can be: a key a millisecond at the most.
      {"1", "1", 1, 1},
      {"3600000", "100", 3'600'000, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rate) + " per hour at " + c.accuracy + " %");
    std::filesystem::remove_all(Folder());
    Journal(Path(), Journal::Mode::Write).Record(SampleRun());
    // Written past the journal's own checks, as another program could.
    Sql(Path(), std::string("INSERT OR REPLACE INTO prefs (name, value) VALUES ('") +
                    journal::kGoalRateSetting + "', " + c.rate + "), ('" +
                    journal::kGoalAccuracySetting + "', " + c.accuracy + ")");
    Journal j(Path(), Journal::Mode::Browse);
    const SkillGoal goal = journal::StoredGoal(j);
    EXPECT_EQ(goal.keystrokesPerHour, c.keystrokesPerHour);
    EXPECT_EQ(goal.accuracy, c.accuracyPercent);
    EXPECT_GE(goal.MsPerKey(), 1.0);
    EXPECT_TRUE(std::isfinite(goal.MsPerKey()));
  }
}

// A key's time the file holds that is no time (text, a fraction, below
// zero) is none: the key gets no time from it, nor does the key after it,
// whose time would be counted from it. A summary whose counts are no counts
// counts for nothing. Four entries of "456", 5 500 ms after 4, 6 700 ms
// after 5, three samples needed.
TEST_F(SkillTest, a_damaged_key_time_or_summary_is_taken_as_none) {
  struct Case {
    const char* name;
    const char* damage;  // SQL
    size_t fiveSamples, sixSamples;
    int64_t fiveExpected;
    bool fiveMeasured, sixMeasured;
  };
  const std::vector<Case> cases{
      {"nothing", "", 4, 4, 4, true, true},
      {"every time text", "UPDATE keys SET ms = 'abc'", 0, 0, 4, false, false},
      {"each 5's time text", "UPDATE keys SET ms = 'abc' WHERE key = 53", 0, 0, 4, false, false},
      {"one 5's time below zero", "UPDATE keys SET ms = -1 WHERE key = 53 AND seq = 2", 3, 3, 4,
       true, true},
      {"one 5's time a fraction", "UPDATE keys SET ms = ms + 0.5 WHERE key = 53 AND seq = 2", 3, 3,
       4, true, true},
      {"one 5's time past any run", "UPDATE keys SET ms = 4294967296 WHERE key = 53 AND seq = 2", 3,
       3, 4, true, true},
      {"one 6's box text", "UPDATE keys SET position = 'abc' WHERE key = 54 AND seq = 3", 4, 3, 4,
       true, true},
      {"the 5's summary missed text", "UPDATE key_stats SET missed = 'abc' WHERE key = '5'", 4, 4,
       0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Folder());
    Journal(Path(), Journal::Mode::Write)
        .Record(RunOf(1765880000000, {Times(4, {"456", "456", {500, 700}})}));
    if (c.damage[0] != '\0') Sql(Path(), c.damage);
    Journal j(Path(), Journal::Mode::Browse);
    SkillOptions options;
    options.minSamples = 3;
    const Skills skills = journal::KeySkills(j, SkillGoal{}, options);
    const KeySkill& five = skills.keys[5];
    const KeySkill& six = skills.keys[6];
    EXPECT_EQ(five.samples, c.fiveSamples);
    EXPECT_EQ(six.samples, c.sixSamples);
    EXPECT_EQ(five.expected, c.fiveExpected);
    EXPECT_EQ(five.measured, c.fiveMeasured);
    EXPECT_EQ(six.measured, c.sixMeasured);
    if (five.measured) {
      EXPECT_DOUBLE_EQ(five.medianMs, 500);
    }
    if (six.measured) {
      EXPECT_DOUBLE_EQ(six.medianMs, 700);
    }
    EXPECT_EQ(skills.steps[4][5].samples, c.fiveSamples);
  }
}

}  // namespace

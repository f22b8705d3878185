#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Course.h"
#include "JournalFixture.h"
#include "SkillReading.h"
#include "TypedRuns.h"

namespace {

using journal::CoursePlan;
using journal::Skills;

// Keys with a score are measured; the rest are not.
Skills WithScores(const std::map<size_t, double>& scores) {
  Skills skills;
  for (const auto& [key, score] : scores) {
    skills.keys[key].measured = true;
    skills.keys[key].score = score;
  }
  return skills;
}

std::vector<size_t> OpenKeys(const CoursePlan& plan) {
  std::vector<size_t> keys;
  for (size_t k = 0; k < plan.open.size(); ++k) {
    if (plan.open[k]) keys.push_back(k);
  }
  return keys;
}

struct CourseCase {
  const char* name;
  std::map<size_t, double> scores;
  size_t openGroups;
  std::vector<size_t> open;
  std::optional<size_t> focus;
  journal::KeySet typed = journal::kEveryKey;
};

class CourseTest : public testing::TestWithParam<CourseCase> {};

TEST_P(CourseTest, opens_the_next_group_only_when_every_key_before_is_at_the_mark) {
  const CourseCase& c = GetParam();
  const CoursePlan plan = journal::PlanCourse(WithScores(c.scores), c.typed);
  EXPECT_EQ(plan.openGroups, c.openGroups);
  EXPECT_EQ(OpenKeys(plan), c.open);
  EXPECT_EQ(plan.focus, c.focus);
}

std::map<size_t, double> AllAt(double score) {
  std::map<size_t, double> scores;
  for (size_t k = 0; k < journal::kSkillKeys; ++k) scores[k] = score;
  return scores;
}

std::map<size_t, double> With(std::map<size_t, double> scores, size_t key, double score) {
  scores[key] = score;
  return scores;
}

// The keys of whole numbers: the digits.
constexpr journal::KeySet kDigits{true, true, true, true, true, true,
                                  true, true, true, true, false};

INSTANTIATE_TEST_SUITE_P(
    Edges, CourseTest,
    testing::Values(
        CourseCase{"nothing_measured", {}, 1, {4, 5, 6}, 4},
        // Exactly at the mark is enough, the goal is not needed; the new
        // group's keys are not yet measured and come first.
        CourseCase{
            "home_row_just_at_mark", {{4, 0.4}, {5, 0.4}, {6, 0.9}}, 2, {4, 5, 6, 7, 8, 9}, 7},
        CourseCase{"home_row_one_just_short", {{4, 0.4}, {5, 0.399}, {6, 1.2}}, 1, {4, 5, 6}, 5},
        CourseCase{"home_row_one_unmeasured", {{4, 1.5}, {5, 1.5}}, 1, {4, 5, 6}, 6},
        CourseCase{"second_group_learning",
                   {{4, 1.1}, {5, 0.5}, {6, 1.3}, {7, 0.5}, {8, 0.3}, {9, 0.9}},
                   2,
                   {4, 5, 6, 7, 8, 9},
                   8},
        // A home-row key slipped: the later groups close until it is back.
        CourseCase{
            "earlier_key_slips",
            {{4, 0.3}, {5, 1.2}, {6, 1.3}, {7, 1.1}, {8, 1.1}, {9, 1.1}, {1, 2}, {2, 2}, {3, 2}},
            1,
            {4, 5, 6},
            4},
        CourseCase{
            "all_reached", With(AllAt(1.5), 10, 1.0), 5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10},
        CourseCase{
            "zero_open_point_not", With(AllAt(1.5), 0, 0.3), 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0},
        // Equal scores: the first in course order.
        CourseCase{"tie_in_course_order", {{4, 0.3}, {5, 0.2}, {6, 0.2}}, 1, {4, 5, 6}, 5},
        // Whole numbers never type the point: its group is passed over, so
        // the point is never open nor the focus, 0 short of the mark or not.
        CourseCase{
            "whole_numbers_all_reached", AllAt(1.5), 5, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 4, kDigits},
        CourseCase{"whole_numbers_zero_short",
                   With(AllAt(1.5), 0, 0.3),
                   5,
                   {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                   0,
                   kDigits},
        CourseCase{"whole_numbers_zero_not_open",
                   With(AllAt(1.5), 2, 0.3),
                   3,
                   {1, 2, 3, 4, 5, 6, 7, 8, 9},
                   2,
                   kDigits}),
    [](const testing::TestParamInfo<CourseCase>& info) { return std::string(info.param.name); });

TEST(ChosenKeysTest, aim_at_the_chosen_keys_alone) {
  std::array<bool, journal::kSkillKeys> chosen{};
  chosen[0] = chosen[8] = chosen[10] = true;
  const Skills skills = WithScores({{0, 0.9}, {8, 0.3}, {4, 0.1}});
  // The point is chosen and never measured: it comes first.
  CoursePlan plan = journal::PlanChosen(skills, chosen);
  EXPECT_EQ(OpenKeys(plan), (std::vector<size_t>{0, 8, 10}));
  EXPECT_EQ(plan.focus, 10u);
  // Measured, the lowest score among the chosen wins; 4 is weaker but not chosen.
  plan = journal::PlanChosen(WithScores({{0, 0.9}, {8, 0.3}, {4, 0.1}, {10, 1.2}}), chosen);
  EXPECT_EQ(plan.focus, 8u);
  EXPECT_FALSE(journal::PlanChosen(skills, {}).focus);
}

// The choice as the journal keeps it: one bit a key, the point at bit 10. A
// figure no choice gives is read as no choice, that is the course.
TEST(ChosenKeysTest, bits_read_back_as_the_keys_and_a_stray_figure_as_none) {
  struct Case {
    int64_t bits;
    std::vector<size_t> keys;
  };
  for (const Case& c : {Case{0, {}}, Case{1, {0}}, Case{0b100100000, {5, 8}}, Case{1024, {10}},
                        Case{2047, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, Case{2048, {}},
                        Case{2048 + 32, {}}, Case{-1, {}}, Case{INT64_MIN, {}}}) {
    SCOPED_TRACE(c.bits);
    const journal::KeyChoice chosen = journal::ChoiceFromBits(c.bits);
    CoursePlan asOpen;
    asOpen.open = chosen;
    EXPECT_EQ(OpenKeys(asOpen), c.keys);
    EXPECT_EQ(journal::AnyChosen(chosen), !c.keys.empty());
    if (!c.keys.empty()) {
      EXPECT_EQ(journal::ChoiceBits(chosen), c.bits);
    }
  }
}

// Keys chosen aim the plan at them alone; none chosen is the course itself.
TEST(ChosenKeysTest, the_plan_follows_the_choice_or_else_the_course) {
  const Skills skills = WithScores({{4, 1.2}, {5, 1.1}, {6, 0.3}, {8, 0.3}, {1, 0.2}});
  const CoursePlan course = journal::PlanFor(skills, {});
  EXPECT_EQ(course.openGroups, 1u);
  EXPECT_EQ(OpenKeys(course), (std::vector<size_t>{4, 5, 6}));
  EXPECT_EQ(course.focus, 6u);
  const CoursePlan chosen = journal::PlanFor(skills, journal::ChoiceFromBits(1 << 1 | 1 << 8));
  EXPECT_EQ(chosen.openGroups, 0u);
  EXPECT_EQ(OpenKeys(chosen), (std::vector<size_t>{1, 8}));
  EXPECT_EQ(chosen.focus, 1u);
}

class StoredChoiceTest : public JournalTest {};

TEST_F(StoredChoiceTest, a_journal_keeps_the_choice_and_one_without_it_has_none) {
  journal::Journal j(Path(), journal::Journal::Mode::Write);
  EXPECT_FALSE(journal::AnyChosen(journal::StoredChoice(j)));
  journal::KeyChoice chosen{};
  chosen[3] = chosen[10] = true;
  j.SetSetting(journal::kChosenKeysSetting, journal::ChoiceBits(chosen));
  EXPECT_EQ(journal::StoredChoice(j), chosen);
  j.SetSetting(journal::kChosenKeysSetting, 0);
  EXPECT_FALSE(journal::AnyChosen(journal::StoredChoice(j)));
}

// A key chosen or taken away changes that key alone, whatever else is kept:
// the rest stays as the journal holds it, not as the caller last read it.
TEST_F(StoredChoiceTest, choosing_a_key_changes_that_key_alone) {
  journal::Journal j(Path(), journal::Journal::Mode::Write);
  EXPECT_EQ(journal::ChooseKey(j, 7, true), journal::ChoiceFromBits(1 << 7));
  j.SetSetting(journal::kChosenKeysSetting, 1 << 7 | 1 << 9);  // as another window stores it
  EXPECT_EQ(journal::ChooseKey(j, 1, true), journal::ChoiceFromBits(1 << 1 | 1 << 7 | 1 << 9));
  EXPECT_EQ(journal::ChooseKey(j, 7, false), journal::ChoiceFromBits(1 << 1 | 1 << 9));
  EXPECT_EQ(journal::ChooseKey(j, 4, false), journal::ChoiceFromBits(1 << 1 | 1 << 9));
  EXPECT_EQ(journal::StoredChoice(j), journal::ChoiceFromBits(1 << 1 | 1 << 9));
  // A figure that is no choice counts as none chosen.
  j.SetSetting(journal::kChosenKeysSetting, -1);
  EXPECT_EQ(journal::ChooseKey(j, 10, true), journal::ChoiceFromBits(1 << 10));
}

// Two programs choosing keys at the same moment: every key either chose is
// kept. Read and written apart, one's write would undo the other's.
TEST_F(StoredChoiceTest, keys_chosen_by_two_programs_at_once_are_all_kept) {
  { journal::Journal(Path(), journal::Journal::Mode::Write); }
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    journal::Journal(Path(), journal::Journal::Mode::Write)
        .SetSetting(journal::kChosenKeysSetting, 0);
    std::atomic<int> ready{0};
    const auto choose = [&](size_t from, size_t to) {
      journal::Journal j(Path(), journal::Journal::Mode::Write);
      ++ready;
      while (ready < 2) std::this_thread::yield();
      for (size_t key = from; key < to; ++key) journal::ChooseKey(j, key, true);
    };
    std::thread low(choose, 0, 5);
    choose(5, journal::kSkillKeys);
    low.join();
    EXPECT_EQ(journal::ChoiceBits(journal::StoredChoice(
                  *std::make_unique<journal::Journal>(Path(), journal::Journal::Mode::Browse))),
              (1 << journal::kSkillKeys) - 1);
  }
}

}  // namespace

namespace {

class MendedKeyTest : public JournalTest {};

// 5 slow (1,500 ms, a third of the goal's speed) for thirty runs, then
// faster in each of four runs: 300, 260, 240, 200 ms; ten "55" a run, so
// ten timed samples a run, all right; 4 and 6 at 300 ms throughout. After
// the four runs the course reads 5 by its newest times (the 25th and 26th
// of 10 × 200, 10 × 240, 10 × 260, 10 × 300 and ten of the old ones), not
// by the old runs' weight, and opens 7 8 9.
TEST_F(MendedKeyTest, a_key_mended_in_its_latest_runs_is_read_as_mended_and_opens_its_group) {
  const auto record = [&](int run, uint32_t fives) {
    journal::Journal(Path(), journal::Journal::Mode::Write)
        .Record(RunOf(1765880000000 + run * 3'600'000,
                      {Times(10, {"44", "44", {300}}), Times(10, {"55", "55", {fives}}),
                       Times(10, {"66", "66", {300}})}));
  };
  int run = 0;
  for (; run < 30; ++run) record(run, 1500);
  journal::SkillReading before(Path());
  ASSERT_TRUE(before.skills().keys[5].measured);
  EXPECT_DOUBLE_EQ(before.skills().keys[5].medianMs, 1500);
  EXPECT_EQ(journal::PlanCourse(before.skills()).openGroups, 1u);

  for (uint32_t fives : {300u, 260u, 240u, 200u}) record(run++, fives);
  journal::SkillReading after(Path());
  const journal::Skills& skills = after.skills();
  ASSERT_TRUE(skills.keys[5].measured);
  EXPECT_DOUBLE_EQ(skills.keys[5].medianMs, 260);
  const CoursePlan plan = journal::PlanCourse(skills);
  EXPECT_EQ(plan.openGroups, 2u);
  EXPECT_EQ(OpenKeys(plan), (std::vector<size_t>{4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(plan.focus, 7u);
}

}  // namespace

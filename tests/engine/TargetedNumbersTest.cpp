/*
 * Tests the generator that aims practice numbers at chosen keys. A KeyAim says which keys are
 * open, which one is in focus and how much each step between two keys weighs; TargetedNumbers
 * turns it, with a number kind and a separator, into a list of numbers with chances, and Draw
 * picks from that list with a TargetedRandom. Since Choices exposes the list, shapes and chances
 * are checked exactly, and seeded draws check that Draw follows them. The last test interleaves
 * these draws with the ordinary drill's to show that the two random sequences are independent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "Drill.h"
#include "Kinds.h"
#include "Random.h"
#include "TargetedNumbers.h"

namespace {

// The generator is built anew from the seed on each call, so equal arguments give equal lists; the
// position in the sequence lives in the generator, not in the numbers object.
std::vector<std::string> DrawMany(const TargetedNumbers& numbers, uint64_t seed, int count) {
  TargetedRandom random(seed);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(numbers.Draw(random));
  return out;
}

// The keys a text uses, by the keypad's indices.
std::vector<int> KeysOf(const std::string& text) {
  std::vector<int> keys;
  // Works only for texts made with "." as separator; a comma would give the index -4.
  for (char c : text) keys.push_back(c == '.' ? kPointKey : c - '0');
  return keys;
}

// Pins the sequence itself. Any change to the generator would alter the numbers each seed
// produces, and with them the seeded counts further down.
TEST(TargetedRandomTest, gives_the_published_splitmix64_figures) {
  TargetedRandom random(1234567);
  const std::vector<uint64_t> expected{6457827717110365317u, 3203168211198807973u,
                                       9817491932198370423u, 4593380528125082431u,
                                       16408922859458223821u};
  std::vector<uint64_t> got;
  for (size_t i = 0; i < expected.size(); ++i) got.push_back(random.Next());
  EXPECT_EQ(got, expected);
}

TEST(TargetedNumbersTest, one_seed_gives_the_same_numbers_and_another_seed_others) {
  const TargetedNumbers numbers(AllNumWithDot, KeyAim::WithOpen("0123456789.", 8), ".");
  const auto first = DrawMany(numbers, 42, 200);
  EXPECT_EQ(DrawMany(numbers, 42, 200), first);
  EXPECT_NE(DrawMany(numbers, 43, 200), first);
}

// Open lists the usable keys as characters, with "." for the point; focus is a key index or
// kNoFocus.
struct AimCase {
  const char* name;
  int32_t kind;
  const char* open;
  int focus;
};

class AimTest : public testing::TestWithParam<AimCase> {};

TEST_P(AimTest, every_number_uses_open_keys_only_and_holds_the_focus) {
  const AimCase& c = GetParam();
  const KeyAim aim = KeyAim::WithOpen(c.open, c.focus);
  const TargetedNumbers numbers(c.kind, aim, ".");
  std::map<std::string, int> seen;
  // 3000 draws from a fixed seed, so a failure repeats on every run.
  for (const std::string& text : DrawMany(numbers, 7, 3000)) {
    ++seen[text];
    const std::vector<int> keys = KeysOf(text);
    for (int k : keys) ASSERT_TRUE(aim.open[static_cast<size_t>(k)]) << text;
    if (c.focus != kNoFocus) {
      ASSERT_NE(std::find(keys.begin(), keys.end(), c.focus), keys.end()) << text;
    }
  }
  // The draw reaches more than one number wherever more than one is allowed.
  if (numbers.Choices().size() > 1) {
    EXPECT_GT(seen.size(), 1u);
  }
}

// In the point_in_focus case the kind alone would also give plain whole numbers; the focus must
// rule those out.
INSTANTIATE_TEST_SUITE_P(
    Aims, AimTest,
    testing::Values(AimCase{"home_row_whole", AllNumWithoutDot, "456", 5},
                    AimCase{"home_row_tenths", AllNumWithDot, "456.", 4},
                    AimCase{"point_in_focus", PartNumWithDot, "789.", kPointKey},
                    AimCase{"zero_in_focus", AllNumWithDot, "10.", 0},
                    AimCase{"half_kind_five_in_focus", PartNumWithDot5, "1235.", 5},
                    AimCase{"half_kind_other_focus", AllNumWithDot5, "125.", 1},
                    AimCase{"no_focus_all_open", AllNumWithDot, "0123456789.", kNoFocus},
                    AimCase{"unknown_kind", 9, "37", 7}),
    [](const testing::TestParamInfo<AimCase>& info) { return std::string(info.param.name); });

struct ShapeCase {
  const char* name;
  int32_t kind;
  const char* pattern;
  size_t choices;       // how many numbers the kind has with every key open
  double pointedShare;  // the share of numbers with a point
};

class ShapeTest : public testing::TestWithParam<ShapeCase> {};

// With all keys open and no focus nothing is filtered, so the list shows each kind's own numbers
// and shares.
TEST_P(ShapeTest, every_key_open_gives_the_kinds_numbers_in_its_shares) {
  const ShapeCase& c = GetParam();
  const TargetedNumbers numbers(c.kind, KeyAim::WithOpen("0123456789.", kNoFocus), ".");
  const auto choices = numbers.Choices();
  EXPECT_EQ(choices.size(), c.choices);
  const std::regex shape(c.pattern);
  double pointed = 0.0;
  double oneDigitWhole = 0.0;
  for (const auto& choice : choices) {
    EXPECT_TRUE(std::regex_match(choice.text, shape)) << choice.text;
    if (choice.text.find('.') != std::string::npos) pointed += choice.chance;
    // A one-digit whole part means a text like "7" or one like "7.5". These hold a tenth of the
    // chance in every kind, so small numbers do not turn up as rarely as 10 in 100.
    if (choice.text.size() == 1 || choice.text[1] == '.') oneDigitWhole += choice.chance;
  }
  // The tolerance allows for rounding in a sum of up to 1000 chances.
  EXPECT_NEAR(pointed, c.pointedShare, 1e-12);
  EXPECT_NEAR(oneDigitWhole, 0.1, 1e-12);
}

// There are 100 whole numbers, 0 to 99. Ten endings each (none, .1 to .9) make 1000, and two
// endings (none, .5) make 200. The pointed share of part_dot is 0.5 * 0.9 = 0.45, because one
// tenth in ten is 0 and is not shown.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ShapeTest,
    testing::Values(ShapeCase{"whole", AllNumWithoutDot, "0|[1-9][0-9]?", 100, 0.0},
                    // Half with a tenth of 0..9; a tenth of 0 shows as the whole alone.
                    ShapeCase{"part_dot", PartNumWithDot, "(0|[1-9][0-9]?)(\\.[1-9])?", 1000, 0.45},
                    ShapeCase{"all_dot", AllNumWithDot, "(0|[1-9][0-9]?)(\\.[1-9])?", 1000, 0.9},
                    ShapeCase{"all_dot5", AllNumWithDot5, "(0|[1-9][0-9]?)\\.5", 100, 1.0},
                    ShapeCase{"part_dot5", PartNumWithDot5, "(0|[1-9][0-9]?)(\\.5)?", 200, 0.5},
                    ShapeCase{"other_kind_as_whole", 0, "0|[1-9][0-9]?", 100, 0.0}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// The complete list of numbers an aim allows. It must be in text order, where "15" comes before
// "5", because the test sorts what it gets.
struct LockedCase {
  const char* name;
  int32_t kind;
  const char* open;
  int focus;
  std::vector<std::string> choices;  // sorted
};

class LockedShapeTest : public testing::TestWithParam<LockedCase> {};

// When a kind's usual shape needs a locked key, the generator falls back to a shape the open keys
// can form instead of failing. The focus still filters the result: with "12" open and 1 in focus,
// "2" and "22" are missing.
TEST_P(LockedShapeTest, a_shape_that_needs_a_locked_key_gives_way) {
  const LockedCase& c = GetParam();
  const TargetedNumbers numbers(c.kind, KeyAim::WithOpen(c.open, c.focus), ".");
  std::vector<std::string> got;
  for (const auto& choice : numbers.Choices()) got.push_back(choice.text);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, c.choices);
}

INSTANTIATE_TEST_SUITE_P(
    Locked, LockedShapeTest,
    testing::Values(
        // The point locked: the dotted kinds draw whole numbers only.
        LockedCase{"point_locked_all_dot", AllNumWithDot, "12", 1, {"1", "11", "12", "21"}},
        // A .5 kind without the point widens to whole numbers.
        LockedCase{"point_locked_all_dot5", AllNumWithDot5, "15", 5, {"15", "5", "51", "55"}},
        // ... and without the 5 to tenths of the open digits.
        LockedCase{"five_locked_all_dot5", AllNumWithDot5, "1.", kPointKey, {"1.1", "11.1"}},
        // Only 0: no two-digit whole (no leading 0) and no tenth of 0.
        LockedCase{"only_zero", AllNumWithDot, "0.", 0, {"0"}},
        // The point in focus for whole numbers: every number gets a tenth.
        LockedCase{"point_focus_whole_kind", AllNumWithoutDot, "2.", kPointKey, {"2.2", "22.2"}}),
    [](const testing::TestParamInfo<LockedCase>& info) { return std::string(info.param.name); });

// The constructor does the refusing, so an aim that cannot work is reported before any number is
// asked for. The cases are a point without digits, no open key at all, and a focus that is not
// among the open keys.
TEST(TargetedNumbersTest, aims_no_number_can_meet_are_refused_with_a_reason) {
  EXPECT_THROW(TargetedNumbers(AllNumWithDot, KeyAim::WithOpen(".", kPointKey), "."),
               TargetedError);
  EXPECT_THROW(TargetedNumbers(AllNumWithDot, KeyAim::WithOpen("", kNoFocus), "."), TargetedError);
  EXPECT_THROW(TargetedNumbers(AllNumWithDot, KeyAim::WithOpen("456", 8), "."), TargetedError);
  EXPECT_THROW(TargetedNumbers(AllNumWithDot, KeyAim::WithOpen("456", 11), "."), TargetedError);
  KeyAim negative = KeyAim::WithOpen("456", 5);
  // The first index is the key left, the second the key pressed next, so this is the step from 4
  // to 5.
  negative.stepWeight[4][5] = -1.0;
  EXPECT_THROW(TargetedNumbers(AllNumWithDot, negative, "."), TargetedError);
  KeyAim notANumber = KeyAim::WithOpen("456", 5);
  // NaN fails every comparison, so a plain test for weights below 0 would let it through; it needs
  // its own case.
  notANumber.stepWeight[4][5] = std::nan("");
  EXPECT_THROW(TargetedNumbers(AllNumWithDot, notANumber, "."), TargetedError);
  // Every step of every allowed number weighted 0 leaves nothing to draw.
  KeyAim zero = KeyAim::WithOpen("45", 5);
  for (auto& row : zero.stepWeight) row.fill(0.0);
  // With 4 locked, the whole numbers left are "5" and "55". The step from 5 to 5 weighs 0, which
  // drops "55".
  zero.open[4] = false;
  zero.focus = 5;
  // "5" alone has no step and stays.
  EXPECT_EQ(TargetedNumbers(AllNumWithoutDot, zero, ".").Choices().size(), 1u);
}

// Open 4 5 6, focus 5, whole numbers, the step 4 -> 5 weighted 3.
// One-digit wholes (a tenth of the draws): only "5".
// Two-digit wholes with a 5 from 4 5 6: 45 54 55 56 65, weights 3 1 1 1 1,
// so 45 gets 0.9 * 3/7 and each other 0.9 * 1/7.
TEST(TargetedNumbersTest, weighted_steps_are_drawn_in_proportion_for_a_fixed_seed) {
  KeyAim aim = KeyAim::WithOpen("456", 5);
  aim.stepWeight[4][5] = 3.0;
  const TargetedNumbers numbers(AllNumWithoutDot, aim, ".");

  const std::map<std::string, double> expected{{"5", 0.1},      {"45", 0.9 * 3 / 7},
                                               {"54", 0.9 / 7}, {"55", 0.9 / 7},
                                               {"56", 0.9 / 7}, {"65", 0.9 / 7}};
  std::map<std::string, double> chances;
  for (const auto& choice : numbers.Choices()) chances[choice.text] = choice.chance;
  // Checked first so that an extra number fails here; in the loop below a missing one would read
  // as chance 0 and fail there.
  ASSERT_EQ(chances.size(), expected.size());
  for (const auto& [text, p] : expected) EXPECT_NEAR(chances[text], p, 1e-12) << text;

  // 7000 draws: expected counts 700, 2700 and 900 each; the bounds are five
  // standard deviations sqrt(n p (1 - p)): 125, 204 and 140.
  constexpr int kDraws = 7000;
  // The seed is fixed, so the counts are the same on every run; the wide bounds matter when the
  // seed or the generator is changed.
  std::map<std::string, int> counts;
  for (const std::string& text : DrawMany(numbers, 2026, kDraws)) ++counts[text];
  EXPECT_NEAR(counts["5"], 700, 125);
  EXPECT_NEAR(counts["45"], 2700, 204);
  for (const char* text : {"54", "55", "56", "65"}) EXPECT_NEAR(counts[text], 900, 140) << text;
}

TEST(TargetedNumbersTest, uses_the_users_decimal_separator) {
  // The open keys are written with "." whatever the separator is; the "," affects only the
  // finished text. "5,5" and "55,5" are missing because they lack the focus 3.
  const TargetedNumbers numbers(AllNumWithDot5, KeyAim::WithOpen("3.5", 3), ",");
  for (const std::string& text : DrawMany(numbers, 1, 50)) {
    EXPECT_TRUE(text == "3,5" || text == "33,5" || text == "35,5" || text == "53,5") << text;
  }
}

TEST(TargetedNumbersTest, leaves_the_ordinary_drills_sequence_where_it_was) {
  Drill drill;
  SeedRandom(1);
  std::vector<std::string> plain;
  for (int i = 0; i < 10; ++i) plain.push_back(drill.MakeNumber(AllNumWithDot));

  SeedRandom(1);
  std::vector<std::string> mixed;
  const TargetedNumbers numbers(AllNumWithDot, KeyAim::WithOpen("0123456789.", 8), ".");
  TargetedRandom random(99);
  for (int i = 0; i < 10; ++i) {
    mixed.push_back(drill.MakeNumber(AllNumWithDot));
    // The 25 draws between two ordinary numbers would shift the second list if they took anything
    // from the global state that SeedRandom sets.
    for (int j = 0; j < 25; ++j) numbers.Draw(random);
  }
  EXPECT_EQ(mixed, plain);
}

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Drill.h"
#include "Fakes.h"
#include "Random.h"

namespace {

// The state every program start draws its first number from.
constexpr RandomState kSeeded{22695478u, 0u};

TEST(RandomTest, seeding_with_one_makes_one_dropped_draw) {
  GlobalRandomState() = {123u, 456u};
  SeedRandom(1);
  EXPECT_EQ(GlobalRandomState().low, kSeeded.low);
  EXPECT_EQ(GlobalRandomState().high, kSeeded.high);
}

enum class Draw { R15, R31 };

struct DrawCase {
  const char* name;
  std::vector<Draw> draws;
  std::vector<int32_t> results;
};

class RandomSequenceTest : public testing::TestWithParam<DrawCase> {};

TEST_P(RandomSequenceTest, draws_from_the_seeded_state_give_the_known_figures) {
  const DrawCase& c = GetParam();
  GlobalRandomState() = kSeeded;
  std::vector<int32_t> got;
  for (Draw d : c.draws) got.push_back(d == Draw::R15 ? Random15() : Random31());
  EXPECT_EQ(got, c.results);
}

INSTANTIATE_TEST_SUITE_P(
    Figures, RandomSequenceTest,
    testing::Values(
        DrawCase{"three_random31",
                 {Draw::R31, Draw::R31, Draw::R31},
                 {1410184549, 672584604, 1915668986}},
        DrawCase{"three_random15", {Draw::R15, Draw::R15, Draw::R15}, {130, 10982, 1090}},
        // The two generators share the low word, so the order of draws matters.
        DrawCase{"random31_then_random15", {Draw::R31, Draw::R15}, {1410184549, 27322}}),
    [](const testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

TEST(RandomTest, words_wrap_modulo_their_width_and_random31_clears_the_top_bit) {
  GlobalRandomState() = {0xFFFFFFFFu, 0xFFFFFFFFu};
  EXPECT_EQ(Random15(), 32421);
  EXPECT_EQ(GlobalRandomState().low, 4272271820u);
  EXPECT_EQ(GlobalRandomState().high, 0xFFFFFFFFu);  // Random15 never touches H

  GlobalRandomState() = {0xFFFFFFFFu, 0xFFFFFFFFu};
  EXPECT_EQ(Random31(), 2147483301);
  EXPECT_EQ(GlobalRandomState().high, 4294966949u);
}

struct KindCase {
  int32_t kind;
  std::vector<std::string> firstTargets;
};

class FirstTargetsTest : public testing::TestWithParam<KindCase> {};

TEST_P(FirstTargetsTest, first_run_after_program_start_shows_the_known_targets) {
  DrillRig rig;
  rig.drill.numKind = GetParam().kind;
  SeedRandom(1);
  rig.drill.NewNumbers();
  EXPECT_EQ(rig.TargetTexts(), GetParam().firstTargets);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, FirstTargetsTest,
                         testing::Values(KindCase{1, {"49", "4", "86", "44", "12"}},
                                         KindCase{2, {"49", "7", "10.7", "84", "94"}},
                                         KindCase{3, {"49.2", "7.8", "10.1", "29.2", "53.4"}},
                                         KindCase{4, {"49.5", "4.5", "86.5", "44.5", "12.5"}},
                                         KindCase{5, {"49", "7", "10.5", "29", "53"}},
                                         // Every value outside 1..5 draws like kind 1.
                                         KindCase{0, {"49", "4", "86", "44", "12"}},
                                         KindCase{6, {"49", "4", "86", "44", "12"}},
                                         KindCase{-1, {"49", "4", "86", "44", "12"}},
                                         KindCase{INT32_MAX, {"49", "4", "86", "44", "12"}}),
                         [](const testing::TestParamInfo<KindCase>& info) {
                           const int32_t k = info.param.kind;
                           return k < 0 ? "minus" + std::to_string(-static_cast<int64_t>(k))
                                        : "kind" + std::to_string(k);
                         });

TEST(NewNumbersTest, a_second_set_continues_the_sequence) {
  DrillRig rig;
  rig.drill.numKind = AllNumWithoutDot;
  SeedRandom(1);
  rig.drill.NewNumbers();
  rig.drill.NewNumbers();
  EXPECT_EQ(rig.TargetTexts(), (std::vector<std::string>{"83", "56", "34", "86", "61"}));
}

TEST(NewNumbersTest, fills_targets_one_to_five_in_order_and_leaves_inputs_alone) {
  DrillRig rig;
  rig.drill.numKind = AllNumWithoutDot;
  for (FakeText& input : rig.inputs) input.text = "typed";
  SeedRandom(1);
  rig.drill.NewNumbers();
  EXPECT_EQ(rig.log.entries,
            (std::vector<std::string>{"edtRONum1=49", "edtRONum2=4", "edtRONum3=86", "edtRONum4=44",
                                      "edtRONum5=12"}));
  EXPECT_EQ(rig.InputTexts(), std::vector<std::string>(5, "typed"));
}

TEST(MakeNumberTest, every_text_is_the_exact_one_decimal_form_of_its_draws) {
  // The tenths are added in extended precision; every W and D must still read
  // back as W, the separator and D, and D = 0 as W alone.
  Drill drill;
  SeedRandom(1);
  int wholeTexts = 0;
  for (int i = 0; i < 5000; ++i) {
    const RandomState before = GlobalRandomState();
    const int32_t w = Random31() % 100;
    const int32_t d = Random15() % 10;
    GlobalRandomState() = before;
    const std::string expected =
        d == 0 ? std::to_string(w) : std::to_string(w) + "." + std::to_string(d);
    ASSERT_EQ(drill.MakeNumber(AllNumWithDot), expected);
    wholeTexts += d == 0;
  }
  EXPECT_GT(wholeTexts, 0);
}

TEST(MakeNumberTest, whole_zero_shows_as_zero_and_half_as_leading_zero) {
  Drill drill;
  // Find a state whose next Random31 draw gives W = 0.
  SeedRandom(1);
  RandomState zeroState{};
  bool found = false;
  for (int i = 0; i < 5000 && !found; ++i) {
    const RandomState before = GlobalRandomState();
    if (Random31() % 100 == 0) {
      zeroState = before;
      found = true;
    }
  }
  ASSERT_TRUE(found);
  GlobalRandomState() = zeroState;
  EXPECT_EQ(drill.MakeNumber(AllNumWithoutDot), "0");
  GlobalRandomState() = zeroState;
  EXPECT_EQ(drill.MakeNumber(AllNumWithDot5), "0.5");
}

TEST(MakeNumberTest, uses_the_users_decimal_separator) {
  Drill drill;
  drill.decimalSeparator = ",";
  SeedRandom(1);
  EXPECT_EQ(drill.MakeNumber(AllNumWithDot), "49,2");
  EXPECT_EQ(drill.MakeNumber(AllNumWithDot5), "7,5");  // W after one Random15 draw
}

}  // namespace

/*
 * Checks what a drill does with the keys of one entry, from the first digit to the Enter that
 * compares the box with its target. Running prepares a rig of fakes; Type and Press send keys, and
 * Enter sets off the comparison, the counting, the emptying of the boxes and the move of the
 * focus. The effects are read from the drill's counters, the texts and a shared log, whose order
 * shows the order of the steps. Tests therefore clear the log just before the action they look at.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Fakes.h"
#include "Random.h"

namespace {

constexpr uint16_t kBackspace = 0x08;
constexpr uint16_t kShift = 0x10;

int CountOf(const std::vector<std::string>& log, const std::string& entry) {
  return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

// One update of the statistics writes stTime once, so these entries count the updates. Only the
// prefix is matched because the remaining time varies.
int StatsUpdates(const DrillRig& rig) {
  return static_cast<int>(
      std::count_if(rig.log.entries.begin(), rig.log.entries.end(),
                    [](const std::string& e) { return e.rfind("stTime=", 0) == 0; }));
}

// A rig in the middle of a run: targets shown, focus on the first box.
struct Running : DrillRig {
  explicit Running(int32_t kind, uint32_t delay = 300) {
    drill.speedKind = kind;
    drill.errorDelay = delay;
    drill.numKind = AllNumWithoutDot;
    drill.timeLimit = 60;
    SetTargets({"42.3", "42.3", "42.3", "42.3", "42.3"});
    inputs[0].SetFocus();
    // Cleared last, so that a test finds only what its own keys caused and nothing from this
    // setup.
    log.Clear();
  }
};

struct TypedCase {
  const char* name;
  int32_t speedKind;
  uint32_t position;
  double keyCount;
  double entryCount;
  const char* nextFocus;
};

class RightEntryTest : public testing::TestWithParam<TypedCase> {};

// Under ClickSpeed the keys are counted one by one; under WordSpeed a whole entry adds one to both
// counters. Kinds 0 and 7 count nothing, yet the position is still finished and the focus moves
// on.
TEST_P(RightEntryTest, typing_the_target_counts_by_speed_kind_and_moves_on) {
  const TypedCase& c = GetParam();
  Running rig(c.speedKind);
  // Running leaves the focus on the first box, so the other positions have to take it themselves.
  rig.input(c.position).SetFocus();
  rig.Type(c.position, "42.3");
  EXPECT_EQ(StatsUpdates(rig), 0) << "keys other than Enter leave the texts alone";
  rig.Enter(c.position);

  EXPECT_EQ(rig.drill.keyCount, c.keyCount);
  EXPECT_EQ(rig.drill.entryCount, c.entryCount);
  EXPECT_EQ(rig.drill.errorCount, 0.0);
  EXPECT_EQ(rig.input(c.position).text, "");
  EXPECT_EQ(rig.target(c.position).text, "");
  EXPECT_EQ(rig.FocusName(), c.nextFocus);
  EXPECT_EQ(StatsUpdates(rig), 1);
  EXPECT_TRUE(rig.waiter.waits.empty());
  EXPECT_EQ(CountOf(rig.log.entries, "stFlagError shown"), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RightEntryTest,
                         testing::Values(
                             // The first key goes into an empty box and is not counted: 3 + Enter.
                             TypedCase{"click_speed_position1", ClickSpeed, 1, 4, 1, "edtNum2"},
                             TypedCase{"click_speed_position3", ClickSpeed, 3, 4, 1, "edtNum4"},
                             TypedCase{"word_speed_position1", WordSpeed, 1, 1, 1, "edtNum2"},
                             TypedCase{"word_speed_position4", WordSpeed, 4, 1, 1, "edtNum5"},
                             TypedCase{"no_speed_kind_yet", 0, 2, 0, 0, "edtNum3"},
                             TypedCase{"unknown_speed_kind", 7, 2, 0, 0, "edtNum3"}),
                         [](const testing::TestParamInfo<TypedCase>& info) {
                           // The row's name becomes part of the test's name, so it must be unique
                           // and keep to letters, digits and underscores.
                           return std::string(info.param.name);
                         });

TEST(CheckInputTest, enter_in_an_empty_box_does_nothing_at_all) {
  Running rig(ClickSpeed);
  rig.Enter(1);
  // An empty log shows that no text, focus or statistic was touched, so the position can still be
  // answered.
  EXPECT_TRUE(rig.log.entries.empty());
  EXPECT_EQ(rig.drill.keyCount, 0.0);
  EXPECT_EQ(rig.drill.entryCount, 0.0);
  EXPECT_EQ(rig.target(1).text, "42.3");
  EXPECT_EQ(rig.FocusName(), "edtNum1");
}

struct WrongCase {
  const char* typed;
  int32_t speedKind;
};

class WrongEntryTest : public testing::TestWithParam<WrongCase> {};

// The texts are compared, not the numbers: "42.30" equals 42.3 in value and is wrong all the same.
TEST_P(WrongEntryTest, any_byte_difference_is_an_error_shown_for_error_delay) {
  Running rig(GetParam().speedKind, 250);
  rig.Type(1, GetParam().typed);
  // The typed texts differ in length, so only the step made by Enter is checked: "42.30" has
  // counted 4 keys by now and ends at 5, while "4" goes from 0 to 1.
  const double keysBefore = rig.drill.keyCount;
  rig.log.Clear();
  rig.Enter(1);

  EXPECT_EQ(rig.drill.errorCount, 1.0);
  EXPECT_EQ(rig.waiter.waits, std::vector<uint32_t>{250});
  // The boxes are emptied only after the banner is hidden, so the wrong text and its target stay
  // readable during the wait. The statistics that follow are left out of this comparison.
  const std::vector<std::string> expectedStart{
      "stFlagError shown", "delay 250",  "stFlagError hidden",
      "edtNum1=",          "edtRONum1=", "focus edtNum2"};
  // Has to stop the test: with a shorter log, the range built next would run past its end.
  ASSERT_GE(rig.log.entries.size(), expectedStart.size());
  EXPECT_EQ(std::vector<std::string>(rig.log.entries.begin(),
                                     rig.log.entries.begin() + expectedStart.size()),
            expectedStart);
  EXPECT_FALSE(rig.stFlagError.visible);
  EXPECT_EQ(StatsUpdates(rig), 1);
  if (GetParam().speedKind == ClickSpeed) {
    EXPECT_EQ(rig.drill.keyCount, keysBefore + 1);
    EXPECT_EQ(rig.drill.entryCount, 1.0);
    EXPECT_EQ(rig.stCorrRate.text, "正确率:0%");
  } else {
    // No speed kind yet: only the error is counted.
    EXPECT_EQ(rig.drill.keyCount, 0.0);
    EXPECT_EQ(rig.drill.entryCount, 0.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WrongEntryTest,
                         testing::Values(WrongCase{"42.30", ClickSpeed},
                                         WrongCase{"042.3", ClickSpeed},
                                         WrongCase{"42.3 ", ClickSpeed},
                                         WrongCase{"42,3", ClickSpeed},
                                         WrongCase{"42.", ClickSpeed}, WrongCase{"4", ClickSpeed},
                                         WrongCase{"42.3x", 0}));

TEST(CheckInputTest, error_delay_zero_still_shows_and_hides_the_banner_around_one_wait) {
  Running rig(ClickSpeed, 0);
  rig.Type(2, "1");
  rig.Enter(2);
  // A zero delay still goes through the waiter instead of skipping it.
  EXPECT_EQ(rig.waiter.waits, std::vector<uint32_t>{0});
  EXPECT_EQ(CountOf(rig.log.entries, "stFlagError shown"), 1);
  EXPECT_EQ(CountOf(rig.log.entries, "stFlagError hidden"), 1);
  EXPECT_FALSE(rig.stFlagError.visible);
}

TEST(CheckInputTest, texts_compare_byte_for_byte_without_case_folding) {
  Running rig(ClickSpeed);
  rig.SetTargets({"ab", "ab"});
  rig.Type(1, "aB");
  rig.Enter(1);
  EXPECT_EQ(rig.drill.errorCount, 1.0);
  rig.Type(2, "ab");
  rig.Enter(2);
  EXPECT_EQ(rig.drill.errorCount, 1.0);
  EXPECT_EQ(rig.drill.entryCount, 2.0);
  // Each entry counts its second letter and its Enter, so 2 + 2 = 4.
  EXPECT_EQ(rig.drill.keyCount, 4.0);  // the letters count like digits
}

TEST(CheckInputTest, every_key_in_a_box_with_text_counts_under_click_speed) {
  Running rig(ClickSpeed);
  rig.Type(1, "4");
  // Press sends the key without changing the box's text, which is why the Backspace below needs
  // its effect made by hand.
  rig.Press(1, kShift);
  rig.Press(1, kBackspace);   // counted: the box still held "4"
  rig.input(1).text.clear();  // what the box does with that Backspace
  rig.Type(1, "5");           // lands in an empty box: not counted
  rig.Press(1, 0x25);         // left arrow
  // Shift, Backspace and the left arrow make 3; "4" and "5" each met an empty box.
  EXPECT_EQ(rig.drill.keyCount, 3.0);
  EXPECT_EQ(rig.drill.entryCount, 0.0);
  EXPECT_EQ(StatsUpdates(rig), 0);
  EXPECT_EQ(rig.FocusName(), "edtNum1");
}

struct FinishCase {
  uint32_t position;
  std::vector<std::string> log;
};

class FinishPositionTest : public testing::TestWithParam<FinishCase> {};

// Position 1 empties its boxes before the focus moves; positions 2 to 5 move the focus first.
// Position 5 also empties its own target before all five are drawn anew.
TEST_P(FinishPositionTest, each_position_empties_its_boxes_and_moves_focus_in_its_order) {
  const FinishCase& c = GetParam();
  Running rig(WordSpeed);
  rig.Type(c.position, "42.3");
  // A full minute uses up the timeLimit of 60 seconds, and one word in it gives the speed of 1 per
  // minute expected below.
  rig.clock.now = 60000;
  // A fixed seed makes the targets drawn after position 5 predictable.
  SeedRandom(1);
  rig.log.Clear();
  rig.Enter(c.position);
  std::vector<std::string> expected = c.log;
  for (const char* stat : {"clock", "stTime=剩余时间:0 秒", "stSpeed=单词速度:1/分",
                           "stWordNum=单词数:1", "stCorrRate=正确率:100%"}) {
    expected.push_back(stat);
  }
  // The whole log is compared, so an extra, missing or swapped step fails, as does a second
  // reading of the clock.
  EXPECT_EQ(rig.log.entries, expected);
}

INSTANTIATE_TEST_SUITE_P(Positions, FinishPositionTest,
                         testing::Values(FinishCase{1, {"edtNum1=", "edtRONum1=", "focus edtNum2"}},
                                         FinishCase{2, {"focus edtNum3", "edtNum2=", "edtRONum2="}},
                                         FinishCase{3, {"focus edtNum4", "edtNum3=", "edtRONum3="}},
                                         FinishCase{4, {"focus edtNum5", "edtNum4=", "edtRONum4="}},
                                         FinishCase{5,
                                                    {"focus edtNum1", "edtNum5=", "edtRONum5=",
                                                     "edtRONum1=49", "edtRONum2=4", "edtRONum3=86",
                                                     "edtRONum4=44", "edtRONum5=12"}}));

TEST(CheckInputTest, a_run_of_five_entries_blanks_targets_until_the_fifth_refills_them) {
  Running rig(ClickSpeed);
  SeedRandom(1);
  for (uint32_t p = 1; p <= 4; ++p) {
    rig.Type(p, "42.3");
    rig.Enter(p);
  }
  // Each finished position blanks only its own target; nothing is drawn until the fifth is done.
  EXPECT_EQ(rig.TargetTexts(), (std::vector<std::string>{"", "", "", "", "42.3"}));
  EXPECT_EQ(rig.FocusName(), "edtNum5");
  rig.Type(5, "42");
  rig.Enter(5);  // wrong, yet the position is finished and not retried
  EXPECT_EQ(rig.TargetTexts(), (std::vector<std::string>{"49", "4", "86", "44", "12"}));
  EXPECT_EQ(rig.InputTexts(), std::vector<std::string>(5, ""));
  EXPECT_EQ(rig.FocusName(), "edtNum1");
  EXPECT_EQ(rig.drill.entryCount, 5.0);
  EXPECT_EQ(rig.drill.errorCount, 1.0);
  // Four right entries count 3 keys and Enter each, and the wrong "42" adds its "2" and Enter: 16
  // + 2 = 18.
  EXPECT_EQ(rig.drill.keyCount, 4 * 4 + 2.0);
  // One error in five entries leaves 80%.
  EXPECT_EQ(rig.stCorrRate.text, "正确率:80%");
}

TEST(CheckInputTest, the_key_handler_ignores_positions_outside_one_to_five) {
  Running rig(ClickSpeed);
  // With text in every box, an empty box cannot be the reason why Enter does nothing.
  for (FakeText& input : rig.inputs) input.text = "42.3";
  rig.Enter(0);
  rig.Enter(6);
  EXPECT_TRUE(rig.log.entries.empty());
  EXPECT_EQ(rig.drill.keyCount, 0.0);
}

}  // namespace

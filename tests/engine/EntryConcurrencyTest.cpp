#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Fakes.h"
#include "Random.h"

// The banner's wait handles events, so keys, ticks and clicks run nested
// inside a wrong entry's check. These tests deliver them from the fake wait.

namespace {

int CountPrefix(const DrillRig& rig, const std::string& prefix) {
  return static_cast<int>(
      std::count_if(rig.log.entries.begin(), rig.log.entries.end(),
                    [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
}

// Refills write a non-empty text into edtRONum1; emptying writes "".
int Refills(const DrillRig& rig) {
  return static_cast<int>(std::count_if(
      rig.log.entries.begin(), rig.log.entries.end(),
      [](const std::string& e) { return e.rfind("edtRONum1=", 0) == 0 && e.size() > 10; }));
}

struct Running : DrillRig {
  explicit Running(int32_t kind) {
    drill.speedKind = kind;
    drill.errorDelay = 500;
    drill.numKind = AllNumWithoutDot;
    drill.timeLimit = 60;
    drill.startTick = 1000;
    clock.now = 1000 + 20000;
    timer.on = true;
    SetTargets({"11", "42", "33", "44", "55"});
    inputs[1].SetFocus();
    log.Clear();
  }
};

TEST(EntryConcurrencyTest, keys_during_the_wait_are_counted_and_the_position_still_finishes) {
  Running rig(ClickSpeed);
  rig.Type(2, "43");
  std::string boxDuringWait;
  rig.waiter.during = [&] {
    boxDuringWait = rig.input(2).text;
    rig.Type(2, "77");  // lands behind the wrong text, counted: the box holds text
  };
  rig.Enter(2);

  EXPECT_EQ(boxDuringWait, "43");
  EXPECT_EQ(rig.drill.keyCount, 1 + 1 + 2.0);
  EXPECT_EQ(rig.drill.entryCount, 1.0);
  EXPECT_EQ(rig.drill.errorCount, 1.0);
  EXPECT_EQ(rig.input(2).text, "");
  EXPECT_EQ(rig.target(2).text, "");
  EXPECT_EQ(rig.FocusName(), "edtNum3");
  EXPECT_EQ(CountPrefix(rig, "stTime="), 1);
}

TEST(EntryConcurrencyTest,
     a_nested_enter_checks_again_and_the_outer_call_finishes_the_position_twice) {
  Running rig(ClickSpeed);
  rig.Type(2, "43");
  rig.waiter.during = [&] {
    rig.Type(2, "1");
    rig.Enter(2);  // "431" against "42": wrong again, a nested wait
    // The nested call moved on to position 3; the user types there, then
    // clicks into the fifth box before the outer wait ends.
    rig.Type(3, "56");
    rig.input(5).SetFocus();
  };
  rig.Enter(2);

  // Outer "3" and Enter, nested "1" and Enter, then "6"; "5" went into an empty box.
  EXPECT_EQ(rig.drill.keyCount, 5.0);
  EXPECT_EQ(rig.drill.entryCount, 2.0);
  EXPECT_EQ(rig.drill.errorCount, 2.0);
  EXPECT_EQ(rig.waiter.waits, (std::vector<uint32_t>{500, 500}));
  EXPECT_EQ(CountPrefix(rig, "stFlagError shown"), 2);
  EXPECT_EQ(CountPrefix(rig, "stFlagError hidden"), 2);
  EXPECT_FALSE(rig.stFlagError.visible);
  // Both calls finished position 2 and updated the statistics.
  EXPECT_EQ(CountPrefix(rig, "focus edtNum3"), 2);
  EXPECT_EQ(CountPrefix(rig, "edtRONum2="), 2);
  EXPECT_EQ(CountPrefix(rig, "stTime="), 2);
  EXPECT_EQ(rig.FocusName(), "edtNum3");  // taken back from edtNum5
  EXPECT_EQ(rig.InputTexts(), (std::vector<std::string>{"", "", "56", "", ""}));
  EXPECT_EQ(rig.TargetTexts(), (std::vector<std::string>{"11", "", "33", "44", "55"}));
  EXPECT_EQ(rig.stCorrRate.text, "正确率:0%");
}

TEST(EntryConcurrencyTest, a_tick_during_the_wait_sees_this_entrys_counts_and_error) {
  Running rig(WordSpeed);
  rig.drill.entryCount = 3;
  rig.drill.keyCount = 3;
  rig.Type(1, "12");
  std::string accuracyAtTick;
  rig.waiter.during = [&] {
    rig.clock.now += 1000;
    rig.drill.Timer1Timer();
    accuracyAtTick = rig.stCorrRate.text;
  };
  rig.Enter(1);

  EXPECT_EQ(accuracyAtTick, "正确率:75%");  // 4 entries, 1 error
  EXPECT_TRUE(rig.dialogs.resultKinds.empty());
  EXPECT_TRUE(rig.timer.on);
  EXPECT_EQ(CountPrefix(rig, "stTime="), 2);
  EXPECT_EQ(rig.FocusName(), "edtNum2");
}

TEST(EntryConcurrencyTest, a_time_up_tick_during_the_wait_opens_the_result_over_the_banner) {
  Running rig(ClickSpeed);
  rig.Type(4, "45");
  bool bannerUnderResult = false;
  std::string boxUnderResult;
  rig.dialogs.whileResultOpen = [&] {
    bannerUnderResult = rig.stFlagError.visible;
    boxUnderResult = rig.input(4).text;
  };
  rig.waiter.during = [&] {
    rig.clock.now = 1000 + 60000;
    rig.drill.Timer1Timer();
  };
  rig.Enter(4);

  EXPECT_EQ(rig.dialogs.resultKinds, std::vector<int32_t>{ClickSpeed});
  EXPECT_EQ(rig.dialogs.timerOnAtResult, std::vector<bool>{false});
  EXPECT_TRUE(bannerUnderResult);
  EXPECT_EQ(boxUnderResult, "45");
  // After the dialog the wait ends and the check carries on as usual.
  EXPECT_FALSE(rig.stFlagError.visible);
  EXPECT_EQ(rig.input(4).text, "");
  EXPECT_EQ(rig.target(4).text, "");
  EXPECT_EQ(rig.FocusName(), "edtNum5");
  EXPECT_EQ(rig.stTime.text, "剩余时间:0 秒");
  EXPECT_FALSE(rig.timer.on);
}

TEST(EntryConcurrencyTest, a_nested_fifth_entry_refills_and_the_outer_call_refills_again) {
  Running rig(ClickSpeed);
  rig.input(5).SetFocus();
  rig.Type(5, "5");
  std::vector<std::string> targetsAfterNested;
  rig.waiter.during = [&] {
    rig.Type(5, "9");
    rig.Enter(5);  // "59" against "55": wrong, nested wait, refill
    targetsAfterNested = rig.TargetTexts();
  };
  SeedRandom(1);
  rig.log.Clear();
  rig.Enter(5);

  EXPECT_EQ(targetsAfterNested, (std::vector<std::string>{"49", "4", "86", "44", "12"}));
  // The outer call empties the freshly drawn fifth target, then draws a second set.
  const auto emptied = std::find(rig.log.entries.begin(), rig.log.entries.end(), "edtRONum5=12");
  ASSERT_NE(emptied, rig.log.entries.end());
  EXPECT_NE(std::find(emptied, rig.log.entries.end(), "edtRONum5="), rig.log.entries.end());
  EXPECT_EQ(Refills(rig), 2);
  EXPECT_EQ(rig.TargetTexts(), (std::vector<std::string>{"83", "56", "34", "86", "61"}));
  EXPECT_EQ(rig.FocusName(), "edtNum1");
  EXPECT_EQ(rig.drill.errorCount, 2.0);
  EXPECT_EQ(rig.drill.entryCount, 2.0);
  EXPECT_EQ(rig.drill.keyCount, 3.0);  // outer Enter, nested "9" and Enter
}

TEST(EntryConcurrencyTest, a_run_started_during_the_wait_loses_its_target_at_this_position) {
  Running rig(ClickSpeed);
  rig.settings.onLoad = [&] {
    rig.drill.speedKind = ClickSpeed;
    rig.drill.numKind = AllNumWithoutDot;
  };
  rig.Type(3, "34");
  rig.waiter.during = [&] { rig.drill.StartTest(); };
  SeedRandom(1);
  rig.Enter(3);

  EXPECT_EQ(rig.TargetTexts(), (std::vector<std::string>{"49", "4", "", "44", "12"}));
  EXPECT_EQ(rig.FocusName(), "edtNum4");
  // The new run zeroed the counters while the old entry's error was counted.
  EXPECT_EQ(rig.drill.errorCount, 0.0);
  EXPECT_EQ(rig.drill.entryCount, 0.0);
  EXPECT_EQ(rig.drill.timeLimit, 600u);
}

}  // namespace

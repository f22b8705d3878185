#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Exception.h"
#include "Fakes.h"
#include "Random.h"

namespace {

// A rig whose settings load the way the real loader does: kinds, delay and
// the stored test length.
struct Stored : DrillRig {
  Stored() {
    settings.onLoad = [this] {
      drill.numKind = AllNumWithoutDot;
      drill.speedKind = ClickSpeed;
      drill.errorDelay = 300;
      drill.timeLimit = 600;
    };
    drill.keyCount = 9;
    drill.errorCount = 2;
    drill.entryCount = 4;
    for (FakeText& input : inputs) input.text = "old";
    clock.now = 1000;
  }
};

const std::vector<std::string> kRunBegins{
    "timer on",     "edtNum1=",    "edtNum2=",     "edtNum3=",     "edtNum4=",     "edtNum5=",
    "edtRONum1=49", "edtRONum2=4", "edtRONum3=86", "edtRONum4=44", "edtRONum5=12", "focus edtNum1"};

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(StartExerciseTest, loads_settings_asks_the_length_then_starts_the_clock_and_the_run) {
  Stored rig;
  rig.dialogs.seconds = 90;
  // The time the dialog is open does not count.
  rig.dialogs.whileTimeDialogOpen = [&] { rig.clock.now = 8000; };
  SeedRandom(1);
  rig.drill.StartExercise();

  EXPECT_EQ(rig.log.entries, Concat(Concat({"load settings", "time dialog", "clock"}, kRunBegins),
                                    {"clock", "stTime=剩余时间:90 秒", "stWordNum=击键数:0",
                                     "stCorrRate=正确率:0%"}));
  EXPECT_EQ(rig.drill.startTick, 8000u);
  EXPECT_EQ(rig.drill.timeLimit, 90u);
  EXPECT_EQ(rig.drill.keyCount, 0.0);
  EXPECT_EQ(rig.drill.errorCount, 0.0);
  EXPECT_EQ(rig.drill.entryCount, 0.0);
  EXPECT_TRUE(rig.timer.on);
  EXPECT_EQ(rig.FocusName(), "edtNum1");
}

TEST(StartExerciseTest, a_dialog_never_confirmed_gives_length_zero_ending_at_the_first_tick) {
  Stored rig;
  rig.dialogs.seconds = 0;
  rig.drill.StartExercise();
  EXPECT_EQ(rig.drill.timeLimit, 0u);
  rig.Type(1, "49");
  rig.clock.now += 1000;
  rig.drill.Timer1Timer();
  EXPECT_EQ(rig.dialogs.resultKinds, std::vector<int32_t>{ClickSpeed});
  EXPECT_FALSE(rig.timer.on);
  EXPECT_EQ(rig.drill.speed, 60);  // that tick's figure: one counted key in a second
}

TEST(StartExerciseTest, a_negative_length_is_taken_bit_for_bit) {
  Stored rig;
  rig.dialogs.seconds = -1;
  rig.drill.StartExercise();
  EXPECT_EQ(rig.drill.timeLimit, 4294967295u);
}

TEST(StartTestTest, loads_settings_then_takes_the_clock_and_reads_the_stored_length) {
  Stored rig;
  rig.settings.testTime = "60";
  SeedRandom(1);
  rig.drill.StartTest();
  EXPECT_EQ(rig.log.entries, Concat(Concat({"load settings", "clock", "read tmTest"}, kRunBegins),
                                    {"clock", "stTime=剩余时间:60 秒", "stWordNum=击键数:0",
                                     "stCorrRate=正确率:0%"}));
  EXPECT_EQ(rig.drill.startTick, 1000u);
  EXPECT_EQ(rig.drill.timeLimit, 60u);
  EXPECT_EQ(rig.dialogs.timeDialogs, 0);
}

struct LengthCase {
  const char* stored;
  uint32_t timeLimit;
};

class TestLengthTest : public testing::TestWithParam<LengthCase> {};

TEST_P(TestLengthTest, a_stored_length_that_does_not_convert_gives_600) {
  Stored rig;
  rig.settings.onLoad = nullptr;  // the loader left timeLimit alone
  rig.settings.testTime = GetParam().stored;
  rig.drill.StartTest();
  EXPECT_EQ(rig.drill.timeLimit, GetParam().timeLimit);
}

INSTANTIATE_TEST_SUITE_P(Cases, TestLengthTest,
                         testing::Values(LengthCase{"60", 60}, LengthCase{"", 600},
                                         LengthCase{"abc", 600}, LengthCase{"60.5", 600},
                                         LengthCase{"99999999999", 600}, LengthCase{"0", 0},
                                         LengthCase{"-1", 4294967295u}));

TEST(StartTestTest, a_test_run_ends_at_the_first_tick_with_its_length_gone_by) {
  Stored rig;
  rig.settings.testTime = "60";
  rig.drill.StartTest();
  rig.clock.now = 1000 + 59999;
  rig.drill.Timer1Timer();
  EXPECT_TRUE(rig.dialogs.resultKinds.empty());
  EXPECT_EQ(rig.stTime.text, "剩余时间:1 秒");
  rig.clock.now = 1000 + 60400;
  rig.drill.Timer1Timer();
  EXPECT_EQ(rig.dialogs.resultKinds, std::vector<int32_t>{ClickSpeed});
  EXPECT_EQ(rig.stTime.text, "剩余时间:0 秒");
}

class FailingLoadTest : public testing::TestWithParam<int32_t> {};

TEST_P(FailingLoadTest, a_failing_load_stops_the_start_and_leaves_the_run_going) {
  Stored rig;
  rig.drill.choice = GetParam();
  rig.drill.startTick = 77;
  rig.drill.timeLimit = 45;
  rig.timer.on = true;
  rig.SetTargets({"1", "2", "3", "4", "5"});
  rig.settings.onLoad = [&] {
    rig.drill.speedKind = WordSpeed;  // done before the loader failed
    throw EConvertError("'x' is not a valid integer value");
  };
  rig.log.Clear();
  EXPECT_THROW(rig.drill.DoChoice(), EConvertError);

  EXPECT_EQ(rig.log.entries, std::vector<std::string>{"load settings"});
  EXPECT_EQ(rig.drill.speedKind, WordSpeed);
  EXPECT_EQ(rig.drill.startTick, 77u);
  EXPECT_EQ(rig.drill.timeLimit, 45u);
  EXPECT_EQ(rig.drill.keyCount, 9.0);
  EXPECT_EQ(rig.drill.errorCount, 2.0);
  EXPECT_EQ(rig.drill.entryCount, 4.0);
  EXPECT_TRUE(rig.timer.on);
  EXPECT_EQ(rig.TargetTexts(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(rig.InputTexts(), std::vector<std::string>(5, "old"));
  EXPECT_EQ(rig.dialogs.timeDialogs, 0);
}

INSTANTIATE_TEST_SUITE_P(BothStarts, FailingLoadTest, testing::Values(Exercise, StartChoice::Test));

TEST(Timer1TimerTest, a_tick_before_time_up_only_updates_the_statistics) {
  Stored rig;
  rig.drill.StartExercise();  // length 0 from the dialog
  rig.drill.timeLimit = 5;
  rig.log.Clear();
  rig.clock.now += 2000;
  rig.drill.Timer1Timer();
  EXPECT_EQ(rig.log.entries,
            (std::vector<std::string>{"clock", "stTime=剩余时间:3 秒", "stSpeed=击键速度:0/分",
                                      "stWordNum=击键数:0", "stCorrRate=正确率:0%", "clock"}));
  EXPECT_TRUE(rig.timer.on);
}

TEST(Timer1TimerTest, time_up_stops_the_timer_before_opening_the_result_once) {
  Stored rig;
  rig.settings.testTime = "3";
  SeedRandom(1);
  rig.drill.StartTest();
  rig.Type(1, "49");
  rig.Enter(1);
  rig.Type(2, "5");
  rig.Enter(2);
  int32_t speedAtResult = -1;
  int32_t accuracyAtResult = -1;
  rig.dialogs.whileResultOpen = [&] {
    speedAtResult = rig.drill.speed;
    accuracyAtResult = rig.drill.corrRate;
    // The dialog's loop keeps running; a tick would come only if the timer were on.
    if (rig.timer.on) rig.drill.Timer1Timer();
  };
  rig.clock.now = 1000 + 3000;
  rig.drill.Timer1Timer();

  EXPECT_EQ(rig.dialogs.resultKinds, std::vector<int32_t>{ClickSpeed});
  EXPECT_EQ(rig.dialogs.timerOnAtResult, std::vector<bool>{false});
  EXPECT_EQ(speedAtResult, 60);  // 3 keys in 3 s
  EXPECT_EQ(accuracyAtResult, 50);
  const std::vector<std::string> tail(rig.log.entries.end() - 3, rig.log.entries.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"clock", "timer off", "result dialog 1"}));
}

TEST(Timer1TimerTest, typing_goes_on_after_time_up_without_another_result) {
  Stored rig;
  rig.settings.testTime = "1";
  SeedRandom(1);
  rig.drill.StartTest();
  rig.clock.now += 1000;
  rig.drill.Timer1Timer();
  ASSERT_EQ(rig.dialogs.resultKinds.size(), 1u);
  for (uint32_t p = 1; p <= 5; ++p) {
    rig.Type(p, "1");
    rig.Enter(p);
  }
  EXPECT_EQ(rig.TargetTexts(), (std::vector<std::string>{"83", "56", "34", "86", "61"}));
  EXPECT_EQ(rig.stTime.text, "剩余时间:0 秒");
  EXPECT_EQ(rig.drill.entryCount, 5.0);
  EXPECT_EQ(rig.dialogs.resultKinds.size(), 1u);
}

TEST(RestartTest, exercise_during_a_test_run_lets_the_old_run_end_under_the_time_dialog) {
  Stored rig;
  rig.settings.testTime = "60";
  rig.settings.onLoad = [&] {
    rig.drill.speedKind = ClickSpeed;
    rig.drill.numKind = AllNumWithoutDot;
    rig.drill.timeLimit = 60;
  };
  rig.drill.StartTest();
  rig.Type(1, "123");
  rig.dialogs.seconds = 30;
  rig.dialogs.whileTimeDialogOpen = [&] {
    rig.clock.now = 1000 + 60000;
    rig.drill.Timer1Timer();  // the old run's time runs out meanwhile
  };
  rig.drill.StartExercise();

  EXPECT_EQ(rig.dialogs.resultKinds, std::vector<int32_t>{ClickSpeed});
  EXPECT_TRUE(rig.timer.on);
  EXPECT_EQ(rig.drill.startTick, 61000u);
  EXPECT_EQ(rig.drill.timeLimit, 30u);
  EXPECT_EQ(rig.drill.keyCount, 0.0);
  EXPECT_EQ(rig.InputTexts(), std::vector<std::string>(5, ""));
  EXPECT_EQ(rig.FocusName(), "edtNum1");
  EXPECT_EQ(rig.stTime.text, "剩余时间:30 秒");
}

struct ChoiceCase {
  int32_t choice;
  std::vector<std::string> firstEffects;
};

class DoChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(DoChoiceTest, acts_on_the_choice_and_keeps_it) {
  Stored rig;
  rig.drill.choice = GetParam().choice;
  rig.drill.DoChoice();
  const std::vector<std::string>& want = GetParam().firstEffects;
  ASSERT_GE(rig.log.entries.size(), want.size());
  EXPECT_EQ(
      std::vector<std::string>(rig.log.entries.begin(), rig.log.entries.begin() + want.size()),
      want);
  if (want.empty() || want[0] == "close main window") {
    EXPECT_EQ(rig.log.entries, want);
  }
  EXPECT_EQ(rig.drill.choice, GetParam().choice);
}

INSTANTIATE_TEST_SUITE_P(Choices, DoChoiceTest,
                         testing::Values(ChoiceCase{NoChoice, {}},
                                         ChoiceCase{Exercise, {"load settings", "time dialog"}},
                                         ChoiceCase{StartChoice::Test,
                                                    {"load settings", "clock", "read tmTest"}},
                                         ChoiceCase{Exit, {"close main window"}}, ChoiceCase{4, {}},
                                         ChoiceCase{-1, {}}));

TEST(FormActivateTest, with_no_choice_hides_the_banner_and_updates_time_and_accuracy) {
  DrillRig rig;
  rig.stFlagError.visible = true;
  rig.clock.now = 4321;
  rig.drill.FormActivate();
  EXPECT_EQ(rig.log.entries,
            (std::vector<std::string>{"stFlagError hidden", "clock", "stTime=剩余时间:0 秒",
                                      "stCorrRate=正确率:0%"}));
  EXPECT_FALSE(rig.timer.on);
}

TEST(FormActivateTest, with_a_test_choice_starts_the_run_then_updates_once_more) {
  Stored rig;
  rig.drill.choice = StartChoice::Test;
  rig.settings.testTime = "120";
  rig.drill.FormActivate();
  ASSERT_FALSE(rig.log.entries.empty());
  EXPECT_EQ(rig.log.entries.front(), "stFlagError hidden");
  EXPECT_EQ(rig.log.entries[1], "load settings");
  const std::vector<std::string> tail(rig.log.entries.end() - 4, rig.log.entries.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"clock", "stTime=剩余时间:120 秒", "stWordNum=击键数:0",
                                            "stCorrRate=正确率:0%"}));
  EXPECT_TRUE(rig.timer.on);
  EXPECT_EQ(rig.drill.timeLimit, 120u);
}

}  // namespace

namespace {

// Hands out "t1", "t2", ... and notes what it was told at each start; with
// a log, notes there when it is prepared and started.
struct CountingSource : NumberSource {
  std::vector<std::string> starts;
  int prepares = 0;
  int next = 0;
  EventLog* log = nullptr;
  void Prepare() override {
    ++prepares;
    if (log != nullptr) log->Add("source prepared");
  }
  void StartRun(int32_t numKind, const std::string& separator) override {
    starts.push_back(std::to_string(numKind) + separator);
    if (log != nullptr) log->Add("source started");
  }
  std::string NextNumber() override { return "t" + std::to_string(++next); }
};

std::vector<std::string> TargetTexts(DrillRig& rig) {
  std::vector<std::string> texts;
  for (uint32_t p = 1; p <= 5; ++p) texts.push_back(rig.target(p).text);
  return texts;
}

const std::vector<std::string> kFirstRow{"49", "4", "86", "44", "12"};

}  // namespace

TEST(PracticeNumbersTest, without_a_source_both_runs_draw_the_drills_own_sequence) {
  for (bool exercise : {true, false}) {
    Stored rig;
    EXPECT_EQ(rig.drill.practiceNumbers(), nullptr);
    SeedRandom(1);
    exercise ? rig.drill.StartExercise() : rig.drill.StartTest();
    EXPECT_FALSE(rig.drill.DrawsFromPracticeSource());
    EXPECT_EQ(TargetTexts(rig), kFirstRow) << (exercise ? "exercise" : "test");
  }
}

TEST(PracticeNumbersTest, a_practice_run_draws_from_the_source_and_leaves_the_state_alone) {
  Stored rig;
  CountingSource source;
  rig.drill.SetPracticeNumbers(&source);
  rig.drill.decimalSeparator = ",";
  SeedRandom(1);
  const RandomState before = GlobalRandomState();
  rig.drill.StartExercise();
  EXPECT_TRUE(rig.drill.DrawsFromPracticeSource());
  EXPECT_EQ(source.starts, std::vector<std::string>{"1,"});
  EXPECT_EQ(TargetTexts(rig), (std::vector<std::string>{"t1", "t2", "t3", "t4", "t5"}));
  // A whole row typed draws the next row from the source too.
  for (uint32_t p = 1; p <= 5; ++p) {
    rig.Type(p, rig.target(p).text);
    rig.Press(p, kEnterKey);
  }
  EXPECT_EQ(rig.target(1).text, "t6");
  EXPECT_EQ(GlobalRandomState().low, before.low);
  EXPECT_EQ(GlobalRandomState().high, before.high);

  // A test run afterwards neither asks the source nor finds the sequence moved.
  rig.drill.StartTest();
  EXPECT_FALSE(rig.drill.DrawsFromPracticeSource());
  EXPECT_EQ(source.starts.size(), 1u);
  EXPECT_EQ(TargetTexts(rig), kFirstRow);
}

TEST(PracticeNumbersTest, the_source_is_prepared_while_the_length_is_asked_and_started_after_it) {
  Stored rig;
  CountingSource source;
  source.log = &rig.log;
  rig.drill.SetPracticeNumbers(&source);
  rig.dialogs.whileTimeDialogOpen = [&] { EXPECT_EQ(source.starts.size(), 0u); };
  rig.drill.StartExercise();
  ASSERT_GE(rig.log.entries.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(rig.log.entries.begin(), rig.log.entries.begin() + 5),
            (std::vector<std::string>{"load settings", "source prepared", "time dialog", "clock",
                                      "source started"}));

  // A test run neither prepares the source nor starts it.
  rig.drill.StartTest();
  EXPECT_EQ(source.prepares, 1);
  EXPECT_EQ(source.starts.size(), 1u);
}

/*
 * Checks the figures a drill shows while a run goes on: speed, count, accuracy and remaining time,
 * and the clearing of its counters and inputs. Tests write the counters, startTick and the fake
 * clock directly, call UpdateStats, TimeIsUp or ClearInputs, then compare fields and label texts.
 * The elapsed time is the clock minus startTick and feeds both the speed and the remaining time.
 * The argument of UpdateStats picks the wording: 1 for keys, 2 for words, 0 to leave speed and
 * count alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Fakes.h"

namespace {

// One speed computation with its expected texts. The name becomes part of the test's name, so it
// must be unique and hold only letters, digits and underscores.
struct SpeedCase {
  const char* name;
  int32_t kind;
  double keyCount;
  double entryCount;
  uint32_t elapsedMs;
  int32_t speed;
  const char* speedText;
  const char* countText;
};

class SpeedTest : public testing::TestWithParam<SpeedCase> {};

TEST_P(SpeedTest, speed_is_keys_per_minute_truncated_not_rounded) {
  const SpeedCase& c = GetParam();
  DrillRig rig;
  rig.drill.keyCount = c.keyCount;
  rig.drill.entryCount = c.entryCount;
  // A start other than 0 makes sure the difference is used and not the bare clock value.
  rig.drill.startTick = 5000;
  rig.clock.now = 5000 + c.elapsedMs;
  rig.drill.UpdateStats(c.kind);
  EXPECT_EQ(rig.drill.elapsedMs, c.elapsedMs);
  EXPECT_EQ(rig.drill.speed, c.speed);
  EXPECT_EQ(rig.stSpeed.text, c.speedText);
  EXPECT_EQ(rig.stWordNum.text, c.countText);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpeedTest,
    testing::Values(
        SpeedCase{"seven_keys_in_four_seconds", 1, 7, 0, 4000, 105, "击键速度:105/分", "击键数:7"},
        SpeedCase{"ten_keys_in_seven_seconds", 1, 10, 2, 7000, 85, "击键速度:85/分", "击键数:10"},
        SpeedCase{"one_key_in_seven_ms", 1, 1, 0, 7, 8571, "击键速度:8571/分", "击键数:1"},
        SpeedCase{"no_keys", 1, 0, 0, 3000, 0, "击键速度:0/分", "击键数:0"},
        SpeedCase{"five_entries_in_a_minute", 2, 5, 5, 60000, 5, "单词速度:5/分", "单词数:5"},
        // Under kind 2 the speed still comes from keyCount; the count text
        // shows entryCount.
        SpeedCase{"word_speed_from_key_count", 2, 12, 3, 60000, 12, "单词速度:12/分", "单词数:3"},
        SpeedCase{"large_count_stays_plain", 1, 123456, 0, 3600000, 2057, "击键速度:2057/分",
                  "击键数:123456"}),
    [](const testing::TestParamInfo<SpeedCase>& info) { return std::string(info.param.name); });

// With no time gone there is nothing to divide by, so the last speed and its text stand, while
// count and accuracy, which do not need the time, are written anew.
TEST(UpdateStatsTest, zero_elapsed_keeps_the_speed_but_rewrites_count_and_accuracy) {
  DrillRig rig;
  rig.drill.speed = 77;
  rig.stSpeed.text = "old speed";
  rig.drill.keyCount = 3;
  rig.drill.entryCount = 1;
  rig.drill.startTick = 1234;
  rig.clock.now = 1234;
  rig.drill.UpdateStats(ClickSpeed);
  EXPECT_EQ(rig.drill.speed, 77);
  EXPECT_EQ(rig.stSpeed.text, "old speed");
  EXPECT_EQ(rig.stWordNum.text, "击键数:3");
  EXPECT_EQ(rig.stCorrRate.text, "正确率:100%");
}

struct AccuracyCase {
  double entryCount;
  double errorCount;
  int32_t corrRate;
  const char* text;
};

class AccuracyTest : public testing::TestWithParam<AccuracyCase> {};

// The rate is (entryCount - errorCount) * 100 / entryCount, cut toward zero: 3 entries with 1
// error give 66.7, shown as 66. It is not held at 0, so 1 entry with 3 errors gives -200.
TEST_P(AccuracyTest, accuracy_is_the_truncated_percentage_of_right_entries) {
  const AccuracyCase& c = GetParam();
  DrillRig rig;
  // A stale 55 shows that the rate is set to 0, not kept, when there are no entries to divide by.
  rig.drill.corrRate = 55;
  rig.drill.entryCount = c.entryCount;
  rig.drill.errorCount = c.errorCount;
  rig.clock.now = 1000;
  rig.drill.UpdateStats(0);
  EXPECT_EQ(rig.drill.corrRate, c.corrRate);
  EXPECT_EQ(rig.stCorrRate.text, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AccuracyTest,
    testing::Values(AccuracyCase{3, 1, 66, "正确率:66%"}, AccuracyCase{2, 2, 0, "正确率:0%"},
                    AccuracyCase{4, 0, 100, "正确率:100%"}, AccuracyCase{7, 1, 85, "正确率:85%"},
                    // Errors made before any entry counted.
                    AccuracyCase{0, 1, 0, "正确率:0%"}, AccuracyCase{1, 3, -200, "正确率:-200%"}));

// A limit in seconds, the time gone in milliseconds, the text to show and whether the run is over.
struct TimeCase {
  uint32_t timeLimit;
  uint32_t elapsedMs;
  const char* timeText;
  bool up;
};

class RemainingTimeTest : public testing::TestWithParam<TimeCase> {};

TEST_P(RemainingTimeTest, remaining_seconds_count_whole_seconds_down_to_zero) {
  const TimeCase& c = GetParam();
  DrillRig rig;
  rig.drill.timeLimit = c.timeLimit;
  rig.drill.startTick = 100;
  rig.clock.now = 100 + c.elapsedMs;
  rig.drill.UpdateStats(ClickSpeed);
  EXPECT_EQ(rig.stTime.text, c.timeText);
  // Wiped so that the last check proves TimeIsUp reads the clock itself and stores the new elapsed
  // time, without relying on an earlier UpdateStats.
  rig.drill.elapsedMs = 0;
  EXPECT_EQ(rig.drill.TimeIsUp(), c.up);
  EXPECT_EQ(rig.drill.elapsedMs, c.elapsedMs);
}

// 59999 ms count as 59 seconds, leaving 1. At 61500 ms the limit is already passed, and the text
// stays at 0 where an unsigned 60 - 61 would wrap to a huge number.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemainingTimeTest,
    testing::Values(TimeCase{60, 0, "剩余时间:60 秒", false},
                    TimeCase{60, 59999, "剩余时间:1 秒", false},
                    TimeCase{60, 60000, "剩余时间:0 秒", true},
                    TimeCase{60, 61500, "剩余时间:0 秒", true},
                    TimeCase{0, 0, "剩余时间:0 秒", true},
                    // A length read bit for bit from a negative number is huge.
                    TimeCase{4294967295u, 5000, "剩余时间:4294967290 秒", false}));

// Unsigned subtraction carries over the wrap: 296 ms up to it and 704 ms after it make 1000 ms. A
// signed or wider difference would break this.
TEST(UpdateStatsTest, a_run_measures_across_a_wrap_of_the_clock) {
  DrillRig rig;
  rig.drill.timeLimit = 10;
  rig.drill.keyCount = 2;
  rig.drill.startTick = 0xFFFFFFFFu - 295;  // 296 ms before the wrap
  rig.clock.now = 704;
  rig.drill.UpdateStats(ClickSpeed);
  EXPECT_EQ(rig.drill.elapsedMs, 1000u);
  EXPECT_EQ(rig.drill.speed, 120);
  EXPECT_EQ(rig.stTime.text, "剩余时间:9 秒");
  // 9000 ms more make 10000 ms in all, exactly the limit of 10 seconds.
  rig.clock.now = 704 + 9000;
  EXPECT_TRUE(rig.drill.TimeIsUp());
}

TEST(UpdateStatsTest, speed_kind_zero_changes_only_time_and_accuracy) {
  DrillRig rig;
  rig.stSpeed.text = "击键速度:0 字/分";
  rig.stWordNum.text = "caption";
  // With 50 keys in 30000 ms a computed speed would be 100, so a 9 that stays shows the
  // computation was skipped.
  rig.drill.speed = 9;
  rig.drill.keyCount = 50;
  rig.clock.now = 30000;
  rig.drill.UpdateStats(0);
  EXPECT_EQ(rig.stSpeed.text, "击键速度:0 字/分");
  EXPECT_EQ(rig.stWordNum.text, "caption");
  EXPECT_EQ(rig.drill.speed, 9);
  EXPECT_EQ(rig.log.entries,
            (std::vector<std::string>{"clock", "stTime=剩余时间:0 秒", "stCorrRate=正确率:0%"}));
}

TEST(UpdateStatsTest, count_text_has_no_thousands_separator) {
  DrillRig rig;
  rig.drill.decimalSeparator = ",";
  rig.drill.keyCount = 1000000;
  rig.clock.now = 1;
  rig.drill.UpdateStats(ClickSpeed);
  EXPECT_EQ(rig.stWordNum.text, "击键数:1000000");  // no thousands separator either
}

TEST(UpdateStatsTest, a_speed_beyond_int32_saturates_instead_of_wrapping) {
  // Only reachable when the clock wrapped during a very long idle stretch,
  // leaving a tiny elapsed time against a big count.
  DrillRig rig;
  // 40000 * 60000 / 1 is 2400000000, above the int32 maximum of 2147483647, so it must be clamped
  // before the conversion.
  rig.drill.keyCount = 40000;
  rig.clock.now = 1;
  rig.drill.UpdateStats(ClickSpeed);
  EXPECT_EQ(rig.drill.speed, INT32_MAX);
  EXPECT_EQ(rig.stSpeed.text, "击键速度:2147483647/分");
}

TEST(ClearInputsTest, zeroes_counters_and_empties_inputs_in_order_and_nothing_else) {
  DrillRig rig;
  rig.drill.keyCount = 4;
  rig.drill.errorCount = 2;
  rig.drill.entryCount = 3;
  rig.drill.speed = 44;
  rig.drill.corrRate = 33;
  rig.drill.startTick = 10;
  rig.drill.timeLimit = 60;
  rig.SetTargets({"1", "2", "3", "4", "5"});
  for (FakeText& input : rig.inputs) input.text = "x";
  rig.stTime.text = "t";
  rig.drill.ClearInputs();
  EXPECT_EQ(rig.drill.keyCount, 0.0);
  EXPECT_EQ(rig.drill.errorCount, 0.0);
  EXPECT_EQ(rig.drill.entryCount, 0.0);
  // The comparison covers the whole log, so it also proves that no target or statistics label was
  // written.
  EXPECT_EQ(rig.log.entries,
            (std::vector<std::string>{"edtNum1=", "edtNum2=", "edtNum3=", "edtNum4=", "edtNum5="}));
  EXPECT_EQ(rig.TargetTexts(), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  // The last run's results and timing are left alone; setting a new start and length is up to the
  // caller.
  EXPECT_EQ(rig.drill.speed, 44);
  EXPECT_EQ(rig.drill.corrRate, 33);
  EXPECT_EQ(rig.drill.startTick, 10u);
  EXPECT_EQ(rig.drill.timeLimit, 60u);
  EXPECT_EQ(rig.stTime.text, "t");
}

}  // namespace

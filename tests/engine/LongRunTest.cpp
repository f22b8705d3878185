// Runs that meet the limits of the 32-bit millisecond clock: a run across its
// wrap, a run left idle for 49.7 days, and lengths the clock cannot measure.
// Driven through run control with a clock the test moves.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Fakes.h"
#include "Random.h"

namespace {

constexpr uint64_t kWrap = uint64_t{1} << 32;  // ms, about 49.7 days

// A rig whose settings load as a stored test length of 60 s would.
struct LongRig : DrillRig {
  LongRig() {
    settings.testTime = "60";
    settings.onLoad = [this] {
      drill.numKind = AllNumWithoutDot;
      drill.speedKind = ClickSpeed;
      drill.errorDelay = 0;
      drill.timeLimit = 60;
    };
    SeedRandom(1);
  }

  // Types the target of the focused position and confirms it; gives the
  // keys counted under speed kind 1 (the first key of a box is not).
  int TypeFocusedTarget() {
    const std::string name = FocusName();
    const uint32_t position = static_cast<uint32_t>(name.back() - '0');
    const std::string text = target(position).text;
    Type(position, text);
    Enter(position);
    return static_cast<int>(text.size());
  }

  std::string TimeText(uint64_t seconds) const {
    return "剩余时间:" + std::to_string(seconds) + " 秒";
  }
};

// A 60 s test run that starts 29.537 s before the clock wraps: its ticks
// count down one second each across the wrap, its speed stays that of the
// keys typed, and it ends once, at the tick 60 s in.
TEST(LongRunTest, a_run_across_the_clock_wrap_counts_down_and_ends_once) {
  LongRig rig;
  const uint32_t start = static_cast<uint32_t>(kWrap - 29537);
  rig.clock.now = start;
  rig.drill.StartTest();
  ASSERT_EQ(rig.drill.timeLimit, 60u);

  int64_t keys = 0;
  for (uint32_t second = 1; second <= 60; ++second) {
    SCOPED_TRACE("tick at second " + std::to_string(second));
    if (second % 2 == 0) keys += rig.TypeFocusedTarget();
    const uint32_t elapsed = 1000 * second + 250;
    rig.clock.now = start + elapsed;  // wraps between seconds 29 and 30
    rig.drill.Timer1Timer();
    EXPECT_EQ(rig.drill.elapsedMs, elapsed);
    EXPECT_EQ(rig.stTime.text, rig.TimeText(60 - second));
    EXPECT_EQ(rig.drill.speed, keys * 60000 / elapsed);
    EXPECT_EQ(rig.dialogs.resultKinds.size(), second < 60 ? 0u : 1u);
  }
  EXPECT_FALSE(rig.timer.on);
  EXPECT_EQ(rig.drill.keyCount, static_cast<double>(keys));

  // Typing on after the end: the remaining time stays 0 and no second result.
  rig.clock.now = start + 75000;
  rig.TypeFocusedTarget();
  EXPECT_EQ(rig.stTime.text, rig.TimeText(0));
  EXPECT_EQ(rig.dialogs.resultKinds.size(), 1u);
}

struct IdleCase {
  const char* what;
  uint64_t sinceStart;  // ms from the run's start to the entry after the idle time
  const char* timeText;
  bool speedKept;  // no time measured, so the speed stays the figure before
};

class IdleTest : public testing::TestWithParam<IdleCase> {};

// A run that ended and was left alone for about 49.7 days, then an entry:
// times are taken modulo 2^32 ms, so once the clock has gone round the
// statistics read as if the run had only just begun. Nothing else happens:
// the run timer stays off, no result shows and the figures stay in range.
TEST_P(IdleTest, an_entry_after_a_long_idle_time_measures_modulo_the_clock) {
  const IdleCase& c = GetParam();
  LongRig rig;
  const uint32_t start = 123456789;
  rig.clock.now = start;
  rig.drill.StartTest();
  rig.TypeFocusedTarget();
  rig.clock.now = start + 60000;
  rig.drill.Timer1Timer();
  ASSERT_EQ(rig.dialogs.resultKinds.size(), 1u);
  const int32_t speedAtEnd = rig.drill.speed;

  rig.clock.now = static_cast<uint32_t>(start + c.sinceStart);
  rig.TypeFocusedTarget();
  EXPECT_EQ(rig.drill.elapsedMs, static_cast<uint32_t>(c.sinceStart % kWrap));
  EXPECT_EQ(rig.stTime.text, c.timeText);
  if (c.speedKept) {
    EXPECT_EQ(rig.drill.speed, speedAtEnd);
  } else {
    const auto elapsed = static_cast<int64_t>(c.sinceStart % kWrap);
    EXPECT_EQ(rig.drill.speed, static_cast<int64_t>(rig.drill.keyCount) * 60000 / elapsed);
  }
  EXPECT_EQ(rig.drill.corrRate, 100);
  EXPECT_FALSE(rig.timer.on);
  EXPECT_EQ(rig.dialogs.resultKinds.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdleTest,
    testing::Values(IdleCase{"one_hour", 3600000, "剩余时间:0 秒", false},
                    IdleCase{"one_ms_before_the_wrap", kWrap - 1, "剩余时间:0 秒", false},
                    IdleCase{"exactly_one_wrap", kWrap, "剩余时间:60 秒", true},
                    IdleCase{"one_wrap_and_30_5_s", kWrap + 30500, "剩余时间:30 秒", false},
                    IdleCase{"one_wrap_and_a_minute", kWrap + 60000, "剩余时间:0 秒", false}),
    [](const testing::TestParamInfo<IdleCase>& info) { return std::string(info.param.what); });

struct LimitCase {
  uint32_t timeLimit;
  uint32_t elapsedMs;
  uint32_t remaining;
  bool up;
};

class LimitTest : public testing::TestWithParam<LimitCase> {};

// The longest time the clock measures is 4294967295 ms, 4294967 whole
// seconds: a length up to that ends, a longer one never does, and the
// remaining time is the length less the whole seconds measured.
TEST_P(LimitTest, remaining_time_and_time_up_at_the_clocks_limits) {
  const LimitCase& c = GetParam();
  LongRig rig;
  rig.drill.timeLimit = c.timeLimit;
  rig.drill.startTick = 4000000000u;
  rig.clock.now = rig.drill.startTick + c.elapsedMs;
  rig.drill.UpdateStats(ClickSpeed);
  EXPECT_EQ(rig.stTime.text, rig.TimeText(c.remaining));
  EXPECT_EQ(rig.drill.TimeIsUp(), c.up);
}

INSTANTIATE_TEST_SUITE_P(Cases, LimitTest,
                         testing::Values(LimitCase{0, 0, 0, true},
                                         LimitCase{0, 4294967295u, 0, true},
                                         LimitCase{2147483648u, 0, 2147483648u, false},
                                         LimitCase{2147483648u, 4294967295u, 2143188681u, false},
                                         LimitCase{4294967295u, 1000, 4294967294u, false},
                                         LimitCase{4294967295u, 4294967295u, 4290672328u, false},
                                         // The longest length that can end, only in the
                                         // last 296 ms before the clock goes round.
                                         LimitCase{4294967, 4294966999u, 1, false},
                                         LimitCase{4294967, 4294967000u, 0, true},
                                         LimitCase{4294967, 4294967295u, 0, true},
                                         LimitCase{4294968, 4294967295u, 1, false}));

class HugeLengthTest : public testing::TestWithParam<int32_t> {};

// An exercise run of a length typed as a negative number (2^31 s for
// -2147483648, 2^32-1 s for -1) ticks hourly through two wraps of the clock,
// about 100 days, with keys now and then: it never ends, and each tick shows
// the length less the whole seconds measured modulo the clock.
TEST_P(HugeLengthTest, a_run_longer_than_the_clock_ticks_through_two_wraps_without_ending) {
  LongRig rig;
  rig.dialogs.seconds = GetParam();
  const uint32_t start = 77;
  rig.clock.now = start;
  rig.drill.StartExercise();
  const uint64_t limit = static_cast<uint32_t>(GetParam());
  ASSERT_EQ(rig.drill.timeLimit, limit);

  constexpr uint64_t kStep = 3600000 + 17;  // an hour and a little
  for (uint64_t since = kStep; since <= 2 * kWrap + kStep; since += kStep) {
    if (since % (24 * kStep) < kStep) rig.TypeFocusedTarget();
    rig.clock.now = static_cast<uint32_t>(start + since);
    rig.drill.Timer1Timer();
    const uint64_t measured = since % kWrap / 1000;
    ASSERT_EQ(rig.stTime.text, rig.TimeText(limit - measured)) << since << " ms in";
    ASSERT_GE(rig.drill.speed, 0) << since << " ms in";
    rig.log.Clear();
  }
  EXPECT_TRUE(rig.timer.on);
  EXPECT_TRUE(rig.dialogs.resultKinds.empty());
}

INSTANTIATE_TEST_SUITE_P(Lengths, HugeLengthTest, testing::Values(INT32_MIN, -1));

}  // namespace

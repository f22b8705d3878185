#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "../tests/engine/RigWiring.h"
#include "Drill.h"
#include "Exam.h"
#include "Kinds.h"
#include "Ports.h"
#include "Random.h"
#include "TargetedNumbers.h"

// Minimal stand-ins: they keep the last text and nothing else, so the figures
// are the drill's own work plus one string copy per control write.

namespace {

class Box : public TextControl {
 public:
  std::string Text() const override { return text; }
  void SetText(const std::string& value) override { text = value; }
  void SetFocus() override {}
  void SetVisible(bool) override {}
  std::string text;
};

class Clock : public MilliClock {
 public:
  uint32_t Now() override { return now += 7; }
  uint32_t now = 0;
};

class Timer : public RunTimer {
 public:
  void SetEnabled(bool value) override { on = value; }
  bool Enabled() const override { return on; }
  bool on = false;
};

class Waiter : public EventWaiter {
 public:
  uint32_t Delay(uint32_t ms) override { return ms; }
};

struct Rig {
  std::array<Box, 5> targets;
  std::array<Box, 5> inputs;
  Box stTime, stSpeed, stWordNum, stCorrRate, stFlagError;
  Clock clock;
  Timer timer;
  Waiter waiter;
  Drill drill;

  Rig() {
    drill.Attach(RigWiring(*this));
    drill.speedKind = ClickSpeed;
    drill.numKind = AllNumWithDot;
    drill.timeLimit = 600;
    drill.keyCount = 1234;
    drill.entryCount = 321;
    drill.errorCount = 12;
  }
};

// A counted digit in a box that holds text: the path of most keys.
void BM_CheckInputDigit(benchmark::State& state) {
  Rig rig;
  rig.inputs[0].text = "4";
  for (auto _ : state) {
    rig.drill.CheckInput(rig.targets[0], rig.inputs[0], 1, '2');
  }
  benchmark::DoNotOptimize(rig.drill.keyCount);
}
BENCHMARK(BM_CheckInputDigit);

// A right entry confirmed with Enter at position 1: compare, empty both boxes,
// move the focus and recompute all four statistics texts. Refilling the two
// boxes is timed too (two short string copies): pausing the timer would cost
// far more than that.
void BM_CheckInputEnterWithStats(benchmark::State& state) {
  Rig rig;
  for (auto _ : state) {
    rig.targets[0].text = "42.3";
    rig.inputs[0].text = "42.3";
    rig.drill.CheckInput(rig.targets[0], rig.inputs[0], 1, kEnterKey);
  }
  benchmark::DoNotOptimize(rig.stCorrRate.text);
}
BENCHMARK(BM_CheckInputEnterWithStats);

// Enter at position 5: compare, empty the boxes, draw five new targets and
// recompute the statistics, the dearest key there is.
void BM_CheckInputEnterNewNumbers(benchmark::State& state) {
  Rig rig;
  rig.drill.numKind = static_cast<int32_t>(state.range(0));
  SeedRandom(1);
  for (auto _ : state) {
    rig.inputs[4].text = rig.targets[4].text = "42.3";
    rig.drill.CheckInput(rig.targets[4], rig.inputs[4], 5, kEnterKey);
  }
  benchmark::DoNotOptimize(rig.targets[0].text);
}
BENCHMARK(BM_CheckInputEnterNewNumbers)->Arg(AllNumWithoutDot)->Arg(AllNumWithDot);

// Typing as a user does: every target's characters, then Enter, box after box.
// The time is per key.
void BM_TypingPerKey(benchmark::State& state) {
  Rig rig;
  rig.drill.numKind = static_cast<int32_t>(state.range(0));
  SeedRandom(1);
  rig.drill.NewNumbers();
  size_t position = 0;
  size_t typed = 0;
  for (auto _ : state) {
    Box& target = rig.targets[position];
    Box& input = rig.inputs[position];
    if (typed < target.text.size()) {
      const char c = target.text[typed++];
      rig.drill.CheckInput(target, input, static_cast<uint32_t>(position + 1), uint16_t(c));
      input.text += c;  // what the edit box does after the handler
    } else {
      rig.drill.CheckInput(target, input, static_cast<uint32_t>(position + 1), kEnterKey);
      typed = 0;
      position = (position + 1) % 5;
    }
  }
  if (rig.drill.errorCount != 12) state.SkipWithError("a typed entry was counted wrong");
  benchmark::DoNotOptimize(rig.stWordNum.text);
}
BENCHMARK(BM_TypingPerKey)->Arg(AllNumWithoutDot)->Arg(AllNumWithDot);

void BM_UpdateStats(benchmark::State& state) {
  Rig rig;
  const int32_t kind = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    rig.drill.UpdateStats(kind);
  }
  benchmark::DoNotOptimize(rig.stWordNum.text);
}
BENCHMARK(BM_UpdateStats)->Arg(ClickSpeed)->Arg(WordSpeed);

void BM_MakeNumber(benchmark::State& state) {
  Drill drill;
  const auto kind = static_cast<uint32_t>(state.range(0));
  SeedRandom(1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(drill.MakeNumber(kind));
  }
}
BENCHMARK(BM_MakeNumber)->DenseRange(1, 5);

// One targeted number from a prepared aim: every key open, 8 in focus, one
// step weighted up.
void BM_TargetedNumber(benchmark::State& state) {
  KeyAim aim = KeyAim::WithOpen("0123456789.", 8);
  aim.stepWeight[5][8] = 3.0;
  const TargetedNumbers numbers(static_cast<int32_t>(state.range(0)), aim, ".");
  TargetedRandom random(1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(numbers.Draw(random));
  }
}
BENCHMARK(BM_TargetedNumber)->Arg(AllNumWithoutDot)->Arg(AllNumWithDot);

// Preparing an aim, done once at a run's start.
void BM_TargetedPrepare(benchmark::State& state) {
  KeyAim aim = KeyAim::WithOpen("0123456789.", 8);
  aim.stepWeight[5][8] = 3.0;
  for (auto _ : state) {
    TargetedNumbers numbers(AllNumWithDot, aim, ".");
    benchmark::DoNotOptimize(numbers);
  }
}
BENCHMARK(BM_TargetedPrepare);

// The exam's key path as a fast typist drives it: each number of the sheet
// typed and confirmed, Enter (or + and a column's Enter in 加总) included.
// The time is per key; a confirmation draws the next number (ten at a
// column's close). A new exam takes over when one runs out of time.
void BM_ExamTypingPerKey(benchmark::State& state) {
  const auto kind = static_cast<int32_t>(state.range(0));
  auto exam = std::make_unique<Exam>(kind, 300, uint64_t{1}, ".");
  std::string keys;
  size_t typed = 0;
  uint32_t now = 0;
  int amounts = 0;
  for (auto _ : state) {
    if (typed == keys.size()) {
      if (exam->Over()) {
        state.PauseTiming();
        exam = std::make_unique<Exam>(kind, 300, uint64_t{1}, ".");
        now = 0;
        state.ResumeTiming();
      }
      keys = exam->Sheet()[exam->CurrentItem()].text;
      keys += kind != ExamAdding ? "E" : (++amounts % 10 == 0 ? "+E" : "+");
      typed = 0;
    }
    const char c = keys[typed++];
    exam->Key(c == 'E' ? ExamKey::Enter : *ExamKeyOfChar(c), now += 25);
  }
  benchmark::DoNotOptimize(exam->Record().entries.size());
}
BENCHMARK(BM_ExamTypingPerKey)->DenseRange(ExamReference, ExamAdding);

}  // namespace

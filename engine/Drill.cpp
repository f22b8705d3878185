#include "Drill.h"

#include <cmath>
#include <limits>

#include "Convert.h"
#include "Format.h"
#include "Random.h"

namespace {

constexpr uint32_t kPositions = 5;
constexpr int32_t kDefaultTestSeconds = 600;

// Truncates toward zero. Real counts never leave the int32 range, but a
// clock that wrapped during a very long idle stretch could make the divisor
// tiny, so out-of-range figures saturate and NaN gives 0 instead of being UB.
int32_t TruncateToInt32(long double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0L) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483649.0L) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// The steps both run starts share once the length is known.
void BeginRun(Drill& drill, int32_t choice) {
  if (DrillObserver* observer = drill.wiring().observer) {
    DrillObserver::RunStart start{choice, drill.numKind, drill.speedKind, drill.timeLimit,
                                  drill.DrawsFromPracticeSource()};
    if (const NumberSource* source = drill.runNumbers()) start.focusKey = source->FocusKey();
    observer->OnRunStart(start);
  }
  drill.wiring().timer1->SetEnabled(true);
  drill.ClearInputs();
  drill.NewNumbers();
  drill.wiring().inputs[0]->SetFocus();
  drill.UpdateStats(drill.speedKind);
}

}  // namespace

void Drill::UpdateStats(int32_t kind) {
  const Wiring& w = wiring_;
  elapsedMs = w.runClock->Now() - startTick;
  const uint32_t elapsedSeconds = elapsedMs / 1000;
  const uint32_t remaining = elapsedSeconds < timeLimit ? timeLimit - elapsedSeconds : 0;
  w.stTime->SetText("剩余时间:" + std::to_string(remaining) + " 秒");

  if (kind == ClickSpeed || kind == WordSpeed) {
    if (elapsedMs != 0) {
      const long double keys = keyCount;
      speed = TruncateToInt32(keys * 60000.0L / elapsedMs);
      w.stSpeed->SetText(std::string(SpeedKindOf(kind)->name) + ":" + std::to_string(speed) +
                         "/分");
    }
    if (kind == ClickSpeed) {
      w.stWordNum->SetText("击键数:" + FormatGeneral(keyCount, decimalSeparator));
    } else {
      w.stWordNum->SetText("单词数:" + FormatGeneral(entryCount, decimalSeparator));
    }
  }

  if (entryCount > 0) {
    const long double entries = entryCount;
    const long double errors = errorCount;
    corrRate = TruncateToInt32((entries - errors) * 100.0L / entries);
  } else {
    corrRate = 0;
  }
  w.stCorrRate->SetText("正确率:" + std::to_string(corrRate) + "%");
}

bool Drill::TimeIsUp() {
  elapsedMs = wiring_.runClock->Now() - startTick;
  return elapsedMs / 1000 >= timeLimit;
}

void Drill::ClearInputs() {
  keyCount = 0.0;
  errorCount = 0.0;
  entryCount = 0.0;
  for (TextControl* input : wiring_.inputs) input->SetText("");
}

std::string Drill::MakeNumber(uint32_t kind) const {
  const double whole = Random31() % 100;
  // The tenths are added in extended precision and only then stored as a
  // double, which keeps every text an exact one-decimal form.
  auto withTenths = [whole](int32_t digit) { return static_cast<double>(whole + digit * 0.1L); };
  double value = whole;
  switch (kind) {
    case PartNumWithDot:
      if (Random15() % 2 != 0) value = withTenths(Random15() % 10);
      break;
    case AllNumWithDot:
      value = withTenths(Random15() % 10);
      break;
    case AllNumWithDot5:
      value = whole + 0.5;
      break;
    case PartNumWithDot5:
      if (Random15() % 2 != 0) value = whole + 0.5;
      break;
    default:
      break;
  }
  return FormatGeneral(value, decimalSeparator);
}

void Drill::NewNumbers() {
  // Each box is set before the next number is drawn.
  for (TextControl* target : wiring_.targets) {
    target->SetText(runNumbers_ != nullptr ? runNumbers_->NextNumber()
                                           : MakeNumber(static_cast<uint32_t>(numKind)));
  }
}

void Drill::ChooseNumbers(int32_t choice) {
  runNumbers_ = choice == Exercise ? practiceNumbers_ : nullptr;
  if (runNumbers_ != nullptr) runNumbers_->StartRun(numKind, decimalSeparator);
}

void Drill::CheckInput(TextControl& target, TextControl& input, uint32_t position, uint16_t key) {
  // The text is the one before this key lands in the box. Read once: the
  // box's text is converted on every reading.
  const std::string typed = input.Text();
  if (typed.empty()) return;

  const bool enter = key == kEnterKey;
  if (speedKind == ClickSpeed) {
    keyCount += 1.0;
    if (enter) entryCount += 1.0;
  } else if (speedKind == WordSpeed && enter) {
    keyCount += 1.0;
    entryCount += 1.0;
  }
  if (!enter) return;

  const Wiring& w = wiring_;
  const std::string wanted = target.Text();
  const bool right = typed == wanted;
  if (w.observer != nullptr) w.observer->OnEntry(position, wanted, typed, right);
  if (!right) {
    errorCount += 1.0;
    // The wait keeps handling events: keys, ticks and clicks may run nested
    // in here and change the counters, the boxes and the focus.
    w.stFlagError->SetVisible(true);
    if (w.observer != nullptr) w.observer->OnErrorBanner(position, true);
    w.waiter->Delay(errorDelay);
    w.stFlagError->SetVisible(false);
    if (w.observer != nullptr) w.observer->OnErrorBanner(position, false);
  }

  // Position 1 empties its boxes before moving on; the others move the focus
  // first. This order is what the user sees and must be kept.
  if (position == 1) {
    input.SetText("");
    target.SetText("");
    w.inputs[1]->SetFocus();
  } else if (position >= 2 && position <= 4) {
    w.inputs[position]->SetFocus();
    input.SetText("");
    target.SetText("");
  } else if (position == kPositions) {
    w.inputs[0]->SetFocus();
    input.SetText("");
    target.SetText("");
    NewNumbers();
  }

  UpdateStats(speedKind);
}

void Drill::InputKeyDown(uint32_t position, uint16_t key) {
  if (position < 1 || position > kPositions) return;
  if (wiring_.observer != nullptr) wiring_.observer->OnKey(position, key);
  CheckInput(*wiring_.targets[position - 1], *wiring_.inputs[position - 1], position, key);
}

void Drill::DoChoice() {
  switch (choice) {
    case Exercise:
      StartExercise();
      break;
    case Test:
      StartTest();
      break;
    case Exit:
      wiring_.dialogs->CloseMainWindow();
      break;
    default:
      break;
  }
}

void Drill::StartExercise() {
  wiring_.settings->LoadSettings();
  // The source gets ready while the user chooses the length.
  if (practiceNumbers_ != nullptr) practiceNumbers_->Prepare();
  const int32_t seconds = wiring_.dialogs->RunPracticeTimeDialog();
  // The time the dialog was open does not count.
  startTick = wiring_.runClock->Now();
  timeLimit = static_cast<uint32_t>(seconds);
  ChooseNumbers(Exercise);
  BeginRun(*this, Exercise);
}

void Drill::StartTest() {
  wiring_.settings->LoadSettings();
  startTick = wiring_.runClock->Now();
  timeLimit =
      static_cast<uint32_t>(StrToIntDef(wiring_.settings->ReadTestTime(), kDefaultTestSeconds));
  ChooseNumbers(Test);
  BeginRun(*this, Test);
}

void Drill::Timer1Timer() {
  UpdateStats(speedKind);
  if (TimeIsUp()) {
    // Off before the dialog: its modal loop must not deliver another tick.
    wiring_.timer1->SetEnabled(false);
    if (wiring_.observer != nullptr) {
      wiring_.observer->OnTimeUp({elapsedMs, keyCount, entryCount, errorCount, speed, corrRate});
    }
    wiring_.dialogs->RunResultDialog(speedKind);
  }
}

void Drill::FormActivate() {
  wiring_.stFlagError->SetVisible(false);
  DoChoice();
  UpdateStats(speedKind);
}

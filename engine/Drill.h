#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "Kinds.h"
#include "Ports.h"

// The state of the current run and the operations of the drill: statistics,
// number drawing, entry checking and run control. The main window extends it;
// everything outside reaches it through the controls and ports it is wired to.
class Drill {
 public:
  // Everything the drill drives. Every pointer must be set before the
  // operation that uses it runs.
  struct Wiring {
    std::array<TextControl*, 5> targets{};  // edtRONum1 .. edtRONum5
    std::array<TextControl*, 5> inputs{};   // edtNum1 .. edtNum5
    TextControl* stTime = nullptr;
    TextControl* stSpeed = nullptr;
    TextControl* stWordNum = nullptr;
    TextControl* stCorrRate = nullptr;
    TextControl* stFlagError = nullptr;
    MilliClock* runClock = nullptr;  // the run's clock
    RunTimer* timer1 = nullptr;
    EventWaiter* waiter = nullptr;  // the error banner's wait
    RunDialogs* dialogs = nullptr;
    SettingsPort* settings = nullptr;
    DrillObserver* observer = nullptr;  // optional: nobody listens when null
  };

  Drill() = default;
  explicit Drill(const Wiring& wiring) : wiring_(wiring) {}
  virtual ~Drill() = default;
  Drill(const Drill&) = delete;
  Drill& operator=(const Drill&) = delete;

  void Attach(const Wiring& wiring) { wiring_ = wiring; }
  const Wiring& wiring() const { return wiring_; }

  // The run state, read and written by the settings loader and the dialogs.
  double keyCount = 0.0;
  double errorCount = 0.0;
  double entryCount = 0.0;
  int32_t corrRate = 0;
  int32_t speed = 0;
  uint32_t startTick = 0;
  uint32_t elapsedMs = 0;
  uint32_t timeLimit = 0;
  int32_t choice = 0;
  int32_t speedKind = 0;
  uint32_t errorDelay = 0;
  int32_t numKind = 0;

  // The user's decimal separator for the numbers shown.
  std::string decimalSeparator = ".";

  // Statistics.
  void UpdateStats(int32_t kind);
  bool TimeIsUp();
  void ClearInputs();

  // Number drawing. A practice run draws from the practice source when one
  // is set; a test run, and every run without one, from MakeNumber.
  std::string MakeNumber(uint32_t kind) const;
  void NewNumbers();
  void SetPracticeNumbers(NumberSource* source) { practiceNumbers_ = source; }
  NumberSource* practiceNumbers() const { return practiceNumbers_; }
  // Whether the run going draws from the practice source.
  bool DrawsFromPracticeSource() const { return runNumbers_ != nullptr; }
  // The source the run going draws from; none for the drill's own numbers.
  const NumberSource* runNumbers() const { return runNumbers_; }

  // Entry checking. `position` is 1..5; `key` a virtual-key code.
  void CheckInput(TextControl& target, TextControl& input, uint32_t position, uint16_t key);
  // The key-down handler of input box `position` (1..5).
  void InputKeyDown(uint32_t position, uint16_t key);

  // Run control.
  void DoChoice();
  void StartExercise();
  void StartTest();
  void Timer1Timer();
  // The run part of the main window's first activation.
  void FormActivate();

 private:
  // Picks the run's number source as a run of `choice` starts.
  void ChooseNumbers(int32_t choice);

  Wiring wiring_;
  NumberSource* practiceNumbers_ = nullptr;
  NumberSource* runNumbers_ = nullptr;
};

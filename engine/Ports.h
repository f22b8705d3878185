#pragma once

#include <cstdint>
#include <string>

// The engine's view of the world outside it. app/ implements these with
// widgets, timers and dialogs; the tests implement them with plain fakes.

// An edit box or a static text of a window.
class TextControl {
 public:
  virtual ~TextControl() = default;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual void SetFocus() = 0;
  virtual void SetVisible(bool visible) = 0;
};

// An unsigned 32-bit millisecond counter that wraps after 2^32 ms.
class MilliClock {
 public:
  virtual ~MilliClock() = default;
  virtual uint32_t Now() = 0;
};

// The one-second run timer.
class RunTimer {
 public:
  virtual ~RunTimer() = default;
  virtual void SetEnabled(bool on) = 0;
  virtual bool Enabled() const = 0;
};

// Waits while the program's pending events keep being handled; gives the
// milliseconds that went by.
class EventWaiter {
 public:
  virtual ~EventWaiter() = default;
  virtual uint32_t Delay(uint32_t ms) = 0;
};

// The modal dialogs and window actions that run control needs.
class RunDialogs {
 public:
  virtual ~RunDialogs() = default;
  // Shows the practice time dialog modally; gives its `seconds` afterwards,
  // however it was closed.
  virtual int32_t RunPracticeTimeDialog() = 0;
  // Fills the result dialog for the speed kind and shows it modally.
  virtual void RunResultDialog(int32_t speedKind) = 0;
  // Closes the main window, which ends the program.
  virtual void CloseMainWindow() = 0;
};

// The stored practice settings, as run control uses them.
class SettingsPort {
 public:
  virtual ~SettingsPort() = default;
  // Loads the stored settings into the run state and the options dialog;
  // throws when a stored value does not convert or the store refuses a write.
  virtual void LoadSettings() = 0;
  // The stored test length as text; the empty text when it is missing.
  virtual std::string ReadTestTime() = 0;
};

// Where a practice run's target numbers come from instead of the drill's own
// generator. The drill asks it only during a practice run it was set for.
class NumberSource {
 public:
  virtual ~NumberSource() = default;
  // A practice run is being set up (its length is being asked for): what
  // StartRun needs and takes long to get can be got ready from here on.
  // A StartRun follows; it must also do without this having been called.
  virtual void Prepare() {}
  // A practice run starts; the numbers until the next start are of `numKind`,
  // written with `decimalSeparator`. Called before the run's first number.
  virtual void StartRun(int32_t numKind, const std::string& decimalSeparator) = 0;
  virtual std::string NextNumber() = 0;
  // The key the numbers since the last start aim at ("0".."9", "."); the
  // empty text when they aim at none.
  virtual std::string FocusKey() const { return {}; }
};

// Hears a run as it goes, for a record of the user's practice. It only
// listens: nothing it does reaches back into the run.
class DrillObserver {
 public:
  // What a run is, as its start fixes it.
  struct RunStart {
    int32_t choice;     // Exercise or Test
    int32_t numKind;    // as loaded for the run
    int32_t speedKind;  // as loaded for the run
    uint32_t timeLimit;
    // A practice run drawing from a number source of its own.
    bool targeted = false;
    // The key its numbers aim at, as the number source says; the empty text
    // for none.
    std::string focusKey{};
  };
  // The run's figures at its time-up, as the result dialog shows them.
  struct RunEnd {
    uint32_t elapsedMs;
    double keyCount;
    double entryCount;
    double errorCount;
    int32_t speed;
    int32_t corrRate;
  };

  virtual ~DrillObserver() = default;
  // A run started; a run that was going is abandoned.
  virtual void OnRunStart(const RunStart& run) = 0;
  // A key-down in input box `position` (1..5), counted by the drill or not.
  virtual void OnKey(uint32_t position, uint16_t key) = 0;
  // An Enter that compared `typed` with `target`.
  virtual void OnEntry(uint32_t position, const std::string& target, const std::string& typed,
                       bool right) = 0;
  // The run reached its time-up; the result dialog comes next.
  virtual void OnTimeUp(const RunEnd& run) = 0;
  // The error banner of a wrong entry in box `position` went up or down.
  // Keys that box gets meanwhile land in the wrong text, which is emptied
  // when the banner goes; an Enter among them checks that text again.
  virtual void OnErrorBanner(uint32_t position, bool shown) {
    (void)position;
    (void)shown;
  }
};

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

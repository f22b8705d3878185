#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <string>

#include "Ports.h"

class QLabel;
class QLineEdit;
class QWidget;

// An edit box as the engine sees it.
class EditText : public TextControl {
 public:
  explicit EditText(QLineEdit& edit) : edit_(edit) {}
  std::string Text() const override;
  void SetText(const std::string& text) override;
  void SetFocus() override;
  void SetVisible(bool visible) override;

 private:
  QLineEdit& edit_;
};

// A static text as the engine sees it. An auto-sized one takes the size of
// each new text, its top-left corner staying where it is.
class LabelText : public TextControl {
 public:
  LabelText(QLabel& label, bool autoSize) : label_(label), autoSize_(autoSize) {}
  std::string Text() const override;
  void SetText(const std::string& text) override;
  void SetFocus() override;
  void SetVisible(bool visible) override;

 private:
  QLabel& label_;
  bool autoSize_;
};

// The system's monotonic clock in milliseconds, cut to 32 bits (it wraps
// after about 49.7 days, as every user of it expects).
class SteadyMilliClock : public MilliClock {
 public:
  uint32_t Now() override;
};

// The run timer over a QTimer. Turning it on while it is on keeps the rhythm
// of its ticks.
class QtRunTimer : public RunTimer {
 public:
  explicit QtRunTimer(QTimer& timer) : timer_(timer) {}
  void SetEnabled(bool on) override;
  bool Enabled() const override;

 private:
  QTimer& timer_;
};

// The error banner's wait: a nested event loop woken by a precise timer, so
// timers, keys and clicks go on being handled and the CPU stays idle. At
// least one pass over the pending events is made, even for 0 ms; the wait
// ends early only when the program is asked to end.
//
// Waits nest: an Enter typed during a wait runs its own check and wait inside
// it. A held Enter (key repeat) would nest them without end until the stack
// overflows, so past kMaxDepth a wait returns at once without handling
// events; the waits around it still run their whole time, which covers its
// own.
class QtEventWaiter : public EventWaiter {
 public:
  // Far above any depth typed on purpose (each level is one Enter pressed
  // before the banner of the one before has gone: 64 Enters within the
  // banner's time), far below what the stack holds (a level takes a few
  // kilobytes, tens of kilobytes under the address sanitizer).
  static constexpr int kMaxDepth = 64;

  explicit QtEventWaiter(MilliClock& clock) : clock_(&clock) {}
  void SetClock(MilliClock& clock) { clock_ = &clock; }
  uint32_t Delay(uint32_t ms) override;
  // How many waits are running, one inside the other.
  int Depth() const { return depth_; }

 private:
  MilliClock* clock_;
  int depth_ = 0;
};

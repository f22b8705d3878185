#pragma once

// Plain stand-ins for everything the drill drives, and a rig that wires a
// Drill to them. Every fake writes what happens to it into one shared log, so
// tests can check the order of effects across controls, clock, timer and
// dialogs.

#include <cctype>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Drill.h"
#include "Kinds.h"
#include "Ports.h"
#include "RigWiring.h"

struct EventLog {
  std::vector<std::string> entries;
  void Add(const std::string& entry) { entries.push_back(entry); }
  void Clear() { entries.clear(); }
};

class FakeText : public TextControl {
 public:
  FakeText(std::string name, EventLog& log, TextControl*& focus)
      : name_(std::move(name)), log_(log), focus_(focus) {}

  std::string Text() const override { return text; }
  void SetText(const std::string& value) override {
    text = value;
    log_.Add(name_ + "=" + value);
  }
  void SetFocus() override {
    focus_ = this;
    log_.Add("focus " + name_);
  }
  void SetVisible(bool on) override {
    visible = on;
    log_.Add(name_ + (on ? " shown" : " hidden"));
  }
  const std::string& name() const { return name_; }

  std::string text;
  bool visible = true;

 private:
  std::string name_;
  EventLog& log_;
  TextControl*& focus_;
};

class FakeClock : public MilliClock {
 public:
  explicit FakeClock(EventLog& log) : log_(log) {}
  uint32_t Now() override {
    log_.Add("clock");
    return now;
  }
  uint32_t now = 0;

 private:
  EventLog& log_;
};

class FakeTimer : public RunTimer {
 public:
  explicit FakeTimer(EventLog& log) : log_(log) {}
  void SetEnabled(bool value) override {
    on = value;
    log_.Add(value ? "timer on" : "timer off");
  }
  bool Enabled() const override { return on; }
  bool on = false;

 private:
  EventLog& log_;
};

// The banner's wait: instead of dispatching events it runs what the test
// wants to happen meanwhile, then reports the full wait as gone by.
class FakeWaiter : public EventWaiter {
 public:
  explicit FakeWaiter(EventLog& log) : log_(log) {}
  uint32_t Delay(uint32_t ms) override {
    log_.Add("delay " + std::to_string(ms));
    waits.push_back(ms);
    if (during) {
      // Taken out first so that a nested wait does not run it again.
      auto action = std::move(during);
      during = nullptr;
      action();
    }
    return ms;
  }
  std::function<void()> during;
  std::vector<uint32_t> waits;

 private:
  EventLog& log_;
};

class FakeDialogs : public RunDialogs {
 public:
  FakeDialogs(EventLog& log, const RunTimer& timer) : log_(log), timer_(timer) {}
  int32_t RunPracticeTimeDialog() override {
    log_.Add("time dialog");
    ++timeDialogs;
    if (whileTimeDialogOpen) whileTimeDialogOpen();
    return seconds;
  }
  void RunResultDialog(int32_t speedKind) override {
    log_.Add("result dialog " + std::to_string(speedKind));
    resultKinds.push_back(speedKind);
    timerOnAtResult.push_back(timer_.Enabled());
    if (whileResultOpen) whileResultOpen();
  }
  void CloseMainWindow() override {
    log_.Add("close main window");
    ++closes;
  }

  int32_t seconds = 0;
  int timeDialogs = 0;
  int closes = 0;
  std::vector<int32_t> resultKinds;
  std::vector<bool> timerOnAtResult;
  std::function<void()> whileTimeDialogOpen;
  std::function<void()> whileResultOpen;

 private:
  EventLog& log_;
  const RunTimer& timer_;
};

class FakeSettings : public SettingsPort {
 public:
  explicit FakeSettings(EventLog& log) : log_(log) {}
  void LoadSettings() override {
    log_.Add("load settings");
    ++loads;
    if (onLoad) onLoad();
  }
  std::string ReadTestTime() override {
    log_.Add("read tmTest");
    return testTime;
  }
  std::function<void()> onLoad;
  std::string testTime = "600";
  int loads = 0;

 private:
  EventLog& log_;
};

// A Drill wired to fakes. Keys go through the input boxes' handler and, like
// a real edit box, a typed character lands in the box only after the handler
// has returned.
struct DrillRig {
  EventLog log;
  TextControl* focus = nullptr;
  std::vector<FakeText> targets;
  std::vector<FakeText> inputs;
  FakeText stTime{"stTime", log, focus};
  FakeText stSpeed{"stSpeed", log, focus};
  FakeText stWordNum{"stWordNum", log, focus};
  FakeText stCorrRate{"stCorrRate", log, focus};
  FakeText stFlagError{"stFlagError", log, focus};
  FakeClock clock{log};
  FakeTimer timer{log};
  FakeWaiter waiter{log};
  FakeDialogs dialogs{log, timer};
  FakeSettings settings{log};
  Drill drill;

  DrillRig() {
    targets.reserve(5);
    inputs.reserve(5);
    for (int i = 1; i <= 5; ++i) {
      targets.emplace_back("edtRONum" + std::to_string(i), log, focus);
      inputs.emplace_back("edtNum" + std::to_string(i), log, focus);
    }
    Drill::Wiring w = RigWiring(*this);
    w.dialogs = &dialogs;
    w.settings = &settings;
    drill.Attach(w);
    stFlagError.visible = false;
  }

  FakeText& target(uint32_t position) { return targets.at(position - 1); }
  FakeText& input(uint32_t position) { return inputs.at(position - 1); }

  static uint16_t KeyCode(char c) {
    if (c == '.') return 0x6E;  // keypad decimal point
    if (c == ' ') return 0x20;
    return static_cast<uint16_t>(std::toupper(static_cast<unsigned char>(c)));
  }

  // One key-down of a character in the box at `position`, then the character.
  void Type(uint32_t position, const std::string& chars) {
    for (char c : chars) {
      drill.InputKeyDown(position, KeyCode(c));
      input(position).text.push_back(c);
    }
  }
  // A key that adds nothing to the box (Enter is handled by the handler alone).
  void Press(uint32_t position, uint16_t key) { drill.InputKeyDown(position, key); }
  void Enter(uint32_t position) { Press(position, kEnterKey); }

  void SetTargets(const std::vector<std::string>& texts) {
    for (size_t i = 0; i < texts.size() && i < 5; ++i) targets[i].text = texts[i];
  }
  std::vector<std::string> TargetTexts() const {
    std::vector<std::string> out;
    for (const FakeText& t : targets) out.push_back(t.text);
    return out;
  }
  std::vector<std::string> InputTexts() const {
    std::vector<std::string> out;
    for (const FakeText& t : inputs) out.push_back(t.text);
    return out;
  }
  std::string FocusName() const {
    return focus ? static_cast<const FakeText*>(focus)->name() : std::string("none");
  }
};

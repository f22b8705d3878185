#pragma once

#include <string>

#include "Drill.h"
#include "Ports.h"

// The settings key of the program, relative to the current user's root.
extern const std::string RegKeyPath;

// The options dialog's controls, as the settings loader sets them.
class OptionControls {
 public:
  virtual ~OptionControls() = default;
  // Checks the radio button of a number kind (1..5) or a speed kind (1..2).
  virtual void CheckNumKind(int32_t kind) = 0;
  virtual void CheckSpeedKind(int32_t kind) = 0;
  virtual void SetTestTimeText(const std::string& text) = 0;  // edtTimeTest
  virtual void SetDelayText(const std::string& text) = 0;     // edtTimeDelay
};

// Stores the first-use defaults and sets the run state to them.
void WriteDefaultSettings(Drill& drill);

// Loads the stored settings into the run state and the options dialog's
// controls, writing the defaults on first use. Throws on a value that does
// not convert and on a write the store refuses; the steps before stay done.
void LoadSettings(Drill& drill, OptionControls& controls);

// Run control's access to the stored settings.
class PracticeSettings : public SettingsPort {
 public:
  PracticeSettings(Drill& drill, OptionControls& controls) : drill_(drill), controls_(controls) {}
  void LoadSettings() override;
  std::string ReadTestTime() override;

 private:
  Drill& drill_;
  OptionControls& controls_;
};

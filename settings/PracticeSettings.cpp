#include "PracticeSettings.h"

#include "Convert.h"
#include "Reglib.h"

const std::string RegKeyPath = "Software\\Orvantel\\Tallowpad";

void WriteDefaultSettings(Drill& drill) {
  // The first run after seeding keeps the banner up for 200 ms although 100
  // is stored; every later load takes the stored 100.
  drill.errorDelay = 200;
  drill.timeLimit = 600;
  drill.numKind = AllNumWithoutDot;
  drill.speedKind = ClickSpeed;

  TReg reg(RegKeyPath, HKEY_CURRENT_USER);
  reg.SetValue("dataOT", "1");
  reg.SetValue("speedOT", "1");
  reg.SetValue("isMaskNotNumKey", "true");
  reg.SetValue("tmTest", "600");
  reg.SetValue("tmDelay", "100");
  // Last, so that a store whose seeding failed part-way is seeded again.
  reg.SetValue("isFirstUse", "false");
}

void LoadSettings(Drill& drill, OptionControls& controls) {
  TReg reg(RegKeyPath, HKEY_CURRENT_USER);
  if (reg.GetValue("isFirstUse", 0).empty()) {
    WriteDefaultSettings(drill);
    return;
  }

  const int32_t numKind = StrToInt(reg.GetValue("dataOT", 0));
  if (numKind >= AllNumWithoutDot && numKind <= PartNumWithDot5) {
    controls.CheckNumKind(numKind);
    drill.numKind = numKind;
  }

  const int32_t speedKind = StrToInt(reg.GetValue("speedOT", 0));
  if (speedKind == ClickSpeed || speedKind == WordSpeed) {
    controls.CheckSpeedKind(speedKind);
    drill.speedKind = speedKind;
  }

  // The boxes show the stored texts as they are, before the conversion that
  // may refuse them.
  controls.SetTestTimeText(reg.GetValue("tmTest", 0));
  drill.timeLimit = static_cast<uint32_t>(StrToInt(reg.GetValue("tmTest", 0)));

  controls.SetDelayText(reg.GetValue("tmDelay", 0));
  drill.errorDelay = static_cast<uint32_t>(StrToInt(reg.GetValue("tmDelay", 0)));
}

void PracticeSettings::LoadSettings() {
  ::LoadSettings(drill_, controls_);
}

std::string PracticeSettings::ReadTestTime() {
  TReg reg(RegKeyPath, HKEY_CURRENT_USER);
  return reg.GetValue("tmTest", 0);
}

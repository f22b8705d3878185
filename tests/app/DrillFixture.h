#pragma once

// The drill's main window with the two dialogs a run opens (the practice
// time and the result), on a fresh settings folder, with a fixed seed and
// the run clock in the test's hands. Made in a test's init() before anything
// is shown; the windows go with the object, before the folder.

#include <utility>

#include "AppTestKit.h"
#include "Forms.h"
#include "Random.h"
#include "mainForm.h"
#include "resultForm.h"
#include "timeForm.h"

class DrillWindows {
 public:
  explicit DrillWindows(ManualClock& runClock) {
    ClearTermination();
    SeedRandom(1);
    frmMain = new TfrmMain();
    frmResult = new TfrmResult();
    frmTime = new TfrmTime();
    runClock.now = 100000;
    frmMain->SetRunClock(runClock);
  }
  ~DrillWindows() {
    delete std::exchange(frmTime, nullptr);
    delete std::exchange(frmResult, nullptr);
    delete std::exchange(frmMain, nullptr);
  }
  DrillWindows(const DrillWindows&) = delete;
  DrillWindows& operator=(const DrillWindows&) = delete;

  bool ok() const { return config_.ok(); }
  QString dataHome() const { return config_.dataHome(); }

 private:
  FreshConfig config_;
};

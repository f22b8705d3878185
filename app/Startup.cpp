#include "Startup.h"

#include <QTime>
#include <QTimer>
#include <utility>

#include "About.h"
#include "Application.h"
#include "DrillEndSignals.h"
#include "EndSignals.h"
#include "Exception.h"
#include "Fonts.h"
#include "Forms.h"
#include "JournalMenu.h"
#include "JournalRecorder.h"
#include "ProgramIcon.h"
#include "QtTranslations.h"
#include "Reglib.h"
#include "TargetedPractice.h"
#include "decisionForm.h"
#include "mainForm.h"
#include "otForm.h"
#include "resultForm.h"
#include "timeForm.h"

TfrmMain* frmMain = nullptr;
TfrmDecision* frmDecision = nullptr;
TfrmOtSet* frmOtSet = nullptr;
TfrmResult* frmResult = nullptr;
TfrmTime* frmTime = nullptr;
TAboutBox* AboutBox = nullptr;

void CreateForms() {
  // Each global is set as soon as its window exists: later windows may look
  // at earlier ones while they are built.
  frmMain = new TfrmMain();
  AttachJournal(*frmMain);
  AddJournalMenu(*frmMain, {}, TargetedSwitchFor(*frmMain));
  if (TargetedPracticeRequested()) SetTargetedPractice(*frmMain, true);
  frmDecision = new TfrmDecision();
  frmOtSet = new TfrmOtSet();
  frmResult = new TfrmResult();
  frmTime = new TfrmTime();
  AboutBox = new TAboutBox();
}

void DestroyForms() {
  delete std::exchange(AboutBox, nullptr);
  delete std::exchange(frmTime, nullptr);
  delete std::exchange(frmResult, nullptr);
  delete std::exchange(frmOtSet, nullptr);
  delete std::exchange(frmDecision, nullptr);
  if (frmMain != nullptr) DetachJournal(*frmMain);
  delete std::exchange(frmMain, nullptr);
}

void UseClockForStoredTimes() {
  SetTimeOfDayFormatter([](int hours, int minutes, int seconds) {
    return ClockText(QTime(hours, minutes, seconds)).toStdString();
  });
}

int RunMessageLoop() {
  ClearTermination();
  QTimer::singleShot(0, frmMain, [] { frmMain->ShowFirstTime(); });
  return QApplication::exec();
}

namespace {

// Qt's X11 platform reads this as it connects to the display.
constexpr const char* kNoSharedImages = "QT_XCB_NO_MITSHM";

}  // namespace

int RunProgram(int& argc, char** argv) {
  // Window contents go to the X server through its socket, not through
  // shared memory. The windows are small and repaint a few words at a time;
  // a shared image must wait for the server to finish reading it (one round
  // trip) before the same place is drawn again, which for the clock meant a
  // second wake-up every second and for typing one per key. The setting is
  // dropped again once connected, so programs started from here (the mail
  // and web links) do not inherit it; one the user set is left alone.
  const bool userSetIt = qEnvironmentVariableIsSet(kNoSharedImages);
  if (!userSetIt) qputenv(kNoSharedImages, "1");
  TApplication app(argc, argv);
  if (!userSetIt) qunsetenv(kNoSharedImages);
  // A logout, a shutdown or Ctrl+C waits for the journal as 退出 does; so
  // does the desktop's session end.
  CatchDrillEndSignals();
  UseClockForStoredTimes();
  try {
    SetUpFonts();
    // The context menus of the input boxes, and the standard buttons of the
    // message boxes, in Chinese as the rest of the program.
    LoadQtTranslations();
    // The taskbar entry's icon, and every window's that sets none of its own.
    QApplication::setWindowIcon(ProgramIcon());
    CreateForms();
    RunMessageLoop();
  } catch (const Exception& error) {
    ShowException(error);
  } catch (...) {
    // Anything not of the program's own exception family is reported
    // without a text.
    ShowException(Exception(""));
  }
  DestroyForms();
  if (const int signal = CaughtEndSignal()) EndAfterWrites(signal);
  return 0;
}

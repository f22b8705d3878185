#include <QApplication>
#include <future>
#include <string>

#include "EndSignals.h"
#include "Journal.h"
#include "JournalApplication.h"
#include "JournalReading.h"
#include "PlatformChoice.h"
#include "ProgramIdentity.h"
#include "WindowEndSignals.h"
#include "journalForm.h"

// The practice journal's window as a program of its own, so that the drill
// never loads the chart library: `tallowpad --journal` and the drill's
// context menu start it.
int main(int argc, char* argv[]) {
  SetApplicationIdentity();
  ChooseDisplayPlatform();
  // Years of runs take a while to read: the journal is read while Qt
  // starts and the window is built, which then shows what was read.
  const std::string path = journal::JournalPath();
  std::future<JournalReading> reading =
      std::async(std::launch::async, [path] { return ReadJournal(path); });
  QApplication app(argc, argv);
  SetUpJournalApplication();
  TfrmJournal window(path, std::move(reading));
  // A logout, a shutdown or Ctrl+C waits for what the user changed here.
  CatchWindowEndSignals(window);
  window.show();
  const int status = QApplication::exec();
  if (const int signal = CaughtEndSignal()) EndWindowBySignal(window, signal);
  return status;
}

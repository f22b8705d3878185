#include <QApplication>

#include "CommandLine.h"
#include "Journal.h"
#include "JournalApplication.h"
#include "journalForm.h"

// The practice journal's window as a program of its own, so that the drill
// never loads the chart library: `tallowpad --journal` and the drill's
// context menu start it.
int main(int argc, char* argv[]) {
  SetApplicationIdentity();
  QApplication app(argc, argv);
  SetUpJournalApplication();
  TfrmJournal window(journal::JournalPath());
  window.show();
  return QApplication::exec();
}

#include <QApplication>

#include "CommandLine.h"
#include "Fonts.h"
#include "Journal.h"
#include "ProgramIcon.h"
#include "journalForm.h"

// The practice journal's window as a program of its own, so that the drill
// never loads the chart library: `tallowpad --journal` and the drill's
// context menu start it.
int main(int argc, char* argv[]) {
  SetApplicationIdentity();
  QApplication app(argc, argv);
  SetUpFonts();
  QApplication::setWindowIcon(ProgramIcon());
  TfrmJournal window(journal::JournalPath());
  window.show();
  return QApplication::exec();
}

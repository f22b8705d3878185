#include "WindowEndSignals.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

#include "EndSignals.h"
#include "JournalWriter.h"
#include "journalForm.h"

namespace {

// The window's writes as they stood when the signal came.
journal::JournalWriter::Tally writesAtSignal;

}  // namespace

void CatchWindowEndSignals(TfrmJournal& window) {
  CatchEndSignals("tallowpad-journal", [&window] {
    writesAtSignal = window.Writes();
    // Every loop, a message box's among them, ends at once.
    QCoreApplication::exit(0);
  });
}

void EndWindowBySignal(TfrmJournal& window, int signal) {
  // Asked to end: the window goes while its writes finish.
  window.hide();
  const bool finished = window.FinishWrites(journal::JournalWriter::kPatience);
  const journal::JournalWriter::Tally now = window.Writes();
  const int waited = writesAtSignal.waiting();
  const int notKept = std::max(0, waited - (now.written - writesAtSignal.written));
  const char* name = SignalName(signal);
  const char* why = now.lost > writesAtSignal.lost ? " (why is said above)" : "";
  const char* busy = finished ? "" : "; the journal was still busy when the wait for it ended";
  if (waited <= 0) {
    std::fprintf(stderr, "tallowpad-journal: ended by %s; no change was waiting for the journal\n",
                 name);
  } else if (notKept == 0) {
    std::fprintf(stderr,
                 "tallowpad-journal: ended by %s once the journal was written; what was changed "
                 "in the window is kept\n",
                 name);
  } else if (waited == 1) {
    std::fprintf(stderr,
                 "tallowpad-journal: ended by %s; the change that waited for the journal is not "
                 "kept%s%s\n",
                 name, why, busy);
  } else {
    std::fprintf(stderr,
                 "tallowpad-journal: ended by %s; %d of the %d changes that waited for the "
                 "journal are not kept%s%s\n",
                 name, notKept, waited, why, busy);
  }
  EndWithSignal(signal);
}

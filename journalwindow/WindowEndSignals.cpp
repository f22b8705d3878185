#include "WindowEndSignals.h"

#include <QCoreApplication>

#include "EndSignals.h"
#include "JournalWriter.h"
#include "journalForm.h"

void CatchWindowEndSignals(TfrmJournal& window) {
  WaitAtEndFor({"change",
                "changes",
                "kept",
                [&window] {
                  const journal::JournalWriter::Tally writes = window.Writes();
                  return WriteTally{writes.handedOver, writes.written, writes.lost, 0};
                },
                [&window](std::chrono::milliseconds most) { return window.FinishWrites(most); },
                {}});
  CatchEndSignals("tallowpad-journal", journal::JournalWriter::kPatience, [] {
    // Every loop, a message box's among them, ends at once.
    QCoreApplication::exit(0);
  });
}

void EndWindowBySignal(TfrmJournal& window, int signal) {
  window.hide();
  EndAfterWrites(signal);
}

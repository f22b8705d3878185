#include "DrillEndSignals.h"

#include "Application.h"
#include "EndSignals.h"
#include "JournalRecorder.h"
#include "JournalWriter.h"

void CatchDrillEndSignals() {
  WaitAtEndFor({"run",
                "runs",
                "recorded",
                [] {
                  const JournalRuns runs = JournalRunsSoFar();
                  return WriteTally{runs.handedOver, runs.recorded, runs.lost, runs.switchedOff};
                },
                WaitForRunsWritten,
                {}});
  CatchEndSignals("tallowpad", journal::JournalWriter::kPatience, Terminate);
}

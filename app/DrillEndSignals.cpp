#include "DrillEndSignals.h"

#include <cstdio>

#include "Application.h"
#include "EndSignals.h"
#include "JournalRecorder.h"

namespace {

// The journal's runs as they stood when the signal came.
JournalRuns runsAtSignal;

}  // namespace

void CatchDrillEndSignals() {
  CatchEndSignals("tallowpad", [] {
    runsAtSignal = JournalRunsSoFar();
    Terminate();
  });
}

void EndBySignal(int signal) {
  const JournalRuns now = JournalRunsSoFar();
  const int waiting = runsAtSignal.waiting();
  const int lost = now.lost - runsAtSignal.lost;
  const int switchedOff = now.switchedOff - runsAtSignal.switchedOff;
  const char* name = SignalName(signal);
  if (waiting <= 0) {
    std::fprintf(stderr, "tallowpad: ended by %s; no run was waiting for the journal\n", name);
  } else if (lost > 0 && waiting == 1) {
    std::fprintf(stderr,
                 "tallowpad: ended by %s; the run that waited for the journal is not recorded "
                 "(why is said above)\n",
                 name);
  } else if (lost > 0) {
    std::fprintf(stderr,
                 "tallowpad: ended by %s; %d of the %d runs that waited for the journal are not "
                 "recorded (why is said above)\n",
                 name, lost, waiting);
  } else if (switchedOff > 0) {
    std::fprintf(stderr,
                 "tallowpad: ended by %s once the journal was read; it is switched off, so the "
                 "last run is not recorded\n",
                 name);
  } else {
    std::fprintf(stderr,
                 "tallowpad: ended by %s once the journal was written; the last run is "
                 "recorded\n",
                 name);
  }
  EndWithSignal(signal);
}

#pragma once

// What every sample run of the journal's tests shares: a test run of 60 s,
// numbers and speed of kind 1, six keys of the drill's, one entry wrong, at
// 6 a minute and 66 %. Its keys and entries, and their counts, are the
// caller's.

#include <cstdint>

#include "RunRecord.h"

inline journal::RunRecord SampleRunFrame(int64_t startedMs) {
  journal::RunRecord run;
  run.startedUtcMs = startedMs;
  // A run started at the latest time a file can hold ends there too.
  run.endedUtcMs = startedMs > INT64_MAX - 60000 ? INT64_MAX : startedMs + 60000;
  run.mode = journal::kTestRun;
  run.numKind = 1;
  run.speedKind = 1;
  run.lengthSeconds = 60;
  run.elapsedMs = 60004;
  run.drillCount = 6;
  run.errors = 1;
  run.speed = 6;
  run.accuracy = 66;
  return run;
}

#pragma once

// Runs as the drill records them, for the journal window's tests.

#include <utility>
#include <vector>

#include "Journal.h"

// A run of a minute: `keystrokes` digits typed, a third as many entries.
inline journal::RunRecord Run(int64_t startedMs, int32_t mode, int32_t speedKind, int32_t speed,
                              int32_t accuracy, int64_t keystrokes,
                              std::vector<journal::EntryRecord> entries = {}) {
  journal::RunRecord run;
  run.startedUtcMs = startedMs;
  run.endedUtcMs = startedMs + 60000;
  run.mode = mode;
  run.numKind = 1;
  run.speedKind = speedKind;
  run.lengthSeconds = 60;
  run.elapsedMs = 60000;
  run.keystrokes = keystrokes;
  // As many digits typed: the journal's keys.
  for (int64_t k = 0; k < keystrokes; ++k) {
    run.keys.push_back({static_cast<uint32_t>(k * 10), 1, '1', true});
  }
  run.entries = keystrokes / 3;
  run.speed = speed;
  run.accuracy = accuracy;
  run.entryList = std::move(entries);
  return run;
}

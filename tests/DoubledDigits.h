#pragma once

// Journal runs whose key times are known by hand: entries of one digit typed
// twice, all right, the second key a given time after the first.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "RunRecord.h"

// A one-minute practice run of numbers kind 1 started at `startedMs`: for
// each (digit, ms) `entries` entries of that digit twice, the second key ms
// after the first, 100 ms on to its Enter, entries 2 s apart, all in box 1.
inline journal::RunRecord DoubledDigitsRun(int64_t startedMs,
                                           const std::vector<std::pair<char, uint32_t>>& digits,
                                           int entries) {
  journal::RunRecord run;
  run.startedUtcMs = startedMs;
  run.endedUtcMs = startedMs + 60000;
  run.mode = journal::kExerciseRun;
  run.numKind = 1;
  run.speedKind = 1;
  run.lengthSeconds = 60;
  run.elapsedMs = 60000;
  run.speed = 100;
  run.accuracy = 100;
  uint32_t ms = 0;
  for (const auto& [digit, gap] : digits) {
    for (int entry = 0; entry < entries; ++entry) {
      const std::string target(2, digit);
      run.keys.push_back({ms, 1, static_cast<uint16_t>(digit), true});
      run.keys.push_back({ms + gap, 1, static_cast<uint16_t>(digit), true});
      run.keys.push_back({ms + gap + 100, 1, 13, true});
      run.entryList.push_back({1, target, target, true, ms, ms + gap + 100});
      ms += 2000;
    }
  }
  run.keystrokes = static_cast<int64_t>(run.keys.size());
  run.entries = static_cast<int64_t>(run.entryList.size());
  return run;
}

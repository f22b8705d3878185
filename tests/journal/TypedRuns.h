#pragma once

// Runs made of entries as typed, with the time between each key and the next,
// for journals whose key times are worked out by hand. No test framework of
// its own: the journal's tests and the journal window's both build runs so.

#include <cstdint>
#include <string>
#include <vector>

#include "RunRecord.h"
#include "SampleRun.h"

// One entry as typed: its keys are the typed text's characters, the first
// one with no time before it, each next one `gaps[i]` ms after the one before.
struct Typed {
  std::string target;
  std::string typed;
  std::vector<uint32_t> gaps;
};

inline std::vector<Typed> Times(int n, const Typed& entry) {
  return std::vector<Typed>(n, entry);
}

// A test run of 60 s of the entries in turn, box 1 to 5 and round again; 1 s
// between an Enter and the next entry's first key, 100 ms from the last key
// to Enter. Its speed and accuracy are the sample run's (6 a minute, 66 %),
// whatever was typed.
inline journal::RunRecord RunOf(int64_t startedMs, const std::vector<std::vector<Typed>>& groups) {
  journal::RunRecord run = SampleRunFrame(startedMs);
  uint32_t ms = 0;
  uint32_t position = 0;
  for (const auto& group : groups) {
    for (const Typed& e : group) {
      position = position % 5 + 1;
      ms += 1000;
      const uint32_t first = ms;
      for (size_t i = 0; i < e.typed.size(); ++i) {
        if (i > 0) ms += e.gaps.at(i - 1);
        run.keys.push_back({ms, position, static_cast<uint16_t>(e.typed[i]), true});
      }
      ms += 100;
      run.keys.push_back({ms, position, 13, true});
      run.entryList.push_back({position, e.target, e.typed, e.target == e.typed, first, ms});
    }
  }
  run.keystrokes = static_cast<int64_t>(run.keys.size());
  run.entries = static_cast<int64_t>(run.entryList.size());
  return run;
}

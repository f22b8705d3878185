#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "RunRecord.h"

// How typed text differs from its target, and the per-key summaries of a run
// built from that.

namespace journal {

// One step of turning the target into the typed text. Characters are UTF-8
// sequences (a decimal separator may be more than one byte).
struct AlignStep {
  enum Kind { Match, Substitute, Drop, Extra, Swap };
  Kind kind;
  std::string target;  // Swap: the two target characters; Extra: empty
  std::string typed;   // Swap: the two typed characters; Drop: empty
  bool operator==(const AlignStep&) const = default;
};

// The alignment with the fewest edits, where substituting, dropping or
// adding a character and swapping two neighbours each count one. Among equal
// alignments, from the end backwards: a match or substitution first, then a
// swap, a dropped character, an extra one.
std::vector<AlignStep> Align(const std::string& target, const std::string& typed);

// The summary key of a target character: the digit itself, "." for any
// other (the point, whatever the user's separator is).
std::string SummaryKey(const std::string& targetChar);

// Per target key: how often it was expected, how often missed, and what was
// typed in its place ("" when nothing was).
struct KeyTally {
  int64_t expected = 0;
  int64_t missed = 0;
  std::map<std::string, int64_t> instead;
  bool operator==(const KeyTally&) const = default;
};
using KeyTallies = std::map<std::string, KeyTally>;

void TallyEntry(const std::string& target, const std::string& typed, KeyTallies& tallies);
KeyTallies TallyRun(const std::vector<EntryRecord>& entries);

// A digit followed by a digit in the same box, with nothing between.
struct Transition {
  char from;
  char to;
  int64_t count = 0;
  uint32_t medianMs = 0;
  bool operator==(const Transition&) const = default;
};
// The times of each transition, by its two digits; pooled over as many runs
// as are added to it.
struct TransitionTimes {
  std::array<std::vector<uint32_t>, 100> ms;  // at from × 10 + to, in digits
};
void AddTransitions(const std::vector<KeyRecord>& keys, TransitionTimes& times);
// Each transition with its count and the median of all its times (of the
// middle two, the mean, truncated): the one definition for a run and for
// many. Reorders the times.
std::vector<Transition> Summarize(TransitionTimes& times);
std::vector<Transition> Transitions(const std::vector<KeyRecord>& keys);

// One pair's times as the journal keeps them beside its summary: 32-bit
// little-endian milliseconds, one after another.
std::string PackTimes(const std::vector<uint32_t>& ms);
// Adds the times packed in `bytes` to `ms`; a trailing part of a time is
// ignored.
void UnpackTimes(const void* bytes, size_t size, std::vector<uint32_t>& ms);

}  // namespace journal

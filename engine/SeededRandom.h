#pragma once

#include <cstdint>

// A small generator with a fixed, library-independent output (splitmix64), so
// one seed gives the same numbers on every build. Each mode that draws its
// own numbers holds one of these: none of them reads or moves the
// program-wide state of Random.h, so the ordinary drill's sequence stays
// exactly where it was.
class SeededRandom {
 public:
  explicit SeededRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  // Uniform in [0, 1), from the top 53 bits of one Next().
  double Unit();
  // Uniform in [0, n) for n > 0, without the bias of a plain remainder.
  uint64_t Below(uint64_t n);

 private:
  uint64_t state_;
};

// A seed of its own at each call, for a generator that should not repeat
// itself from one program start to the next.
uint64_t FreshSeed();

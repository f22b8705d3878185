#pragma once

#include <cstdint>

// The program-wide pseudo-random state: 64 bits held as a low word L and a
// high word H. Both generators below share L, so the order of draws matters.
struct RandomState {
  uint32_t low = 0;
  uint32_t high = 0;
};

// The one state of the program (GUI thread only).
RandomState& GlobalRandomState();

// L <- seed, H <- 0, then one Random15 draw whose result is dropped.
void SeedRandom(uint32_t seed);
// 0 .. 32767 from a 32-bit linear congruential step on L.
int32_t Random15();
// 0 .. 2147483647 from a 64-bit linear congruential step on H:L.
int32_t Random31();

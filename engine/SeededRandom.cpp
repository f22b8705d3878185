#include "SeededRandom.h"

uint64_t SeededRandom::Next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

double SeededRandom::Unit() {
  return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

uint64_t SeededRandom::Below(uint64_t n) {
  // Values under 2^64 mod n would fall on the low remainders once more than
  // on the others; they are drawn again.
  const uint64_t skip = -n % n;
  uint64_t r = Next();
  while (r < skip) r = Next();
  return r % n;
}

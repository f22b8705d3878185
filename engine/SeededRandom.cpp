#include "SeededRandom.h"

#include <chrono>
#include <random>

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

uint64_t FreshSeed() {
  // The device alone may be a fixed sequence on some systems; the clock makes
  // two processes that start at once differ all the same.
  std::random_device device;
  const uint64_t drawn = (static_cast<uint64_t>(device()) << 32) ^ device();
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  return drawn ^ static_cast<uint64_t>(now);
}

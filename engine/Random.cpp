#include "Random.h"

namespace {

constexpr uint32_t kMultiplier15 = 0x015A4E35u;
// 346 * 2^32 + 20021: high word 0x15A, low word 0x4E35.
constexpr uint64_t kMultiplier31 = (uint64_t{0x15A} << 32) | 0x4E35u;

}  // namespace

RandomState& GlobalRandomState() {
  static RandomState state;
  return state;
}

void SeedRandom(uint32_t seed) {
  RandomState& state = GlobalRandomState();
  state.low = seed;
  state.high = 0;
  Random15();
}

int32_t Random15() {
  RandomState& state = GlobalRandomState();
  state.low = state.low * kMultiplier15 + 1u;
  return static_cast<int32_t>((state.low >> 16) & 0x7FFFu);
}

int32_t Random31() {
  RandomState& state = GlobalRandomState();
  uint64_t s = (uint64_t{state.high} << 32) | state.low;
  s = s * kMultiplier31 + 1u;
  state.low = static_cast<uint32_t>(s);
  state.high = static_cast<uint32_t>(s >> 32);
  return static_cast<int32_t>(state.high & 0x7FFFFFFFu);
}

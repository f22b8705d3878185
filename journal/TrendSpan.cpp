#include "TrendSpan.h"

#include <algorithm>
#include <limits>

namespace journal {

namespace {

constexpr int64_t kHourMs = 3600000;
constexpr int64_t kDayMs = 24 * kHourMs;

}  // namespace

uint64_t Distance(int64_t fromMs, int64_t toMs) {
  // Unsigned arithmetic is modulo 2^64, and the true distance fits in it.
  return static_cast<uint64_t>(toMs) - static_cast<uint64_t>(fromMs);
}

int64_t SaturatedAdd(int64_t at, int64_t ms) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(at, ms, &sum)) return sum;
  return ms > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

TimeSpan TrendSpan(const std::vector<TrendPoint>& points, int64_t nowMs) {
  int64_t first = SaturatedAdd(nowMs, -kDayMs), last = nowMs;
  if (!points.empty()) {
    const auto [earliest, latest] = std::minmax_element(
        points.begin(), points.end(),
        [](const TrendPoint& a, const TrendPoint& b) { return a.startedUtcMs < b.startedUtcMs; });
    first = earliest->startedUtcMs;
    last = latest->startedUtcMs;
  }
  if (last == first) {
    // An hour from it, or up to it where the range ends within the hour.
    last = SaturatedAdd(first, kHourMs);
    first = last - kHourMs;
  }
  // At most a fiftieth of 2^64: within every int64_t.
  const auto margin = static_cast<int64_t>(Distance(first, last) / 50);
  return {SaturatedAdd(first, -margin), SaturatedAdd(last, margin)};
}

}  // namespace journal

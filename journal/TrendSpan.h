#pragma once

#include <cstdint>
#include <vector>

#include "Analysis.h"

// The span of time a trend is drawn across. A journal may hold any start
// time (a clock set wrong, a file edited by hand), so the arithmetic here
// saturates at the ends of the 64-bit range instead of wrapping.

namespace journal {

struct TimeSpan {
  int64_t fromMs = 0;
  int64_t toMs = 0;
  bool operator==(const TimeSpan&) const = default;
};

// From the earliest point's start to the latest's (an hour from it when
// they are one), with a fiftieth of that beyond each end; the day up to
// `nowMs` when there are no points. Always fromMs < toMs, and every point's
// start lies within.
TimeSpan TrendSpan(const std::vector<TrendPoint>& points, int64_t nowMs);

// to - from for from <= to, which may exceed every int64_t.
uint64_t Distance(int64_t fromMs, int64_t toMs);
// at + ms, or the end of the range it would pass.
int64_t SaturatedAdd(int64_t at, int64_t ms);

}  // namespace journal

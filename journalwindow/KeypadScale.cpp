#include "KeypadScale.h"

#include <algorithm>

const QColor& StepColour(int step) {
  static const QColor kColours[journal::kRatingSteps] = {
      QColor(0x3a, 0x9d, 0x5d), QColor(0xa6, 0xd0, 0x6f), QColor(0xf4, 0xd0, 0x3f),
      QColor(0xf0, 0x8a, 0x3c), QColor(0xc8, 0x32, 0x32)};
  return kColours[std::clamp(step, 0, journal::kRatingSteps - 1)];
}

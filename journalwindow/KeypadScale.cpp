#include "KeypadScale.h"

#include <cstddef>

namespace {

// Upper bounds of the steps, from rarely missed to often missed.
constexpr double kStepBounds[] = {0.01, 0.03, 0.06, 0.10};
// Upper bounds of the speed steps, as a key's median time over the goal's
// time per key, from at the goal to far slower.
constexpr double kSpeedBounds[] = {1.0, 1.25, 1.5, 2.0};

constexpr const char* kRateWords[kScaleSteps] = {"很少出错", "偶尔出错", "时常出错", "经常出错",
                                                 "极易出错"};
constexpr const char* kSpeedWords[kScaleSteps] = {"达到目标", "稍慢", "较慢", "很慢", "极慢"};

template <size_t N>
int Step(double value, const double (&bounds)[N], bool upperIncluded) {
  int step = 0;
  for (double bound : bounds) {
    if (upperIncluded ? value <= bound : value < bound) return step;
    ++step;
  }
  return step;
}

}  // namespace

const QColor& StepColour(int step) {
  static const QColor kColours[] = {QColor(0x3a, 0x9d, 0x5d), QColor(0xa6, 0xd0, 0x6f),
                                    QColor(0xf4, 0xd0, 0x3f), QColor(0xf0, 0x8a, 0x3c),
                                    QColor(0xc8, 0x32, 0x32)};
  return kColours[step];
}

QString RateStepWords(int step) {
  return QString::fromUtf8(kRateWords[step]);
}
QString SpeedStepWords(int step) {
  return QString::fromUtf8(kSpeedWords[step]);
}

int RateStep(double errorRate) {
  return Step(errorRate, kStepBounds, false);
}
QColor RateColour(double errorRate) {
  return StepColour(RateStep(errorRate));
}
QString RateWords(double errorRate) {
  return RateStepWords(RateStep(errorRate));
}

int SpeedStep(double medianMs, double goalMs) {
  return Step(goalMs > 0 ? medianMs / goalMs : 0, kSpeedBounds, true);
}
QColor SpeedColour(double medianMs, double goalMs) {
  return StepColour(SpeedStep(medianMs, goalMs));
}
QString SpeedWords(double medianMs, double goalMs) {
  return SpeedStepWords(SpeedStep(medianMs, goalMs));
}

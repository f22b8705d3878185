#include "KeyRating.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Words.h"

namespace journal {

namespace {

// The edges of the steps after the first, as multiples of the goal's
// figure: the speed view's since it was drawn, now the error view's too.
constexpr double kEdges[] = {1.0, 1.25, 1.5, 2.0};

constexpr const char* kSpeedWords[kRatingSteps] = {"达到目标", "稍慢", "较慢", "很慢", "极慢"};
constexpr const char* kErrorWords[kRatingSteps] = {"达到目标", "出错稍多", "出错较多", "出错很多",
                                                   "出错极多"};

// Multiplied rather than divided, so that a goal of no misses at all (or of
// no time limit) has edges too.
int Step(double figure, double goalFigure) {
  int step = 0;
  for (double edge : kEdges) {
    if (figure <= edge * goalFigure) return step;
    ++step;
  }
  return step;
}

std::string Samples(const std::string& label, const std::string& counted) {
  return label + "：样本不足，" + counted + "（满 " + std::to_string(kMinKeySamples) +
         " 次才评定）";
}

std::string MostTypedInstead(const KeyRate& rate) {
  if (rate.mostTypedInstead.empty()) return {};
  return "，最常误打为 " + rate.mostTypedInstead + "（" +
         std::to_string(rate.mostTypedInsteadCount) + " 次）";
}

}  // namespace

int SpeedStep(double medianMs, const SkillGoal& goal) {
  return Step(medianMs, goal.MsPerKey());
}

int ErrorStep(double errorRate, const SkillGoal& goal) {
  return Step(errorRate, GoalErrorRate(goal));
}

std::string SpeedStepWords(int step) {
  return kSpeedWords[std::clamp(step, 0, kRatingSteps - 1)];
}

std::string ErrorStepWords(int step) {
  return kErrorWords[std::clamp(step, 0, kRatingSteps - 1)];
}

double GoalErrorRate(const SkillGoal& goal) {
  return (100.0 - goal.accuracy) / 100.0;
}

HalfRating RateSpeed(size_t timed, double medianMs, const SkillGoal& goal) {
  if (timed < kMinKeySamples) return {};
  const double ratio =
      medianMs > 0 ? goal.MsPerKey() / medianMs : std::numeric_limits<double>::infinity();
  return {true, SpeedStep(medianMs, goal), ratio};
}

HalfRating RateAccuracy(int64_t expected, double errorRate, const SkillGoal& goal) {
  if (expected < static_cast<int64_t>(kMinKeySamples)) return {};
  const double ratio =
      errorRate > 0 ? GoalErrorRate(goal) / errorRate : std::numeric_limits<double>::infinity();
  return {true, ErrorStep(errorRate, goal), ratio};
}

bool KeyRating::Short() const {
  return (speed.rated && speed.step > 0) || (accuracy.rated && accuracy.step > 0);
}

double KeyRating::Score() const {
  double score = std::numeric_limits<double>::infinity();
  if (speed.rated) score = std::min(score, speed.ratio);
  if (accuracy.rated) score = std::min(score, accuracy.ratio);
  return score;
}

KeyRating RateKey(const KeySkill& key, const SkillGoal& goal) {
  return {RateSpeed(key.samples, key.medianMs, goal),
          RateAccuracy(key.expected, key.errorRate, goal)};
}

std::string SpeedText(const KeySkill& key, const SkillGoal& goal) {
  if (key.samples == 0) return key.key + "：还没有计时";
  const std::string timed = "计时 " + std::to_string(key.samples) + " 次";
  const HalfRating speed = RateSpeed(key.samples, key.medianMs, goal);
  if (!speed.rated) return Samples(key.key, timed);
  return key.key + "：中位 " + Whole(key.medianMs) + " 毫秒（" + SpeedStepWords(speed.step) +
         "，目标 " + Whole(goal.MsPerKey()) + " 毫秒，" + timed + "）";
}

std::string ErrorText(const KeyRate& rate, const SkillGoal& goal) {
  if (rate.expected <= 0) return rate.key + "：还没有练过";
  const std::string misses =
      std::to_string(rate.expected) + " 次中错 " + std::to_string(rate.missed) + " 次";
  const HalfRating accuracy = RateAccuracy(rate.expected, rate.errorRate, goal);
  if (!accuracy.rated) return Samples(rate.key, misses);
  return rate.key + "：错误率 " + Fixed(rate.errorRate * 100, 1) + "%（" +
         ErrorStepWords(accuracy.step) + "，目标 " + std::to_string(100 - goal.accuracy) + "%，" +
         misses + "）" + MostTypedInstead(rate);
}

std::string MissesText(const KeyRate& rate) {
  return rate.key + "：应按 " + std::to_string(rate.expected) + " 次，错 " +
         std::to_string(rate.missed) + " 次" + MostTypedInstead(rate);
}

}  // namespace journal

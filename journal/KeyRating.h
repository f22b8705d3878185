#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Analysis.h"
#include "Skill.h"

// How far a key is from the goal, in each half of it, and how that is said.
// Its speed is rated once it was timed kMinKeySamples times (an entry's
// first key never is: nothing of the entry comes before it), its accuracy
// once it was expected as often, each half on its own; the summary, the
// keypad map and its legend all read a key by this, so that they say the
// same of it.

namespace journal {

// Five steps from the goal outward: the goal's own figure (its time per
// key, its share of misses) is the first step's edge and belongs to it; the
// next edges are 1.25, 1.5 and 2 times that figure.
inline constexpr int kRatingSteps = 5;
int SpeedStep(double medianMs, const SkillGoal& goal);
int ErrorStep(double errorRate, const SkillGoal& goal);
// A step's words; the first is 达到目标 in either half.
std::string SpeedStepWords(int step);
std::string ErrorStepWords(int step);

// The share of misses the goal allows: 0.02 at 98 %.
double GoalErrorRate(const SkillGoal& goal);

struct HalfRating {
  bool rated = false;
  int step = 0;
  // The goal's figure over the key's: 1 at the goal, more when better;
  // infinite for a key never missed (or timed at no time at all).
  double ratio = 0;
};
HalfRating RateSpeed(size_t timed, double medianMs, const SkillGoal& goal);
HalfRating RateAccuracy(int64_t expected, double errorRate, const SkillGoal& goal);

struct KeyRating {
  HalfRating speed;
  HalfRating accuracy;
  bool Rated() const { return speed.rated || accuracy.rated; }
  // Whether a half that is rated falls short of the goal.
  bool Short() const;
  // The lower ratio of the halves rated: lower for a key further away.
  double Score() const;
};
// Both halves of `key`, from its timed samples and its error share over
// the runs its skill was read from.
KeyRating RateKey(const KeySkill& key, const SkillGoal& goal);

// A key's line on the keypad map, its label first: its speed against the
// goal, or its misses over the runs of `rate`, once rated; else how many
// samples it has.
std::string SpeedText(const KeySkill& key, const SkillGoal& goal);
std::string ErrorText(const KeyRate& rate, const SkillGoal& goal);
// A key's misses in one run's detail: how often it was expected, missed,
// and typed as what.
std::string MissesText(const KeyRate& rate);

}  // namespace journal

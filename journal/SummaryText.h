#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Analysis.h"
#include "GoalForecast.h"
#include "Pace.h"
#include "Skill.h"

// The practice at a glance in a few plain sentences (UTF-8), which the
// journal window reads out before any chart.

namespace journal {

struct SummaryFacts {
  PracticeSummary practice;
  // The keys' skills over the same runs, scored against `goal`; none while
  // they are being read.
  std::optional<Skills> skills;
  GoalForecast forecast;
  SkillGoal goal;
  PracticePace pace;
  int64_t nowUtcMs = 0;
};

// The keys furthest from the goal named at most.
inline constexpr size_t kWeakKeysShown = 3;

// One sentence each: the newest runs against those before, the practice so
// far, the keys furthest from the goal in either half (rated as the keypad
// map rates them), the goal with its forecast and an expected date.
std::vector<std::string> SummaryLines(const SummaryFacts& facts);

// The runs of the filter 考核 (oldest first), each one an exam, at a
// glance as of `nowUtcMs`, in the exam's own words: how many of each
// kind and how lately, the best net speed and the latest exam's figures with
// its rating, the ratings of the newest kSummaryWindow against the norms
// (RatingOf), and that the practice's panels do not count exams.
std::vector<std::string> ExamSummaryLines(const std::vector<RunRow>& exams, int64_t nowUtcMs);

}  // namespace journal

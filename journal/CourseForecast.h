#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Course.h"
#include "Journal.h"
#include "Pace.h"
#include "Skill.h"

// When the keypad course's next group is likely to open: each open key not
// yet at the goal is followed over the recent runs, and the lines of its
// figures are carried on until they meet the goal.

namespace journal {

// One open key's trend over the runs of the forecast, counted by run (the
// newest run is the last).
struct KeyTrend {
  size_t key = 0;
  size_t points = 0;  // runs in which the key was timed
  // A least-squares line through the key's median time in each of those
  // runs: its value at the newest run and its change from run to run.
  double msNow = 0;
  double msPerRun = 0;
  // The same through its error rate (0..1) in each run it was in a target.
  double errorsNow = 0;
  double errorsPerRun = 0;
  double samplesPerRun = 0;  // timed samples, over every run of the forecast
  // More runs until both lines are at the goal and the key has samples
  // enough to be measured; none when that never comes (or too few points).
  std::optional<int64_t> runsToGoal;
};

struct GroupForecast {
  enum class Outcome {
    NoNextGroup,  // every group is open, or the learner chose the keys
    TooFewRuns,   // `key` was timed in fewer runs than a line needs
    NotReached,   // `key`'s lines never reach the goal at this pace
    InRuns,       // the group opens after `runs` more runs, `key` being the last
  };
  Outcome outcome = Outcome::NoNextGroup;
  size_t nextGroup = 0;  // index in CourseGroups()
  int64_t runs = 0;
  std::optional<size_t> key;
  // Each open key not at the goal, in course order.
  std::vector<KeyTrend> keys;
};

struct ForecastOptions {
  size_t recentRuns = 20;  // the newest runs the lines are drawn through
  size_t minPoints = 3;    // runs with the key for a line
};

// Over the journal's newest practice runs of any mode (never an exam); `skills` and `plan` as the
// course reads them now (KeySkills with `skillOptions`, PlanCourse).
GroupForecast ForecastNextGroup(Journal& journal, const Skills& skills, const CoursePlan& plan,
                                const ForecastOptions& options = {},
                                const SkillOptions& skillOptions = {});

// The forecast in words (UTF-8, as the journal window says it), with when
// the group opens at the learner's `pace` as of `nowUtcMs`.
std::string GroupForecastText(const GroupForecast& forecast, const PracticePace& pace,
                              int64_t nowUtcMs);

}  // namespace journal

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
// yet at the course's mark is read as the course reads it after each of the
// recent runs, and the lines through those readings are carried on until
// they meet the mark.

namespace journal {

// One open key's trend over the runs of the forecast, counted by run (the
// newest run is the last).
struct KeyTrend {
  size_t key = 0;
  size_t points = 0;  // runs after which the key had samples
  // A least-squares line through the key's median time as read after each
  // of those runs: its value at the newest run and its change from run to
  // run.
  double msNow = 0;
  double msPerRun = 0;
  // The same through its error rate (0..1).
  double errorsNow = 0;
  double errorsPerRun = 0;
  double samplesPerRun = 0;  // timed samples, over every run of the forecast
  // More runs until both lines are at the mark and the key has samples
  // enough to be measured; none when that never comes (or too few points).
  std::optional<int64_t> runsToGoal;
};

struct GroupForecast {
  enum class Outcome {
    NoNextGroup,  // every group is open
    TooFewRuns,   // `key` had samples after fewer runs than a line needs
    NotReached,   // `key`'s lines never reach the mark at this pace
    InRuns,       // the group opens after `runs` more runs, `key` being the last
  };
  Outcome outcome = Outcome::NoNextGroup;
  size_t nextGroup = 0;  // index in CourseGroups()
  int64_t runs = 0;
  std::optional<size_t> key;
  // Each open key that does not let the next group open, in course order.
  std::vector<KeyTrend> keys;
};

struct ForecastOptions {
  size_t recentRuns = 20;  // the newest runs the lines are drawn through
  size_t minPoints = 3;    // runs after which the key had samples, for a line
};

// The course over the keys `typed` against `goal`, as PlanCourse opens it
// over the skills KeySkills reads with `skillOptions` and no filter (the
// course's reading), and when its next group opens by that rule: a key
// lets it open once its median time is goal time / kOpeningScore or less
// and its error rate goal errors / kOpeningScore or less, and it is
// measured. Each key is read, with the same options, after each of the
// newest runs; the lines through those readings, carried on, give the runs
// until the key is at its mark, or until it is measured at its recent pace
// of samples if that comes later.
GroupForecast ForecastNextGroup(Journal& journal, const SkillGoal& goal,
                                const KeySet& typed = kEveryKey,
                                const ForecastOptions& options = {},
                                const SkillOptions& skillOptions = kCourseSkill);

// The forecast in words (UTF-8, as the journal window says it), with when
// the group opens at the learner's `pace` as of `nowUtcMs`.
std::string GroupForecastText(const GroupForecast& forecast, const PracticePace& pace,
                              int64_t nowUtcMs);

}  // namespace journal

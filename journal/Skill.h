#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Journal.h"

// How fast and how surely each key of the keypad is typed lately, against
// the goal the journal keeps. Read from the most recent runs only, so that
// the answer takes the same time over a year of runs as over a week.

namespace journal {

// The names under which the journal keeps the goal, and its figures when
// they were never set.
inline constexpr const char* kGoalRateSetting = "goal_keystrokes_per_hour";
inline constexpr const char* kGoalAccuracySetting = "goal_accuracy";

struct SkillGoal {
  int64_t keystrokesPerHour = 8000;
  int32_t accuracy = 98;  // percent
  // The time per key the rate allows: 450 ms at 8,000 per hour.
  double MsPerKey() const;
};
// What a goal can be: a key a millisecond at the most, so that the time per
// key stays a time.
inline constexpr int64_t kMaxGoalRate = 3'600'000;
inline constexpr int32_t kMaxGoalAccuracy = 100;
// The journal's goal; a figure it holds that no goal can be (none of 1 to
// the figures above: damaged, or written by something else) is taken as
// never set.
SkillGoal StoredGoal(Journal& journal);

// A key is rated once it has this many samples: over fewer, one slip or one
// slow press decides.
inline constexpr size_t kMinKeySamples = 20;

struct SkillOptions {
  // Fewer timed samples, or fewer expected occurrences, than this and a key
  // is not yet measured.
  size_t minSamples = kMinKeySamples;
  // The newest timed samples of a key that are read, and its steps timed
  // over; older runs add nothing to a key's times once it has this many.
  size_t maxSamples = 200;
  // Of those, the newest that give the key's median; 0 for all of them.
  size_t medianSamples = 0;
  // The key's accuracy is over the newest runs that hold it in a target this
  // many times (the run that reaches it counted whole); 0 for the runs that
  // gave its times.
  int64_t accuracySamples = 0;
  // How far back to read at most, newest run first.
  size_t maxRuns = 50;
  // A run this many runs older than the newest weighs half as much; 0 (or
  // less) weighs every run alike.
  double halfLifeRuns = 10;
};

// How the course reads a key, the reading that opens its groups and aims
// its runs: its time from its newest 50 timed samples and its accuracy from
// its newest 200 occurrences in a target, every run alike, so that a key
// mended shows as mended once it has been typed that often since. Its
// accuracy needs the wider window: over 50 occurrences one slip moves the
// error rate by 2 %, the whole of the default goal's.
inline constexpr SkillOptions kCourseSkill{.minSamples = kMinKeySamples,
                                           .maxSamples = 200,
                                           .medianSamples = 50,
                                           .accuracySamples = 200,
                                           .maxRuns = 50,
                                           .halfLifeRuns = 0};

// The eleven keys by index: the digits by value, the point at 10.
inline constexpr size_t kSkillKeys = 11;

struct KeySkill {
  std::string key;       // "0".."9", "."
  size_t samples = 0;    // timed keystrokes read
  int64_t expected = 0;  // times the key was in a target, over the same runs
  bool measured = false;
  // The time once timed at all, the accuracy once expected at all; the
  // ratios and the score only when measured.
  double medianMs = 0;       // weighted median time from the previous key of the entry
  double accuracy = 0;       // 0..1, weighted
  double errorRate = 0;      // 1 - accuracy, as summed (the goal's share compares to it)
  double speedRatio = 0;     // goal time / median time: 1 at the goal, more when faster
  double accuracyRatio = 0;  // goal error rate / error rate; infinite with no error
  double score = 0;          // the smaller ratio: 1 or more when the key is at the goal
};

// The time of a key after a given key of the same entry, measured as a key
// is (same samples, same weights, same least count).
struct StepSkill {
  size_t samples = 0;
  bool measured = false;
  double medianMs = 0;
};

struct Skills {
  SkillGoal goal;
  std::array<KeySkill, kSkillKeys> keys;
  // steps[from][to], over the same runs as the keys.
  std::array<std::array<StepSkill, kSkillKeys>, kSkillKeys> steps;
  // The measured key with the lowest score (the lower key on a tie); none
  // when no key is measured.
  std::optional<size_t> weakest;
};

// The time of `key` as the skill model counts it: from the keystroke
// `before` it when both are of the eleven keys and in the same box; none
// otherwise. A key after an Enter, a Backspace, a Shift or any other key
// that types no digit or point is an entry's first or a correction's, and
// is not timed from it (a digit-to-digit step is not counted across one
// either).
struct TimedKey {
  size_t key = 0;
  uint32_t ms = 0;
  size_t from = 0;  // the key before
};
std::optional<TimedKey> TimeOf(const KeyRecord& before, const KeyRecord& key);
// The times of one run's keys, in the order typed, as TimeOf gives them. A
// key whose time, box or code in the file is none (text, a fraction, out of
// range: damaged, or written by something else) gets no time, nor gives
// the key after it one.
std::vector<TimedKey> RunKeyTimes(Journal& journal, int64_t run);
// The key index of a per-key summary's key text; none for any other text.
std::optional<size_t> SummaryKeyIndex(const std::string& key);

// A key's time is that from the keystroke before it in the same entry (same
// box, both digits or points); an entry's first key has none. Each run weighs
// 0.5^(age / halfLifeRuns), age 0 being the newest run of `filter`. The
// accuracy is the weighted share of the key's expected occurrences in the
// per-key summaries that were not missed, over the runs that gave its times
// (or its accuracySamples).
Skills KeySkills(Journal& journal, const SkillGoal& goal, const SkillOptions& options = {},
                 const RunFilter& filter = {});

// One run as the skills read it: its keys' times in the order typed, and
// its summary per key (a row with a count below 0, damaged, left out).
struct RunKeys {
  std::vector<TimedKey> times;
  struct Count {
    size_t key = 0;
    int64_t expected = 0;
    int64_t missed = 0;
  };
  std::vector<Count> counts;
};
RunKeys ReadRunKeys(Journal& journal, int64_t run);

// The newest `limit` runs of `filter`, newest first, as KeySkills reads them.
struct RunStart {
  int64_t id = 0;
  int64_t startedUtcMs = 0;
};
std::vector<RunStart> NewestRuns(Journal& journal, const RunFilter& filter, size_t limit);

// KeySkills over runs given newest first: `run(age)` is the run `age` runs
// before the newest, or nullptr past the oldest, asked for in turn from 0 and
// no further than the skills need; what it points to is read before the next
// call. The course's forecast reads the skill after each of its runs so.
Skills SkillsOfRuns(const std::function<const RunKeys*(size_t age)>& run, const SkillGoal& goal,
                    const SkillOptions& options);

// `skills` scored against `goal`: each measured key's ratios and score, the
// weakest key and the goal, from the times and rates already read, which
// stay as they are. KeySkills scores what it reads with this.
Skills Rescored(Skills skills, const SkillGoal& goal);

// How much more often to draw each step: a measured step slower than the
// goal's time per key as many times as it is slower, at most kMaxStepWeight;
// every other step 1.
inline constexpr double kMaxStepWeight = 4;
std::array<std::array<double, kSkillKeys>, kSkillKeys> StepWeights(const Skills& skills);

}  // namespace journal

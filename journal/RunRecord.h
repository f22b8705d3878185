#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ExamScore.h"

// One finished run as the journal keeps it. Times within the run are
// milliseconds from its start; wall times are milliseconds since the Unix
// epoch, UTC.

namespace journal {

struct KeyRecord {
  uint32_t ms = 0;        // from the run's start
  uint32_t position = 0;  // input box 1..5
  // 13 for both Enter keys; the character typed for a key that types one
  // ('0'..'9', '.', ','); for a key that types none (F5, Shift, an arrow)
  // 0xE000 and up or 0xFFFF, never a digit or a sign. Journals recorded
  // before hold other codes for those keys, F1 to F10 as the digits.
  uint16_t key = 0;
  bool keypad = false;  // from the numeric keypad rather than the main rows
};

struct EntryRecord {
  uint32_t position = 0;
  std::string target;
  std::string typed;
  bool right = false;
  uint32_t firstKeyMs = 0;  // the entry's first key, from the run's start
  uint32_t enterMs = 0;     // its Enter, from the run's start
};

// Mode values follow the drill's start choice.
inline constexpr int32_t kExerciseRun = 1;
inline constexpr int32_t kTestRun = 2;
// A practice run whose numbers were aimed at the learner's weak keys.
inline constexpr int32_t kTargetedRun = 3;
// A keypad exam (数字录入考核), typed in the exam's own window: no practice
// run, and none of the practice's figures count it (RunFilter).
inline constexpr int32_t kExamRun = 4;

// The modes' names, UTF-8: the one table the journal's window and its CSV
// name a run's mode from.
struct RunModeName {
  int32_t mode;
  const char* name;
};
inline constexpr RunModeName kRunModeNames[] = {
    {kExerciseRun, "练习"},
    {kTestRun, "测试"},
    {kTargetedRun, "针对练习"},
    {kExamRun, "考核"},
};
// nullptr for a value that names no mode.
constexpr const char* RunModeNameOf(int32_t mode) {
  for (const RunModeName& entry : kRunModeNames) {
    if (entry.mode == mode) return entry.name;
  }
  return nullptr;
}

// A keypad exam's own part of its run: its kind (kExamKinds), how its sheet
// was drawn and how the exam ended, its figures as the exam's score gave them
// (ScoreOf) and who sat it. The figures are kept as given, never worked out
// again from the entries.
struct ExamFigures {
  int32_t kind = 0;
  uint64_t seed = 0;  // 0 for a sheet given in full
  std::string decimalSeparator;
  ExamEnd end = ExamEnd::Running;
  ExamScore score;
  std::string candidate;  // the empty text when none was given
  bool operator==(const ExamFigures&) const = default;
};

struct RunRecord {
  int64_t startedUtcMs = 0;
  int64_t endedUtcMs = 0;
  int32_t mode = 0;
  int32_t numKind = 0;
  int32_t speedKind = 0;
  uint32_t lengthSeconds = 0;
  uint32_t elapsedMs = 0;
  int64_t keystrokes = 0;  // every key-down in an input box, Shift and NumLock too
  // The drill's own count at time-up (its 击键数 under keystroke speed, its
  // 单词数 under word speed); -1 when not known.
  int64_t drillCount = -1;
  int64_t entries = 0;
  int64_t errors = 0;
  int32_t speed = 0;     // as the result dialog shows it
  int32_t accuracy = 0;  // percent, as the result dialog shows it
  // The key a targeted run aimed at ("0".."9", "."); the empty text for
  // every other run.
  std::string focusKey;
  // Ended by a time-up before its own length (IsCutShort); its length is
  // then the whole seconds it ran.
  bool cutShort = false;
  std::vector<EntryRecord> entryList;
  std::vector<KeyRecord> keys;
  // A run of mode kExamRun: the exam's own figures (ExamRunOf makes both).
  std::optional<ExamFigures> exam;
};

// The journal's keys of a run (按键): the digits and points kept in `keys`
// and one Enter for each entry, the one that confirmed it. Modifier keys,
// NumLock, Backspace, an Enter in an empty box and keys typed under an
// error banner (which the recorder does not keep) never count.
bool IsTypedKey(uint16_t key);
int64_t TypedKeys(const std::vector<KeyRecord>& keys, size_t entries);

// Whether a run whose time-up came `elapsedMs` after its start ended before
// its own length. Only another run's start does that: it loads the stored
// test length into the run still going before it asks its own length, and a
// shorter one ends the old run while the practice time dialog is open.
constexpr bool IsCutShort(uint32_t lengthSeconds, uint32_t elapsedMs) {
  return uint64_t{elapsedMs} < uint64_t{lengthSeconds} * 1000;
}

// Keys × 3,600,000 ÷ elapsed ms, truncated; 0 for a run of no time.
int64_t KeysPerHour(int64_t keys, uint32_t elapsedMs);

// Counts summed over runs come from the file: a sum past the largest figure
// stays there instead of wrapping.
inline int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? INT64_MAX : INT64_MIN;
}

}  // namespace journal

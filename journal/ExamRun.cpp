#include "ExamRun.h"

#include <algorithm>
#include <limits>

#include "ExamScore.h"

namespace journal {

RunRecord ExamRunOf(const ExamRecord& record, const std::string& candidate, int64_t endedUtcMs) {
  const ExamScore score = ScoreOf(record);
  RunRecord run;
  run.endedUtcMs = endedUtcMs;
  // A clock at the earliest time a file can hold starts there too.
  if (__builtin_sub_overflow(endedUtcMs, int64_t{record.elapsedMs}, &run.startedUtcMs)) {
    run.startedUtcMs = std::numeric_limits<int64_t>::min();
  }
  run.mode = kExamRun;
  run.lengthSeconds = record.lengthSeconds;
  run.elapsedMs = record.elapsedMs;
  run.keystrokes = score.keystrokes;
  run.entries = score.entries;
  run.errors = score.errors;
  run.speed =
      static_cast<int32_t>(std::min<int64_t>(score.grossKph, std::numeric_limits<int32_t>::max()));
  run.accuracy = score.accuracyPermille / 10;
  run.entryList.reserve(record.entries.size());
  for (const ExamEntry& entry : record.entries) {
    run.entryList.push_back(
        {1, entry.expected, entry.typed, entry.right, entry.firstKeyMs, entry.confirmMs});
  }
  run.keys.reserve(record.keys.size());
  for (const ExamStroke& stroke : record.keys) {
    run.keys.push_back({stroke.ms, 1, static_cast<uint16_t>(ExamKeyChar(stroke.key)), true});
  }
  run.exam =
      ExamFigures{record.kind, record.seed, record.decimalSeparator, record.end, score, candidate};
  return run;
}

}  // namespace journal

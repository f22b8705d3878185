#include "ExamScore.h"

#include <algorithm>

namespace {

int64_t PerHour(int64_t count, uint32_t lengthSeconds) {
  return lengthSeconds == 0 ? 0 : count * 3600 / lengthSeconds;
}

}  // namespace

ExamScore ScoreOf(const ExamRecord& record) {
  ExamScore score;
  score.lengthSeconds = record.lengthSeconds;
  score.keystrokes = static_cast<int64_t>(record.keys.size());
  score.entries = static_cast<int64_t>(record.entries.size());
  const auto count = [&score](bool right, uint32_t keystrokes) {
    ++score.confirmed;
    if (!right) return;
    ++score.right;
    score.rightKeystrokes += keystrokes;
  };
  if (record.kind == ExamAdding) {
    for (const ExamColumn& column : record.columns) count(column.right, column.keystrokes);
  } else {
    for (const ExamEntry& entry : record.entries) count(entry.right, entry.keystrokes);
  }
  score.errors = score.confirmed - score.right;
  score.grossKph = PerHour(score.keystrokes, record.lengthSeconds);
  score.netKph = PerHour(score.rightKeystrokes, record.lengthSeconds);
  if (score.confirmed > 0) {
    score.accuracyPermille = static_cast<int32_t>(score.right * 1000 / score.confirmed);
  }
  if (record.lengthSeconds > 0) {
    score.entriesPerMinuteTenths = static_cast<int32_t>(score.entries * 600 / record.lengthSeconds);
  }
  return score;
}

int64_t PenalizedKph(const ExamScore& score, int64_t keysPerError) {
  return PerHour(std::max<int64_t>(0, score.keystrokes - keysPerError * score.errors),
                 score.lengthSeconds);
}

const ExamRating& RatingOf(const ExamScore& score) {
  for (const ExamRating& rating : kExamRatings) {
    if (score.netKph >= rating.leastNetKph &&
        score.accuracyPermille >= rating.leastAccuracyPermille) {
      return rating;
    }
  }
  return kExamRatings[std::size(kExamRatings) - 1];
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Analysis.h"
#include "Journal.h"
#include "Skill.h"

// The keypad exams as the journal's window speaks of them (UTF-8): by the
// exam's own figures, named from kExamFigures, kinds from kExamKinds and
// rated by RatingOf, never in the practice's words (每小时按键, 练习, the
// goal), which name other figures.

namespace journal {

// The kind's name ("编号"), its number for a kind no table names.
std::string ExamKindName(int32_t kind);
// An exam's accuracy from tenths of a percent: "99.2%".
std::string ExamAccuracyText(int64_t permille);
// The figure of kExamFigures in `column` beside its value, with its unit:
// "净速度 10,080 击键/小时", "正确率 99.2%", "错误数 1".
std::string ExamFigureText(const char* column, int64_t value);

// Why an exam's accuracy reads 无条目, after it: "：…".
std::string ExamWithoutFiguresText();

// The line over the exams' table: their bests (★), or why there are none.
// `exams` is how many are shown.
std::string ExamBestsText(const PersonalBests& bests, size_t exams);

// The words of the exams' trend chart: the net speed and the accuracy of
// each exam, the net speed's moving median over `window` exams, and, as the
// dashed lines, the norms of the best rating (ExamNorm).
struct ExamTrendWords {
  std::string title;
  std::string rateAxis;
  std::string rate;
  std::string rateMedian;
  std::string accuracyMedian;
  std::string rateDots;
  std::string accuracyDots;
  std::string normRate;
  std::string normAccuracy;
};
ExamTrendWords TrendWordsOfExams(size_t window);
// The best rating's norms as a goal the chart draws: its least net speed
// and accuracy (whole percent).
SkillGoal ExamNorm();
// An exam's point in the chart, after its date: its kind, net and gross
// speed, accuracy and rating.
std::string ExamPointText(const RunRow& run);
// The chart in words for a screen reader: how many exams, the latest one's
// net speed and accuracy, their medians over the newest `window`, the norms.
std::string ExamTrendText(const std::vector<RunRow>& exams, size_t window);

}  // namespace journal

#pragma once

#include <cstdint>
#include <string_view>

#include "Exam.h"

// The keypad exam's figures, one definition each, worked from an exam's
// record alone. Per hour and per minute always mean of the exam's length
// (3 or 5 minutes), however soon the last key came: the length is what was
// set, and an exam stopped early is not worth more for it. Integer
// arithmetic throughout, truncated; for the lengths of kExamLengths the
// hourly figures are exact (keystrokes × 20 or × 12).
//
// - keystrokes: the digits, points, minus, plus and Enter keys typed, and
//   Backspace; modifier keys never (they never reach the exam).
// - gross KPH: all keystrokes × 3,600 ÷ the length in seconds.
// - net KPH: the keystrokes of the entries that came out right (in 加总, of
//   the columns), corrections and the confirming key included, per hour of
//   the length. Entries here are judged as Exam.h says.
// - accuracy: right entries (加总: columns) ÷ all confirmed, in tenths of a
//   percent; 0 when nothing was confirmed.
// - errors: the confirmed entries (加总: columns) that are wrong.
// - entries per minute: the confirmed entries (加总: the amounts added) per
//   minute of the length, in tenths.
//
// Where tests differ: many count net speed as here, from the keystrokes of
// right entries; others take a fixed number of keystrokes off the gross for
// each error. That figure comes from the same record and is PenalizedKph.

struct ExamScore {
  uint32_t lengthSeconds = 0;
  int64_t keystrokes = 0;
  int64_t rightKeystrokes = 0;  // of the right entries (columns)
  int64_t confirmed = 0;        // entries, or columns in 加总
  int64_t right = 0;
  int64_t errors = 0;
  int64_t entries = 0;  // entries, or amounts added in 加总
  int64_t grossKph = 0;
  int64_t netKph = 0;
  int32_t accuracyPermille = 0;
  int32_t entriesPerMinuteTenths = 0;
  bool operator==(const ExamScore&) const = default;
};

ExamScore ScoreOf(const ExamRecord& record);

// (keystrokes − keysPerError × errors) per hour of the length, never below 0.
int64_t PenalizedKph(const ExamScore& score, int64_t keysPerError);

// The figures' names and definitions, UTF-8: the one table the exam window
// writes under its result, the report prints, the CSV's header names and the
// journal's window names an exam's figure from. `label` is the name without
// its unit, where a figure stands beside its value ("净速度 576 击键/小时");
// `unit` the empty text for a plain count.
struct ExamFigure {
  const char* column;  // the CSV's column
  const char* name;
  const char* definition;
  const char* label;
  const char* unit;
};
inline constexpr ExamFigure kExamFigures[] = {
    {"keystrokes", "击键数", "按下的数字键、小数点、负号、加号、回车和退格，修饰键不计", "击键数",
     ""},
    {"gross_kph", "总速度（击键/小时）", "全部击键数按考核时长折算为每小时", "总速度", "击键/小时"},
    {"net_kph", "净速度（击键/小时）",
     "录对的条目（加总为录对的列）的击键数，连同其中的改正和确认键，按考核时长折算为每小时",
     "净速度", "击键/小时"},
    {"accuracy_permille", "正确率", "录对的条目（加总为列）占已确认条目（列）的比例", "正确率",
     "%"},
    {"errors", "错误数", "已确认而录错的条目（加总为列）", "错误数", ""},
    {"entries_per_minute", "每分钟条目数", "已确认的条目（加总为加入的金额）按考核时长折算为每分钟",
     "每分钟条目数", ""},
};

// The row of kExamFigures with the CSV column `column`; nullptr for none.
constexpr const ExamFigure* ExamFigureOf(std::string_view column) {
  for (const ExamFigure& figure : kExamFigures) {
    if (column == figure.column) return &figure;
  }
  return nullptr;
}

// A rating against the usual norms for keypad work: about 8,000 keystrokes
// an hour is the common average, 10,000 at about 98 % accuracy a good score.
// Net speed is rated, since gross speed can be raised by typing wrong.
struct ExamRating {
  const char* name;
  int64_t leastNetKph;
  int32_t leastAccuracyPermille;
  const char* meaning;
};
inline constexpr ExamRating kExamRatings[] = {
    {"良好", 10000, 980, "净速度不低于10000击键/小时，正确率不低于98%"},
    {"平均", 8000, 0, "净速度不低于8000击键/小时"},
    {"低于平均", 0, 0, "净速度低于8000击键/小时"},
};

// The first rating of kExamRatings that the score reaches.
const ExamRating& RatingOf(const ExamScore& score);

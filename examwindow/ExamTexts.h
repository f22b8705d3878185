#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "Exam.h"
#include "ExamScore.h"

// The exam in words: its kind and length, each figure's value, the rating,
// the wrong entries. The result page and the report both write from here,
// so that the window and the paper say the same.

QString ExamKindName(int32_t kind);
QString ExamKindDescription(int32_t kind);
QString ExamLengthText(uint32_t seconds);  // "5 分钟"
QString ExamEndText(ExamEnd end);

// What is judged right or wrong ("条", or "列" in 加总), and what the
// entries per minute count ("条", or "笔", the amounts added).
QString JudgedUnit(int32_t kind);
QString EntryUnit(int32_t kind);

// The row of kExamFigures with the CSV column `column`.
const ExamFigure& FigureNamed(const char* column);

// The value of a figure of kExamFigures, with its unit where the name has
// none: "9240", "96.4%", "2 条", "13.6 条".
QString FigureValue(const ExamRecord& record, const ExamScore& score, const ExamFigure& figure);

// The net speed as tests that take keystrokes off for errors count it, at
// this many keystrokes for each error.
inline constexpr int64_t kKeysTakenPerError = 10;
QString PenaltyText(const ExamScore& score);

// "平均（净速度不低于8000击键/小时）".
QString RatingText(const ExamScore& score);
// One sentence of the result, as the page shows it and a screen reader
// reads it: the rating and every figure.
QString ResultSentence(const ExamRecord& record, const ExamScore& score);

// How the exam is scored, in one paragraph, before it starts.
QString ScoringText();

// A wrong entry (in 加总 a wrong amount, a missing or extra one, or a wrong
// total), where it stands, what the sheet said and what was typed.
struct WrongRow {
  QString where;
  QString expected;
  QString typed;
};
std::vector<WrongRow> WrongRows(const ExamRecord& record);

// A time left as minutes and seconds, rounded up: "4:59".
QString MinutesSeconds(uint32_t ms);

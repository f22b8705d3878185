#pragma once

#include <cstdint>
#include <string>

#include "Exam.h"
#include "RunRecord.h"

namespace journal {

// A finished keypad exam as the journal records it: a run of mode kExamRun
// with the exam's figures (ExamFigures, from ScoreOf), its entries (the
// sheet's text against what was typed, right or wrong, from the entry's first
// key to the key that confirmed it; in 加总 each amount added) and every key
// it took (as ExamKeyChar gives it, in box 1, from the keypad). The record
// keeps no wall time: the run ends at `endedUtcMs` and started its elapsed
// time before.
//
// Of the run's own figures those that mean the same for an exam carry its
// figures: the key-downs are its keystrokes, the entries those confirmed (in
// 加总 the amounts added), the errors its wrong entries (columns), the
// accuracy its own in whole percent (truncated) and the speed its gross KPH
// (no more than the largest the field holds). It has no number kind, speed
// kind or drill count, and is never cut short: stopped early, its figures
// are still of its whole length.
RunRecord ExamRunOf(const ExamRecord& record, const std::string& candidate, int64_t endedUtcMs);

}  // namespace journal

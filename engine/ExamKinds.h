#pragma once

#include <cstdint>

// The keypad exam's kinds, lengths and fixed sizes, beside the drill's own
// kinds in Kinds.h. Kinds are plain integers, as the drill's are, so that the
// journal and the CSV carry them as they carry a number kind.

// What an exam's sheet holds.
enum ExamKind : int32_t {
  ExamReference = 1,  // account and reference numbers
  ExamAmount = 2,     // amounts with two decimals
  ExamMixed = 3,      // both, some of the amounts negative
  ExamAdding = 4,     // columns of amounts added up as on an adding machine
};

// The exam kinds' names, what each holds and what its accuracy counts, UTF-8:
// the one table the exam window, its report, the journal's window and its
// CSV name a kind from.
struct ExamKindEntry {
  ExamKind kind;
  const char* name;
  const char* description;
  const char* unit;  // what is judged right or wrong: an entry, or a column
};
inline constexpr ExamKindEntry kExamKinds[] = {
    {ExamReference, "编号", "账号与单据号：5至9位数字，可以0开头", "条"},
    {ExamAmount, "金额", "金额：两位小数，最小0.05，最大99999.99，不加千位分隔符", "条"},
    {ExamMixed, "混合", "编号与金额相间，部分金额为负数（先按负号）", "条"},
    {ExamAdding, "加总",
     "每列十笔金额，每笔之后按＋，按回车结束一列；十笔都对、合计也对才算这一列对", "列"},
};

// The entry of `kind`; nullptr for a value that names no kind.
constexpr const ExamKindEntry* ExamKindOf(int32_t kind) {
  for (const ExamKindEntry& entry : kExamKinds) {
    if (entry.kind == kind) return &entry;
  }
  return nullptr;
}

// The lengths an exam may have, in seconds; the figures are per hour or
// per minute of this length.
inline constexpr uint32_t kExamLengths[] = {180, 300};
inline constexpr uint32_t kDefaultExamLength = 300;

constexpr bool IsExamLength(uint32_t seconds) {
  for (uint32_t length : kExamLengths) {
    if (length == seconds) return true;
  }
  return false;
}

// The amounts in one column of an adding exam.
inline constexpr uint32_t kColumnAmounts = 10;

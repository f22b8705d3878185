#pragma once

// Keypad exams worked out by hand, as the exam's own tests have them, for
// the journal's tests and its window's: each typed key by key from a sheet
// given in full and run to its time.

#include <cstdint>
#include <string>
#include <vector>

#include "Exam.h"
#include "ExamKinds.h"

namespace hand {

// A key log as one character per key: the digits, '.', '-', '+', 'E' for
// Enter and 'B' for Backspace; `stepMs` apart from the clock's 0.
inline ExamRecord Typed(int32_t kind, std::vector<ExamItem> sheet, const std::string& keys,
                        uint32_t stepMs) {
  Exam exam(kind, 300, std::move(sheet), ".");
  uint32_t now = 0;
  for (const char c : keys) {
    exam.Key(c == 'E' ? ExamKey::Enter : c == 'B' ? ExamKey::Backspace : *ExamKeyOfChar(c), now);
    now += stepMs;
  }
  exam.TimeUp(300'000);
  return exam.Record();
}

// 5 minutes of reference numbers, keys 500 ms apart: an Enter on nothing,
// 0124, Backspace, 34, Enter is "01234", right, in 9 keys (its first at 0,
// its Enter at 4,000 ms); "56798" for "56789" is wrong, in 6 (4,500 to
// 7,000 ms); "001" is never confirmed. 18 keys, 14 of them digits.
//   gross 18 × 12 = 216, net 9 × 12 = 108 per hour of 300 s;
//   1 right of 2: 500 ‰, 1 error; 2 entries × 2 = 0.4 a minute.
inline ExamRecord CorrectedReferences() {
  return Typed(ExamReference, {{"01234", 0, false}, {"56789", 0, false}, {"00100", 0, false}},
               "E0124B34E56798E001", 500);
}

// 5 minutes of adding, keys 250 ms apart. Column 1's ten amounts typed in
// as few keys as their values need (48 keys, right); column 2's 1.12 for
// 1.11 and 2.21 for 2.22 cancel, so its total is right and the column wrong
// (53 keys); "12+" adds a third column's first amount and "3" stays in the
// display (4 keys). 105 keys:
//   gross 105 × 12 = 1,260, net 48 × 12 = 576;
//   1 column right of 2: 500 ‰, 1 error; 21 amounts × 2 = 4.2 a minute.
inline ExamRecord AddingWithCancellingErrors() {
  const auto amount = [](const char* text, int64_t cents) { return ExamItem{text, cents, true}; };
  std::vector<ExamItem> sheet{amount("10.00", 1000),   amount("20.50", 2050),
                              amount("3.25", 325),     amount("0.05", 5),
                              amount("100.00", 10000), amount("7.70", 770),
                              amount("8.08", 808),     amount("1234.56", 123456),
                              amount("99.99", 9999),   amount("5.00", 500)};
  for (int64_t i = 1; i <= 9; ++i) {
    const std::string text = std::to_string(i) + "." + std::to_string(i) + std::to_string(i);
    sheet.push_back(amount(text.c_str(), i * 111));
  }
  sheet.push_back(amount("10.01", 1001));
  sheet.push_back(amount("12.00", 1200));
  for (int i = 0; i < 9; ++i) sheet.push_back(amount("1.00", 100));
  return Typed(ExamAdding, sheet,
               "10+20.5+3.25+0.05+100+7.7+8.08+1234.56+99.99+5+E"
               "1.12+2.21+3.34B3+4.44+5.55+6.66+7.77+8.88+9.99+10.01E"
               "12+3",
               250);
}

}  // namespace hand

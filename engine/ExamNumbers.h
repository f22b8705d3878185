#pragma once

#include <cstdint>
#include <string>

#include "Exception.h"
#include "SeededRandom.h"

// The keypad exam's numbers. A generator of its own, seeded afresh at each
// exam (a test passes its seed): it never draws from Random.h, so an exam
// leaves the ordinary drill's sequence where it was, and one seed gives one
// sheet on every build.

// An exam that cannot be set up as asked (a kind or length it does not know,
// no decimal sign, a sheet that does not fit its kind).
class ExamError : public Exception {
 public:
  using Exception::Exception;
};

// One number of a sheet.
struct ExamItem {
  // As shown and as it is to be typed: digits, the decimal sign passed in,
  // a leading '-' for a negative amount.
  std::string text;
  int64_t cents = 0;  // an amount's value; 0 for a reference number
  bool amount = false;
  bool operator==(const ExamItem&) const = default;
};

// A reference number of the digits given ("00417").
ExamItem ReferenceItem(std::string digits);
// An amount of `cents`, with two decimals after `decimalSeparator`.
ExamItem AmountItem(int64_t cents, const std::string& decimalSeparator);

// The numbers of one kind:
// - reference numbers: 5 to 9 digits, each length as likely, every digit
//   0..9 alike, so about one in ten starts with 0;
// - amounts: 1 to 5 whole digits, each count as likely (so small and large
//   amounts both come up often, not 90 % of them five-digit as a draw over
//   every cent would give), then the whole part and the cents alike within
//   it; 0.05 .. 99999.99, "0" before the sign below one;
// - mixed: a reference number, an amount or a negative amount, a third each;
// - adding: amounts, as above.
class ExamNumbers {
 public:
  // Throws ExamError for a kind not in kExamKinds or an empty decimal sign.
  ExamNumbers(int32_t kind, uint64_t seed, std::string decimalSeparator);

  ExamItem Next();

 private:
  ExamItem Reference();
  ExamItem Amount(bool negative);

  int32_t kind_;
  std::string decimalSeparator_;
  SeededRandom random_;
};

#include "ExamNumbers.h"

#include <utility>

#include "ExamKinds.h"
#include "Format.h"

namespace {

constexpr uint64_t kShortestReference = 5;
constexpr uint64_t kLongestReference = 9;
constexpr uint64_t kMostWholeDigits = 5;
constexpr int64_t kSmallestCents = 5;

}  // namespace

ExamItem ReferenceItem(std::string digits) {
  return ExamItem{std::move(digits), 0, false};
}

ExamItem AmountItem(int64_t cents, const std::string& decimalSeparator) {
  return ExamItem{FormatFixed(cents, 2, decimalSeparator), cents, true};
}

ExamNumbers::ExamNumbers(int32_t kind, uint64_t seed, std::string decimalSeparator)
    : kind_(kind), decimalSeparator_(std::move(decimalSeparator)), random_(seed) {
  if (ExamKindOf(kind) == nullptr) throw ExamError("the exam kind is not known");
  if (decimalSeparator_.empty()) throw ExamError("the decimal sign is empty");
}

ExamItem ExamNumbers::Next() {
  switch (kind_) {
    case ExamReference:
      return Reference();
    case ExamMixed:
      switch (random_.Below(3)) {
        case 0:
          return Reference();
        case 1:
          return Amount(false);
        default:
          return Amount(true);
      }
    default:
      return Amount(false);
  }
}

ExamItem ExamNumbers::Reference() {
  const uint64_t length =
      kShortestReference + random_.Below(kLongestReference - kShortestReference + 1);
  std::string digits;
  for (uint64_t i = 0; i < length; ++i)
    digits.push_back(static_cast<char>('0' + random_.Below(10)));
  return ReferenceItem(std::move(digits));
}

ExamItem ExamNumbers::Amount(bool negative) {
  const uint64_t wholeDigits = 1 + random_.Below(kMostWholeDigits);
  uint64_t whole = random_.Below(10);
  if (wholeDigits > 1) {
    uint64_t lowest = 1;
    for (uint64_t i = 1; i < wholeDigits; ++i) lowest *= 10;
    whole = lowest + random_.Below(9 * lowest);
  }
  const int64_t cents =
      whole == 0 ? kSmallestCents + static_cast<int64_t>(random_.Below(100 - kSmallestCents))
                 : static_cast<int64_t>(random_.Below(100));
  const int64_t value = static_cast<int64_t>(whole) * 100 + cents;
  return AmountItem(negative ? -value : value, decimalSeparator_);
}

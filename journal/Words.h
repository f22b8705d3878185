#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The small pieces every sentence of the journal is made of, written the
// same way wherever they appear (UTF-8, whatever the locale).

namespace journal {

// `value` rounded to a whole number, its thousands grouped by commas:
// "10,650".
std::string Thousands(double value);
// `value` rounded to a whole number, halves away from zero: "563".
std::string Whole(double value);
// `value` with `decimals` digits after the point: "97.3".
std::string Fixed(double value, int decimals);
// Tenths as a decimal figure, exactly: 4 as "0.4", 992 as "99.2".
std::string Tenths(int64_t tenths);

// A key by index as a learner reads it: the digit, 小数点 for the point (10).
std::string KeyName(size_t key);
// Keys by index, their names apart by spaces: "4 5 6".
std::string KeyNames(const std::vector<size_t>& keys);

}  // namespace journal

#pragma once

#include <cstdint>
#include <string>

// A double as the shortest text of at most 15 significant digits: no trailing
// zeros, no trailing separator, `decimalSeparator` between the whole part and
// the fraction. Whole values show as plain digits.
std::string FormatGeneral(double value, const std::string& decimalSeparator);

// An integer count of 10^-decimals units (cents for 2, tenths for 1) as its
// exact decimal text: a leading '-' when negative, at least one whole digit,
// exactly `decimals` digits after `decimalSeparator`, no thousands
// separators. No floating point is involved: 5 cents is "0.05", never 0.0499.
std::string FormatFixed(int64_t units, int decimals, const std::string& decimalSeparator);

#pragma once

#include <string>

// A double as the shortest text of at most 15 significant digits: no trailing
// zeros, no trailing separator, `decimalSeparator` between the whole part and
// the fraction. Whole values show as plain digits.
std::string FormatGeneral(double value, const std::string& decimalSeparator);

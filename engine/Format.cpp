#include "Format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr int kPrecision = 15;
// Below this magnitude, and at 10^15 and above, the text switches to an exponent.
constexpr double kSmallestFixed = 0.00001;

struct Decimal {
  bool negative = false;
  std::string digits;  // significant digits, no trailing zeros, never empty
  int exponent = 0;    // value = 0.d1d2d3... * 10^exponent
};

// Rounds to kPrecision significant digits. The conversion rounds the binary
// value exactly, as printf's "%.14e" does (and several times faster), so
// 0.1 + 0.2 reads 0.3 and 12.0 reads 12.
Decimal ToDecimal(double value) {
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer - 1, value,
                                     std::chars_format::scientific, kPrecision - 1);
  *written.ptr = '\0';
  Decimal d;
  const char* p = buffer;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; *p != 'e'; ++p) {
    if (*p != '.') d.digits.push_back(*p);
  }
  d.exponent = std::atoi(p + 1) + 1;
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

std::string Fixed(const Decimal& d, const std::string& separator) {
  std::string text;
  const int count = static_cast<int>(d.digits.size());
  if (d.exponent <= 0) {
    text = "0" + separator + std::string(-d.exponent, '0') + d.digits;
  } else if (d.exponent >= count) {
    text = d.digits + std::string(d.exponent - count, '0');
  } else {
    text = d.digits.substr(0, d.exponent) + separator + d.digits.substr(d.exponent);
  }
  return text;
}

std::string Scientific(const Decimal& d, const std::string& separator) {
  std::string text = d.digits.substr(0, 1);
  if (d.digits.size() > 1) text += separator + d.digits.substr(1);
  return text + "E" + std::to_string(d.exponent - 1);
}

}  // namespace

std::string FormatGeneral(double value, const std::string& decimalSeparator) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0.0) return "0";  // also -0.0: a sign on zero means nothing to the reader
  // Whole values below 10^15 (every count, most targets) are exact in a
  // double, so their text is the integer's: no decimal conversion needed.
  if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
    return std::to_string(static_cast<long long>(value));
  }
  // So are the tenths: a value that is the double nearest to k/10 for a
  // whole k below 10^15 reads back as exactly k/10 at 15 digits, so its text
  // is k's digits with the separator before the last one (never a zero:
  // whole values took the way above).
  if (std::fabs(value) < 1e14) {
    const long long tenths = std::llround(value * 10.0);
    if (static_cast<double>(tenths) / 10.0 == value) {
      const unsigned long long magnitude = tenths < 0 ? -static_cast<unsigned long long>(tenths)
                                                      : static_cast<unsigned long long>(tenths);
      std::string text = tenths < 0 ? "-" : "";
      text += std::to_string(magnitude / 10);
      text += decimalSeparator;
      text += static_cast<char>('0' + magnitude % 10);
      return text;
    }
  }

  const Decimal d = ToDecimal(value);
  const bool fixed = std::fabs(value) >= kSmallestFixed && d.exponent <= kPrecision;
  const std::string body = fixed ? Fixed(d, decimalSeparator) : Scientific(d, decimalSeparator);
  return d.negative ? "-" + body : body;
}

std::string FormatFixed(int64_t units, int decimals, const std::string& decimalSeparator) {
  // Through the unsigned magnitude, so the most negative count has one too.
  uint64_t magnitude = units < 0 ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
  std::string reversed;
  for (int i = 0; i < decimals; ++i) {
    reversed.push_back(static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  }
  do {
    reversed.push_back(static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  std::string text = units < 0 ? "-" : "";
  for (size_t i = reversed.size(); i-- > 0;) {
    text.push_back(reversed[i]);
    if (decimals > 0 && i == static_cast<size_t>(decimals)) text += decimalSeparator;
  }
  return text;
}

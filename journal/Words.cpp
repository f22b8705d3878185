#include "Words.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace journal {

namespace {

// A figure from a damaged file may be far beyond any count: held to what 64
// bits write.
long long Rounded(double value) {
  return std::llround(std::isnan(value) ? 0 : std::clamp(value, -9e18, 9e18));
}

}  // namespace

std::string Thousands(double value) {
  const long long whole = Rounded(value);
  const std::string digits = std::to_string(whole < 0 ? -whole : whole);
  std::string text = whole < 0 ? "-" : "";
  for (size_t at = 0; at < digits.size(); ++at) {
    if (at > 0 && (digits.size() - at) % 3 == 0) text += ',';
    text += digits[at];
  }
  return text;
}

std::string Whole(double value) {
  return std::to_string(Rounded(value));
}

std::string Fixed(double value, int decimals) {
  char text[400];  // the largest double written out in full
  const auto written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, written.ptr);
}

std::string Tenths(int64_t tenths) {
  // Of the magnitude, which the most negative figure has too.
  const uint64_t magnitude =
      tenths < 0 ? 0 - static_cast<uint64_t>(tenths) : static_cast<uint64_t>(tenths);
  std::string text = tenths < 0 ? "-" : "";
  text += std::to_string(magnitude / 10);
  text += '.';
  text += static_cast<char>('0' + magnitude % 10);
  return text;
}

std::string KeyName(size_t key) {
  return key == 10 ? "小数点" : std::to_string(key);
}

std::string KeyNames(const std::vector<size_t>& keys) {
  std::string names;
  for (size_t key : keys) {
    if (!names.empty()) names += ' ';
    names += KeyName(key);
  }
  return names;
}

}  // namespace journal

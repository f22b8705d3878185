/*
 * Turns text into 32-bit integers and long doubles, and cuts a floating value down to 32 bits. The
 * integer parsers report failure as an empty optional, so one caller can throw EConvertError and
 * another can fall back on a default. Floating text is first checked and rewritten by Normalise,
 * then read by the C library under a fixed locale, so the separator passed in is the only one
 * accepted.
 */
#include "Convert.h"

#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "Exception.h"

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Digits are accumulated in 64 bits and checked after each step, so no
// number of digits can overflow the accumulator.
std::optional<int32_t> ParseHex(const std::string& text, size_t pos) {
  if (pos >= text.size()) return std::nullopt;
  uint64_t value = 0;
  for (; pos < text.size(); ++pos) {
    const int digit = HexDigitValue(text[pos]);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<uint64_t>(digit);
    if (value > UINT32_MAX) return std::nullopt;
  }
  // All 32 bits are allowed and reinterpreted as signed, so "$FFFFFFFF" gives -1.
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

std::optional<int32_t> ParseDecimal(const std::string& text, size_t pos) {
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  if (pos >= text.size()) return std::nullopt;
  // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
  // INT32_MIN is widened first because its negation does not fit 32 bits.
  const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
  int64_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    if (!IsDigit(text[pos])) return std::nullopt;
    magnitude = magnitude * 10 + (text[pos] - '0');
    if (magnitude > limit) return std::nullopt;
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

// Leading spaces are skipped but trailing ones are refused. A sign is handled only by the decimal
// branch, so "-$10" fails, and "010" is decimal 10.
std::optional<int32_t> ParseInteger(const std::string& text) {
  size_t pos = text.find_first_not_of(' ');
  if (pos == std::string::npos) return std::nullopt;
  const char first = text[pos];
  if (first == '$' || first == 'x' || first == 'X') return ParseHex(text, pos + 1);
  if (first == '0' && pos + 1 < text.size() && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
    return ParseHex(text, pos + 2);
  }
  return ParseDecimal(text, pos);
}

// The number is rebuilt in the "C" notation and read with a "C" locale, so
// the process locale never changes what is accepted.
locale_t CLocale() {
  // Created on the first call and kept for the life of the process.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

// Returns where the digits stop; callers compare that with the start to learn whether there were
// any.
size_t SkipDigits(const std::string& text, size_t pos, std::string& out) {
  while (pos < text.size() && IsDigit(text[pos])) out.push_back(text[pos++]);
  return pos;
}

// Gives the number in "C" notation, or nothing when the text is not of the
// accepted form.
std::optional<std::string> Normalise(const std::string& text, const std::string& separator) {
  std::string out;
  size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) out.push_back(text[pos++]);
  // It follows the sign, so "-.5" becomes "-0.5".
  out.push_back('0');  // so that a lone separator reads as 0
  const size_t wholeStart = pos;
  pos = SkipDigits(text, pos, out);
  bool sawDigits = pos > wholeStart;
  bool sawSeparator = false;
  // The separator is matched as a whole string and may be longer than one character. An empty one
  // allows no fraction.
  if (!separator.empty() && text.compare(pos, separator.size(), separator) == 0) {
    sawSeparator = true;
    pos += separator.size();
    out.push_back('.');
    const size_t fractionStart = pos;
    pos = SkipDigits(text, pos, out);
    sawDigits = sawDigits || pos > fractionStart;
  }
  // Refuses empty text and a bare sign.
  if (!sawDigits && !sawSeparator) return std::nullopt;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    out.push_back('e');
    ++pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) out.push_back(text[pos++]);
    const size_t exponentStart = pos;
    pos = SkipDigits(text, pos, out);
    // An exponent needs a digit, so "1e" and "1e+" fail.
    if (pos == exponentStart) return std::nullopt;
  }
  while (pos < text.size() && text[pos] == ' ') ++pos;
  // Trailing spaces are allowed here, unlike in integers; anything else left over is refused.
  if (pos != text.size()) return std::nullopt;
  return out;
}

[[noreturn]] void ThrowFloatError(const std::string& text) {
  throw EConvertError("'" + text + "' is not a valid floating point value");
}

}  // namespace

int32_t StrToInt(const std::string& text) {
  const std::optional<int32_t> value = ParseInteger(text);
  if (!value) throw EConvertError("'" + text + "' is not a valid integer value");
  return *value;
}

// Malformed and out-of-range text both give the fallback.
int32_t StrToIntDef(const std::string& text, int32_t fallback) {
  return ParseInteger(text).value_or(fallback);
}

// With "," as separator, "1,5" is rewritten to "01.5" and read as 1.5.
long double StrToFloat(const std::string& text, const std::string& decimalSeparator) {
  const std::optional<std::string> normal = Normalise(text, decimalSeparator);
  if (!normal) ThrowFloatError(text);
  errno = 0;
  char* end = nullptr;
  const long double value = strtold_l(normal->c_str(), &end, CLocale());
  // An underflow reads as the nearest representable number; only a number too
  // large for the type is refused.
  if (end != normal->c_str() + normal->size() || std::isinf(value)) ThrowFloatError(text);
  return value;
}

int32_t TruncateToSeconds(long double value) {
  constexpr long double kTwoTo63 = 9223372036854775808.0L;
  // Converting a value outside the 64-bit range is undefined, so such values and infinities give
  // 0.
  if (!(std::fabs(value) < kTwoTo63)) return 0;  // NaN lands here too
  const int64_t whole = static_cast<int64_t>(value);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(whole)));
}

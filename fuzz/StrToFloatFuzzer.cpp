// The practice time dialog's conversion on any bytes and any decimal
// separator: StrToFloat gives a finite number or throws EConvertError, and
// TruncateToSeconds takes whatever it gives, and any bit pattern of a long
// double, without undefined behaviour.
//
// Input: the first byte chooses the separator ('.', ',', 'u' for the two-byte
// Arabic separator, ' ', '0' for none; any other byte takes 1 to 4 bytes of
// the input as the separator); the rest is the text.

#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "Convert.h"
#include "Exception.h"

namespace {

[[noreturn]] void Fault(const char* what, const std::string& text, const std::string& separator) {
  std::fprintf(stderr, "StrToFloat fault: %s (text of %zu bytes, separator of %zu)\n", what,
               text.size(), separator.size());
  std::abort();
}

struct Input {
  std::string separator;
  std::string text;
};

Input Split(const uint8_t* data, size_t size) {
  Input input;
  if (size == 0) return input;
  const auto* bytes = reinterpret_cast<const char*>(data);
  size_t used = 1;
  switch (data[0]) {
    case '.':
      input.separator = ".";
      break;
    case ',':
      input.separator = ",";
      break;
    case 'u':
      input.separator = "\xd9\xab";
      break;
    case ' ':
      input.separator = " ";
      break;
    case '0':
      break;
    default: {
      const size_t length = std::min<size_t>(data[0] % 4 + 1, size - 1);
      input.separator.assign(bytes + 1, length);
      used += length;
    }
  }
  input.text.assign(bytes + used, size - used);
  return input;
}

locale_t CLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

// For "." and ",": the value the C library gives for the same number written
// with a point, when the text is a plain number of the accepted characters
// that strtold reads whole.
std::optional<long double> Reference(const std::string& text, const std::string& separator) {
  if (separator != "." && separator != ",") return std::nullopt;
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  std::string number = text.substr(first, text.find_last_not_of(' ') + 1 - first);
  for (char& c : number) {
    if (separator == "," && c == '.') return std::nullopt;
    if (c == separator[0]) c = '.';
    if (std::strchr("0123456789+-.eE", c) == nullptr || c == '\0') return std::nullopt;
  }
  char* end = nullptr;
  errno = 0;
  const long double value = strtold_l(number.c_str(), &end, CLocale());
  if (end != number.c_str() + number.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool Same(long double a, long double b) {
  return a == b && std::signbit(a) == std::signbit(b);
}

void CheckTruncation(long double value, const std::string& text, const std::string& separator) {
  const int32_t seconds = TruncateToSeconds(value);
  // Inside the int32 range the result is the plain truncation.
  if (std::fabs(value) < 2147483648.0L && seconds != static_cast<int32_t>(value)) {
    Fault("truncation differs inside the int32 range", text, separator);
  }
}

// what() is a C string: a message built from a text with a NUL inside ends
// there.
bool SameMessage(const std::exception& error, const std::string& message) {
  return std::strcmp(error.what(), message.c_str()) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Input input = Split(data, size);

  std::optional<long double> value;
  try {
    value = StrToFloat(input.text, input.separator);
  } catch (const EConvertError& error) {
    if (!SameMessage(error, "'" + input.text + "' is not a valid floating point value")) {
      Fault("wrong message", input.text, input.separator);
    }
  }
  if (value) {
    if (!std::isfinite(*value))
      Fault("a number beyond long double was taken", input.text, input.separator);
    CheckTruncation(*value, input.text, input.separator);
  }

  const std::optional<long double> reference = Reference(input.text, input.separator);
  if (reference && !value) Fault("a plain number was refused", input.text, input.separator);
  if (reference && !Same(*value, *reference)) {
    Fault("value differs from strtold", input.text, input.separator);
  }

  // Any 80-bit pattern, NaNs, infinities and the encodings no arithmetic
  // makes included.
  if (input.text.size() >= 10) {
    long double raw = 0;
    std::memcpy(&raw, input.text.data(), 10);
    CheckTruncation(raw, input.text, input.separator);
  }
  return 0;
}

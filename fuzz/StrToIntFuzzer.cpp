// StrToInt on any bytes: it either gives a number or throws EConvertError
// naming the text, and it agrees with the C library's strtoll/strtoull on
// which texts are numbers and what they are worth.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "Convert.h"
#include "Exception.h"

namespace {

[[noreturn]] void Fault(const std::string& what, const std::string& text) {
  std::fprintf(stderr, "StrToInt fault: %s (text of %zu bytes)\n", what.c_str(), text.size());
  std::abort();
}

bool AllOf(const std::string& text, size_t from, int (*accept)(int)) {
  if (from >= text.size()) return false;
  for (size_t i = from; i < text.size(); ++i) {
    if (!accept(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

int IsDecimalDigit(int c) {
  return c >= '0' && c <= '9';
}
int IsHexDigit(int c) {
  return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// What the text is worth, worked out with the C library; nothing when it is
// no integer of the accepted forms.
std::optional<int32_t> Expected(const std::string& text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return std::nullopt;
  const std::string rest = text.substr(start);

  size_t hexDigits = std::string::npos;
  if (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X') hexDigits = 1;
  if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) hexDigits = 2;
  if (hexDigits != std::string::npos) {
    if (!AllOf(rest, hexDigits, IsHexDigit)) return std::nullopt;
    errno = 0;
    const unsigned long long value = std::strtoull(rest.c_str() + hexDigits, nullptr, 16);
    if (errno == ERANGE || value > UINT32_MAX) return std::nullopt;
    return static_cast<int32_t>(static_cast<uint32_t>(value));
  }

  const size_t digits = rest[0] == '+' || rest[0] == '-' ? 1 : 0;
  if (!AllOf(rest, digits, IsDecimalDigit)) return std::nullopt;
  errno = 0;
  const long long value = std::strtoll(rest.c_str(), nullptr, 10);
  if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

// what() is a C string: a message built from a text with a NUL inside ends
// there.
bool SameMessage(const std::exception& error, const std::string& message) {
  return std::strcmp(error.what(), message.c_str()) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // strtoll stops at a NUL, so texts with one inside are only checked for
  // refusal below.
  const bool comparable = text.find('\0') == std::string::npos;
  const std::optional<int32_t> expected = comparable ? Expected(text) : std::nullopt;

  std::optional<int32_t> got;
  try {
    got = StrToInt(text);
  } catch (const EConvertError& error) {
    if (!SameMessage(error, "'" + text + "' is not a valid integer value")) {
      Fault("wrong message", text);
    }
  }
  if (!comparable && got) Fault("a text with a NUL inside was taken", text);
  if (comparable && got != expected) Fault("value differs from strtoll/strtoull", text);
  if (StrToIntDef(text, 600) != got.value_or(600)) Fault("StrToIntDef disagrees", text);
  return 0;
}

// The settings store's reads on values of any kind holding any bytes: each
// input writes one value with SetRawValue and reads it back under every type
// code. Only ERegistryException, with one of the two read messages, may come
// out, and the plain cases give the texts they must.
//
// Input: byte 0 chooses the kind, byte 1 the length (0 to 7) of the name's
// tail and the decimal separator, then the name's tail, then the data.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Reglib.h"
#include "SqliteMemory.h"

namespace {

const std::string kKey = "Software\\Orvantel\\Tallowpad";

[[noreturn]] void Fault(const std::string& what) {
  std::fprintf(stderr, "TReg read fault: %s\n", what.c_str());
  std::abort();
}

// One store per process, held in memory: a durable write to a file for each
// input would cost far more than the reads under test.
TReg& Store() {
  static TReg reg(kKey, TReg::InMemory{});
  if (!reg.IsOpen()) Fault("the store did not open");
  return reg;
}

ValueKind KindOf(uint8_t selector) {
  static const uint32_t kKinds[] = {0, 1, 2, 3, 4, 7, 100, 0xFFFFFFFF};
  return static_cast<ValueKind>(kKinds[selector % 8]);
}

const char* const kSeparators[] = {".", ",", "\xd9\xab", ""};

uint64_t LittleEndian(const std::vector<uint8_t>& data) {
  uint64_t value = 0;
  for (size_t i = data.size(); i-- > 0;) value = (value << 8) | data[i];
  return value;
}

// What the read must give; AnyText where the text depends on the number.
struct Expectation {
  enum { AnyText, Text, Invalid, Failed } outcome;
  std::string text;
};

Expectation Expect(ValueKind kind, const std::vector<uint8_t>& data, int type) {
  const bool string = kind == ValueKind::String || kind == ValueKind::ExpandString;
  switch (type) {
    case 0: {
      if (data.empty()) return {Expectation::Text, ""};
      if (!string) return {Expectation::Invalid, ""};
      const auto* bytes = reinterpret_cast<const char*>(data.data());
      return {Expectation::Text, std::string(bytes, strnlen(bytes, data.size()))};
    }
    case 1:
    case 3: {
      if (data.size() > 4) return {Expectation::Failed, ""};
      if (kind != ValueKind::DWord || data.size() != 4) return {Expectation::Invalid, ""};
      const auto value = static_cast<int32_t>(static_cast<uint32_t>(LittleEndian(data)));
      if (type == 3) return {Expectation::Text, value != 0 ? "1" : "0"};
      return {Expectation::Text, std::to_string(value)};
    }
    case 2:
    case 4:
    case 5:
      if (data.size() > 8) return {Expectation::Failed, ""};
      if (kind != ValueKind::Binary || data.size() != 8) return {Expectation::Invalid, ""};
      return {Expectation::AnyText, ""};
    default:
      return {Expectation::Text, ""};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  TReg& reg = Store();
  const ValueKind kind = KindOf(data[0]);
  const size_t tail = std::min<size_t>(data[1] % 8, size - 2);
  reg.SetDecimalSeparator(kSeparators[data[1] / 8 % 4]);
  const std::string name = "v" + std::string(reinterpret_cast<const char*>(data) + 2, tail);
  const std::vector<uint8_t> bytes(data + 2 + tail, data + size);

  reg.SetRawValue(name, kind, bytes);
  if (!reg.HasValue(name)) Fault("a written value is missing");

  for (int type = -1; type <= 6; ++type) {
    const Expectation expected = Expect(kind, bytes, type);
    const std::string where = "type " + std::to_string(type) + ", kind " +
                              std::to_string(static_cast<uint32_t>(kind)) + ", " +
                              std::to_string(bytes.size()) + " bytes";
    try {
      const std::string text = reg.GetValue(name, type);
      if (expected.outcome == Expectation::Invalid || expected.outcome == Expectation::Failed) {
        Fault("read gave text where it must fail: " + where);
      }
      if (expected.outcome == Expectation::Text && text != expected.text) {
        Fault("read gave the wrong text: " + where);
      }
    } catch (const ERegistryException& error) {
      // what() is a C string: with a NUL in the name the message ends there.
      const bool invalid =
          std::strcmp(error.what(), ("Invalid data type for '" + name + "'").c_str()) == 0;
      const bool failed =
          std::strcmp(error.what(), ("Failed to get data for '" + name + "'").c_str()) == 0;
      if (!invalid && !failed) Fault("unexpected message: " + where);
      if (expected.outcome == Expectation::Invalid && !invalid) Fault("not Invalid: " + where);
      if (expected.outcome == Expectation::Failed && !failed) Fault("not Failed: " + where);
      if (expected.outcome == Expectation::Text) Fault("read failed: " + where);
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::SqliteMemory::Install();
  return 0;
}

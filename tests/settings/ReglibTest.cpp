/*
 * Tests TReg, a registry-style tree of keys and typed values kept in one SQLite file under the
 * config home. Most tests write through a TReg and then check the result twice over: by reading it
 * back through GetValue, or by querying the keys and vals tables or the file's bytes directly.
 * Outcome and SetOutcome turn exceptions into plain texts, so that successes and failures compare
 * alike. The later tests bring in further processes to check sharing, crash recovery and locking.
 * In those the order of fork and open matters, because an SQLite connection must not be carried
 * across a fork.
 */
#include "Reglib.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "StoreFixture.h"

namespace {

const std::string kKey = "Software\\Orvantel\\Tallowpad";

// Copies the characters as they are and adds no terminator. A text with a NUL inside must come as
// a std::string built with an explicit length, since a plain literal would end at its first NUL.
std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// Takes the lowest byte first: 0x100 with size 4 gives 00 01 00 00. The size must not exceed 8,
// because shifting a 64-bit value by 64 or more is undefined.
std::vector<uint8_t> LittleEndian(uint64_t value, size_t size) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
  return bytes;
}

// Gives upper-case digits because SQLite's hex() does, and the results are compared as text: "600"
// becomes 363030. The loop variable is unsigned so that bytes from 0x80 up, as in UTF-8 text, do
// not become negative indexes.
std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

std::vector<uint8_t> Dword(uint32_t value) {
  return LittleEndian(value, 4);
}
// Keeps the exact bit pattern of the double, so NaN and negative values pass through unchanged.
std::vector<uint8_t> Double(double value) {
  return LittleEndian(std::bit_cast<uint64_t>(value), 8);
}
// One unit is a ten-thousandth: 123456 units read back as 12.3456, and -50000 as -5. The cast to
// unsigned keeps the two's complement bits of negative amounts.
std::vector<uint8_t> Currency(int64_t units) {
  return LittleEndian(static_cast<uint64_t>(units), 8);
}

// What GetValue gives: a text, or one of the two read failures.
const std::string kInvalid = "<Invalid data type>";
const std::string kFailed = "<Failed to get data>";

// Folds a read into one comparable text. The whole message must match, value name included; a
// different one is returned inside the result, so a failed comparison shows what was thrown.
// Exceptions of other types pass through to the test.
std::string Outcome(TReg& reg, const std::string& name, int type) {
  try {
    return reg.GetValue(name, type);
  } catch (const ERegistryException& e) {
    const std::string message = e.what();
    if (message == "Invalid data type for '" + name + "'") return kInvalid;
    if (message == "Failed to get data for '" + name + "'") return kFailed;
    return "<unexpected message: " + message + ">";
  }
}

// Gives "stored" on success and otherwise the bare exception message, so callers can check the
// exact wording.
std::string SetOutcome(TReg& reg, const std::string& name, const std::string& text) {
  try {
    reg.SetValue(name, text);
    return "stored";
  } catch (const ERegistryException& e) {
    return e.what();
  }
}

using ReglibTest = StoreTest;

TEST_F(ReglibTest, store_lives_in_a_private_folder_of_the_config_home) {
  EXPECT_EQ(RegistryStorePath(), StorePath());
  const mode_t oldMask = umask(0);  // the modes must not depend on the umask
  { TReg reg(kKey, HKEY_CURRENT_USER); }
  // Put back before the first ASSERT, since a failing ASSERT returns from the test at once and
  // would leave the process with an open umask.
  umask(oldMask);

  struct stat info {};
  ASSERT_EQ(stat(config_.c_str(), &info), 0);
  // The mask 07777 drops the file type bits but keeps setuid, setgid and sticky, so a stray
  // special bit fails the test as well.
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  ASSERT_EQ(stat(StoreFolder().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  ASSERT_EQ(stat(StorePath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(ReglibTest, store_path_falls_back_to_dot_config_of_home) {
  const char* oldHome = std::getenv("HOME");
  // Copied because the setenv below may invalidate the pointer that getenv returned.
  const std::string savedHome = oldHome ? oldHome : "";
  setenv("HOME", (root_ + "/home").c_str(), 1);
  const std::string expected = root_ + "/home/.config/tallowpad/registry.sqlite";

  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(RegistryStorePath(), expected);
  // An empty variable has to count the same as an unset one.
  setenv("XDG_CONFIG_HOME", "", 1);
  EXPECT_EQ(RegistryStorePath(), expected);
  setenv("XDG_CONFIG_HOME", "relative/config", 1);  // only absolute paths count
  EXPECT_EQ(RegistryStorePath(), expected);

  // Tells an unset HOME from an empty one, so that the environment is put back exactly.
  if (oldHome) {
    setenv("HOME", savedHome.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}

TEST_F(ReglibTest, opening_creates_every_missing_level_of_the_key_and_nothing_else) {
  {
    TReg reg(kKey, HKEY_CURRENT_USER);
    EXPECT_TRUE(reg.IsOpen());
  }
  // Joins the names of all rows in id order, which is the order of creation. Three new rows
  // therefore read as the full key path, and an extra or repeated level would show up in the text.
  const std::string keyList =
      "SELECT group_concat(name, '\\') FROM (SELECT name FROM keys ORDER BY id)";
  EXPECT_EQ(Sql(StorePath(), keyList), std::vector<std::string>{kKey});
  EXPECT_EQ(Sql(StorePath(), "SELECT count(*) FROM vals"), std::vector<std::string>{"0"});

  // Key names ignore ASCII case, so this opens the existing levels.
  { TReg reg("SOFTWARE\\orvantel\\TallowPad", HKEY_CURRENT_USER); }
  { TReg reg("Software\\Orvantel\\Other", HKEY_CURRENT_USER); }
  // The differently cased path added no row and the third opening added just one. The list is
  // flat, so Other appears after Tallowpad although it is not beneath it.
  EXPECT_EQ(Sql(StorePath(), keyList),
            std::vector<std::string>{"Software\\Orvantel\\Tallowpad\\Other"});
  // Checks what the flat list cannot show: Other hangs under the existing Orvantel row.
  EXPECT_EQ(Sql(StorePath(),
                "SELECT count(*) FROM keys WHERE name = 'Other' AND parent = "
                "(SELECT id FROM keys WHERE name = 'Orvantel')"),
            std::vector<std::string>{"1"});
}

TEST_F(ReglibTest, each_key_holds_its_own_values) {
  {
    TReg reg("A\\B", HKEY_CURRENT_USER);
    reg.SetValue("name", "in B");
  }
  // Opens the levels above and below the one that holds the value, to show that lookups neither
  // climb to a parent nor descend to a child.
  TReg parent("A", HKEY_CURRENT_USER);
  TReg child("A\\B\\C", HKEY_CURRENT_USER);
  TReg sameKey("a\\b", HKEY_CURRENT_USER);
  EXPECT_FALSE(parent.HasValue("name"));
  EXPECT_FALSE(child.HasValue("name"));
  EXPECT_EQ(sameKey.GetValue("name", 0), "in B");
}

TEST_F(ReglibTest, missing_value_reads_empty_for_every_type_code) {
  TReg reg(kKey, HKEY_CURRENT_USER);
  // Gives the key some other value, so the lookup has to miss by name and not merely find an empty
  // table.
  reg.SetValue("other", "x");
  EXPECT_FALSE(reg.HasValue("tmTest"));
  // Runs past both ends of the codes 0 to 5 that select a conversion, as a missing value must read
  // empty under unknown codes too.
  for (int type = -1; type <= 7; ++type) {
    SCOPED_TRACE(type);
    EXPECT_EQ(Outcome(reg, "tmTest", type), "");
  }
}

TEST_F(ReglibTest, set_value_stores_the_text_and_one_nul_as_a_string_value) {
  // The last text is built with length 3 to keep its inner NUL; the Chinese one checks that bytes
  // outside ASCII are stored untouched.
  const std::string texts[] = {"600", "", " 90", "输入错误", std::string("a\0b", 3)};
  TReg reg(kKey, HKEY_CURRENT_USER);
  for (const std::string& text : texts) {
    SCOPED_TRACE(testing::PrintToString(text));
    reg.SetValue("value", text);
    EXPECT_TRUE(reg.HasValue("value"));
    // Looks at the raw row: "600" must be stored as 1:36303000, which is kind 1, the three
    // characters and one NUL. The empty text gives 1:00.
    EXPECT_EQ(Sql(StorePath(), "SELECT kind || ':' || hex(data) FROM vals WHERE name = 'value'"),
              std::vector<std::string>{"1:" + Hex(text) + "00"});
    // Reading stops at the first NUL, so a text with a NUL inside loses its tail.
    EXPECT_EQ(reg.GetValue("value", 0), text.substr(0, text.find('\0')));
  }
}

TEST_F(ReglibTest, value_names_ignore_ascii_case_only) {
  TReg reg(kKey, HKEY_CURRENT_USER);
  reg.SetValue("isFirstUse", "false");
  EXPECT_EQ(reg.GetValue("ISFIRSTUSE", 0), "false");
  EXPECT_TRUE(reg.HasValue("isfirstuse"));
  reg.SetValue("IsFirstUse", "true");  // replaces, does not add
  EXPECT_EQ(reg.GetValue("isFirstUse", 0), "true");
  EXPECT_EQ(Sql(StorePath(), "SELECT count(*) FROM vals"), std::vector<std::string>{"1"});

  // The second spelling changes the case of ASCII letters alone and keeps the bytes of ö and ß, so
  // it finds the value. The third has a capital Ö, whose bytes differ.
  reg.SetValue("größe", "small");
  EXPECT_EQ(reg.GetValue("GRößE", 0), "small");
  EXPECT_FALSE(reg.HasValue("GRÖßE"));  // Ö is not folded to ö
}

TEST_F(ReglibTest, set_value_replaces_a_value_of_any_kind) {
  TReg reg(kKey, HKEY_CURRENT_USER);
  // SetValue must replace the kind along with the data. If the integer kind stayed, the text read
  // after it would still fail as invalid.
  reg.SetRawValue("dataOT", ValueKind::DWord, Dword(3));
  EXPECT_EQ(Outcome(reg, "dataOT", 0), kInvalid);
  reg.SetValue("dataOT", "4");
  EXPECT_EQ(reg.GetValue("dataOT", 0), "4");
  // Ten bytes are replaced by a one-character text, so leftovers of the longer value would show in
  // the next read.
  reg.SetRawValue("dataOT", ValueKind::Binary, Bytes("0123456789"));
  reg.SetValue("dataOT", "5");
  EXPECT_EQ(reg.GetValue("dataOT", 0), "5");
}

// One row of the read table: the value to store, the code to read it with and the Outcome
// expected, which is either a text or one of the two failure markers.
struct ReadCase {
  const char* what;
  ValueKind kind;
  std::vector<uint8_t> data;
  // Selects the conversion: 0 text, 1 signed integer, 2 floating point, 3 flag as "1" or "0", 4
  // time of day, 5 currency. Other codes give the empty text whatever is stored.
  int type;
  std::string expected;
};

// Each stored kind under each type code: which reads give text and which
// fail. A value larger than the type's buffer fails to read before its kind
// is looked at.
TEST_F(ReglibTest, get_value_reads_each_kind_under_each_type_code) {
  // Made by a cast from the number 7. The rows show that it reads as no type at all: with data it
  // is invalid even as text, and without data it gives the empty text under code 0.
  const ValueKind kMultiString = static_cast<ValueKind>(7);
  // The buffer holds 4 bytes for codes 1 and 3 and 8 bytes for 2, 4 and 5. So the 7-byte %HOME%
  // text fails to read under code 1 but is merely invalid under code 2, where it fits. Data
  // shorter than the type needs is invalid too. For dates, 45296 seconds is 12:34:56 (43200 + 2040
  // + 56), and -1.25 gives 06:00:00 because the fraction counts by its size, not its sign. The
  // lowest currency shows rounding to 15 significant digits.
  const ReadCase cases[] = {
      {"string", ValueKind::String, Bytes(std::string("abc\0", 4)), 0, "abc"},
      {"string", ValueKind::String, Bytes(std::string("abc\0", 4)), 1, kInvalid},
      {"string", ValueKind::String, Bytes(std::string("abc\0", 4)), 2, kInvalid},
      {"string", ValueKind::String, Bytes(std::string("abc\0", 4)), 3, kInvalid},
      {"string", ValueKind::String, Bytes(std::string("abc\0", 4)), 4, kInvalid},
      {"string", ValueKind::String, Bytes(std::string("abc\0", 4)), 5, kInvalid},
      {"long string", ValueKind::String, Bytes(std::string("hello world\0", 12)), 0, "hello world"},
      {"long string", ValueKind::String, Bytes(std::string("hello world\0", 12)), 1, kFailed},
      {"long string", ValueKind::String, Bytes(std::string("hello world\0", 12)), 2, kFailed},
      {"long string", ValueKind::String, Bytes(std::string("hello world\0", 12)), 3, kFailed},
      {"long string", ValueKind::String, Bytes(std::string("hello world\0", 12)), 4, kFailed},
      {"long string", ValueKind::String, Bytes(std::string("hello world\0", 12)), 5, kFailed},
      {"string with NUL inside", ValueKind::String, Bytes(std::string("ab\0cd\0", 6)), 0, "ab"},
      {"string without NUL", ValueKind::String, Bytes("abc"), 0, "abc"},
      {"string of one NUL", ValueKind::String, Bytes(std::string("\0", 1)), 0, ""},
      {"string, no data", ValueKind::String, {}, 0, ""},
      {"string, no data", ValueKind::String, {}, 1, kInvalid},
      {"string, no data", ValueKind::String, {}, 2, kInvalid},
      {"expandable string", ValueKind::ExpandString, Bytes(std::string("%HOME%\0", 7)), 0,
       "%HOME%"},
      {"expandable string", ValueKind::ExpandString, Bytes(std::string("%HOME%\0", 7)), 1, kFailed},
      {"expandable string", ValueKind::ExpandString, Bytes(std::string("%HOME%\0", 7)), 2,
       kInvalid},
      {"integer 7", ValueKind::DWord, Dword(7), 0, kInvalid},
      {"integer 7", ValueKind::DWord, Dword(7), 1, "7"},
      {"integer 7", ValueKind::DWord, Dword(7), 2, kInvalid},
      {"integer 7", ValueKind::DWord, Dword(7), 3, "1"},
      {"integer 7", ValueKind::DWord, Dword(7), 4, kInvalid},
      {"integer 7", ValueKind::DWord, Dword(7), 5, kInvalid},
      {"integer 0", ValueKind::DWord, Dword(0), 1, "0"},
      {"integer 0", ValueKind::DWord, Dword(0), 3, "0"},
      {"integer 0x100", ValueKind::DWord, Dword(0x100), 1, "256"},
      {"integer 0x100", ValueKind::DWord, Dword(0x100), 3, "1"},
      {"integer all ones", ValueKind::DWord, Dword(0xFFFFFFFF), 1, "-1"},
      {"integer all ones", ValueKind::DWord, Dword(0xFFFFFFFF), 3, "1"},
      {"integer 0x80000000", ValueKind::DWord, Dword(0x80000000), 1, "-2147483648"},
      {"integer of 2 bytes", ValueKind::DWord, {1, 0}, 1, kInvalid},
      {"integer of 2 bytes", ValueKind::DWord, {1, 0}, 3, kInvalid},
      {"integer of 8 bytes", ValueKind::DWord, Currency(1), 0, kInvalid},
      {"integer of 8 bytes", ValueKind::DWord, Currency(1), 1, kFailed},
      {"integer of 8 bytes", ValueKind::DWord, Currency(1), 2, kInvalid},
      {"integer of 8 bytes", ValueKind::DWord, Currency(1), 3, kFailed},
      {"integer, no data", ValueKind::DWord, {}, 0, ""},
      {"integer, no data", ValueKind::DWord, {}, 1, kInvalid},
      {"binary 1.5", ValueKind::Binary, Double(1.5), 0, kInvalid},
      {"binary 1.5", ValueKind::Binary, Double(1.5), 1, kFailed},
      {"binary 1.5", ValueKind::Binary, Double(1.5), 2, "1.5"},
      {"binary 1.5", ValueKind::Binary, Double(1.5), 3, kFailed},
      {"binary 1.5", ValueKind::Binary, Double(1.5), 4, "12:00:00"},
      {"binary -2.25", ValueKind::Binary, Double(-2.25), 2, "-2.25"},
      {"binary 600", ValueKind::Binary, Double(600), 2, "600"},
      {"binary of 4 bytes", ValueKind::Binary, Dword(7), 0, kInvalid},
      {"binary of 4 bytes", ValueKind::Binary, Dword(7), 1, kInvalid},
      {"binary of 4 bytes", ValueKind::Binary, Dword(7), 2, kInvalid},
      {"binary of 4 bytes", ValueKind::Binary, Dword(7), 4, kInvalid},
      {"binary of 4 bytes", ValueKind::Binary, Dword(7), 5, kInvalid},
      {"binary of 9 bytes", ValueKind::Binary, Bytes("123456789"), 2, kFailed},
      {"binary of 9 bytes", ValueKind::Binary, Bytes("123456789"), 4, kFailed},
      {"binary of 9 bytes", ValueKind::Binary, Bytes("123456789"), 5, kFailed},
      {"binary, no data", ValueKind::Binary, {}, 0, ""},
      {"binary, no data", ValueKind::Binary, {}, 2, kInvalid},
      {"binary of 1 MiB", ValueKind::Binary, std::vector<uint8_t>(1 << 20, 0xAB), 0, kInvalid},
      {"currency 12.3456", ValueKind::Binary, Currency(123456), 5, "12.3456"},
      {"currency -5", ValueKind::Binary, Currency(-50000), 5, "-5"},
      {"currency 0.0001", ValueKind::Binary, Currency(1), 5, "0.0001"},
      {"currency 0", ValueKind::Binary, Currency(0), 5, "0"},
      {"currency lowest", ValueKind::Binary, Currency(INT64_MIN), 5, "-922337203685478"},
      {"date 12:34:56", ValueKind::Binary, Double(45000 + 45296.0 / 86400), 4, "12:34:56"},
      {"date before day 0", ValueKind::Binary, Double(-1.25), 4, "06:00:00"},
      {"date 23:59:59", ValueKind::Binary, Double(86399.0 / 86400), 4, "23:59:59"},
      {"date a hair before midnight", ValueKind::Binary, Double(0.9999999999), 4, "00:00:00"},
      {"date not a number", ValueKind::Binary, Double(NAN), 4, kFailed},
      {"multi-string", kMultiString, Bytes(std::string("a\0b\0\0", 5)), 0, kInvalid},
      {"multi-string", kMultiString, Bytes(std::string("a\0b\0\0", 5)), 1, kFailed},
      {"multi-string, no data", kMultiString, {}, 0, ""},
      {"kind none", ValueKind::None, Bytes(std::string("x\0", 2)), 0, kInvalid},
      {"kind none, no data", ValueKind::None, {}, 0, ""},
      {"kind 100", ValueKind::Other, Dword(1), 1, kInvalid},
      {"string, unknown type 6", ValueKind::String, Bytes(std::string("abc\0", 4)), 6, ""},
      {"string, type -1", ValueKind::String, Bytes(std::string("abc\0", 4)), -1, ""},
      {"integer, type 100", ValueKind::DWord, Dword(7), 100, ""},
      {"binary of 9 bytes, type 6", ValueKind::Binary, Bytes("123456789"), 6, ""},
  };
  TReg reg(kKey, HKEY_CURRENT_USER);
  // Fixed here so that the expected texts do not depend on the separator an object starts with.
  reg.SetDecimalSeparator(".");
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", type " + std::to_string(c.type));
    // Each case overwrites the same name, so the table also exercises replacing one kind and size
    // with another.
    reg.SetRawValue("value", c.kind, c.data);
    // A value exists even if its data is empty or the read that follows fails.
    EXPECT_TRUE(reg.HasValue("value"));
    EXPECT_EQ(Outcome(reg, "value", c.type), c.expected);
  }
}

TEST_F(ReglibTest, numbers_take_the_decimal_separator_given) {
  TReg reg(kKey, HKEY_CURRENT_USER);
  // Without a locale set up, the C library's separator is the point.
  reg.SetRawValue("double", ValueKind::Binary, Double(1.5));
  reg.SetRawValue("currency", ValueKind::Binary, Currency(123456));
  EXPECT_EQ(reg.GetValue("double", 2), "1.5");
  // The separator is applied on reading: the stored values are not rewritten, yet 1.5 now reads as
  // 1,5.
  reg.SetDecimalSeparator(",");
  EXPECT_EQ(reg.GetValue("double", 2), "1,5");
  EXPECT_EQ(reg.GetValue("currency", 5), "12,3456");
}

TEST_F(ReglibTest, two_objects_on_one_key_see_each_others_writes) {
  // Both objects are open before the first write, so a copy of the values cached at opening would
  // give stale reads below.
  TReg first(kKey, HKEY_CURRENT_USER);
  TReg second(kKey, HKEY_CURRENT_USER);
  first.SetValue("tmTest", "600");
  EXPECT_EQ(second.GetValue("tmTest", 0), "600");
  second.SetValue("tmTest", "90");
  EXPECT_EQ(first.GetValue("tmTest", 0), "90");
}

TEST_F(ReglibTest, a_key_held_in_memory_reads_as_the_store_does_and_leaves_no_file) {
  TReg memory(kKey, TReg::InMemory{});
  ASSERT_TRUE(memory.IsOpen());
  memory.SetValue("tmTest", "600");
  memory.SetRawValue("flag", ValueKind::DWord, {1, 0, 0, 0});
  EXPECT_EQ(memory.GetValue("tmTest", 0), "600");
  EXPECT_EQ(memory.GetValue("flag", 3), "1");
  // The stored text "600" with its NUL is 4 bytes, which fits the integer buffer, so the read is
  // refused for its kind.
  EXPECT_THROW(memory.GetValue("tmTest", 1), ERegistryException);
  // Must come before the next line, where opening the key on disk creates the store file.
  EXPECT_FALSE(std::filesystem::exists(StorePath()));
  EXPECT_FALSE(TReg(kKey, HKEY_CURRENT_USER).HasValue("tmTest"));
}

TEST_F(ReglibTest, values_written_by_one_process_are_read_by_the_next) {
  const int written = InChild([] {
    TReg reg(kKey, HKEY_CURRENT_USER);
    reg.SetValue("tmTest", "120");
    reg.SetRawValue("count", ValueKind::DWord, Dword(42));
    return 0;
  });
  ASSERT_EQ(written, 0);
  {
    // The block destroys this object before the next child process starts, so the second child
    // reads what was stored and shares no open object with this one.
    TReg reg(kKey, HKEY_CURRENT_USER);
    EXPECT_EQ(reg.GetValue("tmTest", 0), "120");
    EXPECT_EQ(reg.GetValue("count", 1), "42");
    reg.SetValue("tmDelay", "50");
  }
  const int read = InChild([] {
    TReg reg(kKey, HKEY_CURRENT_USER);
    return reg.GetValue("tmDelay", 0) == "50" && reg.GetValue("tmTest", 0) == "120" ? 0 : 1;
  });
  EXPECT_EQ(read, 0);
}

// A second program writes while this one reads and writes: every read sees
// one of the written texts, in order, and no write of either side is lost.
TEST_F(ReglibTest, two_processes_share_the_store) {
  constexpr int kWrites = 40;
  const pid_t pid = fork();
  if (pid == 0) {
    int code = 0;
    try {
      for (int i = 1; i <= kWrites; ++i) {
        // Opened anew for each write, so that opening the store races with the parent too, not
        // just writing.
        TReg reg(kKey, HKEY_CURRENT_USER);
        reg.SetValue("child", std::to_string(i));
      }
    } catch (const std::exception& e) {
      fprintf(stderr, "child: %s\n", e.what());
      code = 1;
    }
    // Leaves without returning into the test runner; otherwise the child would go on to run the
    // remaining tests as a second copy.
    _exit(code);
  }
  ASSERT_GT(pid, 0);

  int last = 0;
  int parentWrites = 0;
  int status = -1;
  std::string problem;
  for (bool childDone = false; !childDone;) {
    childDone = waitpid(pid, &status, WNOHANG) == pid;  // reaped here, so read once more after
    try {
      TReg reg(kKey, HKEY_CURRENT_USER);
      const std::string text = reg.GetValue("child", 0);
      // Empty text means that the child has not written yet and counts as 0, below its first
      // number.
      const int seen = text.empty() ? 0 : std::stoi(text);
      // Equal numbers are fine, as the parent may read several times between two writes. A smaller
      // one would mean that an older value came back.
      if (seen < last || seen > kWrites)
        problem = "read " + text + " after " + std::to_string(last);
      last = seen;
      // The counter goes up as the text is built, so after the loop it equals the last number
      // written, provided no write threw.
      reg.SetValue("parent", std::to_string(++parentWrites));
    } catch (const std::exception& e) {
      problem = e.what();
    }
    if (!problem.empty()) break;
  }
  // An early break may leave the child running, so it is waited for here. If the loop had already
  // reaped it, this call fails and status keeps the earlier result.
  if (!problem.empty()) waitpid(pid, &status, 0);
  EXPECT_EQ(problem, "");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's writes failed";
  TReg reg(kKey, HKEY_CURRENT_USER);
  // Each side's final number must survive, which shows that neither process overwrote the other's
  // rows.
  EXPECT_EQ(reg.GetValue("child", 0), std::to_string(kWrites));
  EXPECT_EQ(reg.GetValue("parent", 0), std::to_string(parentWrites));
}

// The child changes a value and dies before its commit, with the change
// already in the store file: the next opening rolls it back.
TEST_F(ReglibTest, a_write_cut_off_by_a_crash_leaves_the_earlier_value) {
  {
    TReg reg(kKey, HKEY_CURRENT_USER);
    reg.SetValue("tmTest", "600");
  }
  const std::string before = ReadFile(StorePath());
  const std::string path = StorePath();
  const pid_t pid = fork();
  if (pid == 0) {
    // Uses SQLite directly because the transaction has to stay open at the moment of death.
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The bytes are the text "90" with its NUL, a well-formed value that would read back as 90 if
    // the change were wrongly kept.
    sqlite3_exec(db, "BEGIN; UPDATE vals SET data = X'393000' WHERE name = 'tmTest';", nullptr,
                 nullptr, nullptr);
    // Pushes the changed pages into the file before the commit. Without it the change could sit in
    // the child's memory and vanish with it, leaving nothing to roll back.
    sqlite3_db_cacheflush(db);
    // SIGKILL cannot be caught, so no cleanup code gets the chance to undo the transaction.
    raise(SIGKILL);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_FALSE(SameBytes(ReadFile(StorePath()), before)) << "the torn write did not reach the file";

  TReg reg(kKey, HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.IsOpen());
  EXPECT_EQ(reg.GetValue("tmTest", 0), "600");
  // Recovery must leave a store that also takes new writes, with no lock remaining from the dead
  // process.
  reg.SetValue("tmTest", "90");
  EXPECT_EQ(reg.GetValue("tmTest", 0), "90");
}

// Everything an object without a key does; gives the first thing that
// differs, or the empty text.
std::string CheckNoKey() {
  // Reports by return value and not by test macros, because one caller runs it in a child process,
  // where a recorded failure would be lost. The store must already be in its unusable state when
  // this is called.
  TReg reg(kKey, HKEY_CURRENT_USER);
  if (reg.IsOpen()) return "the key is open";
  if (reg.HasValue("tmTest")) return "HasValue gave true";
  for (int type = 0; type <= 5; ++type) {
    // With no usable store, reads give the empty text, as for a missing value. A store that is
    // merely locked behaves differently: there the reads fail.
    if (Outcome(reg, "tmTest", type) != "") return "type " + std::to_string(type) + " read text";
  }
  const std::string set = SetOutcome(reg, "dataOT", "1");
  if (set != "Failed to set data for 'dataOT'") return "SetValue: " + set;
  try {
    reg.SetRawValue("raw", ValueKind::DWord, Dword(1));
    return "SetRawValue succeeded";
  } catch (const ERegistryException& e) {
    if (std::string(e.what()) != "Failed to set data for 'raw'") return e.what();
  }
  return "";
}

// Opening the folder with an error code gives an empty set, and no exception, if the folder is
// missing or is a plain file, as some of the cases below arrange.
std::set<std::string> FolderEntries(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST_F(ReglibTest, store_that_cannot_be_opened_gives_no_key_and_is_left_as_it_was) {
  struct Case {
    const char* what;
    std::function<void(ReglibTest&)> setUp;
  };
  const Case cases[] = {
      {"config home under a plain file",
       [](ReglibTest& t) {
         // No folder can be created beneath a plain file, so the path fails before any store file
         // exists.
         WriteFile(t.root_ + "/file", "x");
         setenv("XDG_CONFIG_HOME", (t.root_ + "/file/config").c_str(), 1);
       }},
      {"program folder is a plain file", [](ReglibTest& t) { WriteFile(t.StoreFolder(), "x"); }},
      {"store path is a folder",
       [](ReglibTest& t) { std::filesystem::create_directories(t.StorePath()); }},
      {"store file is not a database",
       [](ReglibTest& t) { WriteFile(t.StorePath(), "key=value\n" + std::string(5000, 'z')); }},
      {"store file is a short scrap", [](ReglibTest& t) { WriteFile(t.StorePath(), "SQLite"); }},
      {"store file is another program's database",
       [](ReglibTest& t) {
         // SQLite takes a zero-length file as an empty database, which the next statement then
         // fills with a foreign keys table.
         WriteFile(t.StorePath(), "");
         Sql(t.StorePath(), "CREATE TABLE keys (x); INSERT INTO keys VALUES (1);");
       }},
      {"store file is a database without tables",
       [](ReglibTest& t) {
         WriteFile(t.StorePath(), "");
         // Sets the version number without creating the tables, so that the number alone cannot
         // pass for a usable store.
         Sql(t.StorePath(), "PRAGMA user_version = 1");
       }},
      {"store file of a later schema",
       [](ReglibTest& t) {
         { TReg reg(kKey, HKEY_CURRENT_USER); }
         // Raises the version of a store that is otherwise complete, leaving the number as the
         // sole reason to refuse it.
         Sql(t.StorePath(), "PRAGMA user_version = 2");
       }},
      {"store file cut short",
       [](ReglibTest& t) {
         {
           TReg reg(kKey, HKEY_CURRENT_USER);
           reg.SetValue("tmTest", std::string(3000, '9'));
         }
         const std::string whole = ReadFile(t.StorePath());
         // Keeps the 100-byte SQLite header and drops everything after it, so the file still has a
         // valid signature but lacks its pages.
         WriteFile(t.StorePath(), whole.substr(0, 100));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Run by hand to give each case a newly set up fixture. The order keeps the calls paired: this
    // TearDown ends the previous SetUp, and the runner's own TearDown ends the last one.
    TearDown();
    SetUp();
    c.setUp(*this);
    // Taken after the case is arranged and before any TReg touches it, so a difference later comes
    // from the opening attempt.
    const std::string storeBefore = ReadFile(StorePath());
    const std::set<std::string> folderBefore = FolderEntries(StoreFolder());

    EXPECT_EQ(CheckNoKey(), "");

    EXPECT_TRUE(SameBytes(ReadFile(StorePath()), storeBefore));
    // Comparing the names as well catches journals or temporary files left beside an unchanged
    // store.
    EXPECT_EQ(FolderEntries(StoreFolder()), folderBefore);
  }
}

// A store file without write permission is a key that cannot be opened, even
// though it holds values. Run as an ordinary user, since root writes anyway.
TEST_F(ReglibTest, read_only_store_gives_no_key_and_is_left_as_it_was) {
  {
    TReg reg(kKey, HKEY_CURRENT_USER);
    reg.SetValue("tmTest", "600");
  }
  const passwd* nobody = getpwnam("nobody");
  // Root ignores permission bits, so the check has to run under another user in that case.
  const bool dropPrivileges = geteuid() == 0;
  if (dropPrivileges) {
    ASSERT_NE(nobody, nullptr);
    // Lets the other user pass through the root folder. The folders and the store are then handed
    // to that user, so that the store file's own mode is what blocks writing.
    ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
    for (const std::string& path : {config_, StoreFolder(), StorePath()}) {
      ASSERT_EQ(chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
  }
  ASSERT_EQ(chmod(StorePath().c_str(), 0400), 0);
  const std::string before = ReadFile(StorePath());

  // Carries the text from CheckNoKey back to the parent, as the exit code can tell just that
  // something went wrong.
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const uid_t uid = dropPrivileges ? nobody->pw_uid : 0;
  const gid_t gid = dropPrivileges ? nobody->pw_gid : 0;
  const int code = InChild([&] {
    close(report[0]);
    // The group has to change first: once the root user id is given up, setgid is no longer
    // permitted.
    if (dropPrivileges && (setgid(gid) != 0 || setuid(uid) != 0)) return 2;
    const std::string problem = CheckNoKey();
    if (write(report[1], problem.data(), problem.size()) < 0) return 3;
    return problem.empty() ? 0 : 1;
  });
  // Closed before reading, since a child with no problem to report writes no bytes, and the read
  // would wait forever while a write end stayed open here.
  close(report[1]);
  char buffer[256] = {};
  // One byte is held back so that the zero-filled buffer stays terminated when printed.
  const ssize_t got = read(report[0], buffer, sizeof buffer - 1);
  close(report[0]);
  EXPECT_EQ(code, 0) << (got > 0 ? buffer : "");
  EXPECT_TRUE(SameBytes(ReadFile(StorePath()), before));
}

// Another process that takes the store's write lock when told to and keeps
// it until destroyed. It is forked before this process opens the store, so it
// inherits no database state.
class LockHolder {
 public:
  // If a pipe or the fork fails, pid_ stays -1 and Lock gives false. The child opens the file
  // without the create flag, so the store must exist before Lock is called.
  explicit LockHolder(const std::string& path) {
    if (pipe(go_) != 0 || pipe(ready_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(go_[1]);  // so that the parent's close reads as the end of input
      close(ready_[0]);
      char byte = 0;
      // Waits for the byte from Lock. If the holder is destroyed without locking, the read meets
      // the end of input and the child exits.
      if (read(go_[0], &byte, 1) != 1) _exit(1);
      sqlite3* db = nullptr;
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
      // Takes the lock at once and not at the first write, so a 'y' answer means that it is
      // already held.
      const int rc = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
      byte = rc == SQLITE_OK ? 'y' : 'n';
      if (write(ready_[1], &byte, 1) != 1) _exit(1);
      // Keeps the transaction open while blocked here. When the process exits, the system drops
      // its file locks.
      if (read(go_[0], &byte, 1) < 0) _exit(1);  // until the parent closes its end
      _exit(0);
    }
  }
  ~LockHolder() {
    if (pid_ > 0) Release();
    for (int fd : {go_[0], go_[1], ready_[0], ready_[1]}) {
      if (fd >= 0) close(fd);
    }
  }
  // Returns after the child's answer, so true means the lock is in force. Call it once: a second
  // byte would end the child's wait and with it the lock.
  bool Lock() {
    const char byte = 'g';
    char answer = 'n';
    return pid_ > 0 && write(go_[1], &byte, 1) == 1 && read(ready_[0], &answer, 1) == 1 &&
           answer == 'y';
  }
  // Closing the pipe ends the child's read, and waitpid then holds the caller until the child is
  // gone, so the lock is free on return. Resetting both members keeps the destructor from closing
  // or waiting again.
  void Release() {
    close(go_[1]);
    go_[1] = -1;
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  int go_[2] = {-1, -1};
  int ready_[2] = {-1, -1};
  pid_t pid_ = -1;
};

// A store locked past the wait's bound is not an absent store: the object
// has no key, and its reads fail instead of giving the empty text (which the
// settings loader would take for a first use).
TEST_F(ReglibTest, store_locked_by_another_process_fails_every_read_until_released) {
  { TReg create(kKey, HKEY_CURRENT_USER); }
  // The store was created just before, and the holder is forked ahead of the object early, which
  // stays open through the test.
  LockHolder holder(StorePath());
  TReg early(kKey, HKEY_CURRENT_USER);
  early.SetValue("tmTest", "600");

  ASSERT_TRUE(holder.Lock());
  const auto start = std::chrono::steady_clock::now();
  {
    TReg busy(kKey, HKEY_CURRENT_USER);
    EXPECT_FALSE(busy.IsOpen());
    EXPECT_FALSE(busy.HasValue("tmTest"));
    for (int type = 0; type <= 5; ++type) {
      EXPECT_EQ(Outcome(busy, "tmTest", type), kFailed) << "type " << type;
    }
    // While the store is locked, a missing name cannot be told from a stored one, so this must
    // fail too.
    EXPECT_EQ(Outcome(busy, "noSuchValue", 0), kFailed);
    // An unknown type code gives the empty text even here, as it does with an open key.
    EXPECT_EQ(Outcome(busy, "tmTest", 6), "");
    EXPECT_EQ(SetOutcome(busy, "tmTest", "90"), "Failed to set data for 'tmTest'");
  }
  // Bounds the total of the opening and all the calls in the block, so waits that add up per call
  // would be noticed.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  // An object opened before the lock fails its reads instead of taking the
  // value for missing, and fails its writes.
  EXPECT_EQ(Outcome(early, "tmTest", 0), kFailed);
  EXPECT_EQ(SetOutcome(early, "tmTest", "90"), "Failed to set data for 'tmTest'");
  holder.Release();

  TReg later(kKey, HKEY_CURRENT_USER);
  ASSERT_TRUE(later.IsOpen());
  // Still the first text, so none of the refused writes of 90 took effect later.
  EXPECT_EQ(later.GetValue("tmTest", 0), "600");
  // The object opened before the lock works again without being reopened.
  EXPECT_EQ(early.GetValue("tmTest", 0), "600");
  early.SetValue("tmTest", "90");
  EXPECT_EQ(later.GetValue("tmTest", 0), "90");
}

}  // namespace

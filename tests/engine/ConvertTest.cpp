/*
 * Pins down how typed text becomes numbers: strict integer parsing, the same with a fallback,
 * floating point with a given decimal separator, and the cut to 32-bit seconds. The tests walk
 * tables of cases, and SCOPED_TRACE names the row, so one failing row does not hide the rows after
 * it. Refused text must raise EConvertError. The last test chains StrToFloat into
 * TruncateToSeconds, where a well-formed number can still wrap around.
 */
#include "Convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Exception.h"

namespace {

struct IntCase {
  const char* text;
  int32_t value;
};

TEST(StrToInt, accepts_signed_decimal_and_prefixed_hexadecimal) {
  // Decimal text is held to the signed 32-bit range, while hexadecimal may fill all 32 bits and is
  // read as two's complement, so $FFFFFFFF gives -1. Leading zeros do not count towards a length
  // limit in either form.
  const IntCase cases[] = {
      {"0", 0},
      {"42", 42},
      {"+42", 42},
      {"-42", -42},
      {"007", 7},
      {"   90", 90},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"00000000000000000000000000012", 12},
      {"$3C", 60},
      {"$3c", 60},
      {"x3C", 60},
      {"X3c", 60},
      {"0x3C", 60},
      {"0X3c", 60},
      {"  $10", 16},
      {"$7FFFFFFF", 2147483647},
      {"$80000000", INT32_MIN},
      {"$FFFFFFFF", -1},
      {"0xffffffff", -1},
      {"$0000000000FF", 255},
  };
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StrToInt(c.text), c.value);
  }
}

TEST(StrToInt, refuses_everything_else_naming_the_text) {
  // Spaces pass in front of a number but not behind it, and a sign does not combine with a
  // hexadecimal prefix. $100000000 needs a 33rd bit and is refused, not cut down.
  const char* const refused[] = {
      "",
      " ",
      "   ",
      "90 ",
      "9 0",
      "abc",
      "+",
      "-",
      "--1",
      "+-1",
      "1.0",
      "1e3",
      "1,000",
      "2147483648",
      "-2147483649",
      "99999999999999999999",
      "$",
      "x",
      "0x",
      "$100000000",
      "0x1FFFFFFFF",
      "$G",
      "-$10",
      "+0x10",
      "$-1",
      "$ 1",
      "0x 1",
      "00x10",
      "\t5",
      "5\n",
      "\xef\xbc\x95",  // a full-width digit
  };
  for (const char* text : refused) {
    // PrintToString quotes the text and escapes control characters, so the blank rows and "5\n"
    // can be told apart in the trace.
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    try {
      StrToInt(text);
      // Reached only when nothing was thrown; it records the failure and lets the loop go on.
      ADD_FAILURE() << "accepted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' is not a valid integer value");
    }
  }
}

TEST(StrToIntDef, gives_the_fallback_only_for_text_that_does_not_convert) {
  EXPECT_EQ(StrToIntDef("120", 600), 120);
  // -1 and 0 are ordinary results, so the fallback has to hang on the failed conversion and not on
  // a special value.
  EXPECT_EQ(StrToIntDef("$FFFFFFFF", 600), -1);
  EXPECT_EQ(StrToIntDef("0", 600), 0);
  EXPECT_EQ(StrToIntDef("", 600), 600);
  EXPECT_EQ(StrToIntDef("abc", 600), 600);
  EXPECT_EQ(StrToIntDef("2147483648", 600), 600);
  EXPECT_EQ(StrToIntDef("90 ", -7), -7);
}

struct FloatCase {
  const char* text;
  const char* separator;
  long double value;
};

TEST(StrToFloat, accepts_the_plain_number_forms) {
  // A separator without digits reads as zero, even with a sign or an exponent. The Arabic
  // separator's literal is split before the 5 because a hexadecimal escape would otherwise swallow
  // that digit.
  const FloatCase cases[] = {
      {"300", ".", 300.0L},
      {" 120 ", ".", 120.0L},
      {"+5", ".", 5.0L},
      {"-30", ".", -30.0L},
      {"1e3", ".", 1000.0L},
      {"1E3", ".", 1000.0L},
      {"2.5e+2", ".", 250.0L},
      {"2500e-1", ".", 250.0L},
      {"90.7", ".", 90.7L},
      {"-0.5", ".", -0.5L},
      {".5", ".", 0.5L},
      {"5.", ".", 5.0L},
      {".", ".", 0.0L},
      {"-.", ".", 0.0L},
      {".e5", ".", 0.0L},
      {"90,7", ",", 90.7L},
      {",", ",", 0.0L},
      {"1,5e1", ",", 15.0L},
      {"1\xd9\xab"
       "5",
       "\xd9\xab", 1.5L},        // a separator of more than one byte
      {"1e4000", ".", 1e4000L},  // beyond double, inside long double
      {"1e-5000", ".", 0.0L},    // an underflow is no error
      {"0e99999", ".", 0.0L},
  };
  for (const FloatCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " with separator " + c.separator);
    // The comparison is exact, so 90.7 must round just as the literal 90.7L does; negative zero
    // equals 0.0L and passes.
    EXPECT_EQ(StrToFloat(c.text, c.separator), c.value);
  }
}

TEST(StrToFloat, refuses_other_text_and_numbers_beyond_long_double) {
  // The value field is not read here. Hexadecimal, "inf" and "nan" are refused although the C
  // library's strtold takes them.
  const FloatCase cases[] = {
      {"", ".", 0},        {"   ", ".", 0},  {"abc", ".", 0},  {"1 000", ".", 0},
      {"1,000", ".", 0},                      // a thousands separator
      {"1.000,5", ",", 0}, {"90.7", ",", 0},  // the wrong separator for the locale
      {"+", ".", 0},       {"-", ".", 0},    {"+-5", ".", 0},  {"e3", ".", 0},
      {"1e", ".", 0},      {"1e+", ".", 0},  {"1e 3", ".", 0}, {"1.2.3", ".", 0},
      {"0x10", ".", 0},    {"inf", ".", 0},  {"nan", ".", 0},  {"1e5000", ".", 0},
      {"-1e5000", ".", 0}, {"5s", ".", 0},   {"\t5", ".", 0},
  };
  for (const FloatCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " with separator " + c.separator);
    EXPECT_THROW(StrToFloat(c.text, c.separator), EConvertError);
  }
}

TEST(TruncateToSeconds, truncates_toward_zero_and_keeps_the_low_32_bits) {
  // The fraction goes first, then the low 32 bits are read as signed: 3000000000 - 4294967296 =
  // -1294967296. Values outside the signed 64-bit range, infinity and NaN give 0; for 1e19 that is
  // a rule of its own, as its low 32 bits are not zero.
  const struct {
    long double value;
    int32_t seconds;
  } cases[] = {
      {300.0L, 300},
      {90.7L, 90},
      {-0.5L, 0},
      {-30.9L, -30},
      {0.0L, 0},
      {2147483647.0L, 2147483647},
      {3000000000.0L, -1294967296},
      {4294967296.0L, 0},
      {4294967306.0L, 10},
      {-4294967306.0L, -10},
      {9223372036854775807.0L, -1},  // just below 2^63: the low 32 bits of 2^63-1
      {9223372036854775808.0L, 0},   // 2^63
      {-9223372036854775808.0L, 0},
      {1e19L, 0},
      {-1e19L, 0},
      {1e4000L, 0},
      {HUGE_VALL, 0},
      {NAN, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.value));
    EXPECT_EQ(TruncateToSeconds(c.value), c.seconds);
  }
}

// The practice time dialog reads its text through both conversions.
TEST(TruncateToSeconds, practice_time_texts_give_the_expected_seconds) {
  // "0", "-0.5", "." and "4294967296" all end as 0 seconds, so a caller cannot tell them apart by
  // the result.
  const struct {
    const char* text;
    int32_t seconds;
  } cases[] = {
      {"300", 300},
      {"50", 50},
      {" 120 ", 120},
      {"+5", 5},
      {"1e3", 1000},
      {"90.7", 90},
      {"-0.5", 0},
      {".", 0},
      {"0", 0},
      {"-30", -30},
      {"3000000000", -1294967296},
      {"4294967296", 0},
      {"4294967306", 10},
      {"1e19", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TruncateToSeconds(StrToFloat(c.text, ".")), c.seconds);
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "Format.h"

namespace {

struct FormatCase {
  double value;
  const char* separator;
  const char* text;
};

class FormatGeneralTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatGeneralTest, shows_the_shortest_text_of_at_most_15_digits) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(FormatGeneral(c.value, c.separator), c.text) << "value " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatGeneralTest,
    testing::Values(
        // Whole values are plain digits, with no separator and no zeros after it.
        FormatCase{0.0, ".", "0"}, FormatCase{-0.0, ".", "0"}, FormatCase{12.0, ".", "12"},
        FormatCase{100.0, ".", "100"}, FormatCase{123456789012345.0, ".", "123456789012345"},
        FormatCase{999999999999999.0, ".", "999999999999999"},
        FormatCase{-999999999999999.0, ",", "-999999999999999"},
        // Fractions: leading zero below 1, no trailing zeros.
        FormatCase{0.5, ".", "0.5"}, FormatCase{10.1, ".", "10.1"}, FormatCase{99.9, ".", "99.9"},
        FormatCase{2.25, ".", "2.25"}, FormatCase{0.00001, ".", "0.00001"},
        FormatCase{0.000123, ".", "0.000123"},
        // Rounded at 15 significant digits, so binary noise disappears.
        FormatCase{0.1 + 0.2, ".", "0.3"}, FormatCase{1.0 / 3.0, ".", "0.333333333333333"},
        FormatCase{2.0 / 3.0, ".", "0.666666666666667"}, FormatCase{99.99999999999999, ".", "100"},
        // The user's separator, whatever it is.
        FormatCase{49.5, ",", "49,5"}, FormatCase{49.0, ",", "49"},
        FormatCase{0.25, "\xC2\xB7",
                   "0\xC2\xB7"
                   "25"},
        // Negative values carry a minus sign before the same text.
        FormatCase{-1.0, ".", "-1"}, FormatCase{-0.5, ".", "-0.5"}, FormatCase{-42.3, ",", "-42,3"},
        // Beyond the plain range an exponent takes over.
        FormatCase{1e15, ".", "1E15"}, FormatCase{-1e15, ".", "-1E15"},
        FormatCase{1.5e20, ".", "1.5E20"}, FormatCase{999999999999999.9, ".", "1E15"},
        FormatCase{0.000001, ".", "1E-6"}, FormatCase{-2.5e-7, ",", "-2,5E-7"},
        FormatCase{std::numeric_limits<double>::infinity(), ".", "INF"},
        FormatCase{-std::numeric_limits<double>::infinity(), ".", "-INF"},
        FormatCase{std::nan(""), ".", "NAN"}));

// Every tenth k/10 with k up to 200000, and stretches near 10^14 where
// the doubles are sparse, read as C's "%.15g" reads them.
TEST(FormatGeneral, tenths_read_as_fifteen_digit_rounding_does) {
  auto expected = [](double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return std::string(buffer);
  };
  auto check = [&](long long k) {
    const double value = static_cast<double>(k) / 10.0;
    ASSERT_EQ(FormatGeneral(value, "."), expected(value)) << "k " << k;
  };
  for (long long k = -200000; k <= 200000; ++k) check(k);
  for (long long base : {99999999999000LL, 999999999999000LL, 123456789012000LL}) {
    for (long long k = base; k < base + 1000; ++k) {
      check(k);
      check(-k);
    }
  }
  // Near a tenth but not the double nearest to it: the general conversion.
  EXPECT_EQ(FormatGeneral(12.3 + 1e-12, "."), "12.300000000001");
  EXPECT_EQ(FormatGeneral(std::nextafter(12.3, 13.0), "."), "12.3");
}

TEST(FormatFixed, writes_whole_units_as_exact_decimals) {
  struct Case {
    int64_t units;
    int decimals;
    const char* separator;
    const char* text;
  };
  for (const Case& c : {Case{0, 2, ".", "0.00"}, Case{5, 2, ".", "0.05"}, Case{-5, 2, ",", "-0,05"},
                        Case{100, 2, ".", "1.00"}, Case{123456, 2, ".", "1234.56"},
                        Case{9999999, 2, ".", "99999.99"}, Case{-25075, 2, ".", "-250.75"},
                        Case{124, 1, ".", "12.4"}, Case{3, 1, "\u066b", "0\u066b3"},
                        Case{7, 0, ".", "7"}, Case{INT64_MIN, 2, ".", "-92233720368547758.08"}}) {
    EXPECT_EQ(FormatFixed(c.units, c.decimals, c.separator), c.text) << c.units;
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Drill.h"
#include "Exam.h"
#include "ExamKinds.h"
#include "ExamNumbers.h"
#include "Kinds.h"
#include "Random.h"

namespace {

std::vector<ExamItem> Draw(int32_t kind, uint64_t seed, int count, const char* separator = ".") {
  ExamNumbers numbers(kind, seed, separator);
  std::vector<ExamItem> items;
  for (int i = 0; i < count; ++i) items.push_back(numbers.Next());
  return items;
}

// The value of an amount's text, read digit by digit.
int64_t CentsOfText(const std::string& text) {
  int64_t cents = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') cents = cents * 10 + (c - '0');
  }
  return text[0] == '-' ? -cents : cents;
}

const std::regex kAmountText("-?(0|[1-9][0-9]{0,4})\\.[0-9]{2}");

TEST(ExamNumbersTest, reference_numbers_have_5_to_9_digits_and_may_start_with_0) {
  std::map<size_t, int> lengths;
  int leadingZeros = 0;
  const auto items = Draw(ExamReference, 11, 5000);
  for (const ExamItem& item : items) {
    ASSERT_TRUE(std::regex_match(item.text, std::regex("[0-9]{5,9}"))) << item.text;
    EXPECT_FALSE(item.amount);
    ++lengths[item.text.size()];
    if (item.text[0] == '0') ++leadingZeros;
  }
  for (size_t length = 5; length <= 9; ++length) EXPECT_NEAR(lengths[length], 1000, 150) << length;
  EXPECT_NEAR(leadingZeros, 500, 100);
}

TEST(ExamNumbersTest, amounts_have_two_decimals_from_005_to_9999999) {
  std::map<size_t, int> wholeDigits;
  for (const ExamItem& item : Draw(ExamAmount, 12, 5000)) {
    ASSERT_TRUE(std::regex_match(item.text, kAmountText)) << item.text;
    EXPECT_TRUE(item.amount);
    EXPECT_EQ(item.cents, CentsOfText(item.text)) << item.text;
    EXPECT_GE(item.cents, 5) << item.text;
    EXPECT_LE(item.cents, 9999999) << item.text;
    ++wholeDigits[item.text.find('.')];
  }
  // Small amounts as often as large ones.
  for (size_t digits = 1; digits <= 5; ++digits) {
    EXPECT_NEAR(wholeDigits[digits], 1000, 150) << digits;
  }
}

TEST(ExamNumbersTest, amounts_below_one_come_up_and_never_fall_under_5_cents) {
  int belowOne = 0;
  for (const ExamItem& item : Draw(ExamAmount, 13, 20000)) {
    if (item.cents < 100) {
      ++belowOne;
      ASSERT_EQ(item.text.substr(0, 2), "0.") << item.text;
      ASSERT_GE(item.cents, 5) << item.text;
    }
  }
  // One whole digit a fifth of the time, and 0 a tenth of those.
  EXPECT_NEAR(belowOne, 400, 100);
}

TEST(ExamNumbersTest, amounts_use_the_decimal_sign_passed_in) {
  for (const ExamItem& item : Draw(ExamAdding, 14, 200, ",")) {
    ASSERT_TRUE(std::regex_match(item.text, std::regex("(0|[1-9][0-9]{0,4}),[0-9]{2}")))
        << item.text;
  }
  const auto items = Draw(ExamAmount, 14, 50, "٫");
  for (const ExamItem& item : items) {
    EXPECT_NE(item.text.find("٫"), std::string::npos) << item.text;
    EXPECT_EQ(item.text.find('.'), std::string::npos) << item.text;
  }
}

TEST(ExamNumbersTest, mixed_holds_references_amounts_and_negative_amounts_alike) {
  int references = 0, positive = 0, negative = 0;
  for (const ExamItem& item : Draw(ExamMixed, 15, 6000)) {
    if (!item.amount) {
      ++references;
      ASSERT_TRUE(std::regex_match(item.text, std::regex("[0-9]{5,9}"))) << item.text;
      continue;
    }
    ASSERT_TRUE(std::regex_match(item.text, kAmountText)) << item.text;
    EXPECT_EQ(item.cents, CentsOfText(item.text)) << item.text;
    if (item.cents < 0) {
      ++negative;
      EXPECT_EQ(item.text[0], '-');
    } else {
      ++positive;
      EXPECT_NE(item.text[0], '-');
    }
  }
  EXPECT_NEAR(references, 2000, 200);
  EXPECT_NEAR(positive, 2000, 200);
  EXPECT_NEAR(negative, 2000, 200);
}

TEST(ExamNumbersTest, adding_draws_positive_amounts_only) {
  for (const ExamItem& item : Draw(ExamAdding, 16, 2000)) {
    ASSERT_TRUE(item.amount);
    ASSERT_GE(item.cents, 5) << item.text;
    ASSERT_NE(item.text[0], '-') << item.text;
  }
}

TEST(ExamNumbersTest, one_seed_gives_one_sheet_and_another_seed_another) {
  for (int32_t kind : {ExamReference, ExamAmount, ExamMixed, ExamAdding}) {
    const auto first = Draw(kind, 42, 100);
    EXPECT_EQ(Draw(kind, 42, 100), first) << kind;
    EXPECT_NE(Draw(kind, 43, 100), first) << kind;
  }
  // An exam's sheet is the generator's numbers of its seed.
  const Exam exam(ExamMixed, 300, uint64_t{42}, ".");
  const auto& sheet = exam.Sheet();
  ASSERT_GE(sheet.size(), 10u);
  EXPECT_EQ(std::vector<ExamItem>(sheet.begin(), sheet.begin() + 10), Draw(ExamMixed, 42, 10));
}

TEST(ExamNumbersTest, leaves_the_ordinary_drills_sequence_where_it_was) {
  Drill drill;
  SeedRandom(1);
  std::vector<std::string> plain;
  for (int i = 0; i < 10; ++i) plain.push_back(drill.MakeNumber(AllNumWithDot));

  SeedRandom(1);
  std::vector<std::string> mixed;
  ExamNumbers numbers(ExamMixed, 99, ".");
  for (int i = 0; i < 10; ++i) {
    mixed.push_back(drill.MakeNumber(AllNumWithDot));
    for (int j = 0; j < 25; ++j) numbers.Next();
  }
  EXPECT_EQ(mixed, plain);
}

TEST(SeededRandomTest, fresh_seeds_differ) {
  std::set<uint64_t> seeds;
  for (int i = 0; i < 50; ++i) seeds.insert(FreshSeed());
  EXPECT_EQ(seeds.size(), 50u);
}

TEST(ExamNumbersTest, refuses_an_unknown_kind_or_an_empty_decimal_sign) {
  EXPECT_THROW(ExamNumbers(0, 1, "."), ExamError);
  EXPECT_THROW(ExamNumbers(ExamAdding + 1, 1, "."), ExamError);
  EXPECT_THROW(ExamNumbers(ExamAmount, 1, ""), ExamError);
}

TEST(SeededRandomTest, below_gives_every_value_under_its_bound_and_no_other) {
  SeededRandom random(3);
  std::map<uint64_t, int> seen;
  for (int i = 0; i < 7000; ++i) ++seen[random.Below(7)];
  ASSERT_EQ(seen.size(), 7u);
  EXPECT_EQ(seen.rbegin()->first, 6u);
  for (const auto& [value, count] : seen) EXPECT_NEAR(count, 1000, 150) << value;
  // A bound past half the range, where a plain remainder would favour the
  // low half twice over.
  const uint64_t big = (uint64_t{1} << 63) + (uint64_t{1} << 62);
  int low = 0;
  for (int i = 0; i < 4000; ++i) {
    const uint64_t r = random.Below(big);
    ASSERT_LT(r, big);
    if (r < big / 2) ++low;
  }
  EXPECT_NEAR(low, 2000, 200);
}

}  // namespace

// Typed text against its target: the alignment with the fewest edits and
// the per-key summary built from it, worked out by hand for each kind of
// slip; and the digit-to-digit transitions of a run's keys.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Align.h"

namespace {

using journal::AlignStep;

std::string Show(const std::vector<AlignStep>& steps) {
  std::string out;
  for (const AlignStep& s : steps) {
    if (!out.empty()) out += ' ';
    switch (s.kind) {
      case AlignStep::Match:
        out += "=" + s.target;
        break;
      case AlignStep::Substitute:
        out += s.target + ">" + s.typed;
        break;
      case AlignStep::Drop:
        out += "-" + s.target;
        break;
      case AlignStep::Extra:
        out += "+" + s.typed;
        break;
      case AlignStep::Swap:
        out += "~" + s.target + ">" + s.typed;
        break;
    }
  }
  return out;
}

// "key expected/missed[typed instead:count,...]" for each key, in key order.
std::string Show(const journal::KeyTallies& tallies) {
  std::ostringstream out;
  for (const auto& [key, t] : tallies) {
    out << (out.tellp() > 0 ? " " : "") << key << ' ' << t.expected << '/' << t.missed;
    for (const auto& [typed, n] : t.instead)
      out << '[' << (typed.empty() ? "_" : typed) << n << ']';
  }
  return out.str();
}

struct Case {
  const char* what;
  std::string target;
  std::string typed;
  std::string steps;
  std::string tallies;
};

const Case kCases[] = {
    {"right", "49", "49", "=4 =9", "4 1/0 9 1/0"},
    {"a substitution", "49", "48", "=4 9>8", "4 1/0 9 1/1[81]"},
    {"a dropped digit", "123", "13", "=1 -2 =3", "1 1/0 2 1/1[_1] 3 1/0"},
    // Either 5 may be the extra one; the later one matches the target's.
    {"an extra digit", "45", "455", "=4 +5 =5", "4 1/0 5 1/0"},
    {"an extra digit at the end", "7", "78", "=7 +8", "7 1/0"},
    {"a swapped pair", "12", "21", "~12>21", "1 1/1[21] 2 1/1[11]"},
    {"a swapped pair inside", "386", "368", "=3 ~86>68", "3 1/0 6 1/1[81] 8 1/1[61]"},
    {"a wrong point", "12.5", "12,5", "=1 =2 .>, =5", ". 1/1[,1] 1 1/0 2 1/0 5 1/0"},
    {"a dropped point", "12.5", "125", "=1 =2 -. =5", ". 1/1[_1] 1 1/0 2 1/0 5 1/0"},
    {"the point swapped with a digit", "1.5", ".15", "~1.>.1 =5", ". 1/1[11] 1 1/1[.1] 5 1/0"},
    {"a separator of two bytes",
     "1\xd9\xab"
     "5",
     "1.5", "=1 \xd9\xab>. =5", ". 1/1[.1] 1 1/0 5 1/0"},
    // Read from the end, the last 4 matches: the first is the dropped one.
    {"a repeated digit typed once", "44", "4", "-4 =4", "4 2/1[_1]"},
    {"nothing typed", "86", "", "-8 -6", "6 1/1[_1] 8 1/1[_1]"},
    // From the end: substitutions first, the extra key left over at the start.
    {"all different", "12", "345", "+3 1>4 2>5", "1 1/1[41] 2 1/1[51]"},
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.what;
}

class AlignTest : public testing::TestWithParam<Case> {};

TEST_P(AlignTest, aligns_with_the_fewest_edits_and_tallies_each_target_key) {
  const Case& c = GetParam();
  EXPECT_EQ(Show(journal::Align(c.target, c.typed)), c.steps);
  journal::KeyTallies tallies;
  journal::TallyEntry(c.target, c.typed, tallies);
  EXPECT_EQ(Show(tallies), c.tallies);
}

INSTANTIATE_TEST_SUITE_P(Slips, AlignTest, testing::ValuesIn(kCases));

TEST(TallyRunTest, adds_the_entries_of_a_run_up) {
  const std::vector<journal::EntryRecord> entries{
      {1, "49", "49", true, 0, 0}, {2, "49", "48", false, 0, 0}, {3, "9", "8", false, 0, 0}};
  EXPECT_EQ(Show(journal::TallyRun(entries)), "4 2/0 9 3/2[82]");
}

TEST(TransitionsTest, times_digit_to_digit_within_one_box) {
  using K = journal::KeyRecord;
  const std::vector<K> keys{
      {0, 1, '1', true},    {100, 1, '2', true},   // 1>2 100
      {150, 1, 13, true},                          // Enter breaks the chain
      {200, 2, '1', true},  {260, 2, '2', false},  // 1>2 60, main row counts too
      {300, 3, '2', true},                         // another box: no transition
      {500, 3, '.', true},  {520, 3, '5', true},   // the point is no digit
      {600, 4, '1', true},  {900, 4, '2', true},   // 1>2 300
      {1000, 4, '1', true}, {1100, 4, '2', true},  // 2>1 100, 1>2 100
  };
  const std::vector<journal::Transition> expected{{'1', '2', 4, 100}, {'2', '1', 1, 100}};
  EXPECT_EQ(journal::Transitions(keys), expected);

  // An even count takes the mean of the middle two, rounded down.
  EXPECT_EQ(journal::Transitions(
                {{0, 1, '3', true}, {101, 1, '4', true}, {0, 2, '3', true}, {150, 2, '4', true}}),
            (std::vector<journal::Transition>{{'3', '4', 2, 125}}));
}

// A pair's times as kept in the file: four bytes each, low byte first; a
// part of a time at the end (a file cut short) adds nothing.
TEST(PackTimesTest, keeps_each_time_in_four_bytes_low_first) {
  const std::vector<uint32_t> times{0, 150, 0x01020304, UINT32_MAX};
  const std::string packed = journal::PackTimes(times);
  EXPECT_EQ(packed, std::string("\0\0\0\0\x96\0\0\0\x04\x03\x02\x01\xFF\xFF\xFF\xFF", 16));
  std::vector<uint32_t> back{7};
  journal::UnpackTimes(packed.data(), packed.size(), back);
  EXPECT_EQ(back, (std::vector<uint32_t>{7, 0, 150, 0x01020304, UINT32_MAX}));
  std::vector<uint32_t> cut;
  journal::UnpackTimes(packed.data(), 7, cut);
  EXPECT_EQ(cut, std::vector<uint32_t>{0});
  journal::UnpackTimes(nullptr, 0, cut);
  EXPECT_EQ(cut.size(), 1u);
}

// The journal's keys: digits and points typed, and the one Enter that
// confirmed each entry; nothing else a box hears.
TEST(TypedKeysTest, count_digits_points_and_one_enter_per_entry) {
  using K = journal::KeyRecord;
  const std::vector<K> keys{
      {0, 1, 0x20, false},   // Shift, as the box hands it over (Space's code)
      {10, 1, 0x25, false},  // NumLock
      {20, 1, 13, true},     // Enter in the empty box: no entry
      {30, 1, '4', true},   {40, 1, '2', true},
      {50, 1, 0x6E, true},                        // 4 2 and the keypad's point
      {60, 1, '5', true},   {70, 1, 0x03, true},  // Backspace
      {80, 1, '5', true},   {90, 1, 13, true},    // the Enter of entry 1
      {100, 2, '7', false}, {110, 2, '.', false},
      {120, 2, ',', false},  // main-row point, comma
      {130, 2, 13, false},   // the Enter of entry 2
  };
  // 4 2 . 5 5 and 7 . , : eight; two Enters that confirm: ten.
  EXPECT_EQ(journal::TypedKeys(keys, 2), 10);
  EXPECT_EQ(journal::TypedKeys({}, 0), 0);
  EXPECT_EQ(journal::KeysPerHour(journal::TypedKeys(keys, 2), 36000), 1000);
}

TEST(KeysPerHourTest, truncates_and_is_zero_for_no_time) {
  EXPECT_EQ(journal::KeysPerHour(1667, 600000), 10002);
  EXPECT_EQ(journal::KeysPerHour(1, 7), 514285);
  EXPECT_EQ(journal::KeysPerHour(5, 0), 0);
}

}  // namespace

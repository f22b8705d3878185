#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Exam.h"
#include "ExamKinds.h"
#include "ExamScore.h"

namespace {

// A key log as one character per key: the digits, '.', '-', '+', 'E' for
// Enter and 'B' for Backspace.
ExamKey KeyOf(char c) {
  if (c == 'E') return ExamKey::Enter;
  if (c == 'B') return ExamKey::Backspace;
  return ExamKeyOfChar(c).value();
}

ExamItem Ref(const char* digits) {
  return ExamItem{digits, 0, false};
}

ExamItem Amount(const char* text, int64_t cents) {
  return ExamItem{text, cents, true};
}

std::vector<ExamItem> Repeat(const ExamItem& item, size_t times) {
  return std::vector<ExamItem>(times, item);
}

std::vector<ExamItem> Join(std::vector<std::vector<ExamItem>> parts) {
  std::vector<ExamItem> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Types `keys`, `stepMs` apart from the clock's `firstMs`.
void Type(Exam& exam, const std::string& keys, uint32_t firstMs, uint32_t stepMs) {
  uint32_t now = firstMs;
  for (char c : keys) {
    exam.Key(KeyOf(c), now);
    now += stepMs;  // wraps as the clock does
  }
}

struct ColumnTotals {
  int64_t expectedCents;
  int64_t typedCents;
  bool totalRight;
  bool right;
};

// An exam worked out by hand: its sheet, its key log and every figure.
struct HandExam {
  const char* name;
  int32_t kind;
  uint32_t lengthSeconds;
  const char* separator;
  std::vector<ExamItem> sheet;
  const char* keys;
  uint32_t firstMs;
  uint32_t stepMs;
  int64_t keystrokes;
  int64_t grossKph;
  int64_t netKph;
  int64_t confirmed;
  int64_t right;
  int32_t accuracyPermille;
  int64_t errors;
  int32_t entriesPerMinuteTenths;
  int64_t penalizedKph10;  // 10 keystrokes off for each error
  std::vector<ColumnTotals> columns;
};

void PrintTo(const HandExam& c, std::ostream* os) {
  *os << c.name;
}

// Per hour of 300 s is × 12, of 180 s × 20; per minute in tenths of 300 s
// is × 2, of 180 s × 10/3.
const HandExam kHandExams[] = {
    // "01234E" 6 + "987654321E" 10 = 16 keys, both right.
    // gross = net = 16 × 12 = 192; accuracy 2/2; 2 entries × 2 = 0.4/min.
    {"references_all_right",
     ExamReference,
     300,
     ".",
     {Ref("01234"), Ref("987654321"), Ref("55555")},
     "01234E987654321E",
     1000,
     500,
     16,
     192,
     192,
     2,
     2,
     1000,
     0,
     4,
     192,
     {}},
    // An Enter on nothing, then 0124, Backspace, 34, Enter: "01234", right,
    // with 9 keys (the lone Enter is the entry's). "56798E" 6 keys, wrong.
    // "001" 3 keys typed, never confirmed. 9 + 6 + 3 = 18.
    // gross 18 × 12 = 216; net 9 × 12 = 108; accuracy 1/2; 0.4/min;
    // penalized (18 − 10) × 12 = 96.
    {"a_correction_a_wrong_entry_and_an_unconfirmed_tail",
     ExamReference,
     300,
     ".",
     {Ref("01234"), Ref("56789"), Ref("00100")},
     "E0124B34E56798E001",
     0,
     500,
     18,
     216,
     108,
     2,
     1,
     500,
     1,
     4,
     96,
     {}},
    // The point key types the comma. "12,3" for "12,30": 5 keys, wrong (an
    // entry is its characters); "0,05" 5 keys and "99999,99" 9 keys right.
    // 19 keys: gross 228; net 14 × 12 = 168; accuracy 2/3 = 666.6‰ → 666;
    // 3 × 2 = 0.6/min; penalized (19 − 10) × 12 = 108.
    {"amounts_with_a_comma_for_the_point",
     ExamAmount,
     300,
     ",",
     {Amount("12,30", 1230), Amount("0,05", 5), Amount("99999,99", 9999999)},
     "12.3E0.05E99999.99E",
     0,
     700,
     19,
     228,
     168,
     3,
     2,
     666,
     1,
     6,
     108,
     {}},
    // Three minutes. "-250.75E" 8 right, "000123E" 7 right, "4810E" 5 wrong.
    // 20 keys: gross 20 × 20 = 400; net 15 × 20 = 300; accuracy 666;
    // 3 entries in 3 minutes = 1.0/min; penalized (20 − 10) × 20 = 200.
    {"mixed_in_three_minutes",
     ExamMixed,
     180,
     ".",
     {Amount("-250.75", -25075), Ref("000123"), Amount("48.10", 4810)},
     "-250.75E000123E4810E",
     0,
     300,
     20,
     400,
     300,
     3,
     2,
     666,
     1,
     10,
     200,
     {}},
    // Column 1, amounts typed in as few keys as their values need:
    //   10+ 3, 20.5+ 5, 3.25+ 5, 0.05+ 5, 100+ 4, 7.7+ 4, 8.08+ 5,
    //   1234.56+ 8, 99.99+ 6, 5+ 2, Enter 1 = 48 keys;
    //   10.00 + 20.50 + 3.25 + 0.05 + 100.00 + 7.70 + 8.08 + 1234.56 + 99.99
    //   + 5.00 = 1489.13 on the sheet and on the tape: right.
    // Column 2: 1.12 for 1.11 and 2.21 for 2.22 cancel; 3.34 is corrected
    //   to 3.33 with a Backspace; the last amount goes in with the Enter.
    //   1.12+ 5, 2.21+ 5, 3.34B3+ 7, six more at 5 = 30, 10.01E 6 = 53 keys;
    //   1.11 + 2.22 + ... + 9.99 = 1.11 × 45 = 49.95, + 10.01 = 59.96, and the
    //   tape's 1.12 + 2.21 + 3.33 + ... the same 59.96: total right, column
    //   wrong.
    // Column 3: "12+" adds 12.00, "3" is still in the display: 4 keys.
    // 48 + 53 + 4 = 105: gross 1260; net 48 × 12 = 576; accuracy 1/2 columns;
    // 10 + 10 + 1 = 21 amounts × 2 = 4.2/min; penalized (105 − 10) × 12 = 1140.
    {"adding_a_right_column_and_one_whose_errors_cancel",
     ExamAdding,
     300,
     ".",
     Join({{Amount("10.00", 1000), Amount("20.50", 2050), Amount("3.25", 325), Amount("0.05", 5),
            Amount("100.00", 10000), Amount("7.70", 770), Amount("8.08", 808),
            Amount("1234.56", 123456), Amount("99.99", 9999), Amount("5.00", 500)},
           {Amount("1.11", 111), Amount("2.22", 222), Amount("3.33", 333), Amount("4.44", 444),
            Amount("5.55", 555), Amount("6.66", 666), Amount("7.77", 777), Amount("8.88", 888),
            Amount("9.99", 999), Amount("10.01", 1001)},
           {Amount("12.00", 1200)},
           Repeat(Amount("1.00", 100), 9)}),
     "10+20.5+3.25+0.05+100+7.7+8.08+1234.56+99.99+5+E"
     "1.12+2.21+3.34B3+4.44+5.55+6.66+7.77+8.88+9.99+10.01E"
     "12+3",
     0,
     250,
     105,
     1260,
     576,
     2,
     1,
     500,
     1,
     42,
     1140,
     {{148913, 148913, true, true}, {5996, 5996, true, false}}},
    // Three minutes, ten amounts of 1.00. A + on nothing (1 key), eight
    // "1+" (16), "1-" takes 1.00 off (2), "1+" (2), Enter (1) = 22 keys.
    // Tape: 8.00 − 1.00 + 1.00 = 8.00 against 10.00: wrong.
    // gross 22 × 20 = 440; net 0; accuracy 0/1; 10 amounts × 10/3 = 33.3
    // → 3.3/min; penalized (22 − 10) × 20 = 240.
    {"adding_with_a_subtraction_in_three_minutes",
     ExamAdding,
     180,
     ".",
     Repeat(Amount("1.00", 100), 10),
     "+1+1+1+1+1+1+1+1+1-1+E",
     0,
     400,
     22,
     440,
     0,
     1,
     0,
     0,
     1,
     33,
     240,
     {{1000, 800, false, false}}},
    // Keys 20 s apart from just before the clock wraps: the keys at 0 .. 160 s
    // are taken ("12345E678", 9 keys), the one at 180 s and after are not.
    // gross 9 × 20 = 180; net 6 × 20 = 120; 1 entry × 10/3 → 0.3/min.
    {"keys_at_and_past_the_length_are_not_taken_across_a_clock_wrap",
     ExamReference,
     180,
     ".",
     {Ref("12345"), Ref("67890")},
     "12345E67890E",
     UINT32_MAX - 50000,
     20000,
     9,
     180,
     120,
     1,
     1,
     1000,
     0,
     3,
     180,
     {}},
    // Two Enters on nothing, a Backspace on nothing, a 1: 4 keys, nothing
    // confirmed. gross 48, every other figure 0.
    {"nothing_confirmed",
     ExamAmount,
     300,
     ".",
     {Amount("1.00", 100)},
     "EEB1",
     0,
     100,
     4,
     48,
     0,
     0,
     0,
     0,
     0,
     0,
     48,
     {}},
};

class HandExamTest : public testing::TestWithParam<HandExam> {};

TEST_P(HandExamTest, gives_the_figures_worked_out_by_hand) {
  const HandExam& c = GetParam();
  Exam exam(c.kind, c.lengthSeconds, c.sheet, c.separator);
  Type(exam, c.keys, c.firstMs, c.stepMs);
  const ExamScore score = ScoreOf(exam.Record());
  EXPECT_EQ(score.keystrokes, c.keystrokes);
  EXPECT_EQ(score.grossKph, c.grossKph);
  EXPECT_EQ(score.netKph, c.netKph);
  EXPECT_EQ(score.confirmed, c.confirmed);
  EXPECT_EQ(score.right, c.right);
  EXPECT_EQ(score.accuracyPermille, c.accuracyPermille);
  EXPECT_EQ(score.errors, c.errors);
  EXPECT_EQ(score.entriesPerMinuteTenths, c.entriesPerMinuteTenths);
  EXPECT_EQ(PenalizedKph(score, 10), c.penalizedKph10);
  const auto& columns = exam.Record().columns;
  ASSERT_EQ(columns.size(), c.columns.size());
  for (size_t i = 0; i < columns.size(); ++i) {
    EXPECT_EQ(columns[i].expectedCents, c.columns[i].expectedCents) << "column " << i;
    EXPECT_EQ(columns[i].typedCents, c.columns[i].typedCents) << "column " << i;
    EXPECT_EQ(columns[i].totalRight, c.columns[i].totalRight) << "column " << i;
    EXPECT_EQ(columns[i].right, c.columns[i].right) << "column " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Exams, HandExamTest, testing::ValuesIn(kHandExams),
                         [](const testing::TestParamInfo<HandExam>& info) {
                           return std::string(info.param.name);
                         });

TEST(ExamRecordTest, keeps_each_entry_with_its_keys_and_times) {
  Exam exam(ExamReference, 300, {Ref("01234"), Ref("56789"), Ref("00100")}, ".");
  Type(exam, "E0124B34E56798E001", 0, 500);
  const auto& entries = exam.Record().entries;
  ASSERT_EQ(entries.size(), 2u);
  // Keys 0..8 (the lone Enter first) are the first entry's, 9..14 the second's.
  EXPECT_EQ(entries[0], (ExamEntry{0, "01234", "01234", true, 0, 0, 9, 0, 4000}));
  EXPECT_EQ(entries[1], (ExamEntry{1, "56789", "56798", false, 0, 0, 6, 4500, 7000}));
  EXPECT_EQ(exam.PendingText(), "001");
  EXPECT_EQ(exam.CurrentItem(), 2u);
  EXPECT_EQ(exam.Record().keys[5], (ExamStroke{2500, ExamKey::Backspace}));
}

TEST(ExamRecordTest, the_tape_runs_as_the_amounts_are_added) {
  Exam exam(ExamAdding, 300,
            Join({{Amount("10.00", 1000), Amount("20.50", 2050), Amount("3.25", 325)},
                  Repeat(Amount("1.00", 100), 7)}),
            ".");
  // 10.00, 20.50 typed as 20.5, then 3.25 taken off by mistake.
  Type(exam, "10+20.5+3.25-", 0, 100);
  const auto& entries = exam.Record().entries;
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].runningCents, 1000);
  EXPECT_EQ(entries[1].typed, "20.5");
  EXPECT_TRUE(entries[1].right);
  EXPECT_EQ(entries[1].runningCents, 3050);
  EXPECT_EQ(entries[2].cents, -325);
  EXPECT_FALSE(entries[2].right);
  EXPECT_EQ(entries[2].runningCents, 2725);
  EXPECT_EQ(exam.RunningCents(), 2725);
  EXPECT_EQ(exam.CurrentItem(), 3u);
}

TEST(ExamAddingTest, the_display_takes_what_a_ten_digit_calculator_takes) {
  Exam exam(ExamAdding, 300, Repeat(Amount("1,00", 100), 10), ",");
  // A second point and a third decimal change nothing but are keystrokes.
  Type(exam, "1..234", 0, 10);
  EXPECT_EQ(exam.PendingText(), "1,23");
  Type(exam, "+", 100, 10);
  EXPECT_EQ(exam.Record().entries.back().cents, 123);
  // An eleventh digit is not taken.
  Type(exam, "12345678901", 200, 10);
  EXPECT_EQ(exam.PendingText(), "1234567890");
  // Backspace corrects the display, but never a line already on the tape.
  Type(exam, "BBBBBBBBBBB", 400, 10);
  EXPECT_EQ(exam.PendingText(), "");
  EXPECT_EQ(exam.RunningCents(), 123);
  EXPECT_EQ(ScoreOf(exam.Record()).keystrokes, 6 + 1 + 11 + 11);
}

TEST(ExamAddingTest, amounts_past_the_tenth_are_wrong_and_so_is_the_column) {
  Exam exam(ExamAdding, 300, Join({Repeat(Amount("1.00", 100), 20)}), ".");
  Type(exam, "1+1+1+1+1+1+1+1+1+1+", 0, 100);
  EXPECT_EQ(exam.CurrentItem(), kNoItem);
  Type(exam, "0+E", 5000, 100);
  const ExamRecord& record = exam.Record();
  ASSERT_EQ(record.columns.size(), 1u);
  EXPECT_EQ(record.entries.back().item, kNoItem);
  EXPECT_EQ(record.entries.back().expected, "");
  EXPECT_EQ(record.columns[0].entryCount, 11u);
  EXPECT_TRUE(record.columns[0].totalRight);  // ten 1.00 and a 0
  EXPECT_FALSE(record.columns[0].right);
  // The next column starts at the sheet's eleventh amount.
  EXPECT_EQ(exam.CurrentColumn(), 1u);
  EXPECT_EQ(exam.CurrentItem(), 10u);
}

TEST(ExamAddingTest, a_column_short_of_amounts_is_wrong) {
  Exam exam(ExamAdding, 300, Repeat(Amount("1.00", 100), 20), ".");
  Type(exam, "1+1+1+1+1+1+1+1+1+E", 0, 100);
  ASSERT_EQ(exam.Record().columns.size(), 1u);
  EXPECT_EQ(exam.Record().columns[0].entryCount, 9u);
  EXPECT_FALSE(exam.Record().columns[0].right);
  EXPECT_FALSE(exam.Over());
  // The closing Enter was the column's: the next amount's keys start after it.
  Type(exam, "2+", 5000, 100);
  EXPECT_EQ(exam.Record().entries.back().keystrokes, 2u);
  EXPECT_EQ(exam.Record().entries.back().firstKeyMs, 5000u);
}

TEST(ExamEntryTest, plus_and_minus_are_characters_of_an_entry) {
  Exam exam(ExamMixed, 300, {Amount("-7.00", -700), Amount("7.00", 700)}, ".");
  Type(exam, "-7.00E7.00+E", 0, 100);
  const auto& entries = exam.Record().entries;
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries[0].right);
  EXPECT_EQ(entries[1].typed, "7.00+");
  EXPECT_FALSE(entries[1].right);
}

TEST(ExamTimingTest, starts_with_the_first_key_and_ends_after_its_length) {
  Exam exam(ExamReference, 180, uint64_t{5}, ".");
  EXPECT_FALSE(exam.Started());
  EXPECT_EQ(exam.RemainingMs(123456), 180000u);
  EXPECT_FALSE(exam.TimeUp(999999));

  EXPECT_EQ(exam.Key(ExamKey::Digit0, 10000), ExamStep::Typed);
  EXPECT_TRUE(exam.Started());
  EXPECT_EQ(exam.Record().keys[0].ms, 0u);
  EXPECT_EQ(exam.RemainingMs(11000), 179000u);
  EXPECT_FALSE(exam.TimeUp(10000 + 179999));
  EXPECT_TRUE(exam.TimeUp(10000 + 180000));
  EXPECT_EQ(exam.Record().end, ExamEnd::TimeUp);
  EXPECT_EQ(exam.Record().elapsedMs, 180000u);
  EXPECT_EQ(exam.RemainingMs(10000 + 100), 0u);
  EXPECT_EQ(exam.Key(ExamKey::Digit1, 10000 + 100), ExamStep::NotTaken);
  EXPECT_EQ(exam.Record().keys.size(), 1u);
}

TEST(ExamTimingTest, stopped_early_it_is_still_scored_over_its_full_length) {
  Exam exam(ExamReference, 300, {Ref("12345"), Ref("12345")}, ".");
  Type(exam, "12345E", 0, 1000);
  exam.Stop(60000);
  EXPECT_EQ(exam.Record().end, ExamEnd::Stopped);
  EXPECT_EQ(exam.Record().elapsedMs, 60000u);
  EXPECT_EQ(exam.Key(ExamKey::Digit1, 61000), ExamStep::NotTaken);
  // 6 keys in a 5-minute exam: 6 × 12, not 6 × 60 for the one minute it ran.
  EXPECT_EQ(ScoreOf(exam.Record()).grossKph, 72);
}

TEST(ExamTimingTest, a_sheet_given_in_full_ends_with_its_last_entry) {
  Exam exam(ExamReference, 300, {Ref("11111")}, ".");
  Type(exam, "11111", 0, 100);
  EXPECT_EQ(exam.Key(ExamKey::Enter, 700), ExamStep::Confirmed);
  EXPECT_EQ(exam.Record().end, ExamEnd::SheetDone);
  EXPECT_EQ(exam.Record().elapsedMs, 700u);
  EXPECT_EQ(exam.CurrentItem(), kNoItem);
  EXPECT_EQ(exam.Key(ExamKey::Digit1, 800), ExamStep::NotTaken);
}

TEST(ExamTimingTest, a_key_that_is_no_exam_key_is_not_taken) {
  Exam exam(ExamReference, 300, uint64_t{5}, ".");
  EXPECT_EQ(exam.Key(static_cast<ExamKey>(200), 0), ExamStep::NotTaken);
  EXPECT_FALSE(exam.Started());
  EXPECT_TRUE(exam.Record().keys.empty());
}

// Types each number of the sheet, one in seven with its last digit doubled,
// 90 ms a key, until the time is up.
ExamRecord TypeUntilTimeUp(int32_t kind, uint64_t seed) {
  Exam exam(kind, 180, seed, ".");
  uint32_t now = 0;
  for (int n = 0; !exam.Over(); ++n) {
    const uint32_t item = exam.CurrentItem();
    std::string keys = item == kNoItem ? "" : exam.Sheet()[item].text;
    if (n % 7 == 3) keys.push_back(keys.back());
    keys += kind == ExamAdding ? (n % 10 == 9 ? "+E" : "+") : "E";
    for (char c : keys) {
      exam.Key(KeyOf(c), now += 90);
      if (exam.Over()) break;
    }
  }
  return exam.Record();
}

TEST(ExamReplayTest, the_seed_and_the_keys_give_the_whole_record_again) {
  for (int32_t kind : {ExamReference, ExamAmount, ExamMixed, ExamAdding}) {
    const ExamRecord record = TypeUntilTimeUp(kind, 2024);
    ASSERT_GT(record.entries.size(), 100u) << kind;
    Exam again(record.kind, record.lengthSeconds, record.seed, record.decimalSeparator);
    for (const ExamStroke& stroke : record.keys) again.Key(stroke.key, stroke.ms);
    again.TimeUp(record.lengthSeconds * 1000);
    EXPECT_EQ(again.Record(), record) << kind;
  }
}

TEST(ExamTest, refuses_what_it_cannot_run) {
  EXPECT_THROW(Exam(0, 300, uint64_t{1}, "."), ExamError);
  EXPECT_THROW(Exam(5, 300, uint64_t{1}, "."), ExamError);
  EXPECT_THROW(Exam(ExamAmount, 240, uint64_t{1}, "."), ExamError);
  EXPECT_THROW(Exam(ExamAmount, 0, uint64_t{1}, "."), ExamError);
  EXPECT_THROW(Exam(ExamAmount, 300, uint64_t{1}, ""), ExamError);
  EXPECT_THROW(Exam(ExamAmount, 300, std::vector<ExamItem>{}, "."), ExamError);
  EXPECT_THROW(Exam(ExamAdding, 300, Repeat(Amount("1.00", 100), 9), "."), ExamError);
  EXPECT_THROW(Exam(ExamAdding, 300, Repeat(Ref("12345"), 10), "."), ExamError);
}

TEST(ExamRatingTest, rates_net_speed_and_accuracy_against_the_norms) {
  struct Case {
    int64_t netKph;
    int32_t accuracyPermille;
    const char* rating;
  };
  for (const Case& c :
       {Case{10000, 980, "良好"}, Case{10000, 979, "平均"}, Case{9999, 1000, "平均"},
        Case{8000, 500, "平均"}, Case{7999, 1000, "低于平均"}, Case{0, 0, "低于平均"}}) {
    ExamScore score;
    score.netKph = c.netKph;
    score.accuracyPermille = c.accuracyPermille;
    EXPECT_STREQ(RatingOf(score).name, c.rating) << c.netKph << " " << c.accuracyPermille;
  }
}

TEST(ExamRatingTest, a_penalty_never_takes_the_speed_below_zero) {
  ExamScore score;
  score.lengthSeconds = 300;
  score.keystrokes = 30;
  score.errors = 4;
  EXPECT_EQ(PenalizedKph(score, 5), 120);  // (30 − 20) × 12
  EXPECT_EQ(PenalizedKph(score, 10), 0);
}

// The journal's window writes a figure as its label, its value and its
// unit; the exam's result and the CSV name it by its name: the two must
// not drift apart.
TEST(ExamFigureTest, a_figures_label_and_unit_make_its_name) {
  for (const ExamFigure& figure : kExamFigures) {
    const std::string unit = figure.unit;
    EXPECT_EQ(figure.name, unit.empty() || unit == "%"
                               ? std::string(figure.label)
                               : std::string(figure.label) + "（" + unit + "）")
        << figure.column;
    EXPECT_EQ(ExamFigureOf(figure.column), &figure);
  }
  EXPECT_EQ(ExamFigureOf("speed"), nullptr);
}

TEST(ExamKeyTest, every_key_has_its_own_character) {
  for (int k = 0; k <= static_cast<int>(ExamKey::Backspace); ++k) {
    const auto key = static_cast<ExamKey>(k);
    EXPECT_EQ(ExamKeyOfChar(ExamKeyChar(key)), key) << k;
  }
  EXPECT_EQ(ExamKeyChar(ExamKey::Enter), '\r');
  EXPECT_EQ(ExamKeyOfChar('x'), std::nullopt);
}

}  // namespace

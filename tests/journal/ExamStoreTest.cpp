// The keypad exam in the journal: a hand-worked exam recorded and read back
// with its kind, figures, entries and keys; a drawn exam whose kept keys and
// seed give its record again; a journal of the fourth version brought up to
// date; and every practice figure the same with an exam in the journal as
// without it.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "../HandExams.h"
#include "Analysis.h"
#include "Course.h"
#include "CourseForecast.h"
#include "ExamRun.h"
#include "ExamScore.h"
#include "GoalForecast.h"
#include "JournalFixture.h"
#include "Skill.h"
#include "SkillReading.h"
#include "TypedRuns.h"

namespace {

using journal::Journal;

constexpr int64_t kDay = 86'400'000;
constexpr int64_t kFirst = 1765880000000;

class ExamStoreTest : public JournalTest {};

// The figures of each hand-worked exam (HandExams.h), as the exam's own
// tests work them out.
struct HandFigures {
  const char* name;
  ExamRecord (*exam)();
  int32_t kind;
  int64_t keystrokes, grossKph, netKph;
  int32_t accuracyPermille;
  int64_t errors;
  int32_t entriesPerMinuteTenths;
  int64_t entries, confirmed;
};
const HandFigures kHandFigures[] = {
    {"references", hand::CorrectedReferences, ExamReference, 18, 216, 108, 500, 1, 4, 2, 2},
    {"adding", hand::AddingWithCancellingErrors, ExamAdding, 105, 1260, 576, 500, 1, 42, 21, 2},
};

TEST_F(ExamStoreTest, an_exam_reads_back_with_its_kind_and_the_figures_worked_by_hand) {
  for (const HandFigures& c : kHandFigures) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Path());
    const ExamRecord record = c.exam();
    const int64_t ended = kFirst + 300'000;
    int64_t id = 0;
    {
      Journal j(Path(), Journal::Mode::Write);
      id = j.Record(journal::ExamRunOf(record, "王小明", ended));
    }
    Journal j(Path(), Journal::Mode::Read);
    const std::vector<journal::RunRow> runs = j.Runs(journal::EveryRun());
    ASSERT_EQ(runs.size(), 1u);
    const journal::RunRow& run = runs[0];
    EXPECT_EQ(run.id, id);
    EXPECT_EQ(run.mode, journal::kExamRun);
    EXPECT_EQ(run.startedUtcMs, kFirst);  // its 300,000 ms before its end
    EXPECT_EQ(run.endedUtcMs, ended);
    EXPECT_EQ(run.lengthSeconds, 300u);
    EXPECT_EQ(run.elapsedMs, 300'000u);
    EXPECT_FALSE(run.cutShort);
    EXPECT_FALSE(run.drillCount);
    // The run's own figures, where they mean the same for an exam.
    EXPECT_EQ(run.keystrokes, c.keystrokes);
    EXPECT_EQ(run.entries, c.entries);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(run.accuracy, c.accuracyPermille / 10);
    EXPECT_EQ(run.speed, c.grossKph);
    EXPECT_EQ(run.keysPerHour, c.netKph);  // what exams compare by
    EXPECT_TRUE(journal::HasFigures(run));

    ASSERT_TRUE(run.exam);
    const journal::ExamFigures& exam = *run.exam;
    EXPECT_EQ(exam.kind, c.kind);
    EXPECT_EQ(exam.seed, 0u);
    EXPECT_EQ(exam.decimalSeparator, ".");
    EXPECT_EQ(exam.end, ExamEnd::TimeUp);
    EXPECT_EQ(exam.candidate, "王小明");
    EXPECT_EQ(exam.score.keystrokes, c.keystrokes);
    EXPECT_EQ(exam.score.grossKph, c.grossKph);
    EXPECT_EQ(exam.score.netKph, c.netKph);
    EXPECT_EQ(exam.score.accuracyPermille, c.accuracyPermille);
    EXPECT_EQ(exam.score.errors, c.errors);
    EXPECT_EQ(exam.score.entriesPerMinuteTenths, c.entriesPerMinuteTenths);
    EXPECT_EQ(exam.score.entries, c.entries);
    EXPECT_EQ(exam.score.confirmed, c.confirmed);
    // Every figure as the exam's score gives it, none worked out again.
    EXPECT_EQ(exam.score, ScoreOf(record));
    EXPECT_EQ(j.Entries(journal::EveryRun()).size(), static_cast<size_t>(c.entries));
    EXPECT_EQ(j.Keys(id).size(), static_cast<size_t>(c.keystrokes));
  }
}

// Each entry with its text against the sheet's and its times, each key as
// taken; no summary per key (an exam judges whole entries), its digit steps
// timed as any run's.
TEST_F(ExamStoreTest, an_exam_keeps_its_entries_and_keys_and_no_summary_per_key) {
  Journal j(Path(), Journal::Mode::Write);
  const int64_t id = j.Record(journal::ExamRunOf(hand::CorrectedReferences(), "", kFirst));
  const std::vector<journal::EntryRow> entries = j.Entries(journal::EveryRun());
  ASSERT_EQ(entries.size(), 2u);
  const journal::EntryRecord first{1, "01234", "01234", true, 0, 4000};
  const journal::EntryRecord second{1, "56789", "56798", false, 4500, 7000};
  for (const auto& [row, expected] :
       {std::pair{entries[0], first}, std::pair{entries[1], second}}) {
    EXPECT_EQ(row.run, id);
    EXPECT_EQ(row.entry.position, expected.position);
    EXPECT_EQ(row.entry.target, expected.target);
    EXPECT_EQ(row.entry.typed, expected.typed);
    EXPECT_EQ(row.entry.right, expected.right);
    EXPECT_EQ(row.entry.firstKeyMs, expected.firstKeyMs);
    EXPECT_EQ(row.entry.enterMs, expected.enterMs);
  }
  const std::vector<journal::KeyRecord> keys = j.Keys(id);
  ASSERT_EQ(keys.size(), 18u);
  EXPECT_EQ(keys[0].key, 13);  // the Enter on nothing
  EXPECT_EQ(keys[5].key, 8);   // the Backspace
  EXPECT_EQ(keys[5].ms, 2500u);
  EXPECT_EQ(keys[17].key, '1');
  EXPECT_EQ(keys[17].ms, 8500u);
  // 14 digits and the 2 Enters that confirmed: the journal's keys.
  EXPECT_EQ(j.Runs(journal::EveryRun())[0].typedKeys, 16);
  EXPECT_EQ(Sql(Path(), "SELECT count(*) FROM key_stats"), std::vector<std::string>{"0"});
  EXPECT_EQ(Sql(Path(), "SELECT count(*) FROM key_misses"), std::vector<std::string>{"0"});
  // 0 → 1 after the Enter on nothing and again in "001"; 2 → 4 once.
  EXPECT_EQ(Sql(Path(), "SELECT count FROM transitions WHERE from_key = '0' AND to_key = '1'"),
            std::vector<std::string>{"2"});
  // Cleared with the rest.
  j.Clear();
  EXPECT_EQ(Sql(Path(), "SELECT count(*) FROM exams"), std::vector<std::string>{"0"});
}

// The keys the journal keeps, given to a new exam of the kept kind, length,
// seed and decimal sign, give the exam's record again, and its figures.
TEST_F(ExamStoreTest, a_drawn_exams_kept_keys_and_seed_give_its_record_again) {
  constexpr uint64_t kSeed = 20261216;
  Exam exam(ExamMixed, 180, kSeed, ",");
  const auto keyOf = [](char c) { return c == ',' ? ExamKey::Point : *ExamKeyOfChar(c); };
  uint32_t now = 0;
  const auto press = [&](ExamKey key) {
    exam.Key(key, now);
    now += 180;
  };
  // Each entry with its last character typed again after a Backspace, the
  // sixth with its last digit wrong; a digit after the last Enter.
  for (int entry = 0; entry < 12; ++entry) {
    std::string text = exam.Sheet()[exam.CurrentItem()].text;
    if (entry == 5) text.back() = text.back() == '9' ? '0' : static_cast<char>(text.back() + 1);
    for (const char c : text) press(keyOf(c));
    press(ExamKey::Backspace);
    press(keyOf(text.back()));
    press(ExamKey::Enter);
  }
  press(DigitKey(7));
  exam.TimeUp(180'000);
  ASSERT_EQ(exam.Record().end, ExamEnd::TimeUp);
  ASSERT_EQ(ScoreOf(exam.Record()).errors, 1);

  Journal j(Path(), Journal::Mode::Write);
  const int64_t id = j.Record(journal::ExamRunOf(exam.Record(), "", kFirst));
  const journal::RunRow run = j.Runs(journal::EveryRun()).at(0);
  ASSERT_TRUE(run.exam);
  EXPECT_EQ(run.exam->seed, kSeed);
  Exam again(run.exam->kind, run.lengthSeconds, run.exam->seed, run.exam->decimalSeparator);
  for (const journal::KeyRecord& key : j.Keys(id)) {
    again.Key(*ExamKeyOfChar(static_cast<char>(key.key)), key.ms);
  }
  again.TimeUp(run.lengthSeconds * 1000);
  EXPECT_EQ(again.Record(), exam.Record());
  EXPECT_EQ(ScoreOf(again.Record()), run.exam->score);
}

// A journal of the fourth version keeps its runs and gains the exams' table;
// one that cannot be written stays byte for byte as it was.
TEST_F(ExamStoreTest, a_fourth_version_journal_gains_the_exams_table_and_keeps_its_runs) {
  {
    Journal j(Path(), Journal::Mode::Write);
    j.Record(SampleRun());
  }
  MakeOlder(Path(), 4);
  ASSERT_EQ(Sql(Path(), "PRAGMA user_version"), std::vector<std::string>{"4"});
  try {
    Journal j(Path(), Journal::Mode::Read);
    ADD_FAILURE() << "read a journal of the fourth version as it is";
  } catch (const journal::JournalError& e) {
    EXPECT_EQ(e.reason(), journal::JournalError::Reason::OlderVersion) << e.what();
  }
  const std::string older = ReadFile(Path());
  std::filesystem::permissions(Path(), std::filesystem::perms::owner_read);
  if (!std::ofstream(Path(), std::ios::app)) {
    EXPECT_THROW(Journal(Path(), Journal::Mode::Write), journal::JournalError);
    EXPECT_EQ(ReadFile(Path()), older);
  }
  std::filesystem::permissions(
      Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  Journal j(Path(), Journal::Mode::Write);
  EXPECT_EQ(j.version(), 5);
  const std::vector<journal::RunRow> before = j.Runs(journal::EveryRun());
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(before[0].mode, journal::kTestRun);
  EXPECT_EQ(before[0].keysPerHour, 479);
  EXPECT_EQ(before[0].typedKeys, 8);
  EXPECT_FALSE(before[0].exam);
  j.Record(journal::ExamRunOf(hand::CorrectedReferences(), "", kFirst + kDay));
  const std::vector<journal::RunRow> after = j.Runs(journal::EveryRun());
  ASSERT_EQ(after.size(), 2u);
  ASSERT_TRUE(after[1].exam);
  EXPECT_EQ(after[1].exam->score.netKph, 108);
  EXPECT_EQ(Sql(Path(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// Everything a practice figure comes from, in words: two journals that give
// the same text give the same bests, trend, forecasts, keypad, skills and
// course.
std::string PracticeFigures(Journal& j, const std::string& path) {
  std::ostringstream out;
  for (const journal::RunRow& run : j.Runs()) out << "run " << run.id << '\n';
  out << "entries " << j.Entries().size() << '\n';
  const journal::PersonalBests bests = journal::Bests(j, {});
  for (const auto& best : {bests.speed, bests.accuracy, bests.keysPerHour}) {
    out << "best " << (best ? best->id : 0) << '\n';
  }
  const std::vector<journal::TrendPoint> trend = journal::Trend(j, {}, 3);
  for (const journal::TrendPoint& p : trend) {
    out << "trend " << p.run << ' ' << p.keysPerHour << ' ' << p.keysPerHourMedian << ' '
        << p.accuracyMedian << '\n';
  }
  const journal::SkillGoal goal = journal::StoredGoal(j);
  const journal::GoalForecast goalForecast = journal::ForecastGoal(trend, goal);
  out << "goal " << static_cast<int>(goalForecast.outcome) << ' ' << goalForecast.runs << ' '
      << goalForecast.rateNow << '\n';
  for (const journal::KeyRate& rate : journal::KeypadMap(j, {})) {
    out << "key " << rate.key << ' ' << rate.expected << ' ' << rate.missed << '\n';
  }
  for (const journal::TransitionTime& t : journal::SlowestTransitions(j, {}, 20)) {
    out << "step " << t.from << t.to << ' ' << t.count << ' ' << t.medianMs << '\n';
  }
  const journal::KeypadDigitCount digits = journal::KeypadDigits(j, {});
  out << "digits " << digits.keypad << ' ' << digits.all << '\n';
  const auto skillText = [&out](const journal::Skills& skills) {
    for (const journal::KeySkill& key : skills.keys) {
      out << "skill " << key.key << ' ' << key.samples << ' ' << key.expected << ' ' << key.medianMs
          << ' ' << key.score << '\n';
    }
    out << "weakest " << skills.weakest.value_or(99) << '\n';
  };
  const journal::Skills skills = journal::KeySkills(j, goal);
  skillText(skills);
  // As targeted practice reads them.
  skillText(journal::SkillReading(path).skills());
  const journal::CoursePlan plan = journal::PlanCourse(skills);
  const journal::GroupForecast course = journal::ForecastNextGroup(j, goal);
  out << "course " << plan.openGroups << ' ' << plan.focus.value_or(99) << ' '
      << static_cast<int>(course.outcome) << ' ' << course.runs << '\n';
  const journal::PracticeSummary summary = journal::Summarize(j.Runs(), kFirst + 30 * kDay, 2);
  out << "summary " << summary.runs << ' ' << summary.practiceMs << ' ' << summary.runsLastWeek
      << ' ' << summary.recentMedian << ' ' << summary.earlierMedian << '\n';
  return out.str();
}

// The exam is the newest run, fast, right throughout and all on the keypad:
// counted, it would be the best run, move the trend, the keys' times, the
// steps and the course's lines. None of it moves; asked for by its mode, or
// with every run, it is there.
TEST_F(ExamStoreTest, practice_figures_are_the_same_with_an_exam_in_the_journal) {
  Journal j(Path(), Journal::Mode::Write);
  // Five runs a day apart, as the course's forecast reads them: 4 and 6 at
  // 300 ms a key, 5 getting faster, a wrong entry in each.
  for (int run = 0; run < 5; ++run) {
    j.Record(
        RunOf(kFirst + run * kDay, {Times(5, {"44", "44", {300}}),
                                    Times(5, {"66", "66", {300}}),
                                    Times(5, {"55", "55", {static_cast<uint32_t>(800 - 50 * run)}}),
                                    {{"45", "46", {400}}}}));
  }
  const std::string without = PracticeFigures(j, Path());
  std::vector<ExamItem> sheet(100, ExamItem{"45645", 0, false});
  std::string keys;
  for (int i = 0; i < 100; ++i) keys += "45645E";
  Exam exam(ExamReference, 300, sheet, ".");
  uint32_t now = 0;
  for (const char c : keys) {
    exam.Key(c == 'E' ? ExamKey::Enter : *ExamKeyOfChar(c), now);
    now += 100;
  }
  exam.TimeUp(300'000);
  const int64_t id = j.Record(journal::ExamRunOf(exam.Record(), "", kFirst + 5 * kDay));
  ASSERT_GT(id, 0);

  EXPECT_EQ(PracticeFigures(j, Path()), without);

  journal::RunFilter exams;
  exams.mode = journal::kExamRun;
  const std::vector<journal::RunRow> examRuns = j.Runs(exams);
  ASSERT_EQ(examRuns.size(), 1u);
  EXPECT_EQ(examRuns[0].keysPerHour, 600 * 12);
  const journal::PersonalBests every = journal::Bests(j, journal::EveryRun());
  ASSERT_TRUE(every.keysPerHour);
  EXPECT_EQ(every.keysPerHour->id, id);
  const journal::Skills counted = journal::KeySkills(j, journal::StoredGoal(j), {}, exams);
  EXPECT_EQ(counted.keys[5].samples, 200u);
  EXPECT_EQ(journal::Trend(examRuns, 3).at(0).keysPerHour, 7200);
}

}  // namespace

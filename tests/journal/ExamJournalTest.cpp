// The exam window's way into the journal: exams handed over are recorded on
// the writer's thread, at the wall clock's time of handing over; one that
// cannot be written is reported; what was handed over is written before the
// connection ends; the user's switch holds for exams too.

#include <string>
#include <vector>

#include "../HandExams.h"
#include "ExamJournal.h"
#include "JournalFixture.h"

namespace {

using journal::Journal;

class ExamJournalTest : public JournalTest {
 public:
  // Each line reported, with its reason.
  struct Reported {
    std::string line;
    journal::JournalError::Reason reason;
  };
  std::vector<Reported> reported_;
  journal::JournalWriter::Report Report() {
    return [this](const std::string& line, journal::JournalError::Reason reason) {
      reported_.push_back({line, reason});
    };
  }
  static constexpr int64_t kHandedOver = 1765880300000;
  static int64_t Clock() { return kHandedOver; }

  std::vector<journal::RunRow> Exams() {
    return Journal(Path(), Journal::Mode::Read).Runs(journal::EveryRun());
  }
};

TEST_F(ExamJournalTest, records_each_exam_handed_over_as_of_the_moment_it_was) {
  journal::ExamJournal connection(Path(), Report(), Clock);
  connection.Record(hand::CorrectedReferences(), "王小明");
  // As the exam window's sink, with no candidate.
  const journal::ExamJournal::Sink sink = connection.AsSink();
  sink(hand::AddingWithCancellingErrors(), "");
  connection.Flush();
  EXPECT_TRUE(reported_.empty());
  const std::vector<journal::RunRow> runs = Exams();
  ASSERT_EQ(runs.size(), 2u);
  for (const journal::RunRow& run : runs) {
    EXPECT_EQ(run.mode, journal::kExamRun);
    EXPECT_EQ(run.endedUtcMs, kHandedOver);
    EXPECT_EQ(run.startedUtcMs, kHandedOver - 300'000);
    ASSERT_TRUE(run.exam);
  }
  EXPECT_EQ(runs[0].exam->kind, ExamReference);
  EXPECT_EQ(runs[0].exam->candidate, "王小明");
  EXPECT_EQ(runs[1].exam->kind, ExamAdding);
  EXPECT_EQ(runs[1].exam->candidate, "");
  EXPECT_EQ(Sql(Path(), "SELECT quote(candidate) FROM exams ORDER BY run"),
            (std::vector<std::string>{"'王小明'", "NULL"}));
}

TEST_F(ExamJournalTest, writes_what_was_handed_over_before_it_ends) {
  {
    journal::ExamJournal connection(Path(), Report(), Clock);
    connection.Record(hand::CorrectedReferences(), "");
  }
  EXPECT_EQ(Exams().size(), 1u);
  EXPECT_TRUE(reported_.empty());
}

TEST_F(ExamJournalTest, an_exam_that_cannot_be_written_is_reported_and_the_next_one_is_kept) {
  std::filesystem::create_directories(Path());  // a folder where the file goes
  journal::ExamJournal connection(Path(), Report(), Clock);
  connection.Record(hand::CorrectedReferences(), "");
  connection.Flush();
  ASSERT_EQ(reported_.size(), 1u);
  EXPECT_EQ(reported_[0].reason, journal::JournalError::Reason::FolderInPlace);
  EXPECT_NE(reported_[0].line.find("the exam is not recorded"), std::string::npos)
      << reported_[0].line;
  std::filesystem::remove(Path());
  connection.Record(hand::CorrectedReferences(), "");
  connection.Flush();
  EXPECT_EQ(reported_.size(), 1u);
  EXPECT_EQ(Exams().size(), 1u);
}

TEST_F(ExamJournalTest, keeps_no_exam_while_recording_is_switched_off) {
  { Journal(Path(), Journal::Mode::Write).SetRecording(false); }
  journal::ExamJournal connection(Path(), Report(), Clock);
  connection.Record(hand::CorrectedReferences(), "");
  connection.Flush();
  EXPECT_TRUE(reported_.empty());
  EXPECT_TRUE(Exams().empty());
}

}  // namespace

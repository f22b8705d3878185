// The journal under faults of its surroundings: a folder that cannot be
// made, a read-only file, a damaged or foreign file, another program holding
// the lock, a full disk, two programs recording at once, the file moved or
// replaced while it is open. Each refuses with a
// one-line reason, keeps nothing of a run it could not record, and never
// writes over a file that is not a sound journal of this program. The
// writer that the program uses hands each failure over as one line and
// never keeps its caller waiting.

#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../CaughtConnection.h"
#include "Analysis.h"
#include "CourseForecast.h"
#include "Journal.h"
#include "JournalFixture.h"
#include "JournalWriter.h"
#include "Skill.h"

namespace {

using journal::Journal;
using journal::JournalError;
using Reason = journal::JournalError::Reason;

using JournalFaultTest = JournalTest;

// The failure's message when opening and recording throws; "" when it
// records. `reason` is set to the failure's reason.
std::string RecordOnce(const std::string& path, Reason* reason = nullptr) {
  try {
    Journal j(path, Journal::Mode::Write);
    j.Record(JournalTest::SampleRun());
    return "";
  } catch (const JournalError& e) {
    if (reason != nullptr) *reason = e.reason();
    return e.what();
  }
}

// What a writer reports: each line and its reason.
struct Reported {
  std::vector<std::string> lines;
  std::vector<Reason> reasons;
  journal::JournalWriter::Report Report() {
    return [this](const std::string& line, Reason reason) {
      lines.push_back(line);
      reasons.push_back(reason);
    };
  }
};

bool Mentions(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(JournalFaultTest, a_folder_that_cannot_be_made_is_refused) {
  std::filesystem::create_directories(root_ + "/data");
  ASSERT_EQ(chmod((root_ + "/data").c_str(), 0500), 0);
  const std::string path = Path();
  EXPECT_EQ(AsOrdinaryUser([&] {
              Reason reason = Reason::Other;
              const std::string failure = RecordOnce(path, &reason);
              return Mentions(failure, "cannot make its folder") && reason == Reason::NoFolder
                         ? ""
                         : "got: " + failure;
            }),
            "");
  EXPECT_FALSE(std::filesystem::exists(Folder()));
}

TEST_F(JournalFaultTest, a_read_only_file_is_read_and_left_alone) {
  { Journal(Path(), Journal::Mode::Write).Record(SampleRun()); }
  ASSERT_EQ(chmod(Path().c_str(), 0400), 0);
  const std::string before = ReadFile(Path());
  const std::string path = Path();
  EXPECT_EQ(AsOrdinaryUser([&] {
              Reason reason = Reason::Other;
              const std::string failure = RecordOnce(path, &reason);
              if (failure.empty()) return std::string("recorded into a read-only file");
              if (reason != Reason::NoAccess) return "not refused as not allowed: " + failure;
              Journal j(path, Journal::Mode::Read);
              return j.Runs().size() == 1 ? "" : std::string("the runs did not read");
            }),
            "");
  EXPECT_EQ(ReadFile(Path()), before);
}

TEST_F(JournalFaultTest, damaged_or_foreign_files_are_never_written) {
  { Journal(Path(), Journal::Mode::Write).Record(SampleRun()); }
  const std::string sound = ReadFile(Path());
  const size_t pageSize = std::stoul(Sql(Path(), "PRAGMA page_size").at(0));
  ASSERT_GE(sound.size(), 3 * pageSize);

  std::string garbage = sound;
  for (size_t i = 0; i < 16; ++i) garbage[pageSize + i] = static_cast<char>(0xA5 ^ (i * 29));
  const std::string other = (root_ + "/other.sqlite");
  Sql(other, "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('mine')");
  std::string foreignId = sound;
  foreignId[68] ^= 0x01;  // the header's application id
  // A first-version journal that its first step up takes and its second
  // refuses: both steps or neither.
  const std::string changed = root_ + "/changed.sqlite";
  WriteFile(changed, sound);
  MakeOlder(changed, 1);
  Sql(changed, "ALTER TABLE runs ADD COLUMN focus_key TEXT");

  struct Bad {
    const char* what;
    std::string bytes;
    const char* reason;
    Reason kind;
  };
  const Bad bads[] = {
      {"garbage over page 2", garbage, "damaged", Reason::Damaged},
      {"cut short", sound.substr(0, sound.size() - pageSize / 2), "damaged", Reason::Damaged},
      {"its last page cut off", sound.substr(0, sound.size() - pageSize), "damaged",
       Reason::Damaged},
      {"garbage over its start", std::string(pageSize, '\x5A') + sound.substr(pageSize), "damaged",
       Reason::Damaged},
      {"another program's database", ReadFile(other), "not a Tallowpad journal",
       Reason::NotAJournal},
      {"another application id", foreignId, "not a Tallowpad journal", Reason::NotAJournal},
      {"an older version changed by hand", ReadFile(changed), "cannot be brought up to date",
       Reason::Damaged},
      {"plain text", "these are my notes\n", "not a Tallowpad journal", Reason::NotAJournal},
  };
  for (const Bad& bad : bads) {
    SCOPED_TRACE(bad.what);
    WriteFile(Path(), bad.bytes);
    Reason reason = Reason::Other;
    const std::string failure = RecordOnce(Path(), &reason);
    EXPECT_TRUE(Mentions(failure, bad.reason)) << failure;
    EXPECT_EQ(reason, bad.kind);
    EXPECT_EQ(failure.find('\n'), std::string::npos);
    EXPECT_THROW(Journal(Path(), Journal::Mode::Read), JournalError);
    EXPECT_TRUE(ReadFile(Path()) == bad.bytes) << "the file was changed";
    EXPECT_FALSE(std::filesystem::exists(Path() + "-journal"));
  }
}

TEST_F(JournalFaultTest, a_lock_held_by_another_program_fails_the_run_whole_until_released) {
  { Journal(Path(), Journal::Mode::Write).Record(SampleRun()); }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(Path().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto start = std::chrono::steady_clock::now();
  Reason reason = Reason::Other;
  const std::string failure = RecordOnce(Path(), &reason);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(Mentions(failure, "locked by another program")) << failure;
  EXPECT_EQ(reason, Reason::Locked);
  EXPECT_LT(waited, std::chrono::seconds(3));
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  EXPECT_EQ(Sql(Path(), "SELECT COUNT(*) FROM runs"), std::vector<std::string>{"1"});
  EXPECT_EQ(RecordOnce(Path()), "");
  EXPECT_EQ(Sql(Path(), "SELECT COUNT(*) FROM runs"), std::vector<std::string>{"2"});
}

// The disk runs out part-way through the run's transaction (the file may
// grow no further than its pages allow): nothing of the run is kept.
TEST_F(JournalFaultTest, a_full_disk_keeps_nothing_of_the_run) {
  const CaughtConnection caught;
  Journal j(Path(), Journal::Mode::Write);
  j.Record(SampleRun());
  journal::RunRecord big = SampleRun();
  big.keys.assign(20000, {1, 1, '5', true});
  const std::string pages = Sql(Path(), "PRAGMA page_count").at(0);
  caught.Exec("PRAGMA max_page_count = " + std::to_string(std::stoi(pages) + 2));
  try {
    j.Record(big);
    ADD_FAILURE() << "recorded on a full disk";
  } catch (const JournalError& e) {
    EXPECT_TRUE(Mentions(e.what(), "the disk is full")) << e.what();
    EXPECT_EQ(e.reason(), Reason::DiskFull);
  }
  EXPECT_EQ(j.Runs().size(), 1u);
  EXPECT_EQ(Sql(Path(), "SELECT COUNT(*) FROM keys"),
            std::vector<std::string>{std::to_string(SampleRun().keys.size())});
  caught.Exec("PRAGMA max_page_count = 1073741823");
  EXPECT_GT(j.Record(big), 0);
}

TEST_F(JournalFaultTest, two_programs_recording_at_once_both_keep_every_run) {
  { Journal(Path(), Journal::Mode::Write); }
  constexpr int kRuns = 25;
  std::vector<pid_t> children;
  for (int program = 0; program < 2; ++program) {
    const pid_t pid = fork();
    if (pid == 0) {
      int failures = 0;
      for (int i = 0; i < kRuns; ++i) {
        if (!RecordOnce(Path()).empty()) ++failures;
      }
      _exit(failures);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "failures: " << status;
  }
  EXPECT_EQ(Sql(Path(), "SELECT COUNT(*) FROM runs"),
            std::vector<std::string>{std::to_string(2 * kRuns)});
  EXPECT_EQ(Sql(Path(), "PRAGMA quick_check"), std::vector<std::string>{"ok"});
}

TEST_F(JournalFaultTest, the_writer_reports_one_line_per_lost_run_and_never_waits) {
  WriteFile(Path(), "these are my notes\n");
  Reported reported;
  const std::vector<std::string>& lines = reported.lines;
  {
    journal::JournalWriter writer(Path(), reported.Report());
    writer.Submit(SampleRun());
    writer.Submit(SampleRun());
    writer.Flush();
  }
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(Mentions(lines[0], "not a Tallowpad journal")) << lines[0];
  EXPECT_TRUE(Mentions(lines[0], "not recorded")) << lines[0];
  EXPECT_EQ(reported.reasons, (std::vector<Reason>{Reason::NotAJournal, Reason::NotAJournal}));
  EXPECT_EQ(ReadFile(Path()), "these are my notes\n");

  // A lock held for longer than the writer waits (here one second): the
  // hand-over returns at once, the run is reported lost, and the next one
  // goes in.
  std::filesystem::remove(Path());
  { Journal(Path(), Journal::Mode::Write); }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(Path().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  reported = {};
  journal::JournalWriter writer(Path(), reported.Report(), std::chrono::seconds(1));
  const auto start = std::chrono::steady_clock::now();
  writer.Submit(SampleRun());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  writer.Flush();
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(Mentions(lines[0], "locked")) << lines[0];
  EXPECT_EQ(reported.reasons.at(0), Reason::Locked);
  writer.Submit(SampleRun());
  writer.Flush();
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(Sql(Path(), "SELECT COUNT(*) FROM runs"), std::vector<std::string>{"1"});
}

// The journal is deleted, moved aside or replaced while the program keeps
// it open: the next run goes into what is at the path now (a new journal
// where there is none), never into the file moved away; what is not a
// journal is named for what it is and left as it is.
TEST_F(JournalFaultTest, a_run_goes_into_whatever_is_at_the_journals_path_now) {
  const std::string aside = root_ + "/aside";
  const std::string asideFile = aside + "/journal.sqlite";
  struct Way {
    const char* what;
    std::function<void()> change;
    bool movedAside;
    const char* reason;  // "" when the run is recorded at the path
    Reason kind = Reason::Other;
  };
  const auto moveAside = [&] { std::filesystem::rename(Path(), asideFile); };
  const Way ways[] = {
      {"deleted", [&] { std::filesystem::remove(Path()); }, false, ""},
      {"moved aside", moveAside, true, ""},
      {"its folder moved away", [&] { std::filesystem::rename(Folder(), aside); }, true, ""},
      {"its folder removed", [&] { std::filesystem::remove_all(Folder()); }, false, ""},
      {"a folder in its place",
       [&] {
         moveAside();
         std::filesystem::create_directory(Path());
       },
       true, "it is a folder", Reason::FolderInPlace},
      {"another file in its place",
       [&] {
         moveAside();
         WriteFile(Path(), "these are my notes\n");
       },
       true, "not a Tallowpad journal", Reason::NotAJournal},
      {"overwritten in place", [&] { WriteFile(Path(), std::string(8192, '\xA5')); }, false,
       "damaged", Reason::Damaged},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    std::filesystem::remove_all(root_ + "/data");
    std::filesystem::remove_all(aside);
    std::filesystem::create_directories(aside);
    Reported reported;
    const std::vector<std::string>& lines = reported.lines;
    journal::JournalWriter writer(Path(), reported.Report());
    writer.Submit(SampleRun(1000));
    writer.Flush();
    ASSERT_TRUE(lines.empty()) << lines.front();
    const std::string before = ReadFile(Path());
    way.change();
    const bool plainFile = std::filesystem::is_regular_file(Path());
    const std::string there = plainFile ? ReadFile(Path()) : "";

    writer.Submit(SampleRun(2000));
    writer.Flush();
    if (way.movedAside) {
      EXPECT_TRUE(ReadFile(asideFile) == before) << "the moved file changed";
    }
    if (way.reason[0] == '\0') {
      EXPECT_TRUE(lines.empty()) << lines.front();
      EXPECT_EQ(Sql(Path(), "SELECT started_ms FROM runs"), std::vector<std::string>{"2000"});
    } else {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_TRUE(Mentions(lines[0], way.reason)) << lines[0];
      EXPECT_FALSE(Mentions(lines[0], "read-only")) << lines[0];
      EXPECT_EQ(reported.reasons.at(0), way.kind);
      ASSERT_EQ(std::filesystem::is_regular_file(Path()), plainFile);
      EXPECT_TRUE(!plainFile || ReadFile(Path()) == there) << "what is at the path changed";
    }
  }
}

// A window's change is made over the file it read: it goes into that file
// alone. Another file in its place (a backup put back), or none, gets
// nothing, not even a journal made for it; the change is reported lost.
TEST_F(JournalFaultTest, a_change_made_over_one_file_goes_into_it_alone) {
  const std::string aside = root_ + "/aside.sqlite";
  const auto setting = [](const std::string& path) {
    return Journal(path, Journal::Mode::Browse).Setting("x");
  };
  const auto set = [](int64_t value) { return [value](Journal& j) { j.SetSetting("x", value); }; };
  { Journal(Path(), Journal::Mode::Write).SetSetting("x", 1); }
  const journal::FileId read = *journal::FileAt(Path());
  Reported reported;
  journal::JournalWriter writer(Path(), reported.Report());
  writer.Submit(set(2), "x is not kept", read);
  writer.Flush();
  EXPECT_EQ(setting(Path()), 2);

  // Moved aside and another journal in its place.
  std::filesystem::rename(Path(), aside);
  { Journal(Path(), Journal::Mode::Write).SetSetting("x", 7); }
  writer.Submit(set(3), "x is not kept", read);
  writer.Flush();
  EXPECT_EQ(setting(Path()), 7);
  EXPECT_EQ(setting(aside), 2);
  // Nothing in its place.
  std::filesystem::remove(Path());
  writer.Submit(set(4), "x is not kept", read);
  writer.Flush();
  EXPECT_FALSE(std::filesystem::exists(Path()));
  ASSERT_EQ(reported.lines.size(), 2u);
  for (const std::string& line : reported.lines) {
    EXPECT_TRUE(Mentions(line, "another file is at its path") && Mentions(line, "x is not kept"))
        << line;
  }
  EXPECT_EQ(reported.reasons, (std::vector<Reason>{Reason::Moved, Reason::Moved}));
  // A change of no file of its own goes into what is there now.
  writer.Submit(set(5), "x is not kept");
  EXPECT_TRUE(writer.Flush(std::chrono::seconds(5)));
  EXPECT_EQ(setting(Path()), 5);
  const journal::JournalWriter::Tally tally = writer.tally();
  EXPECT_EQ(tally.handedOver, 4);
  EXPECT_EQ(tally.written, 2);
  EXPECT_EQ(tally.lost, 2);
  EXPECT_TRUE(writer.Idle());
}

// How long a signal's end waits for the writer is bounded: a change that
// waits for a lock is still waiting when the bound is reached.
TEST_F(JournalFaultTest, the_wait_for_the_writer_can_be_bounded) {
  { Journal(Path(), Journal::Mode::Write); }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(Path().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  Reported reported;
  journal::JournalWriter writer(Path(), reported.Report(), std::chrono::seconds(5));
  writer.Submit([](Journal& j) { j.SetSetting("x", 1); }, "x is not kept");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(writer.Flush(std::chrono::milliseconds(300)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_FALSE(writer.Idle());
  EXPECT_EQ(writer.tally().waiting(), 1);
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(writer.Flush(std::chrono::seconds(5)));
  EXPECT_EQ(writer.tally().written, 1);
  EXPECT_TRUE(reported.lines.empty());
}

// A data folder whose journal's path is too long for SQLite (it opens no
// database of about 500 bytes' path or more): every way in names that
// cause, and nothing is made there, neither the file nor its folder.
TEST_F(JournalFaultTest, a_path_too_long_for_sqlite_is_named_and_nothing_is_made) {
  std::string data = root_;
  while (data.size() < 500) data += "/" + std::string(100, 'd');
  std::filesystem::create_directories(data);
  const std::string path = data + "/tallowpad/journal.sqlite";
  const auto namesTheLength = [](const std::string& line) {
    return Mentions(line, "too long") && !Mentions(line, "unable to open");
  };
  for (const Journal::Mode mode :
       {Journal::Mode::Write, Journal::Mode::Read, Journal::Mode::Browse}) {
    try {
      Journal j(path, mode);
      ADD_FAILURE() << "opened";
    } catch (const JournalError& e) {
      EXPECT_TRUE(namesTheLength(e.what())) << e.what();
      EXPECT_EQ(e.reason(), Reason::PathTooLong);
    }
  }
  Reported reported;
  {
    journal::JournalWriter writer(path, reported.Report());
    writer.Submit(SampleRun());
  }
  ASSERT_EQ(reported.lines.size(), 1u);
  EXPECT_TRUE(namesTheLength(reported.lines[0])) << reported.lines[0];
  EXPECT_TRUE(Mentions(reported.lines[0], "not recorded")) << reported.lines[0];
  EXPECT_EQ(reported.reasons.at(0), Reason::PathTooLong);
  EXPECT_TRUE(std::filesystem::is_empty(data));
}

// A window counting over years of runs reads for a second or more at a
// time; a run finished meanwhile waits for it instead of being lost.
TEST_F(JournalFaultTest, the_writer_waits_out_a_long_read) {
  { Journal(Path(), Journal::Mode::Write); }
  sqlite3* reader = nullptr;
  ASSERT_EQ(sqlite3_open_v2(Path().c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  // An open read transaction holds the shared lock, as a long SELECT does.
  ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT COUNT(*) FROM runs", nullptr, nullptr, nullptr),
            SQLITE_OK);
  Reported reported;
  const std::vector<std::string>& lines = reported.lines;
  journal::JournalWriter writer(Path(), reported.Report());
  writer.Submit(SampleRun());
  std::this_thread::sleep_for(2 * Journal::kBusyTimeout);
  sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(reader);
  writer.Flush();
  EXPECT_TRUE(lines.empty()) << lines.front();
  EXPECT_EQ(Sql(Path(), "SELECT COUNT(*) FROM runs"), std::vector<std::string>{"1"});
}

// The journal keeps its statements prepared between questions; none may
// keep the shared lock once its question has returned, whether it stepped
// to the end or stopped at its first row, or another program's run would
// wait for a window that is only open. (A question that fails part-way is
// JournalQueryTest's.)
TEST_F(JournalFaultTest, a_question_asked_leaves_no_lock_behind) {
  {
    Journal j(Path(), Journal::Mode::Write);
    j.SetSetting(journal::kGoalRateSetting, 9000);
    j.Record(SampleRun());
    j.Record(SampleRun(1765880100000));
  }
  Journal j(Path(), Journal::Mode::Browse);
  struct Question {
    const char* what;
    std::function<void()> ask;
  };
  const Question questions[] = {
      {"a setting (one row, never stepped to the end)",
       [&] { EXPECT_EQ(j.Setting(journal::kGoalRateSetting), 9000); }},
      {"the runs", [&] { EXPECT_EQ(j.Runs().size(), 2u); }},
      {"the runs counted", [&] { EXPECT_EQ(j.CountRuns().runs, 2); }},
      {"a run's keys", [&] { EXPECT_FALSE(j.Keys(1).empty()); }},
      {"the keypad map", [&] { journal::KeypadMap(j, {}); }},
      {"the keypad's digits", [&] { EXPECT_EQ(journal::KeypadDigits(j, {}).all, 10); }},
      {"the slowest transitions", [&] { journal::SlowestTransitions(j, {}, 5); }},
      {"the skills and the forecast",
       [&] {
         journal::KeySkills(j, journal::StoredGoal(j));
         journal::ForecastNextGroup(j, journal::StoredGoal(j));
       }},
  };
  for (const Question& question : questions) {
    SCOPED_TRACE(question.what);
    question.ask();
    Journal other(Path(), Journal::Mode::Write, std::chrono::milliseconds(50));
    EXPECT_NO_THROW(other.SetSetting("written", 1));
  }
}

// The window words what went wrong from the journal's reasons; the
// analyses must give those, not SQLite's own text.
TEST_F(JournalFaultTest, analyses_say_why_in_the_journals_words) {
  {
    Journal j(Path(), Journal::Mode::Write);
    j.Record(SampleRun());
  }
  Journal j(Path(), Journal::Mode::Browse);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(Path().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto why = [](const std::function<void()>& ask) {
    try {
      ask();
    } catch (const journal::JournalError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_TRUE(Mentions(why([&] { journal::KeypadMap(j, {}); }), "locked by another program"));
  EXPECT_TRUE(
      Mentions(why([&] { journal::SlowestTransitions(j, {}, 5); }), "locked by another program"));
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(journal::KeypadMap(j, {})[4].expected, 2);  // "49" and "4"
}

}  // namespace

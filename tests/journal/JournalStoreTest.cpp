// The journal file: where it is and who may read it, what a recorded run
// keeps, the user's switch and clearing, the schema's version, and the
// questions with a filter.

#include <sys/stat.h>

#include <string>
#include <vector>

#include "Journal.h"
#include "JournalFixture.h"

namespace {

using journal::Journal;

using JournalStoreTest = JournalTest;

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 0777;
}

TEST_F(JournalStoreTest, lives_under_xdg_data_home_or_the_home_folder) {
  EXPECT_EQ(journal::JournalPath(), Path());
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  setenv("HOME", (root_ + "/home").c_str(), 1);
  EXPECT_EQ(journal::JournalPath(), root_ + "/home/.local/share/tallowpad/journal.sqlite");
}

TEST_F(JournalStoreTest, is_made_private_to_the_user_and_marked_as_a_journal) {
  umask(022);
  {
    Journal j(Path(), Journal::Mode::Write);
    EXPECT_TRUE(j.writable());
  }
  EXPECT_EQ(ModeOf(Folder()), 0700u);
  EXPECT_EQ(ModeOf(Path()), 0600u);
  EXPECT_EQ(Sql(Path(), "PRAGMA application_id"), std::vector<std::string>{"1414548044"});
  EXPECT_EQ(Sql(Path(), "PRAGMA user_version"),
            std::vector<std::string>{std::to_string(journal::kJournalVersion)});
}

TEST_F(JournalStoreTest, keeps_a_run_its_entries_keys_and_summaries) {
  int64_t id = 0;
  {
    Journal j(Path(), Journal::Mode::Write);
    id = j.Record(SampleRun());
    EXPECT_GT(id, 0);
  }
  Journal j(Path(), Journal::Mode::Read);
  EXPECT_FALSE(j.writable());
  const std::vector<journal::RunRow> runs = j.Runs();
  ASSERT_EQ(runs.size(), 1u);
  const journal::RunRow& r = runs[0];
  const journal::RunRecord sample = SampleRun();
  EXPECT_EQ(r.id, id);
  EXPECT_EQ(r.startedUtcMs, sample.startedUtcMs);
  EXPECT_EQ(r.endedUtcMs, sample.endedUtcMs);
  EXPECT_EQ(r.mode, journal::kTestRun);
  EXPECT_EQ(r.lengthSeconds, 60u);
  EXPECT_EQ(r.elapsedMs, 60004u);
  EXPECT_EQ(r.keystrokes, 9);
  EXPECT_EQ(r.entries, 3);
  EXPECT_EQ(r.errors, 1);
  EXPECT_EQ(r.speed, 6);
  EXPECT_EQ(r.accuracy, 66);
  EXPECT_EQ(r.typedKeys, 8);
  EXPECT_EQ(r.drillCount, 6);
  EXPECT_EQ(r.keysPerHour, 479);  // 8 × 3,600,000 ÷ 60,004

  const std::vector<journal::EntryRow> entries = j.Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].seq, 2);
  EXPECT_EQ(entries[1].entry.target, "4");
  EXPECT_EQ(entries[1].entry.typed, "5");
  EXPECT_FALSE(entries[1].entry.right);
  EXPECT_EQ(entries[1].entry.firstKeyMs, 700u);
  EXPECT_EQ(entries[1].entry.enterMs, 900u);

  const std::vector<journal::KeyRecord> keys = j.Keys(id);
  ASSERT_EQ(keys.size(), sample.keys.size());
  EXPECT_EQ(keys[3].ms, 700u);
  EXPECT_EQ(keys[3].key, '5');
  EXPECT_FALSE(keys[3].keypad);
  EXPECT_TRUE(keys[0].keypad);

  EXPECT_EQ(
      Sql(Path(), "SELECT key || ' ' || expected || '/' || missed FROM key_stats ORDER BY key"),
      (std::vector<std::string>{"4 2/1", "6 1/0", "8 1/0", "9 1/0"}));
  EXPECT_EQ(Sql(Path(), "SELECT key || '>' || typed || ' ' || count FROM key_misses"),
            std::vector<std::string>{"4>5 1"});
  EXPECT_EQ(Sql(Path(),
                "SELECT from_key || to_key || ' ' || count || ' ' || median_ms "
                "FROM transitions ORDER BY from_key"),
            (std::vector<std::string>{"49 1 150", "86 1 150"}));
}

TEST_F(JournalStoreTest, switched_off_records_nothing_and_the_switch_outlives_a_clear) {
  {
    Journal j(Path(), Journal::Mode::Write);
    EXPECT_TRUE(j.RecordingOn());
    EXPECT_GT(j.Record(SampleRun()), 0);
    j.SetRecording(false);
    EXPECT_EQ(j.Record(SampleRun()), 0);
  }
  Journal j(Path(), Journal::Mode::Write);
  EXPECT_FALSE(j.RecordingOn());
  EXPECT_EQ(j.Runs().size(), 1u);
  j.Clear();
  EXPECT_TRUE(j.Runs().empty());
  EXPECT_FALSE(j.RecordingOn());
  for (const char* table : {"entries", "keys", "key_stats", "key_misses", "transitions"}) {
    EXPECT_EQ(Sql(Path(), std::string("SELECT COUNT(*) FROM ") + table),
              std::vector<std::string>{"0"})
        << table;
  }
  j.SetRecording(true);
  EXPECT_GT(j.Record(SampleRun()), 0);
}

// What a window compares to see that runs came or went, without reading
// them: the count and the last id move with a run recorded and with a clear,
// and not with a setting written.
TEST_F(JournalStoreTest, counts_its_runs_and_the_last_id_without_reading_them) {
  Journal j(Path(), Journal::Mode::Write);
  EXPECT_EQ(j.CountRuns(), (journal::RunCount{0, 0}));
  const int64_t first = j.Record(SampleRun(1000));
  const int64_t second = j.Record(SampleRun(500));  // started earlier, recorded later
  EXPECT_EQ(j.CountRuns(), (journal::RunCount{2, second}));
  EXPECT_GT(second, first);
  j.SetSetting("journal_window_width", 900);
  j.SetRecording(false);
  EXPECT_EQ(j.Record(SampleRun(2000)), 0);
  EXPECT_EQ(j.CountRuns(), (journal::RunCount{2, second}));
  j.Clear();
  EXPECT_EQ(j.CountRuns(), (journal::RunCount{0, 0}));
  // Another connection's run is counted too.
  j.SetRecording(true);
  const int64_t third = Journal(Path(), Journal::Mode::Write).Record(SampleRun(3000));
  EXPECT_EQ(j.CountRuns(), (journal::RunCount{1, third}));
}

TEST_F(JournalStoreTest, clearing_gives_the_files_space_back) {
  std::filesystem::create_directories(root_ + "/empty");
  const std::string empty = root_ + "/empty/journal.sqlite";
  {
    Journal j(empty, Journal::Mode::Write);
    j.SetRecording(true);
  }
  Journal j(Path(), Journal::Mode::Write);
  journal::RunRecord big = SampleRun();
  big.keys.assign(50000, {1, 1, '5', true});
  for (int i = 0; i < 10; ++i) j.Record(big);
  const auto full = std::filesystem::file_size(Path());
  ASSERT_GT(full, 2u << 20);
  j.Clear();
  EXPECT_TRUE(j.Runs().empty());
  EXPECT_LE(std::filesystem::file_size(Path()), std::filesystem::file_size(empty) + 4096)
      << "was " << full;
  EXPECT_EQ(Sql(Path(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  EXPECT_GT(j.Record(SampleRun()), 0);
}

TEST_F(JournalStoreTest, a_later_versions_file_is_read_and_never_written) {
  {
    Journal j(Path(), Journal::Mode::Write);
    j.Record(SampleRun());
  }
  Sql(Path(), "PRAGMA user_version = 7");
  const std::string before = ReadFile(Path());
  Journal j(Path(), Journal::Mode::Write);
  EXPECT_FALSE(j.writable());
  EXPECT_EQ(j.version(), 7);
  EXPECT_EQ(j.Runs().size(), 1u);
  EXPECT_THROW(j.Record(SampleRun()), journal::JournalError);
  EXPECT_THROW(j.SetRecording(false), journal::JournalError);
  try {
    j.Clear();
    ADD_FAILURE() << "cleared a later version's journal";
  } catch (const journal::JournalError& e) {
    EXPECT_EQ(e.reason(), journal::JournalError::Reason::LaterVersion) << e.what();
  }
  EXPECT_EQ(ReadFile(Path()), before);
}

// A journal held in memory answers as its file does, its changes stay in
// the copy, and it refuses what the file would be refused for.
TEST_F(JournalStoreTest, held_in_memory_it_reads_and_refuses_as_its_file_does) {
  {
    Journal j(Path(), Journal::Mode::Write);
    j.Record(SampleRun());
  }
  const std::string bytes = ReadFile(Path());
  {
    Journal file(Path(), Journal::Mode::Read);
    Journal memory(Journal::InMemory{bytes}, Journal::Mode::Read);
    const std::vector<journal::RunRow> runs = memory.Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].speed, 6);
    EXPECT_EQ(runs[0].accuracy, 66);
    EXPECT_EQ(memory.Keys(runs[0].id).size(), file.Keys(file.Runs()[0].id).size());
    EXPECT_EQ(memory.Image(), bytes) << "reading changed the image";
  }
  {
    Journal memory(Journal::InMemory{bytes}, Journal::Mode::Write);
    ASSERT_TRUE(memory.writable());
    memory.Record(SampleRun(1765890000000));
    EXPECT_EQ(memory.Runs().size(), 2u);
    // The changed image is a journal file of its own.
    WriteFile(root_ + "/copy.sqlite", memory.Image());
    EXPECT_EQ(Journal(root_ + "/copy.sqlite", Journal::Mode::Read).Runs().size(), 2u);
  }
  EXPECT_EQ(ReadFile(Path()), bytes) << "the file changed with its copy";
  Journal fresh(Journal::InMemory{}, Journal::Mode::Write);
  EXPECT_EQ(fresh.version(), journal::kJournalVersion);

  Sql(root_ + "/other.sqlite", "CREATE TABLE t (x)");
  using Reason = journal::JournalError::Reason;
  const struct {
    std::string bytes;
    Journal::Mode mode;
    const char* says;
    Reason reason;
  } refused[] = {
      {"", Journal::Mode::Read, "no journal yet", Reason::NoJournal},
      {"hello, world; not a database at all", Journal::Mode::Read, "not a Tallowpad journal",
       Reason::NotAJournal},
      {bytes.substr(0, bytes.size() - 1), Journal::Mode::Read, "damaged", Reason::Damaged},
      {bytes.substr(0, bytes.size() - 1), Journal::Mode::Write, "damaged", Reason::Damaged},
      {ReadFile(root_ + "/other.sqlite"), Journal::Mode::Write, "not a Tallowpad journal",
       Reason::NotAJournal},
  };
  for (const auto& c : refused) {
    try {
      Journal j(Journal::InMemory{c.bytes}, c.mode);
      ADD_FAILURE() << "opened; expected: " << c.says;
    } catch (const journal::JournalError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      EXPECT_EQ(e.reason(), c.reason) << e.what();
    }
  }
}

TEST_F(JournalStoreTest, a_journal_of_a_negative_version_is_refused_as_damaged) {
  {
    Journal j(Path(), Journal::Mode::Write);
    j.Record(SampleRun());
  }
  Sql(Path(), "PRAGMA user_version = -1");
  const std::string before = ReadFile(Path());
  for (const auto mode : {Journal::Mode::Write, Journal::Mode::Read, Journal::Mode::Browse}) {
    try {
      Journal j(Path(), mode);
      ADD_FAILURE() << "opened a journal of version -1";
    } catch (const journal::JournalError& e) {
      EXPECT_NE(std::string(e.what()).find("damaged"), std::string::npos) << e.what();
      EXPECT_EQ(e.reason(), journal::JournalError::Reason::Damaged);
    }
  }
  EXPECT_EQ(ReadFile(Path()), before);
}

TEST_F(JournalStoreTest, an_empty_file_becomes_a_journal_and_reading_needs_one) {
  EXPECT_THROW(Journal(Path(), Journal::Mode::Read), journal::JournalError);
  EXPECT_FALSE(std::filesystem::exists(Folder())) << "reading made the folder";
  WriteFile(Path(), "");
  try {
    Journal j(Path(), Journal::Mode::Read);
    ADD_FAILURE() << "an empty file read as a journal";
  } catch (const journal::JournalError& e) {
    EXPECT_NE(std::string(e.what()).find("no journal yet"), std::string::npos) << e.what();
    EXPECT_EQ(e.reason(), journal::JournalError::Reason::NoJournal);
  }
  Journal j(Path(), Journal::Mode::Write);
  EXPECT_EQ(j.version(), journal::kJournalVersion);
}

// A journal of the first version holds every key-down; writing brings it up
// to date and counts its runs' keys as a new run's are counted, with the
// drill's own count unknown.
TEST_F(JournalStoreTest, a_first_version_journal_gets_its_keys_counted) {
  {
    Journal j(Path(), Journal::Mode::Write);
    j.Record(SampleRun());
  }
  MakeOlder(Path(), 1);
  try {
    Journal j(Path(), Journal::Mode::Read);
    ADD_FAILURE() << "read a journal of the first version as it is";
  } catch (const journal::JournalError& e) {
    EXPECT_NE(std::string(e.what()).find("older version"), std::string::npos) << e.what();
    EXPECT_EQ(e.reason(), journal::JournalError::Reason::OlderVersion);
  }
  Journal j(Path(), Journal::Mode::Write);
  EXPECT_EQ(j.version(), journal::kJournalVersion);
  const std::vector<journal::RunRow> runs = j.Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].focusKey, "");
  // 4 9 Enter, 5 Enter, 8 6 0x0003 Enter: five digits, three entries.
  EXPECT_EQ(runs[0].typedKeys, 8);
  EXPECT_EQ(runs[0].keystrokes, 9);
  EXPECT_FALSE(runs[0].drillCount);
  EXPECT_EQ(runs[0].keysPerHour, 479);
  // Each transition's times from the keys: 4>9 at 150 ms, 8>6 at 150 ms.
  EXPECT_EQ(Sql(Path(),
                "SELECT from_key || to_key || ' ' || hex(times) FROM transitions "
                "ORDER BY from_key"),
            (std::vector<std::string>{"49 96000000", "86 96000000"}));
}

// A journal of the second version keeps every figure it had and gains the
// focus key, none for its runs; one that cannot be written is left byte for
// byte as it was, still of its version.
TEST_F(JournalStoreTest, a_second_version_journal_gains_the_focus_key_and_keeps_the_rest) {
  {
    Journal j(Path(), Journal::Mode::Write);
    j.Record(SampleRun());
  }
  MakeOlder(Path(), 2);
  const std::string older = ReadFile(Path());
  EXPECT_THROW(Journal(Path(), Journal::Mode::Read), journal::JournalError);
  EXPECT_THROW(Journal(Path(), Journal::Mode::Browse), journal::JournalError);
  std::filesystem::permissions(Path(), std::filesystem::perms::owner_read);
  const bool permissionsHold = !std::ofstream(Path(), std::ios::app);
  if (permissionsHold) {
    EXPECT_THROW(Journal(Path(), Journal::Mode::Write), journal::JournalError);
    EXPECT_EQ(ReadFile(Path()), older);
  }
  std::filesystem::permissions(
      Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  Journal j(Path(), Journal::Mode::Write);
  EXPECT_EQ(j.version(), journal::kJournalVersion);
  journal::RunRecord targeted = SampleRun(1765890000000);
  targeted.mode = journal::kTargetedRun;
  targeted.focusKey = "8";
  j.Record(targeted);
  const std::vector<journal::RunRow> runs = j.Runs();
  ASSERT_EQ(runs.size(), 2u);
  for (const journal::RunRow& run : runs) {
    EXPECT_EQ(run.typedKeys, 8);
    EXPECT_EQ(run.drillCount, 6);
    EXPECT_EQ(run.keysPerHour, 479);
  }
  EXPECT_EQ(runs[0].focusKey, "");
  EXPECT_EQ(runs[1].focusKey, "8");
  EXPECT_EQ(runs[1].mode, journal::kTargetedRun);
  // The first run's transition times, as its version kept them.
  EXPECT_EQ(Sql(Path(),
                "SELECT from_key || to_key || ' ' || hex(times) FROM transitions WHERE run = 1 "
                "ORDER BY from_key"),
            (std::vector<std::string>{"49 96000000", "86 96000000"}));
  EXPECT_EQ(Sql(Path(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

TEST_F(JournalStoreTest, filters_runs_by_mode_kinds_and_time) {
  Journal j(Path(), Journal::Mode::Write);
  struct Made {
    int32_t mode, numKind, speedKind;
    int64_t started;
  };
  const Made made[] = {{1, 1, 1, 1000}, {2, 1, 1, 2000}, {2, 3, 1, 3000}, {2, 3, 2, 4000}};
  for (const Made& m : made) {
    journal::RunRecord run = SampleRun(m.started);
    run.mode = m.mode;
    run.numKind = m.numKind;
    run.speedKind = m.speedKind;
    j.Record(run);
  }
  auto starts = [&](const journal::RunFilter& f) {
    std::vector<int64_t> out;
    for (const journal::RunRow& r : j.Runs(f)) out.push_back(r.startedUtcMs);
    return out;
  };
  EXPECT_EQ(starts({}), (std::vector<int64_t>{1000, 2000, 3000, 4000}));
  auto filter = [](int32_t mode, int32_t numKind, int32_t speedKind) {
    journal::RunFilter f;
    f.mode = mode;
    f.numKind = numKind;
    f.speedKind = speedKind;
    return f;
  };
  EXPECT_EQ(starts(filter(2, 0, 0)), (std::vector<int64_t>{2000, 3000, 4000}));
  EXPECT_EQ(starts(filter(2, 3, 0)), (std::vector<int64_t>{3000, 4000}));
  EXPECT_EQ(starts(filter(0, 0, 2)), (std::vector<int64_t>{4000}));
  journal::RunFilter span;
  span.fromUtcMs = 2000;
  span.toUtcMs = 4000;
  EXPECT_EQ(starts(span), (std::vector<int64_t>{2000, 3000}));
  EXPECT_EQ(j.Entries(filter(1, 0, 0)).size(), 3u);

  // By focus key: none chosen is any run, the empty text the runs without.
  journal::RunRecord aimed = SampleRun(5000);
  aimed.mode = journal::kTargetedRun;
  aimed.focusKey = "8";
  j.Record(aimed);
  aimed.startedUtcMs = 6000;
  aimed.focusKey = ".";
  j.Record(aimed);
  const std::pair<std::optional<std::string>, std::vector<int64_t>> byFocus[] = {
      {std::nullopt, {1000, 2000, 3000, 4000, 5000, 6000}},
      {"", {1000, 2000, 3000, 4000}},
      {"8", {5000}},
      {".", {6000}},
      {"4", {}},
  };
  for (const auto& [focus, expected] : byFocus) {
    journal::RunFilter f;
    f.focusKey = focus;
    EXPECT_EQ(starts(f), expected) << focus.value_or("any");
    EXPECT_EQ(j.Entries(f).size(), 3 * expected.size()) << focus.value_or("any");
  }
}

}  // namespace

// The CSV export: RFC 4180 quoting, ISO 8601 UTC times, the byte-order mark
// in a file and not on standard output, and the errors the command line
// reports.

#include <sstream>
#include <string>

#include "Csv.h"
#include "JournalFixture.h"

namespace {

using journal::Journal;

TEST(CsvFieldTest, quotes_only_what_must_be_quoted) {
  const std::pair<std::string, std::string> cases[] = {
      {"49", "49"},         {"", ""},
      {"1,5", "\"1,5\""},   {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"a\nb", "\"a\nb\""}, {"a\rb", "\"a\rb\""},
      {"练习", "练习"},
  };
  for (const auto& [text, field] : cases) EXPECT_EQ(journal::CsvField(text), field) << text;
}

TEST(IsoUtcTest, writes_milliseconds_since_the_epoch_as_utc) {
  EXPECT_EQ(journal::IsoUtc(0), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(journal::IsoUtc(1765880000123), "2025-12-16T10:13:20.123Z");
  EXPECT_EQ(journal::IsoUtc(-1), "1969-12-31T23:59:59.999Z");
}

using CsvExportTest = JournalTest;

TEST_F(CsvExportTest, runs_go_to_standard_output_without_a_mark) {
  { Journal(Path(), Journal::Mode::Write).Record(SampleRun()); }
  std::ostringstream out;
  journal::ExportCsv(Path(), "-", false, out);
  EXPECT_EQ(
      out.str(),
      "run,started_utc,ended_utc,mode,number_kind,speed_kind,length_s,elapsed_ms,"
      "key_downs,keys,drill_count,entries,errors,speed,accuracy_percent,keys_per_hour,"
      "focus_key\r\n"
      "1,2025-12-16T10:13:20.000Z,2025-12-16T10:14:20.000Z,测试,全部数字不带小数点,击键速度,60,"
      "60004,9,8,6,3,1,6,66,479,\r\n");
}

// Each kind by the name the options dialog gives it; a value that names no
// kind as its number.
TEST_F(CsvExportTest, number_kinds_are_named_in_the_drills_words) {
  const std::pair<int32_t, std::string> kinds[] = {
      {1, "全部数字不带小数点"},   {2, "部分数字带有小数点"},   {3, "全部数字带有小数点"},
      {4, "全部数字只带.5小数点"}, {5, "部分数字只带.5小数点"}, {9, "9"}};
  std::vector<journal::RunRow> runs;
  for (const auto& [kind, name] : kinds) {
    journal::RunRow run;
    run.numKind = kind;
    runs.push_back(run);
  }
  std::ostringstream out;
  journal::WriteRunsCsv(runs, out);
  std::istringstream rows(out.str());
  std::string row;
  std::getline(rows, row);  // the header
  for (const auto& [kind, name] : kinds) {
    ASSERT_TRUE(std::getline(rows, row));
    // run, started, ended, mode, then the number kind
    size_t at = 0;
    for (int field = 0; field < 4; ++field) at = row.find(',', at) + 1;
    EXPECT_EQ(row.substr(at, row.find(',', at) - at), name) << kind;
  }
}

// A journal of the first version is brought up to date, its keys counted,
// before it is written out.
TEST_F(CsvExportTest, a_first_version_journal_is_brought_up_to_date_first) {
  { Journal(Path(), Journal::Mode::Write).Record(SampleRun()); }
  MakeOlder(Path(), 1);
  std::ostringstream out;
  journal::ExportCsv(Path(), "-", false, out);
  // key_downs 9, keys 8, the drill's count unknown, no focus key.
  EXPECT_NE(out.str().find(",60004,9,8,,3,1,6,66,479,\r\n"), std::string::npos) << out.str();
  EXPECT_EQ(Sql(Path(), "PRAGMA user_version"),
            std::vector<std::string>{std::to_string(journal::kJournalVersion)});
}

// One of the second version gains the focus key, empty for its runs; a
// targeted run recorded afterwards has its own.
TEST_F(CsvExportTest, a_second_version_journal_gains_the_focus_key_column) {
  { Journal(Path(), Journal::Mode::Write).Record(SampleRun()); }
  MakeOlder(Path(), 2);
  std::ostringstream before;
  journal::ExportCsv(Path(), "-", false, before);
  EXPECT_NE(before.str().find(",60004,9,8,6,3,1,6,66,479,\r\n"), std::string::npos) << before.str();
  journal::RunRecord targeted = SampleRun(1765890000000);
  targeted.mode = journal::kTargetedRun;
  targeted.focusKey = ".";
  { Journal(Path(), Journal::Mode::Write).Record(targeted); }
  std::ostringstream after;
  journal::ExportCsv(Path(), "-", false, after);
  EXPECT_NE(
      after.str().find(",针对练习,全部数字不带小数点,击键速度,60,60004,9,8,6,3,1,6,66,479,.\r\n"),
      std::string::npos)
      << after.str();
}

TEST_F(CsvExportTest, entries_go_to_a_file_after_a_byte_order_mark) {
  journal::RunRecord run = SampleRun();
  run.entryList[1].typed = "4,\"";
  { Journal(Path(), Journal::Mode::Write).Record(run); }
  const std::string file = root_ + "/entries.csv";
  std::ostringstream unused;
  journal::ExportCsv(Path(), file, true, unused);
  EXPECT_EQ(ReadFile(file),
            "\xEF\xBB\xBF"
            "run,run_started_utc,entry,position,target,typed,right,first_key_ms,enter_ms\r\n"
            "1,2025-12-16T10:13:20.000Z,1,1,49,49,1,100,400\r\n"
            "1,2025-12-16T10:13:20.000Z,2,2,4,\"4,\"\"\",0,700,900\r\n"
            "1,2025-12-16T10:13:20.000Z,3,3,86,86,1,1200,1600\r\n");
  EXPECT_TRUE(unused.str().empty());
}

TEST_F(CsvExportTest, no_journal_or_an_unwritable_file_is_an_error_that_creates_nothing) {
  const std::string file = root_ + "/runs.csv";
  std::ostringstream out;
  try {
    journal::ExportCsv(Path(), file, false, out);
    ADD_FAILURE() << "exported with no journal";
  } catch (const journal::JournalError& e) {
    EXPECT_NE(std::string(e.what()).find("no journal yet"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(Folder()));

  { Journal(Path(), Journal::Mode::Write).Record(SampleRun()); }
  try {
    journal::ExportCsv(Path(), root_ + "/no/such/folder/runs.csv", false, out);
    ADD_FAILURE() << "exported into a folder that does not exist";
  } catch (const journal::JournalError& e) {
    EXPECT_NE(std::string(e.what()).find("cannot write"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(out.str().empty());
}

}  // namespace

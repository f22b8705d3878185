// The CSV export: RFC 4180 quoting, ISO 8601 local times with their offset, the byte-order mark
// in a file and not on standard output, and the errors the command line
// reports.

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <sstream>
#include <string>

#include "../HandExams.h"
#include "Csv.h"
#include "ExamRun.h"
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

// Sets the process's time zone for a scope.
class ZoneForScope {
 public:
  explicit ZoneForScope(const char* zone) {
    if (const char* was = std::getenv("TZ")) was_ = was;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneForScope() {
    if (was_) {
      setenv("TZ", was_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ZoneForScope(const ZoneForScope&) = delete;
  ZoneForScope& operator=(const ZoneForScope&) = delete;

 private:
  std::optional<std::string> was_;
};

TEST(IsoLocalTest, writes_local_time_with_its_offset_from_utc) {
  struct Case {
    const char* zone;
    int64_t ms;
    const char* iso;
  };
  const Case cases[] = {
      {"UTC", 0, "1970-01-01T00:00:00.000+00:00"},
      {"Asia/Shanghai", 1765880000123, "2025-12-16T18:13:20.123+08:00"},
      // Milliseconds before the epoch count toward the past.
      {"Asia/Shanghai", -1, "1970-01-01T07:59:59.999+08:00"},
      // 16:00 UTC is the next day here.
      {"Asia/Shanghai", 1765900800000, "2025-12-17T00:00:00.000+08:00"},
      {"Asia/Kolkata", 1765880000123, "2025-12-16T15:43:20.123+05:30"},
      {"America/St_Johns", 1765880000123, "2025-12-16T06:43:20.123-03:30"},
      // Summer time: the offset of the day, not of the zone's winter.
      {"America/New_York", 1782907200000, "2026-07-01T08:00:00.000-04:00"},
      // Local mean time, +08:05:43, has no offset ISO 8601 can write.
      {"Asia/Shanghai", -2208988800000, "1900-01-01T00:00:00.000Z"},
      // The ends of what a file can hold: a damaged start time is written,
      // never overflowed.
      {"UTC", INT64_MIN, "-292275055-05-16T16:47:04.192+00:00"},
      {"UTC", INT64_MIN + 191, "-292275055-05-16T16:47:04.383+00:00"},
      {"UTC", INT64_MAX, "292278994-08-17T07:12:55.807+00:00"},
  };
  for (const Case& c : cases) {
    ZoneForScope zone(c.zone);
    EXPECT_EQ(journal::IsoLocal(c.ms), c.iso) << c.zone << ' ' << c.ms;
  }
}

// The exports in a zone that is not UTC, whatever the machine's zone.
class CsvExportTest : public JournalTest {
  ZoneForScope zone_{"Asia/Shanghai"};
};

TEST_F(CsvExportTest, runs_go_to_standard_output_without_a_mark) {
  { Journal(Path(), Journal::Mode::Write).Record(SampleRun()); }
  std::ostringstream out;
  journal::ExportCsv(Path(), "-", false, out);
  EXPECT_EQ(out.str(),
            "run,started_utc,ended_utc,mode,number_kind,speed_kind,length_s,elapsed_ms,"
            "key_downs,keys,drill_count,entries,errors,speed,accuracy_percent,keys_per_hour,"
            "focus_key,cut_short,exam_kind,exam_keystrokes,exam_gross_kph,exam_net_kph,"
            "exam_accuracy_permille,exam_errors,exam_entries_per_minute,exam_candidate\r\n"
            "1,2025-12-16T18:13:20.000+08:00,2025-12-16T18:14:20.000+08:00,测试,全部数字不带小数点,"
            "击键速度,60,"
            "60004,9,8,6,3,1,6,66,479,,0,,,,,,,,\r\n");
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
  EXPECT_NE(out.str().find(",60004,9,8,,3,1,6,66,479,,0,,,,,,,,\r\n"), std::string::npos)
      << out.str();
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
  EXPECT_NE(before.str().find(",60004,9,8,6,3,1,6,66,479,,0,,,,,,,,\r\n"), std::string::npos)
      << before.str();
  journal::RunRecord targeted = SampleRun(1765890000000);
  targeted.mode = journal::kTargetedRun;
  targeted.focusKey = ".";
  { Journal(Path(), Journal::Mode::Write).Record(targeted); }
  std::ostringstream after;
  journal::ExportCsv(Path(), "-", false, after);
  EXPECT_NE(
      after.str().find(
          ",针对练习,全部数字不带小数点,击键速度,60,60004,9,8,6,3,1,6,66,479,.,0,,,,,,,,\r\n"),
      std::string::npos)
      << after.str();
}

// One of the third version gains cut_short: a run whose time ran out before
// its own length (a 600 s test ended at 6 s by a restart's shorter test
// length) is marked and given the seconds it ran; a run that ran its length
// is not, nor one a few milliseconds past it.
TEST_F(CsvExportTest, a_third_version_journal_marks_its_runs_cut_short) {
  {
    Journal j(Path(), Journal::Mode::Write);
    j.Record(SampleRun());
    journal::RunRecord cut = SampleRun(1765890000000);
    cut.lengthSeconds = 600;
    cut.elapsedMs = 6010;
    j.Record(cut);
    journal::RunRecord exact = SampleRun(1765900000000);
    exact.elapsedMs = 60000;
    j.Record(exact);
    journal::RunRecord justShort = SampleRun(1765910000000);
    justShort.elapsedMs = 59999;
    j.Record(justShort);
  }
  MakeOlder(Path(), 3);
  std::ostringstream out;
  journal::ExportCsv(Path(), "-", false, out);
  std::istringstream rows(out.str());
  std::string row;
  std::vector<std::string> tails;
  while (std::getline(rows, row)) {
    // length_s, elapsed_ms ... cut_short: from the speed kind's name on.
    const size_t at = row.find("击键速度,");
    if (at != std::string::npos) tails.push_back(row.substr(at + std::string("击键速度,").size()));
  }
  EXPECT_EQ(tails, (std::vector<std::string>{"60,60004,9,8,6,3,1,6,66,479,,0,,,,,,,,\r",
                                             "6,6010,9,8,6,3,1,6,66,4792,,1,,,,,,,,\r",
                                             "60,60000,9,8,6,3,1,6,66,480,,0,,,,,,,,\r",
                                             "59,59999,9,8,6,3,1,6,66,480,,1,,,,,,,,\r"}))
      << out.str();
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
            "1,2025-12-16T18:13:20.000+08:00,1,1,49,49,1,100,400\r\n"
            "1,2025-12-16T18:13:20.000+08:00,2,2,4,\"4,\"\"\",0,700,900\r\n"
            "1,2025-12-16T18:13:20.000+08:00,3,3,86,86,1,1200,1600\r\n");
  EXPECT_TRUE(unused.str().empty());
}

// The fields of one CSV record (RFC 4180, without its line end).
std::vector<std::string> CsvRecord(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// A hand-worked exam (HandExams.h) after a practice run: its line field by
// field under the header's names, the exam's own columns empty for the
// practice run, and its entries in the entries' export.
TEST_F(CsvExportTest, an_exams_figures_follow_the_runs_columns_under_their_names) {
  {
    Journal j(Path(), Journal::Mode::Write);
    j.Record(SampleRun());
    j.Record(journal::ExamRunOf(hand::CorrectedReferences(), "王, 小明", 1765880300000 + 86400000));
  }
  std::ostringstream out;
  journal::ExportCsv(Path(), "-", false, out);
  std::istringstream lines(out.str());
  std::vector<std::vector<std::string>> records;
  for (std::string line; std::getline(lines, line);) {
    ASSERT_FALSE(line.empty());
    ASSERT_EQ(line.back(), '\r');
    line.pop_back();
    records.push_back(CsvRecord(line));
  }
  ASSERT_EQ(records.size(), 3u);
  const std::vector<std::string>& header = records[0];
  // The run's columns as they were, then the exam's.
  const std::vector<std::string> examColumns{"exam_kind",
                                             "exam_keystrokes",
                                             "exam_gross_kph",
                                             "exam_net_kph",
                                             "exam_accuracy_permille",
                                             "exam_errors",
                                             "exam_entries_per_minute",
                                             "exam_candidate"};
  ASSERT_EQ(header.size(), 18 + examColumns.size());
  EXPECT_EQ(header[17], "cut_short");
  EXPECT_EQ(std::vector<std::string>(header.begin() + 18, header.end()), examColumns);
  const auto field = [&header](const std::vector<std::string>& record, const std::string& name) {
    const auto at = std::find(header.begin(), header.end(), name);
    return at == header.end() || record.size() != header.size()
               ? std::string("(no field)")
               : record[static_cast<size_t>(at - header.begin())];
  };
  // 18 keys, 216 gross and 108 net per hour of 300 s, 1 of 2 right,
  // 0.4 entries a minute.
  const std::pair<const char*, const char*> exam[] = {
      {"run", "2"},
      {"started_utc", "2025-12-17T18:13:20.000+08:00"},
      {"ended_utc", "2025-12-17T18:18:20.000+08:00"},
      {"mode", "考核"},
      {"number_kind", ""},
      {"speed_kind", ""},
      {"length_s", "300"},
      {"elapsed_ms", "300000"},
      {"key_downs", "18"},
      {"keys", "16"},
      {"drill_count", ""},
      {"entries", "2"},
      {"errors", "1"},
      {"speed", ""},
      {"accuracy_percent", ""},
      {"keys_per_hour", ""},
      {"focus_key", ""},
      {"cut_short", "0"},
      {"exam_kind", "编号"},
      {"exam_keystrokes", "18"},
      {"exam_gross_kph", "216"},
      {"exam_net_kph", "108"},
      {"exam_accuracy_permille", "500"},
      {"exam_errors", "1"},
      {"exam_entries_per_minute", "0.4"},
      {"exam_candidate", "王, 小明"},
  };
  for (const auto& [name, value] : exam) EXPECT_EQ(field(records[2], name), value) << name;
  EXPECT_EQ(field(records[1], "mode"), "测试");
  EXPECT_EQ(field(records[1], "keys_per_hour"), "479");
  for (const std::string& name : examColumns) EXPECT_EQ(field(records[1], name), "") << name;

  std::ostringstream entries;
  journal::ExportCsv(Path(), "-", true, entries);
  EXPECT_NE(
      entries.str().find("\r\n2,2025-12-17T18:13:20.000+08:00,2,1,56789,56798,0,4500,7000\r\n"),
      std::string::npos)
      << entries.str();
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

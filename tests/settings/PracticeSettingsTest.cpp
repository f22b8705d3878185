/*
 * Tests how stored texts become practice figures, which calls reach the options dialog on the way,
 * and what remains when a step fails. A test fills the store, runs the loader on a drill holding
 * marker values, then compares the figures, the recorded dialog calls and the stored values. A
 * store with no usable first-use mark is seeded with defaults, and the dialog is left alone; a
 * marked store is read and shown. Cases that share one test body need a fresh store and drill
 * each, so the loops call TearDown and SetUp themselves. The last tests go through the port, which
 * works on the same drill and controls.
 */
#include "PracticeSettings.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Reglib.h"
#include "StoreFixture.h"

namespace {

// Records what the loader does to the options dialog, in order.
class FakeOptionControls : public OptionControls {
 public:
  void CheckNumKind(int32_t kind) override { calls.push_back("num " + std::to_string(kind)); }
  void CheckSpeedKind(int32_t kind) override { calls.push_back("speed " + std::to_string(kind)); }
  // The quotes keep empty texts and outer spaces visible: a missing delay is recorded as "delay
  // ''", and a time stored with a space in front as "test ' 90'".
  void SetTestTimeText(const std::string& text) override { calls.push_back("test '" + text + "'"); }
  void SetDelayText(const std::string& text) override { calls.push_back("delay '" + text + "'"); }
  std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

// The four figures the loader sets, to compare in one step.
struct Figures {
  int32_t numKind;
  int32_t speedKind;
  // Both times are unsigned, so a negative text wraps: "-30" is expected as 4294967296 - 30 =
  // 4294967266, and a delay of "-1" as 4294967295.
  uint32_t timeLimit;
  uint32_t errorDelay;
  // Compares every field, so one added later is compared too, but FiguresOf and PrintTo must be
  // extended by hand.
  bool operator==(const Figures&) const = default;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of Figures; without
// it a failed comparison would print raw bytes.
void PrintTo(const Figures& f, std::ostream* out) {
  *out << "{numKind " << f.numKind << ", speedKind " << f.speedKind << ", timeLimit " << f.timeLimit
       << ", errorDelay " << f.errorDelay << "}";
}

Figures FiguresOf(const Drill& drill) {
  // The values go in by position, in the order Figures declares them. Swapping the two kinds would
  // still compile.
  return {drill.numKind, drill.speedKind, drill.timeLimit, drill.errorDelay};
}

// Values no load sets, so that an untouched field shows.
constexpr Figures kUntouched{9, 9, 12345, 777};

// Must run again before a second load in the same test, or figures left by the first load would
// pass for the second one's work.
void Untouch(Drill& drill) {
  drill.numKind = kUntouched.numKind;
  drill.speedKind = kUntouched.speedKind;
  drill.timeLimit = kUntouched.timeLimit;
  drill.errorDelay = kUntouched.errorDelay;
}

// StoredTexts reports these names and no others. Its result is compared with kDefaults as a whole
// map, so a new setting has to be added to both.
const std::vector<std::string> kSettingNames = {"dataOT", "speedOT", "isMaskNotNumKey",
                                                "tmTest", "tmDelay", "isFirstUse"};

// A stored value: a text, nothing, or raw data of another kind.
struct Stored {
  // The form decides which other fields count: Text uses text, Raw uses kind and data, and Missing
  // uses none of them.
  enum Form { Text, Missing, Raw } form = Text;
  std::string text;
  ValueKind kind = ValueKind::String;
  std::vector<uint8_t> data;
};
Stored Text(const std::string& text) {
  return {Stored::Text, text, ValueKind::String, {}};
}
// Store writes nothing for this and does not delete a value already there, so it stands for a
// missing value only in a store that never held one.
const Stored kMissing{Stored::Missing, "", ValueKind::None, {}};
Stored Raw(ValueKind kind, std::vector<uint8_t> data) {
  return {Stored::Raw, "", kind, std::move(data)};
}

class PracticeSettingsTest : public StoreTest {
 public:
  // The reset is done here and not in a constructor because the table tests call SetUp repeatedly
  // on one fixture object.
  void SetUp() override {
    StoreTest::SetUp();
    Untouch(drill);
    controls.calls.clear();
  }

  // Adds to or replaces what the store holds; names not given keep their values. Later steps in a
  // test rely on this to change a single setting.
  static void Store(const std::map<std::string, Stored>& values) {
    TReg reg(RegKeyPath, HKEY_CURRENT_USER);
    for (const auto& [name, value] : values) {
      if (value.form == Stored::Text) reg.SetValue(name, value.text);
      if (value.form == Stored::Raw) reg.SetRawValue(name, value.kind, value.data);
    }
  }

  // The six settings as texts; "<missing>" for a value that is not there.
  static std::map<std::string, std::string> StoredTexts() {
    TReg reg(RegKeyPath, HKEY_CURRENT_USER);
    std::map<std::string, std::string> texts;
    for (const std::string& name : kSettingNames) {
      // Asking for presence first keeps a missing value apart from one stored as an empty text.
      texts[name] = reg.HasValue(name) ? reg.GetValue(name, 0) : "<missing>";
    }
    return texts;
  }

  // Everything in the store, raw, to show that nothing was written.
  std::vector<std::string> Dump() const {
    // Reads the table directly, so the kind and bytes are compared as well as the text. Sorting by
    // name makes two dumps comparable line by line.
    return Sql(StorePath(),
               "SELECT name || ':' || kind || ':' || hex(data) FROM vals ORDER BY name");
  }

  // Runs the loader; gives the failure message, or the empty text.
  std::string Load() {
    // Conversion and store errors both arrive here as Exception and are told apart by their
    // message. Tests that care about the exact type call the port with EXPECT_THROW instead.
    try {
      LoadSettings(drill, controls);
      return "";
    } catch (const Exception& e) {
      return e.what();
    }
  }

  Drill drill;
  FakeOptionControls controls;
};

// The stored delay is 100 while seeding leaves 200 in the drill, so the expected figures cannot be
// derived from this table.
const std::map<std::string, std::string> kDefaults = {
    {"dataOT", "1"},   {"speedOT", "1"},   {"isMaskNotNumKey", "true"},
    {"tmTest", "600"}, {"tmDelay", "100"}, {"isFirstUse", "false"},
};

TEST_F(PracticeSettingsTest, key_path_is_the_programs_own) {
  EXPECT_EQ(RegKeyPath, "Software\\Orvantel\\Tallowpad");
}

TEST_F(PracticeSettingsTest, first_load_seeds_the_store_and_runs_with_a_200_ms_banner) {
  // The loader keeps its key open while the seeder opens a second; a third
  // held here sees the seeded values as they land.
  TReg held(RegKeyPath, HKEY_CURRENT_USER);
  // An empty message means the load succeeded, even though it had to seed the store first.
  EXPECT_EQ(Load(), "");
  EXPECT_EQ(FiguresOf(drill), (Figures{1, 1, 600, 200}));
  EXPECT_EQ(controls.calls, Calls{});  // the dialog keeps what it shows
  EXPECT_EQ(StoredTexts(), kDefaults);
  EXPECT_EQ(held.GetValue("tmDelay", 0), "100");

  // The next load takes what is stored, so the banner time drops to 100.
  EXPECT_EQ(Load(), "");
  EXPECT_EQ(FiguresOf(drill), (Figures{1, 1, 600, 100}));
  EXPECT_EQ(controls.calls, (Calls{"num 1", "speed 1", "test '600'", "delay '100'"}));
  EXPECT_EQ(StoredTexts(), kDefaults);
}

TEST_F(PracticeSettingsTest, store_without_a_first_use_mark_is_seeded_again) {
  const struct {
    const char* what;
    Stored mark;
  } marks[] = {
      {"empty text", Text("")},
      {"missing", kMissing},
      {"an integer value without data", Raw(ValueKind::DWord, {})},
  };
  for (const auto& [what, mark] : marks) {
    SCOPED_TRACE(what);
    TearDown();
    SetUp();
    // These are valid settings that differ from the defaults: if the mark were accepted, the load
    // would give 3, 2, 90 and 50. An integer mark without data counts as no mark, whereas one with
    // data makes the load fail.
    Store({{"dataOT", Text("3")},
           {"speedOT", Text("2")},
           {"tmTest", Text("90")},
           {"tmDelay", Text("50")},
           {"isFirstUse", mark}});
    EXPECT_EQ(Load(), "");
    EXPECT_EQ(FiguresOf(drill), (Figures{1, 1, 600, 200}));
    EXPECT_EQ(controls.calls, Calls{});
    EXPECT_EQ(StoredTexts(), kDefaults);
  }
}

struct LoadCase {
  const char* what;
  std::map<std::string, Stored> changes;  // over a store of 2, 2, "300", "150"
  Calls calls;
  // A 9, 12345 or 777 here means that the step never set its field. Number kinds 0, -1 and 7 and
  // speed kinds 0 and 3 are skipped this way without failing the load.
  Figures figures;
  std::string failure;
};

// A set store is loaded step by step; a step that fails leaves the steps
// before it done and the steps after it undone, and a load never writes.
TEST_F(PracticeSettingsTest, loads_a_set_store_step_by_step) {
  // The expected order is mark, number kind, speed kind, test time, delay. A kind is converted
  // before the dialog is told, so "x" gives no call; a time is shown first and converted after, so
  // "abc" is recorded although the limit stays 12345. A value of the wrong type fails on reading,
  // before either. Hexadecimal is accepted: "$3C" is 3 * 16 + 12 = 60 and "0x10" is 16.
  // "4294967296" is one more than 32 bits can hold and fails.
  const Calls all = {"num 2", "speed 2", "test '300'", "delay '150'"};
  const LoadCase cases[] = {
      {"as stored", {}, all, {2, 2, 300, 150}, ""},
      {"first-use mark true", {{"isFirstUse", Text("true")}}, all, {2, 2, 300, 150}, ""},
      {"first-use mark of any text", {{"isFirstUse", Text("0")}}, all, {2, 2, 300, 150}, ""},
      {"number kind 1",
       {{"dataOT", Text("1")}},
       {"num 1", "speed 2", "test '300'", "delay '150'"},
       {1, 2, 300, 150},
       ""},
      {"number kind 3",
       {{"dataOT", Text("3")}},
       {"num 3", "speed 2", "test '300'", "delay '150'"},
       {3, 2, 300, 150},
       ""},
      {"number kind 4",
       {{"dataOT", Text("4")}},
       {"num 4", "speed 2", "test '300'", "delay '150'"},
       {4, 2, 300, 150},
       ""},
      {"number kind 5",
       {{"dataOT", Text("5")}},
       {"num 5", "speed 2", "test '300'", "delay '150'"},
       {5, 2, 300, 150},
       ""},
      {"number kind 7",
       {{"dataOT", Text("7")}},
       {"speed 2", "test '300'", "delay '150'"},
       {9, 2, 300, 150},
       ""},
      {"number kind 0",
       {{"dataOT", Text("0")}},
       {"speed 2", "test '300'", "delay '150'"},
       {9, 2, 300, 150},
       ""},
      {"number kind -1",
       {{"dataOT", Text("-1")}},
       {"speed 2", "test '300'", "delay '150'"},
       {9, 2, 300, 150},
       ""},
      {"speed kind 1",
       {{"speedOT", Text("1")}},
       {"num 2", "speed 1", "test '300'", "delay '150'"},
       {2, 1, 300, 150},
       ""},
      {"speed kind 3",
       {{"speedOT", Text("3")}},
       {"num 2", "test '300'", "delay '150'"},
       {2, 9, 300, 150},
       ""},
      {"speed kind 0",
       {{"speedOT", Text("0")}},
       {"num 2", "test '300'", "delay '150'"},
       {2, 9, 300, 150},
       ""},
      {"test time with a leading space",
       {{"tmTest", Text(" 90")}},
       {"num 2", "speed 2", "test ' 90'", "delay '150'"},
       {2, 2, 90, 150},
       ""},
      {"test time in hexadecimal",
       {{"tmTest", Text("$3C")}},
       {"num 2", "speed 2", "test '$3C'", "delay '150'"},
       {2, 2, 60, 150},
       ""},
      {"test time 0",
       {{"tmTest", Text("0")}},
       {"num 2", "speed 2", "test '0'", "delay '150'"},
       {2, 2, 0, 150},
       ""},
      {"negative test time",
       {{"tmTest", Text("-30")}},
       {"num 2", "speed 2", "test '-30'", "delay '150'"},
       {2, 2, 4294967266u, 150},
       ""},
      {"delay in hexadecimal",
       {{"tmDelay", Text("0x10")}},
       {"num 2", "speed 2", "test '300'", "delay '0x10'"},
       {2, 2, 300, 16},
       ""},
      {"negative delay",
       {{"tmDelay", Text("-1")}},
       {"num 2", "speed 2", "test '300'", "delay '-1'"},
       {2, 2, 300, 4294967295u},
       ""},
      {"number kind not a number",
       {{"dataOT", Text("x")}},
       {},
       kUntouched,
       "'x' is not a valid integer value"},
      {"number kind missing",
       {{"dataOT", kMissing}},
       {},
       kUntouched,
       "'' is not a valid integer value"},
      {"speed kind empty",
       {{"speedOT", Text("")}},
       {"num 2"},
       {2, 9, 12345, 777},
       "'' is not a valid integer value"},
      {"test time with a trailing space",
       {{"tmTest", Text("90 ")}},
       {"num 2", "speed 2", "test '90 '"},
       {2, 2, 12345, 777},
       "'90 ' is not a valid integer value"},
      {"test time of letters",
       {{"tmTest", Text("abc")}},
       {"num 2", "speed 2", "test 'abc'"},
       {2, 2, 12345, 777},
       "'abc' is not a valid integer value"},
      {"test time beyond 32 bits",
       {{"tmTest", Text("4294967296")}},
       {"num 2", "speed 2", "test '4294967296'"},
       {2, 2, 12345, 777},
       "'4294967296' is not a valid integer value"},
      {"delay missing",
       {{"tmDelay", kMissing}},
       {"num 2", "speed 2", "test '300'", "delay ''"},
       {2, 2, 300, 777},
       "'' is not a valid integer value"},
      {"delay with a fraction",
       {{"tmDelay", Text("1.5")}},
       {"num 2", "speed 2", "test '300'", "delay '1.5'"},
       {2, 2, 300, 777},
       "'1.5' is not a valid integer value"},
      {"number kind stored as an integer",
       {{"dataOT", Raw(ValueKind::DWord, {3, 0, 0, 0})}},
       {},
       kUntouched,
       "Invalid data type for 'dataOT'"},
      {"first-use mark stored as an integer",
       {{"isFirstUse", Raw(ValueKind::DWord, {0, 0, 0, 0})}},
       {},
       kUntouched,
       "Invalid data type for 'isFirstUse'"},
      {"delay stored as binary",
       {{"tmDelay", Raw(ValueKind::Binary, {1, 2, 3, 4, 5, 6, 7, 8})}},
       {"num 2", "speed 2", "test '300'"},
       {2, 2, 300, 777},
       "Invalid data type for 'tmDelay'"},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    std::map<std::string, Stored> values = {{"isFirstUse", Text("false")},
                                            {"dataOT", Text("2")},
                                            {"speedOT", Text("2")},
                                            {"tmTest", Text("300")},
                                            {"tmDelay", Text("150")}};
    // Replaces the base entry, so a change to kMissing means that the name is never written to the
    // fresh store.
    for (const auto& [name, value] : c.changes) values[name] = value;
    Store(values);
    // Taken after Store and before Load, so any difference later comes from the load itself.
    const std::vector<std::string> before = Dump();

    EXPECT_EQ(Load(), c.failure);
    EXPECT_EQ(controls.calls, c.calls);
    EXPECT_EQ(FiguresOf(drill), c.figures);
    EXPECT_EQ(Dump(), before);
  }
}

TEST_F(PracticeSettingsTest, store_that_cannot_be_opened_fails_every_load_after_setting_defaults) {
  WriteFile(root_ + "/file", "x");
  // The configuration path runs through a regular file, so no folder can be created beneath it.
  setenv("XDG_CONFIG_HOME", (root_ + "/file/config").c_str(), 1);
  for (int load = 1; load <= 2; ++load) {
    SCOPED_TRACE(load);
    Untouch(drill);
    // The failure names the first value written, yet the figures are already the defaults: seeding
    // sets the drill before it writes.
    EXPECT_EQ(Load(), "Failed to set data for 'dataOT'");
    EXPECT_EQ(FiguresOf(drill), (Figures{1, 1, 600, 200}));
    EXPECT_EQ(controls.calls, Calls{});
  }
}

TEST_F(PracticeSettingsTest, seeding_cut_short_keeps_its_first_writes_and_seeds_again_later) {
  { TReg create(RegKeyPath, HKEY_CURRENT_USER); }
  // The key is opened first so that the table exists for the trigger. ABORT undoes only the
  // refused insert, so the three values written earlier stay.
  Sql(StorePath(),
      "CREATE TRIGGER refuse BEFORE INSERT ON vals WHEN NEW.name = 'tmTest' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
  EXPECT_EQ(Load(), "Failed to set data for 'tmTest'");
  EXPECT_EQ(FiguresOf(drill), (Figures{1, 1, 600, 200}));
  // The mark must be written after the settings. Were it stored before the refused value, the next
  // load would take this half-filled store as a set one.
  EXPECT_EQ(StoredTexts(), (std::map<std::string, std::string>{{"dataOT", "1"},
                                                               {"speedOT", "1"},
                                                               {"isMaskNotNumKey", "true"},
                                                               {"tmTest", "<missing>"},
                                                               {"tmDelay", "<missing>"},
                                                               {"isFirstUse", "<missing>"}}));

  Sql(StorePath(), "DROP TRIGGER refuse");
  // A 4 that turns back into 1 shows that the next load seeds from the start and does not merely
  // fill in the missing values.
  Store({{"dataOT", Text("4")}});
  Untouch(drill);
  EXPECT_EQ(Load(), "");
  EXPECT_EQ(FiguresOf(drill), (Figures{1, 1, 600, 200}));
  EXPECT_EQ(controls.calls, Calls{});
  EXPECT_EQ(StoredTexts(), kDefaults);
}

TEST_F(PracticeSettingsTest, write_default_settings_sets_the_figures_and_rewrites_all_six_values) {
  WriteDefaultSettings(drill);
  EXPECT_EQ(FiguresOf(drill), (Figures{1, 1, 600, 200}));
  EXPECT_EQ(StoredTexts(), kDefaults);

  // Over a set store it writes the six values again, whatever they held.
  Store({{"dataOT", Text("5")}, {"tmTest", Raw(ValueKind::DWord, {1, 0, 0, 0})}});
  // Without this reset the defaults from the first call would still be in the drill and prove
  // nothing about the second.
  Untouch(drill);
  WriteDefaultSettings(drill);
  EXPECT_EQ(FiguresOf(drill), (Figures{1, 1, 600, 200}));
  EXPECT_EQ(StoredTexts(), kDefaults);
}

TEST_F(PracticeSettingsTest, port_loads_through_the_loader_and_reads_the_test_time_as_text) {
  PracticeSettings port(drill, controls);
  EXPECT_EQ(port.ReadTestTime(), "");
  EXPECT_EQ(StoredTexts().at("isFirstUse"), "<missing>");  // reading seeds nothing

  Store({{"isFirstUse", Text("false")},
         {"dataOT", Text("3")},
         {"speedOT", Text("2")},
         {"tmTest", Text(" 90")},
         {"tmDelay", Text("40")}});
  port.LoadSettings();
  EXPECT_EQ(FiguresOf(drill), (Figures{3, 2, 90, 40}));
  EXPECT_EQ(controls.calls, (Calls{"num 3", "speed 2", "test ' 90'", "delay '40'"}));
  // The port hands over the stored text with its space, while the drill got the converted 90.
  EXPECT_EQ(port.ReadTestTime(), " 90");

  // The mark and both kinds remain from the earlier Store, so the load gets as far as the test
  // time and fails on its conversion.
  Store({{"tmTest", Text("90s")}});
  EXPECT_EQ(port.ReadTestTime(), "90s");  // unconverted; the caller decides
  EXPECT_THROW(port.LoadSettings(), EConvertError);

  Store({{"tmTest", Raw(ValueKind::DWord, {90, 0, 0, 0})}});
  EXPECT_THROW(port.ReadTestTime(), ERegistryException);
}

TEST_F(PracticeSettingsTest, port_reads_no_test_time_from_a_store_that_cannot_be_opened) {
  WriteFile(StoreFolder(), "not a folder");
  PracticeSettings port(drill, controls);
  // An empty text is also the answer when the value is absent, so a caller cannot tell the two
  // apart. Loading does report the failure, by throwing.
  EXPECT_EQ(port.ReadTestTime(), "");
  EXPECT_THROW(port.LoadSettings(), ERegistryException);
}

}  // namespace

// The journal's questions on rows of any content. One journal, held in
// memory, is opened once per process; each input writes its rows into the
// journal's tables inside a savepoint, asks one question and rolls the rows
// back. An input costs what its rows and its question cost, not an opening,
// and every input reaches a question, where most of fuzz_journalread's
// (which fuzzes the opening's checks) stop at the opening.
//
// Only JournalError may come out of a question, and the answers keep what
// the headers promise: the runs of a filter are those Matches chooses, in the
// journal's order; figures are numbers, never NaN; indexes are in range;
// limits hold; the CSV has one record of the header's fields per row.
//
// Input: byte 0 chooses the question (its value modulo 9); the next 12
// bytes the run filter, the 8 after them the question's options; then rows,
// each a table byte and one value per column (see Reader::Value), until the
// input ends. Values of every SQLite type
// reach every column; rows a constraint refuses are skipped.

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../tests/CaughtConnection.h"
#include "Analysis.h"
#include "Course.h"
#include "CourseForecast.h"
#include "Csv.h"
#include "ExamScore.h"
#include "Journal.h"
#include "Pace.h"
#include "Skill.h"
#include "SqliteMemory.h"
#include "TrendSpan.h"

namespace {

[[noreturn]] void Fault(const std::string& what) {
  std::fprintf(stderr, "journal rows fault: %s\n", what.c_str());
  std::abort();
}

void Require(bool holds, const char* what) {
  if (!holds) Fault(what);
}

bool Finite(double x) {
  return std::isfinite(x);
}

// What a column usually holds, so that a value chosen as "typical" is one
// the journal writes there: run ids that meet, key texts, key codes, times.
enum class Hint { Id, Small, Count, Time, KeyText, Digits, Code, Times, PrefName };

// The input's bytes as values; 0 once they run out.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint64_t Bytes(int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= uint64_t{Byte()} << (8 * i);
    return v;
  }
  std::string Text(size_t most) {
    const size_t n = std::min<size_t>(Byte() % (most + 1), size_ - std::min(at_, size_));
    std::string s(reinterpret_cast<const char*>(data_) + std::min(at_, size_), n);
    at_ += n;
    return s;
  }

  int64_t EdgeInt() {
    static constexpr int64_t kEdges[] = {0,
                                         1,
                                         -1,
                                         INT32_MIN,
                                         INT32_MAX,
                                         int64_t{UINT32_MAX},
                                         int64_t{UINT32_MAX} + 1,
                                         INT64_MIN,
                                         INT64_MAX,
                                         INT64_MIN + 1,
                                         INT64_MAX - 1,
                                         int64_t{INT16_MAX} + 1,
                                         100,
                                         101,
                                         -100,
                                         1'765'000'000'000};
    return kEdges[Byte() % std::size(kEdges)];
  }

  int64_t Typical(Hint hint) {
    switch (hint) {
      case Hint::Id:
        return Byte() % 6;
      case Hint::Small:
        return Byte() % 5;
      case Hint::Time:
        return 1'765'000'000'000 + static_cast<int64_t>(Bytes(2)) * 3'600'000;
      case Hint::Code: {
        static constexpr uint16_t kCodes[] = {'0', '1', '2', '3', '4',  '5', '6', '7',
                                              '8', '9', '.', ',', 0x6E, 13,  8,   16};
        return kCodes[Byte() % std::size(kCodes)];
      }
      default:
        return static_cast<int64_t>(Bytes(2));
    }
  }

  std::string TypicalText(Hint hint) {
    static const char* const kKeys[] = {"0", "1", "2", "3", "4", "5", "6", "7",
                                        "8", "9", ".", ",", "",  "a", "00"};
    switch (hint) {
      case Hint::KeyText:
        return kKeys[Byte() % std::size(kKeys)];
      case Hint::PrefName: {
        static const char* const kNames[] = {"recording", journal::kGoalRateSetting,
                                             journal::kGoalAccuracySetting, "other"};
        return kNames[Byte() % std::size(kNames)];
      }
      default: {
        static constexpr char kChars[] = "0123456789.,";
        std::string s(Byte() % 6, '0');
        for (char& c : s) c = kChars[Byte() % (sizeof kChars - 1)];
        return s;
      }
    }
  }

  // One value bound at `at`: the kind the column usually holds (most
  // inputs), or any value of any type.
  void Value(sqlite3_stmt* statement, int at, Hint hint) {
    const uint8_t kind = Byte() % 12;
    const bool text = hint == Hint::KeyText || hint == Hint::Digits || hint == Hint::PrefName;
    switch (kind) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
        if (hint == Hint::Times) {
          const std::string blob = Text(80);
          sqlite3_bind_blob(statement, at, blob.data(), static_cast<int>(blob.size()),
                            SQLITE_TRANSIENT);
        } else if (text) {
          const std::string s = TypicalText(hint);
          sqlite3_bind_text(statement, at, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        } else {
          sqlite3_bind_int64(statement, at, Typical(hint));
        }
        return;
      case 5:
        sqlite3_bind_int64(statement, at, EdgeInt());
        return;
      case 6:
        sqlite3_bind_int64(statement, at, static_cast<int64_t>(Bytes(8)));
        return;
      case 7: {
        static constexpr double kReals[] = {0.5,
                                            -0.5,
                                            1.5,
                                            -1.5,
                                            1e300,
                                            -1e300,
                                            9.3e18,
                                            -9.3e18,
                                            std::numeric_limits<double>::infinity(),
                                            -std::numeric_limits<double>::infinity(),
                                            std::numeric_limits<double>::quiet_NaN(),
                                            4294967296.5};
        const uint8_t pick = Byte();
        double real = 0;
        if (pick < 128) {
          real = kReals[pick % std::size(kReals)];
        } else {
          const uint64_t bits = Bytes(8);
          std::memcpy(&real, &bits, sizeof real);
        }
        sqlite3_bind_double(statement, at, real);
        return;
      }
      case 8: {
        const std::string s = Text(24);
        sqlite3_bind_text(statement, at, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        return;
      }
      case 9: {
        const std::string s = Text(24);
        sqlite3_bind_blob(statement, at, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        return;
      }
      case 10:
        sqlite3_bind_null(statement, at);
        return;
      default: {
        // A typical value of the other kind: a number's text, a key's code.
        if (text) {
          sqlite3_bind_int64(statement, at, Typical(Hint::Code));
        } else {
          const std::string s = std::to_string(Typical(hint));
          sqlite3_bind_text(statement, at, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
      }
    }
  }

  std::optional<int64_t> OptionalTime() {
    const uint8_t kind = Byte() % 4;
    if (kind == 0) return std::nullopt;
    if (kind == 1) return EdgeInt();
    return Typical(Hint::Time);
  }

  journal::RunFilter Filter() {
    journal::RunFilter filter;
    const uint8_t flags = Byte();
    // Every mode (-1), every practice one (0), each mode, the exams (4).
    if (flags & 1) filter.mode = static_cast<int32_t>(Byte() % 6) - 1;
    if (flags & 2) filter.numKind = static_cast<int32_t>(Byte() % 5);
    if (flags & 4) filter.speedKind = static_cast<int32_t>(Byte() % 5);
    if (flags & 8) filter.fromUtcMs = OptionalTime();
    if (flags & 16) filter.toUtcMs = OptionalTime();
    if (flags & 32) filter.run = Byte() % 6;
    if (flags & 64) filter.focusKey = TypicalText(Hint::KeyText);
    return filter;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

struct Table {
  const char* sql;
  std::vector<Hint> columns;
};

const Table kTables[] = {
    {"INSERT OR IGNORE INTO runs (id, started_ms, ended_ms, mode, num_kind, speed_kind, length_s, "
     "elapsed_ms, keystrokes, entries, errors, speed, accuracy, typed_keys, drill_count, "
     "focus_key, cut_short) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
     {Hint::Id, Hint::Time, Hint::Time, Hint::Small, Hint::Small, Hint::Small, Hint::Count,
      Hint::Count, Hint::Count, Hint::Small, Hint::Small, Hint::Count, Hint::Count, Hint::Count,
      Hint::Count, Hint::KeyText, Hint::Small}},
    {"INSERT OR IGNORE INTO entries VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
     {Hint::Id, Hint::Id, Hint::Small, Hint::Digits, Hint::Digits, Hint::Small, Hint::Count,
      Hint::Count}},
    {"INSERT OR IGNORE INTO keys VALUES (?, ?, ?, ?, ?, ?)",
     {Hint::Id, Hint::Count, Hint::Count, Hint::Small, Hint::Code, Hint::Small}},
    {"INSERT OR IGNORE INTO key_stats VALUES (?, ?, ?, ?)",
     {Hint::Id, Hint::KeyText, Hint::Count, Hint::Count}},
    {"INSERT OR IGNORE INTO key_misses VALUES (?, ?, ?, ?)",
     {Hint::Id, Hint::KeyText, Hint::KeyText, Hint::Count}},
    {"INSERT OR IGNORE INTO transitions (run, from_key, to_key, count, median_ms, times) "
     "VALUES (?, ?, ?, ?, ?, ?)",
     {Hint::Id, Hint::KeyText, Hint::KeyText, Hint::Count, Hint::Count, Hint::Times}},
    {"INSERT OR IGNORE INTO prefs VALUES (?, ?)", {Hint::PrefName, Hint::Count}},
    {"INSERT OR IGNORE INTO exams VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
     {Hint::Id, Hint::Small, Hint::Count, Hint::KeyText, Hint::Small, Hint::Count, Hint::Count,
      Hint::Count, Hint::Count, Hint::Count, Hint::Count, Hint::Count, Hint::Count, Hint::Count,
      Hint::Count, Hint::Digits}},
};

// The journal and its statements, prepared once for the whole process.
struct Harness {
  // The rows go in through the journal's own connection, inside its
  // savepoint.
  CaughtConnection caught;
  journal::Journal journal{journal::Journal::InMemory{}, journal::Journal::Mode::Write};
  sqlite3* db = caught.connection();
  std::vector<sqlite3_stmt*> inserts;
  sqlite3_stmt* begin = Prepare("SAVEPOINT rows");
  sqlite3_stmt* undo = Prepare("ROLLBACK TO rows");
  sqlite3_stmt* end = Prepare("RELEASE rows");
  // The runs whose columns hold other types than the journal writes there.
  sqlite3_stmt* illTyped = Prepare(
      "SELECT count(*) FROM runs WHERE typeof(started_ms) <> 'integer' OR "
      "typeof(mode) <> 'integer' OR typeof(num_kind) <> 'integer' OR "
      "typeof(speed_kind) <> 'integer' OR "
      "mode NOT BETWEEN -2147483648 AND 2147483647 OR "
      "num_kind NOT BETWEEN -2147483648 AND 2147483647 OR "
      "speed_kind NOT BETWEEN -2147483648 AND 2147483647 OR "
      "(focus_key IS NOT NULL AND typeof(focus_key) <> 'text')");

  Harness() {
    for (const Table& table : kTables) {
      sqlite3_stmt* statement = Prepare(table.sql);
      if (sqlite3_bind_parameter_count(statement) != static_cast<int>(table.columns.size())) {
        Fault(std::string("a value for each column: ") + table.sql);
      }
      inserts.push_back(statement);
    }
  }
  ~Harness() {
    for (sqlite3_stmt* statement : inserts) sqlite3_finalize(statement);
    for (sqlite3_stmt* statement : {begin, undo, end, illTyped}) sqlite3_finalize(statement);
  }

  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) !=
        SQLITE_OK) {
      Fault(std::string("cannot prepare ") + sql + ": " + sqlite3_errmsg(db));
    }
    return statement;
  }

  void Run(sqlite3_stmt* statement) {
    const int status = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (status != SQLITE_DONE) {
      Fault(std::string(sqlite3_sql(statement)) + ": " + sqlite3_errmsg(db));
    }
  }
};

Harness& TheHarness() {
  static Harness harness;
  return harness;
}

// Whether the runs' columns a filter and the journal's order read hold the
// types the journal writes there: only then is a run read back as the
// filter's SQL sees it (a text in started_ms sorts after every number but
// reads as 0).
// Prepared once, with the harness's other statements.
bool RunsWellTyped(Harness& h) {
  const int status = sqlite3_step(h.illTyped);
  const bool none = status == SQLITE_ROW && sqlite3_column_int64(h.illTyped, 0) == 0;
  sqlite3_reset(h.illTyped);
  if (status != SQLITE_ROW) Fault(sqlite3_errmsg(h.db));
  return none;
}

void CheckRuns(journal::Journal& j, const journal::RunFilter& filter) {
  const std::vector<journal::RunRow> all = j.Runs(journal::EveryRun());
  const std::vector<journal::RunRow> chosen = j.Runs(filter);
  std::set<int64_t> ids;
  for (const journal::RunRow& run : all) Require(ids.insert(run.id).second, "a run given twice");
  Require(chosen.size() <= all.size(), "a filter gave more runs than there are");
  if (!RunsWellTyped(TheHarness())) return;
  for (size_t i = 1; i < all.size(); ++i) {
    const bool ordered =
        all[i - 1].startedUtcMs < all[i].startedUtcMs ||
        (all[i - 1].startedUtcMs == all[i].startedUtcMs && all[i - 1].id < all[i].id);
    Require(ordered, "the runs are not oldest first");
  }
  std::vector<int64_t> matched, given;
  for (const journal::RunRow& run : all) {
    if (journal::Matches(filter, run)) matched.push_back(run.id);
  }
  for (const journal::RunRow& run : chosen) given.push_back(run.id);
  Require(matched == given, "Matches chooses other runs than the journal's filter");
}

void CheckEntries(journal::Journal& j, const journal::RunFilter& filter) {
  const std::vector<journal::RunRow> runs = j.Runs(filter);
  const std::vector<journal::EntryRow> entries = j.Entries(filter);
  // Entries come run by run, in the runs' order.
  size_t at = 0;
  for (const journal::EntryRow& e : entries) {
    while (at < runs.size() && runs[at].id != e.run) ++at;
    Require(at < runs.size(), "an entry of no run of the filter, or out of the runs' order");
    Require(e.runStartedUtcMs == runs[at].startedUtcMs, "an entry with another start than its run");
  }
  for (const journal::RunRow& run : runs) j.Keys(run.id);
}

void CheckBests(const std::vector<journal::RunRow>& runs) {
  const journal::PersonalBests bests = journal::Bests(runs);
  const auto check = [&](const std::optional<journal::RunRow>& best, auto figure) {
    const journal::RunRow* first = nullptr;
    for (const journal::RunRow& run : runs) {
      if (journal::HasFigures(run) && (first == nullptr || figure(run) > figure(*first))) {
        first = &run;
      }
    }
    Require(best.has_value() == (first != nullptr), "a best without runs, or none with runs");
    if (first != nullptr) Require(best->id == first->id, "not the earliest best run");
  };
  check(bests.speed, [](const journal::RunRow& r) { return r.speed; });
  check(bests.accuracy, [](const journal::RunRow& r) { return journal::AccuracyTenths(r); });
  check(bests.keysPerHour, [](const journal::RunRow& r) { return r.keysPerHour; });
}

void CheckTrend(const std::vector<journal::RunRow>& runs, size_t window, int64_t now) {
  const std::vector<journal::TrendPoint> points = journal::Trend(runs, window);
  // The span the window's chart draws the trend across.
  const journal::TimeSpan span = journal::TrendSpan(points, now);
  Require(span.fromMs < span.toMs, "a trend's span is empty or backwards");
  for (const journal::TrendPoint& p : points) {
    Require(span.fromMs <= p.startedUtcMs && p.startedUtcMs <= span.toMs,
            "a run outside the span its trend is drawn across");
  }
  size_t withFigures = 0;
  double lo = INFINITY, hi = -INFINITY;
  for (const journal::RunRow& run : runs) {
    if (!journal::HasFigures(run)) continue;
    ++withFigures;
    lo = std::min(lo, static_cast<double>(run.keysPerHour));
    hi = std::max(hi, static_cast<double>(run.keysPerHour));
  }
  Require(points.size() == withFigures, "the trend leaves out a run with figures");
  for (const journal::TrendPoint& p : points) {
    Require(Finite(p.speedMedian) && Finite(p.accuracyMedian) && Finite(p.keysPerHourMedian),
            "a median of the trend is not a number");
    Require(p.keysPerHourMedian >= lo && p.keysPerHourMedian <= hi,
            "a median outside the figures it is the median of");
  }
}

void CheckKeypadMap(journal::Journal& j, const journal::RunFilter& filter) {
  const std::vector<journal::KeyRate> rates = journal::KeypadMap(j, filter);
  Require(rates.size() == 11, "the keypad map is not the eleven keys");
  for (size_t k = 0; k < rates.size(); ++k) {
    const journal::KeyRate& r = rates[k];
    Require(r.key == (k < 10 ? std::string(1, static_cast<char>('0' + k)) : "."),
            "the keypad map's keys out of order");
    Require(Finite(r.errorRate), "an error rate that is not a number");
    Require(r.expected > 0 || r.errorRate == 0, "an error rate for a key never expected");
    Require(r.mostTypedInstead.empty() == (r.mostTypedInsteadCount == 0),
            "a key typed instead without a count, or a count without the key");
  }
}

void CheckSlowest(journal::Journal& j, const journal::RunFilter& filter, size_t limit) {
  const std::vector<journal::TransitionTime> slowest =
      journal::SlowestTransitions(j, filter, limit);
  Require(slowest.size() <= limit, "more transitions than the limit");
  std::set<std::pair<char, char>> pairs;
  for (size_t i = 0; i < slowest.size(); ++i) {
    const journal::TransitionTime& t = slowest[i];
    Require(t.from >= '0' && t.from <= '9' && t.to >= '0' && t.to <= '9', "a pair not of digits");
    Require(t.count >= journal::kMinTransitionSamples, "a pair with too few samples ranked");
    Require(pairs.insert({t.from, t.to}).second, "a pair ranked twice");
    if (i > 0) Require(slowest[i - 1].medianMs >= t.medianMs, "not slowest first");
  }
}

void CheckSkills(const journal::Skills& skills, const journal::SkillOptions& options) {
  for (size_t k = 0; k < journal::kSkillKeys; ++k) {
    const journal::KeySkill& s = skills.keys[k];
    Require(s.samples <= options.maxSamples, "a key with more samples than the most kept");
    Require(!s.measured || (s.samples >= options.minSamples &&
                            s.expected >= static_cast<int64_t>(options.minSamples)),
            "a key measured on too few samples");
    // Each half's figure is read for any key, measured or not.
    Require(Finite(s.medianMs) && s.medianMs >= 0, "a key's median time is not a time");
    Require(s.accuracy >= 0 && s.accuracy <= 1, "a key's accuracy outside 0..1");
    if (!s.measured) continue;
    Require(!std::isnan(s.speedRatio) && !std::isnan(s.accuracyRatio) && !std::isnan(s.score),
            "a key's ratio is not a number");
  }
  if (skills.weakest) {
    Require(*skills.weakest < journal::kSkillKeys && skills.keys[*skills.weakest].measured,
            "the weakest key is not a measured key");
    for (const journal::KeySkill& s : skills.keys) {
      Require(!s.measured || s.score >= skills.keys[*skills.weakest].score,
              "a key weaker than the weakest");
    }
  } else {
    for (const journal::KeySkill& s : skills.keys) Require(!s.measured, "no weakest key named");
  }
  for (const auto& row : skills.steps) {
    for (const journal::StepSkill& step : row) {
      Require(step.samples <= options.maxSamples, "a step with more samples than the most kept");
      Require(!step.measured || (Finite(step.medianMs) && step.medianMs >= 0),
              "a step's median time is not a time");
    }
  }
  for (const auto& row : journal::StepWeights(skills)) {
    for (const double w : row) {
      Require(w >= 1 && w <= journal::kMaxStepWeight, "a step weight outside 1..the cap");
    }
  }
}

void CheckPlan(const journal::Skills& skills, const journal::CoursePlan& plan) {
  if (!plan.focus) {
    Require(std::none_of(plan.open.begin(), plan.open.end(), [](bool b) { return b; }),
            "no focus with keys open");
    return;
  }
  Require(*plan.focus < journal::kSkillKeys && plan.open[*plan.focus], "the focus is not open");
  bool unmeasured = false;
  for (size_t k = 0; k < journal::kSkillKeys; ++k) {
    unmeasured = unmeasured || (plan.open[k] && !skills.keys[k].measured);
  }
  if (unmeasured) Require(!skills.keys[*plan.focus].measured, "aimed at a measured key first");
}

void CheckForecast(journal::Journal& j, const journal::Skills& skills, Reader& in,
                   const journal::SkillOptions& skillOptions) {
  // The course of whole numbers or of every key, over every run as the
  // forecast reads them.
  journal::KeySet typed = journal::kEveryKey;
  typed[10] = in.Byte() % 2 == 0;
  const journal::Skills every = journal::KeySkills(j, skills.goal, skillOptions);
  const journal::CoursePlan plan = journal::PlanCourse(every, typed);
  CheckPlan(every, plan);
  Require(plan.openGroups >= 1 && plan.openGroups <= journal::CourseGroups().size(),
          "a course with no group open or more than there are");
  Require(typed[10] || !plan.open[10], "the point open in a course without it");
  journal::ForecastOptions options;
  options.recentRuns = in.Byte() % 12;
  options.minPoints = 1 + in.Byte() % 4;
  const journal::GroupForecast f =
      journal::ForecastNextGroup(j, skills.goal, typed, options, skillOptions);
  Require(f.runs >= 0, "a negative count of runs");
  for (const journal::KeyTrend& t : f.keys) {
    Require(t.key < journal::kSkillKeys && plan.open[t.key], "a trend of a key not open");
    Require(Finite(t.msNow) && Finite(t.msPerRun) && Finite(t.errorsNow) &&
                Finite(t.errorsPerRun) && Finite(t.samplesPerRun),
            "a key's line is not a number");
    if (t.runsToGoal) Require(*t.runsToGoal >= 1, "a key at its goal in no run");
  }
  using Outcome = journal::GroupForecast::Outcome;
  if (f.outcome == Outcome::InRuns) {
    Require(f.key.has_value() && f.runs >= 1, "opens in runs without a key or a count");
  }
  if (f.outcome != Outcome::NoNextGroup) {
    Require(f.key && *f.key < journal::kSkillKeys, "a forecast's key out of range");
    Require(f.nextGroup == plan.openGroups, "the next group is not the one after the open");
  }
  std::array<bool, journal::kSkillKeys> chosen{};
  const uint16_t bits = static_cast<uint16_t>(in.Bytes(2));
  for (size_t k = 0; k < chosen.size(); ++k) chosen[k] = (bits >> k) & 1;
  const journal::CoursePlan picked = journal::PlanChosen(skills, chosen);
  Require(picked.open == chosen, "the keys chosen are not the keys open");
  CheckPlan(skills, picked);
}

void CheckSummary(const std::vector<journal::RunRow>& runs, Reader& in) {
  const int64_t now = in.Typical(Hint::Time);
  const size_t window = in.Byte() % 12;
  const journal::PracticeSummary s = journal::Summarize(runs, now, window);
  Require(s.runs == runs.size(), "the summary miscounts the runs");
  Require(s.runsLastWeek <= s.runs, "more runs in a week than in all");
  const journal::PracticePace pace = journal::PaceOf(runs, now);
  Require(pace.runs <= s.runs && pace.practiceDays <= pace.runs &&
              pace.practiceDays <= static_cast<size_t>(pace.days) &&
              pace.days <= journal::kPaceDays && (pace.runs == 0) == (pace.days == 0),
          "a pace of more runs or days than there are");
  Require(s.practiceMs >= 0, "a negative practice time");
  Require(s.recentCount <= window && s.earlierCount <= window,
          "a median over more than the window");
  Require(Finite(s.recentMedian) && Finite(s.earlierMedian), "a summary's median is not a number");
}

// The CSV read back as RFC 4180 has one record per row, each of the
// header's fields.
void CheckCsv(const std::string& csv, size_t rows, size_t fields) {
  size_t records = 0, field = 1;
  bool quoted = false;
  for (size_t i = 0; i < csv.size(); ++i) {
    const char c = csv[i];
    if (quoted) {
      if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
        ++i;
      } else if (c == '"') {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      ++field;
    } else if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') {
      ++i;
      Require(field == fields, "a CSV record with another count of fields than the header");
      ++records;
      field = 1;
    } else {
      Require(c != '\r' && c != '\n', "a line end outside quotes in a CSV field");
    }
  }
  Require(!quoted && field == 1, "the CSV ends inside a record");
  Require(records == rows + 1, "the CSV has another count of records than rows");
}

void CheckCsvs(journal::Journal& j, const journal::RunFilter& filter) {
  const std::vector<journal::RunRow> runs = j.Runs(filter);
  std::ostringstream out;
  journal::WriteRunsCsv(runs, out);
  // The run's 18 columns, then the exam's kind, figures and candidate.
  CheckCsv(out.str(), runs.size(), 18 + std::size(kExamFigures) + 2);
  const std::vector<journal::EntryRow> entries = j.Entries(filter);
  std::ostringstream entryOut;
  journal::WriteEntriesCsv(entries, entryOut);
  CheckCsv(entryOut.str(), entries.size(), 9);
}

void Ask(journal::Journal& j, uint8_t question, const journal::RunFilter& filter, Reader& options) {
  switch (question % 9) {
    case 0:
      CheckRuns(j, filter);
      break;
    case 1:
      CheckEntries(j, filter);
      break;
    case 2: {
      const std::vector<journal::RunRow> runs = j.Runs(filter);
      CheckBests(runs);
      const size_t window = options.Byte() % 12;
      CheckTrend(runs, window, options.EdgeInt());
      break;
    }
    case 3:
      CheckKeypadMap(j, filter);
      break;
    case 4:
      CheckSlowest(j, filter, options.Byte() % 12);
      break;
    case 5:
    case 6: {
      journal::SkillOptions skillOptions;
      skillOptions.minSamples = options.Byte() % 24;
      skillOptions.maxSamples = 1 + options.Byte() % 64;
      skillOptions.medianSamples = options.Byte() % 64;
      skillOptions.accuracySamples = options.Byte() % 128;
      skillOptions.maxRuns = options.Byte() % 10;
      skillOptions.halfLifeRuns = static_cast<double>(options.Byte() % 16) - 2;
      const journal::SkillGoal goal = journal::StoredGoal(j);
      const journal::Skills skills = journal::KeySkills(j, goal, skillOptions, filter);
      CheckSkills(skills, skillOptions);
      if (question % 9 == 6) CheckForecast(j, skills, options, skillOptions);
      break;
    }
    case 7:
      CheckSummary(j.Runs(filter), options);
      break;
    default:
      j.RecordingOn();
      CheckCsvs(j, filter);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  Harness& h = TheHarness();
  // The filter and the question's options have bytes of their own, so that
  // the rows after them keep their meaning when these change.
  constexpr size_t kFilterBytes = 12, kOptionBytes = 8;
  const auto part = [&](size_t from, size_t length) {
    from = std::min(from, size);
    return Reader(data + from, std::min(length, size - from));
  };
  Reader filterBytes = part(1, kFilterBytes);
  const journal::RunFilter filter = filterBytes.Filter();
  Reader options = part(1 + kFilterBytes, kOptionBytes);
  Reader rows = part(1 + kFilterBytes + kOptionBytes, size);

  h.Run(h.begin);
  while (!rows.Done()) {
    const size_t table = rows.Byte() % std::size(kTables);
    sqlite3_stmt* insert = h.inserts[table];
    for (size_t c = 0; c < kTables[table].columns.size(); ++c) {
      rows.Value(insert, static_cast<int>(c + 1), kTables[table].columns[c]);
    }
    // A row a constraint refuses (a text as a run's id) is skipped.
    sqlite3_step(insert);
    sqlite3_reset(insert);
    sqlite3_clear_bindings(insert);
  }
  try {
    Ask(h.journal, data[0], filter, options);
  } catch (const journal::JournalError&) {
  }
  h.Run(h.undo);
  h.Run(h.end);
  return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::SqliteMemory::Install();
  TheHarness();
  return 0;
}

// The practice journal's write at time-up: a 10-minute run at 10,000
// keystrokes an hour (1,667 keys, 556 entries), recorded in one transaction
// into a journal file on disk; and the same as the program's writer does
// it, opening (and checking) the file first, with a year of such runs
// already in it. A 5-minute keypad exam at the same pace, made into its run
// and recorded the same way. Figures only; each checks that the run was
// stored.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Exam.h"
#include "ExamRun.h"
#include "Journal.h"
#include "Skill.h"

namespace {

// Digits as a keypad typist types numbers of the first number kind.
journal::RunRecord TenMinuteRun(int64_t started) {
  journal::RunRecord run;
  run.startedUtcMs = started;
  run.endedUtcMs = started + 600000;
  run.mode = journal::kTestRun;
  run.numKind = 1;
  run.speedKind = 1;
  run.lengthSeconds = 600;
  run.elapsedMs = 600004;
  uint32_t ms = 0;
  uint32_t seed = 12345;
  while (run.keys.size() + 3 <= 1667) {
    seed = seed * 1103515245 + 12345;
    const std::string target = std::to_string(10 + (seed >> 16) % 90);
    const bool slip = (seed >> 8) % 20 == 0;
    const std::string typed = slip ? std::string{target[1], target[0]} : target;
    const uint32_t position = static_cast<uint32_t>(run.entryList.size() % 5) + 1;
    const uint32_t first = ms;
    for (const char c : typed) {
      run.keys.push_back({ms, position, static_cast<uint16_t>(c), true});
      ms += 360;
    }
    run.keys.push_back({ms, position, 13, true});
    run.entryList.push_back({position, target, typed, !slip, first, ms});
    ms += 360;
    if (slip) ++run.errors;
  }
  run.keystrokes = static_cast<int64_t>(run.keys.size());
  run.entries = static_cast<int64_t>(run.entryList.size());
  run.speed = 166;
  run.accuracy = static_cast<int32_t>((run.entries - run.errors) * 100 / run.entries);
  return run;
}

// A folder on disk (not a RAM disk), gone afterwards.
struct Folder {
  std::string path;
  Folder() {
    std::string pattern = "/var/tmp/tallowpad-journal-bench-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string Journal() const { return path + "/tallowpad/journal.sqlite"; }
};

void BM_RecordTenMinuteRun(benchmark::State& state) {
  Folder folder;
  journal::Journal j(folder.Journal(), journal::Journal::Mode::Write);
  const journal::RunRecord run = TenMinuteRun(0);
  int64_t id = 0;
  for (auto _ : state) id = j.Record(run);
  if (id <= 0 || j.Keys(id).size() != run.keys.size()) state.SkipWithError("not recorded");
  state.counters["keys"] = static_cast<double>(run.keys.size());
  state.counters["entries"] = static_cast<double>(run.entryList.size());
}
BENCHMARK(BM_RecordTenMinuteRun)->Unit(benchmark::kMillisecond);

// A 5-minute exam of amounts at 10,000 keystrokes an hour (833 keys, one
// every 360 ms), each amount typed as the sheet shows it and one in twenty
// with its last two digits swapped.
ExamRecord FiveMinuteExam() {
  Exam exam(ExamAmount, 300, 12345, ".");
  uint32_t ms = 0;
  const auto press = [&](ExamKey key) {
    exam.Key(key, ms);
    ms += 360;
  };
  for (int entry = 0; !exam.Over() && ms < 300000; ++entry) {
    std::string text = exam.Sheet()[exam.CurrentItem()].text;
    if (entry % 20 == 19) std::swap(text[text.size() - 1], text[text.size() - 2]);
    for (const char c : text) press(*ExamKeyOfChar(c));
    press(ExamKey::Enter);
  }
  exam.TimeUp(ms);
  return exam.Record();
}

void BM_RecordFiveMinuteExam(benchmark::State& state) {
  Folder folder;
  journal::Journal j(folder.Journal(), journal::Journal::Mode::Write);
  const ExamRecord exam = FiveMinuteExam();
  int64_t id = 0;
  for (auto _ : state) id = j.Record(journal::ExamRunOf(exam, "", 1765880300000));
  if (id <= 0 || j.Keys(id).size() != exam.keys.size()) state.SkipWithError("not recorded");
  state.counters["keys"] = static_cast<double>(exam.keys.size());
  state.counters["entries"] = static_cast<double>(exam.entries.size());
}
BENCHMARK(BM_RecordFiveMinuteExam)->Unit(benchmark::kMillisecond);

// Open, check and record, as the writer thread does for each run, into a
// journal that already holds `range(0)` such runs (250 is a year of one
// ten-minute test on most days).
void BM_OpenAndRecordTenMinuteRun(benchmark::State& state) {
  Folder folder;
  const journal::RunRecord run = TenMinuteRun(0);
  {
    journal::Journal j(folder.Journal(), journal::Journal::Mode::Write);
    for (int64_t i = 0; i < state.range(0); ++i) j.Record(run);
  }
  int64_t id = 0;
  for (auto _ : state) {
    journal::Journal j(folder.Journal(), journal::Journal::Mode::Write);
    id = j.Record(run);
  }
  if (id <= 0) state.SkipWithError("not recorded");
  state.counters["file_MiB"] =
      static_cast<double>(std::filesystem::file_size(folder.Journal())) / (1 << 20);
}
BENCHMARK(BM_OpenAndRecordTenMinuteRun)->Arg(0)->Arg(250)->Unit(benchmark::kMillisecond);

// The same into a journal file given in TALLOWPAD_BENCH_JOURNAL (one made by
// make_journal, say), which gains a run each iteration: the first write of
// each start of the program over a journal of years.
void BM_OpenAndRecordInto(benchmark::State& state, const std::string& path) {
  const journal::RunRecord run = TenMinuteRun(0);
  int64_t id = 0;
  for (auto _ : state) {
    journal::Journal j(path, journal::Journal::Mode::Write);
    id = j.Record(run);
  }
  if (id <= 0) state.SkipWithError("not recorded");
  state.counters["runs"] = static_cast<double>(id);
  state.counters["file_MiB"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
}
const bool kGivenJournal = [] {
  const char* path = std::getenv("TALLOWPAD_BENCH_JOURNAL");
  if (path == nullptr || path[0] == '\0') return false;
  benchmark::RegisterBenchmark("BM_OpenAndRecordInto", BM_OpenAndRecordInto, std::string(path))
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  return true;
}();

// Each key's skill as a run's start asks for it, over a generated journal
// (make_journal; by default the 10,000 runs of 500 entries that
// journal_window_startup.sh makes, or $JOURNAL), opened once as a window
// opens it. Only the newest runs are read, so the figure should not grow
// with the journal.
void BM_KeySkills(benchmark::State& state) {
  const char* path = std::getenv("JOURNAL");
  const std::string file =
      path != nullptr ? path : "/var/tmp/tallowpad-bench/journal-10000x500.sqlite";
  if (!std::filesystem::exists(file)) {
    state.SkipWithError(("no journal at " + file + ": make it with make_journal").c_str());
    return;
  }
  journal::Journal j(file, journal::Journal::Mode::Browse);
  const journal::SkillGoal goal = journal::StoredGoal(j);
  journal::Skills skills;
  for (auto _ : state) skills = journal::KeySkills(j, goal);
  if (!skills.weakest) state.SkipWithError("no key measured");
  double measured = 0;
  for (const journal::KeySkill& key : skills.keys) measured += key.measured ? 1 : 0;
  state.counters["runs"] = static_cast<double>(j.Runs().size());
  state.counters["measured_keys"] = measured;
  state.counters["weakest_key"] = static_cast<double>(skills.weakest.value_or(99));
}
BENCHMARK(BM_KeySkills)->Unit(benchmark::kMillisecond);

}  // namespace

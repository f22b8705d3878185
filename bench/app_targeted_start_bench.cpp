// A targeted practice run's start against a specified one's, side by side in
// the real main window: each round starts one of each (in turns, which one
// first), the practice time dialog answered at once, and the window settled.
// The targeted start reads the journal's skill per key (the user's journal,
// a generated one by default: make_journal PATH 10000 500) and builds its
// numbers; the figure is the ratio of the two medians.
//   TALLOWPAD_BENCH_JOURNAL=PATH app_targeted_start_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "Accessibility.h"
#include "Application.h"
#include "Fonts.h"
#include "Journal.h"
#include "Skill.h"
#include "TargetedPractice.h"
#include "mainForm.h"

namespace {

using Clock = std::chrono::steady_clock;

class StillClock : public MilliClock {
 public:
  uint32_t Now() override { return 1000; }
};

// The practice time dialog answered with ten minutes, as soon as it opens.
class AnsweredDialogs : public RunDialogs {
 public:
  int32_t RunPracticeTimeDialog() override { return 600; }
  void RunResultDialog(int32_t) override {}
  void CloseMainWindow() override {}
};

void Settle() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

std::string JournalFile() {
  const QByteArray chosen = qgetenv("TALLOWPAD_BENCH_JOURNAL");
  return chosen.isEmpty() ? "/var/tmp/tallowpad-bench/journal-10000x500.sqlite"
                          : chosen.toStdString();
}

void BM_PracticeStartTargetedAgainstSpecified(benchmark::State& state) {
  const std::string path = JournalFile();
  if (!QFileInfo::exists(QString::fromStdString(path))) {
    state.SkipWithError(("no journal at " + path + " (make_journal PATH 10000 500)").c_str());
    return;
  }
  StillClock clock;
  AnsweredDialogs dialogs;
  TfrmMain form;
  form.SetRunClock(clock);
  Drill::Wiring wiring = form.wiring();
  wiring.dialogs = &dialogs;
  form.Attach(wiring);
  form.show();
  Settle();
  // As SetTargetedPractice wires it, over the chosen journal.
  TargetedSource source(path);
  source.onStart = [&form](const TargetedAim& aim) { ShowFocusHint(*form.edtNum[0], aim.reason); };

  std::vector<double> specified, targeted;
  bool targetedFirst = false;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool aimed = (turn == 0) == targetedFirst;
      form.SetPracticeNumbers(aimed ? &source : nullptr);
      const auto start = Clock::now();
      form.StartExercise();
      Settle();
      const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
      if (form.DrawsFromPracticeSource() != aimed || (aimed && source.FocusKey().empty())) {
        state.SkipWithError("the run did not draw from the source it was given");
        return;
      }
      (aimed ? targeted : specified).push_back(us);
    }
    targetedFirst = !targetedFirst;
    state.SetIterationTime(1e-6 * (specified.back() + targeted.back()));
  }
  state.counters["specified_median_us"] = Median(specified);
  state.counters["targeted_median_us"] = Median(targeted);
  state.counters["ratio"] = Median(targeted) / Median(specified);
  state.SetLabel("focus " + source.FocusKey());
}
BENCHMARK(BM_PracticeStartTargetedAgainstSpecified)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

// The skill model alone over the same journal: opening it to browse, and
// each key's skill from its newest runs.
void BM_SkillModelAtAStart(benchmark::State& state) {
  const std::string path = JournalFile();
  if (!QFileInfo::exists(QString::fromStdString(path))) {
    state.SkipWithError(("no journal at " + path).c_str());
    return;
  }
  for (auto _ : state) {
    journal::Journal journal(path, journal::Journal::Mode::Browse);
    const journal::Skills skills = journal::KeySkills(journal, journal::StoredGoal(journal));
    benchmark::DoNotOptimize(skills.weakest);
  }
}
BENCHMARK(BM_SkillModelAtAStart)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The runs load and store the practice settings: never the user's own.
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  qputenv("XDG_DATA_HOME", (config.path() + QStringLiteral("/data")).toLocal8Bit());
  TApplication app(argc, argv);
  SetUpFonts();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// A targeted practice run's start against a specified one's, as the user
// meets it in the real main window: from the Enter that confirms the length
// in the practice time dialog to the first target painted. Each round starts
// one of each (in turns, which one first). The targeted run's journal (the
// user's, a generated one by default: make_journal PATH 10000 500) is read
// while the dialog is open; the argument is how long the user takes to
// press Enter once it is: 0 (at once, so the start may wait for the
// reading) or 250 ms (a quick user); the second whether the run shows its
// focus key in a balloon, as the program does (1), or not (0).
//   TALLOWPAD_BENCH_JOURNAL=PATH app_targeted_start_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Accessibility.h"
#include "AppBench.h"
#include "Forms.h"
#include "Skill.h"
#include "TargetedPractice.h"
#include "mainForm.h"
#include "timeForm.h"

namespace {

using appbench::Clock;
using appbench::Median;
using appbench::Settle;
using appbench::StillClock;

std::string JournalFile() {
  const QByteArray chosen = qgetenv("TALLOWPAD_BENCH_JOURNAL");
  return chosen.isEmpty() ? "/var/tmp/tallowpad-bench/journal-10000x500.sqlite"
                          : chosen.toStdString();
}

bool HaveJournal(benchmark::State& state, const std::string& path) {
  if (QFileInfo::exists(QString::fromStdString(path))) return true;
  state.SkipWithError(("no journal at " + path + " (make_journal PATH 10000 500)").c_str());
  return false;
}

// The main window shown, with the practice time dialog a practice run opens.
struct PracticeWindow {
  StillClock clock;
  TfrmMain form;

  PracticeWindow() {
    frmTime = new TfrmTime();
    form.SetRunClock(clock);
    form.show();
    Settle();
  }
  ~PracticeWindow() { delete std::exchange(frmTime, nullptr); }
  PracticeWindow(const PracticeWindow&) = delete;
  PracticeWindow& operator=(const PracticeWindow&) = delete;
};

// When `box` is first painted showing a text.
class FirstPaint : public QObject {
 public:
  // Heard through the application: the box's own filters do not see
  // its paint events.
  explicit FirstPaint(QLineEdit& box) : box_(box) { qApp->installEventFilter(this); }
  ~FirstPaint() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &box_ && event->type() == QEvent::Paint && !at && !box_.text().isEmpty()) {
      at = Clock::now();
    }
    return false;
  }
  std::optional<Clock::time_point> at;

 private:
  QLineEdit& box_;
};

// One practice run started the way a user starts it: the dialog answered
// with Enter `thinkMs` after it opened; gives the microseconds from that
// Enter to the first target painted, none when the window did not get there.
std::optional<double> StartAsMet(PracticeWindow& window, int thinkMs) {
  // Emptied first: a run whose first target is the last run's would leave
  // the box as it is, unpainted.
  window.form.edtRONum[0]->clear();
  Settle();
  FirstPaint shown(*window.form.edtRONum[0]);
  std::optional<Clock::time_point> confirmed;
  QTimer::singleShot(thinkMs, Qt::PreciseTimer, [&confirmed] {
    if (QApplication::activeModalWidget() != frmTime) return;
    frmTime->cbxTime->setEditText(QStringLiteral("600"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    confirmed = Clock::now();
    QApplication::sendEvent(frmTime->cbxTime, &enter);
  });
  window.form.StartExercise();
  const auto giveUp = Clock::now() + std::chrono::seconds(5);
  while (!shown.at && Clock::now() < giveUp) Settle();
  if (!confirmed || !shown.at || window.form.timeLimit != 600) return std::nullopt;
  return std::chrono::duration<double, std::micro>(*shown.at - *confirmed).count();
}

void BM_PracticeStartAsMetTargetedAgainstSpecified(benchmark::State& state) {
  const std::string path = JournalFile();
  if (!HaveJournal(state, path)) return;
  const int thinkMs = static_cast<int>(state.range(0));
  PracticeWindow window;
  TfrmMain& form = window.form;
  // As SetTargetedPractice wires it, over the chosen journal; without the
  // balloon naming the focus key when the second argument is 0, to tell its
  // part.
  TargetedSource source(path);
  if (state.range(1) != 0) {
    source.onStart = [&form](const TargetedAim& aim) {
      ShowFocusHint(*form.edtNum[0], aim.reason);
    };
  }

  std::vector<double> specified, targeted;
  bool targetedFirst = false;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool aimed = (turn == 0) == targetedFirst;
      form.SetPracticeNumbers(aimed ? &source : nullptr);
      const std::optional<double> us = StartAsMet(window, thinkMs);
      if (!us) {
        state.SkipWithError("the run did not start, or its first target was never painted");
        return;
      }
      if (form.DrawsFromPracticeSource() != aimed || (aimed && source.FocusKey().empty())) {
        state.SkipWithError("the run did not draw from the source it was given");
        return;
      }
      (aimed ? targeted : specified).push_back(*us);
    }
    targetedFirst = !targetedFirst;
    state.SetIterationTime(1e-6 * (specified.back() + targeted.back()));
  }
  state.counters["specified_median_us"] = Median(specified);
  state.counters["targeted_median_us"] = Median(targeted);
  state.counters["ratio"] = Median(targeted) / Median(specified);
  // Starts that read the journal themselves: the journal changed after it
  // was read ahead, or nothing was read ahead.
  state.counters["reads_at_start"] = source.readsAtStart();
  state.SetLabel("focus " + source.FocusKey());
}
BENCHMARK(BM_PracticeStartAsMetTargetedAgainstSpecified)
    ->ArgNames({"think_ms", "balloon"})
    ->Args({0, 1})
    ->Args({250, 1})
    ->Args({250, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// The skill model alone over the same journal, as read ahead of a run:
// opening the journal to browse, its change mark, each key's skill from its
// newest runs.
void BM_SkillModelAtAStart(benchmark::State& state) {
  const std::string path = JournalFile();
  if (!HaveJournal(state, path)) return;
  for (auto _ : state) {
    journal::SkillReading reading(path);
    benchmark::DoNotOptimize(reading.skills().weakest);
  }
}
BENCHMARK(BM_SkillModelAtAStart)->Unit(benchmark::kMillisecond);

// What a start costs that takes the reading done ahead: whether the journal
// is still as it was read.
void BM_ReadingStillCurrent(benchmark::State& state) {
  const std::string path = JournalFile();
  if (!HaveJournal(state, path)) return;
  journal::SkillReading reading(path);
  bool current = true;
  for (auto _ : state) current = current && reading.Current();
  if (!current) state.SkipWithError("the journal changed while it was measured");
}
BENCHMARK(BM_ReadingStillCurrent)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return appbench::RunBenchmarks(argc, argv);
}

// A targeted practice run's start against a specified one's, as the user
// meets it in the real main window: from the Enter that confirms the length
// in the practice time dialog to the first target painted. Each round starts
// one of each (in turns, which one first). The targeted run's journal (the
// user's, a generated one by default: make_journal PATH 10000 500) is read
// while the dialog is open; the argument is how long the user takes to
// press Enter once it is: 0 (at once, so the start may wait for the
// reading) or 250 ms (a quick user). The targeted run shows its focus key in
// a balloon, as the program does; when that is first painted is given too.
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

#include "AppBench.h"
#include "Balloons.h"
#include "Forms.h"
#include "SkillReading.h"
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

// When `box` is first painted showing a text, and when the focus balloon is.
class FirstPaint : public QObject {
 public:
  // Heard through the application, so that the balloon is heard too: it
  // may not exist until the start makes it.
  explicit FirstPaint(QLineEdit& box) : box_(box) { qApp->installEventFilter(this); }
  ~FirstPaint() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    if (watched == &box_ && !at && !box_.text().isEmpty()) at = Clock::now();
    if (watched == FocusHint() && !balloonAt) balloonAt = Clock::now();
    return false;
  }
  std::optional<Clock::time_point> at;
  std::optional<Clock::time_point> balloonAt;

 private:
  QLineEdit& box_;
};

// The microseconds from the Enter that confirmed the length to the first
// target painted, and to the focus balloon painted (none without it).
struct StartTimes {
  double target;
  std::optional<double> balloon;
};

// One practice run started the way a user starts it: the dialog answered
// with Enter `thinkMs` after it opened; none when the window did not get
// to paint its first target, or the balloon when `balloon`.
std::optional<StartTimes> StartAsMet(PracticeWindow& window, int thinkMs, bool balloon) {
  // Emptied first: a run whose first target is the last run's would leave
  // the box as it is, unpainted. The last run's balloon is gone too, as it
  // is seconds after a run's start.
  window.form.edtRONum[0]->clear();
  if (FocusHint() != nullptr) FocusHint()->hide();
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
  while ((!shown.at || (balloon && !shown.balloonAt)) && Clock::now() < giveUp) Settle();
  if (!confirmed || !shown.at || (balloon && !shown.balloonAt) || window.form.timeLimit != 600) {
    return std::nullopt;
  }
  const auto since = [&](Clock::time_point at) {
    return std::chrono::duration<double, std::micro>(at - *confirmed).count();
  };
  StartTimes times{since(*shown.at), std::nullopt};
  if (balloon) times.balloon = since(*shown.balloonAt);
  return times;
}

void BM_PracticeStartAsMetTargetedAgainstSpecified(benchmark::State& state) {
  const std::string path = JournalFile();
  if (!HaveJournal(state, path)) return;
  const int thinkMs = static_cast<int>(state.range(0));
  PracticeWindow window;
  TfrmMain& form = window.form;
  // As SetTargetedPractice wires it, over the chosen journal.
  TargetedSource source(path);
  source.onStart = [&form](const TargetedAim& aim) { ShowFocusHint(*form.edtNum[0], aim.reason); };

  std::vector<double> specified, targeted, balloons;
  bool targetedFirst = false;
  for (auto _ : state) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool aimed = (turn == 0) == targetedFirst;
      form.SetPracticeNumbers(aimed ? &source : nullptr);
      const std::optional<StartTimes> us = StartAsMet(window, thinkMs, aimed);
      if (!us) {
        state.SkipWithError(
            "the run did not start, or its first target or balloon was never painted");
        return;
      }
      if (form.DrawsFromPracticeSource() != aimed || (aimed && source.FocusKey().empty())) {
        state.SkipWithError("the run did not draw from the source it was given");
        return;
      }
      (aimed ? targeted : specified).push_back(us->target);
      if (us->balloon) balloons.push_back(*us->balloon);
    }
    targetedFirst = !targetedFirst;
    state.SetIterationTime(1e-6 * (specified.back() + targeted.back()));
  }
  state.counters["specified_median_us"] = Median(specified);
  state.counters["targeted_median_us"] = Median(targeted);
  // What the target is about: the targeted start no more than 1 ms later.
  state.counters["difference_us"] = Median(targeted) - Median(specified);
  state.counters["balloon_median_us"] = Median(balloons);
  // Starts that read the journal themselves: the journal changed after it
  // was read ahead, or nothing was read ahead.
  state.counters["reads_at_start"] = source.readsAtStart();
  state.SetLabel("focus " + source.FocusKey());
}
BENCHMARK(BM_PracticeStartAsMetTargetedAgainstSpecified)
    ->ArgName("think_ms")
    ->Arg(0)
    ->Arg(250)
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

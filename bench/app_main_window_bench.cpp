// The main window's own costs, on the offscreen platform: one key typed into
// an input box (the key handler, entry checking and the statistics texts),
// the clock's tick, and whether setting a text that did not change repaints.
// Figures only; each benchmark checks that the window did what it was timed
// doing and stops with an error otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AppBench.h"
#include "Forms.h"
#include "JournalRecorder.h"
#include "QtPorts.h"
#include "Startup.h"
#include "mainForm.h"

namespace {

using appbench::Clock;
using appbench::ReportKeyTimes;
using appbench::Settle;
using appbench::StillClock;

// Counts the paint events each widget receives.
class PaintCounter : public QObject {
 public:
  PaintCounter() { qApp->installEventFilter(this); }
  ~PaintCounter() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints[watched];
    return false;
  }
  int Of(const QObject* widget) const {
    const auto found = paints.find(widget);
    return found == paints.end() ? 0 : found->second;
  }
  int Total() const {
    int total = 0;
    for (const auto& entry : paints) total += entry.second;
    return total;
  }
  std::map<const QObject*, int> paints;
};

// The main window alone, shown, a test run going with the clock held; with
// an observer, it hears the run from its start.
struct RunningWindow {
  StillClock clock;
  TfrmMain form;

  explicit RunningWindow(DrillObserver* observer = nullptr) {
    form.SetRunClock(clock);
    Drill::Wiring wiring = form.wiring();
    wiring.observer = observer;
    form.Attach(wiring);
    form.show();
    Settle();
    form.StartTest();
    Settle();
  }
};

// The main window as the program leaves it when started with no run chosen:
// shown and activated, the focus in the first target box, the clock running.
struct IdleWindow {
  TfrmMain form;

  IdleWindow() {
    form.ShowFirstTime();
    Settle();
  }
};

// Types every target into its box and confirms it, box after box, the way a
// user does; gives the keys one at a time.
class Typist {
 public:
  explicit Typist(TfrmMain& form) : form_(form) {}

  struct Key {
    QLineEdit* box;
    int key;
    QString text;
    bool enter;
  };

  Key Next() {
    QLineEdit* box = form_.edtNum[position_];
    if (pending_.isEmpty() && !typing_) {
      pending_ = form_.edtRONum[position_]->text();
      typing_ = true;
      ++started_;
    }
    if (!pending_.isEmpty()) {
      const QChar c = pending_.front();
      pending_.remove(0, 1);
      ++keys_;
      return {box, c == QLatin1Char('.') ? int(Qt::Key_Period) : int(c.unicode()), QString(c),
              false};
    }
    typing_ = false;
    position_ = (position_ + 1) % 5;
    ++keys_;
    ++entries_;
    return {box, int(Qt::Key_Return), QStringLiteral("\r"), true};
  }

  // Every key but the first of each entry lands in a box that holds text,
  // and only those count.
  double CountedKeys() const { return keys_ - started_; }
  double Entries() const { return entries_; }

 private:
  TfrmMain& form_;
  int position_ = 0;
  QString pending_;
  bool typing_ = false;
  double keys_ = 0;
  double started_ = 0;
  double entries_ = 0;
};

// Whether the window counted what was typed, with no error, and shows the
// count as of the last Enter (the statistics are written on Enter only).
bool Consistent(const TfrmMain& form, const Typist& typist, double keysBefore, double entriesBefore,
                double countAtLastEnter) {
  const double keys = form.keyCount - keysBefore;
  const double entries = form.entryCount - entriesBefore;
  const QString shown = QStringLiteral("击键数:") + QString::number(countAtLastEnter, 'g', 15);
  return form.errorCount == 0 && keys == typist.CountedKeys() && entries == typist.Entries() &&
         form.stWordNum->text() == shown;
}

// One key pressed in an input box: from the key event sent to the box until
// the box, the entry checking and the statistics texts are done with it. The
// repaint that follows is left out unless `withRepaint`; the key's release
// and the repaint run between the timed presses either way.
void KeyPress(benchmark::State& state, bool withRepaint, DrillObserver* observer = nullptr) {
  RunningWindow window(observer);
  TfrmMain& form = window.form;
  Typist typist(form);
  const double keysBefore = form.keyCount;
  const double entriesBefore = form.entryCount;
  double countAtLastEnter = form.keyCount;
  std::vector<double> digits, enters;

  for (auto _ : state) {
    const Typist::Key key = typist.Next();
    QKeyEvent press(QEvent::KeyPress, key.key, Qt::NoModifier, key.text);
    QKeyEvent release(QEvent::KeyRelease, key.key, Qt::NoModifier, key.text);
    const auto start = Clock::now();
    QApplication::sendEvent(key.box, &press);
    if (withRepaint) Settle();
    const std::chrono::duration<double> took = Clock::now() - start;
    QApplication::sendEvent(key.box, &release);
    if (!withRepaint) Settle();
    state.SetIterationTime(took.count());
    (key.enter ? enters : digits).push_back(took.count() * 1e6);
    if (key.enter) countAtLastEnter = form.keyCount;
  }

  if (!Consistent(form, typist, keysBefore, entriesBefore, countAtLastEnter)) {
    state.SkipWithError("the window did not count or show the keys typed");
    return;
  }
  ReportKeyTimes(state, digits, enters, "enter_median_us");
}

void BM_KeyInMainWindow(benchmark::State& state) {
  KeyPress(state, false);
}
BENCHMARK(BM_KeyInMainWindow)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_KeyInMainWindowWithRepaint(benchmark::State& state) {
  KeyPress(state, true);
}
BENCHMARK(BM_KeyInMainWindowWithRepaint)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same key with the practice journal's recorder listening, as the
// program runs it: each key timed and kept in memory, each entry kept.
void BM_KeyInMainWindowWithJournal(benchmark::State& state) {
  SteadyMilliClock keyClock;
  size_t handedOver = 0;
  JournalRecorder recorder(keyClock, [&](journal::RunRecord&&) { ++handedOver; });
  KeyPress(state, false, &recorder);
  if (recorder.current().keys.size() != static_cast<size_t>(state.iterations()) ||
      handedOver != 0) {
    state.SkipWithError("the recorder did not keep every key");
  }
}
BENCHMARK(BM_KeyInMainWindowWithJournal)->UseManualTime()->Unit(benchmark::kMicrosecond);

// What the journal adds to one key alone, too small to see against the
// whole key's spread above: the input box's note of the key row, and the
// recorder hearing the key (its time read and the key kept), through the
// drill's observer pointer. A 10-minute run's keys, then the run starts
// over, as a user's next run does.
void BM_JournalPartOfAKey(benchmark::State& state) {
  SteadyMilliClock keyClock;
  JournalRecorder recorder(keyClock, [](journal::RunRecord&&) {});
  DrillObserver* observer = &recorder;
  constexpr int kRunKeys = 1667;
  observer->OnRunStart({Test, 1, 1, 600});
  int keys = 0;
  for (auto _ : state) {
    if (keys == kRunKeys) {
      state.PauseTiming();
      observer->OnRunStart({Test, 1, 1, 600});
      keys = 0;
      state.ResumeTiming();
    }
    NoteKeyFromKeypad((keys & 1) != 0);
    observer->OnKey(1, static_cast<uint16_t>('0' + keys % 10));
    ++keys;
  }
  if (recorder.current().keys.size() != static_cast<size_t>(keys)) {
    state.SkipWithError("keys were not kept");
  }
}
BENCHMARK(BM_JournalPartOfAKey);

// The recorder's part of an Enter that compares: the entry kept with its
// two texts.
void BM_JournalPartOfAnEntry(benchmark::State& state) {
  SteadyMilliClock keyClock;
  JournalRecorder recorder(keyClock, [](journal::RunRecord&&) {});
  DrillObserver* observer = &recorder;
  const std::string target = "86.5";
  const std::string typed = "86.5";
  constexpr int kRunEntries = 556;
  observer->OnRunStart({Test, 3, 1, 600});
  int entries = 0;
  for (auto _ : state) {
    if (entries == kRunEntries) {
      state.PauseTiming();
      observer->OnRunStart({Test, 3, 1, 600});
      entries = 0;
      state.ResumeTiming();
    }
    observer->OnEntry(1 + entries % 5, target, typed, true);
    ++entries;
  }
  if (recorder.current().entryList.size() != static_cast<size_t>(entries)) {
    state.SkipWithError("entries were not kept");
  }
}
BENCHMARK(BM_JournalPartOfAnEntry);

// The clock's tick in the idle window and the repaints it causes. The shown
// text changes once a second; a text set again unchanged must not repaint,
// so there is one paint of the clock per change and none elsewhere. (The
// ticks here come as fast as they can, far more often than the program's one
// a second.)
void BM_ClockTick(benchmark::State& state) {
  IdleWindow window;
  TfrmMain& form = window.form;
  PaintCounter counter;
  double changes = 0;
  for (auto _ : state) {
    const QString before = form.stSysTime->text();
    form.Timer2Timer();
    Settle();
    if (form.stSysTime->text() != before) ++changes;
  }
  const double clockPaints = counter.Of(form.stSysTime);
  state.counters["clock_paints_per_change"] = changes > 0 ? clockPaints / changes : clockPaints;
  state.counters["other_paints"] = counter.Total() - clockPaints;
}
BENCHMARK(BM_ClockTick)->Unit(benchmark::kMicrosecond);

// Seconds of the idle window left to itself, its own timers running: the
// CPU time the program's thread uses per second (the CPU column), and what
// it repaints: the clock once a second, nothing else.
void BM_IdleSecond(benchmark::State& state) {
  IdleWindow window;
  PaintCounter counter;
  for (auto _ : state) {
    QEventLoop loop;
    QTimer::singleShot(1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
  }
  const double seconds = static_cast<double>(state.iterations());
  const double clockPaints = counter.Of(window.form.stSysTime);
  state.counters["clock_paints_per_s"] = clockPaints / seconds;
  state.counters["other_paints_per_s"] = (counter.Total() - clockPaints) / seconds;
}
BENCHMARK(BM_IdleSecond)->Iterations(10)->Unit(benchmark::kMillisecond);

// A text set to what it already shows, through the ports the engine writes
// with: no repaint is due.
template <typename Port, typename Widget>
void SameText(benchmark::State& state, Port& port, Widget& widget) {
  Settle();
  PaintCounter counter;
  const std::string text = port.Text();
  for (auto _ : state) {
    port.SetText(text);
    Settle();
  }
  if (port.Text() != text) state.SkipWithError("the text changed");
  state.counters["paints_per_set"] = counter.Of(&widget) / static_cast<double>(state.iterations());
}

void BM_SameTextStatistic(benchmark::State& state) {
  RunningWindow window;
  LabelText port(*window.form.stTime, true);
  SameText(state, port, *window.form.stTime);
}
BENCHMARK(BM_SameTextStatistic)->Unit(benchmark::kMicrosecond);

void BM_SameTextTargetBox(benchmark::State& state) {
  RunningWindow window;
  EditText port(*window.form.edtRONum[2]);
  SameText(state, port, *window.form.edtRONum[2]);
}
BENCHMARK(BM_SameTextTargetBox)->Unit(benchmark::kMicrosecond);

// The six windows built and destroyed again, fonts and icon already loaded
// (the first building at start-up pays for those; see bench/startup.sh).
void BM_CreateForms(benchmark::State& state) {
  for (auto _ : state) {
    CreateForms();
    DestroyForms();
  }
}
BENCHMARK(BM_CreateForms)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return appbench::RunBenchmarks(argc, argv);
}

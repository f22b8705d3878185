// One key through the keypad exam's window, on the offscreen platform: from
// the key pressed on its input line (QTest's key press, the shortcut check
// included) until the exam, the line, the sheet
// and (in 加总) the tape are done with it. The repaint that follows is left
// out, as in the main window's benchmark; it runs between the timed keys.
// Each kind is typed as a candidate types it, every number right; the exam's
// clock stands still, and every 1,500 keys (more than a fast candidate's 5
// minutes) the exam is handed in and a new one started, untimed.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <chrono>
#include <string>
#include <vector>

#include "AppBench.h"
#include "Exam.h"
#include "ExamKinds.h"
#include "ExamSheetPage.h"
#include "ExamWindow.h"

namespace {

using appbench::Clock;
using appbench::ReportKeyTimes;
using appbench::Settle;
using appbench::StillClock;

constexpr int kKeysPerExam = 1500;

QAbstractButton* Button(TfrmExam& window, const char* name) {
  return window.findChild<QAbstractButton*>(QString::fromLatin1(name));
}

void StartExam(TfrmExam& window, int32_t kind) {
  Button(window, QStringLiteral("rbKind%1").arg(kind).toLatin1().constData())->click();
  Button(window, "btnStart")->click();
  Settle();
}

// The next key a candidate types who types every number as the sheet has
// it: its characters, then Enter (in 加总 + after each amount, Enter after
// the tenth).
class Candidate {
 public:
  explicit Candidate(const Exam& exam) : exam_(&exam) {}

  Qt::Key Next() {
    if (pending_.empty() && !confirmNext_) {
      const uint32_t item = exam_->CurrentItem();
      if (item == kNoItem) return Qt::Key_Enter;  // a column's close
      pending_ = exam_->Sheet()[item].text;
    }
    if (!pending_.empty()) {
      const char c = pending_.front();
      pending_.erase(0, 1);
      confirmNext_ = pending_.empty();
      if (c == '.') return Qt::Key_Period;
      if (c == '-') return Qt::Key_Minus;
      return static_cast<Qt::Key>(Qt::Key_0 + (c - '0'));
    }
    confirmNext_ = false;
    if (exam_->Record().kind == ExamAdding) return Qt::Key_Plus;
    return Qt::Key_Enter;
  }

 private:
  const Exam* exam_;
  std::string pending_;
  bool confirmNext_ = false;
};

void KeyInExam(benchmark::State& state, int32_t kind) {
  StillClock clock;
  TfrmExam window;
  window.SetClock(clock);
  window.show();
  Settle();
  StartExam(window, kind);
  Candidate candidate(*window.exam());
  std::vector<double> digits, confirms;
  int keys = 0;
  size_t wrong = 0;
  size_t taken = 0;      // keys the exams took
  size_t confirmed = 0;  // entries, amounts and columns
  // Each exam's record is added up as it is handed in, the last one at the end.
  const auto tally = [&] {
    const ExamRecord& record = window.exam()->Record();
    for (const ExamEntry& entry : record.entries) wrong += entry.right ? 0 : 1;
    taken += record.keys.size();
    confirmed += record.entries.size() + record.columns.size();
  };

  for (auto _ : state) {
    if (keys == kKeysPerExam) {
      tally();
      Button(window, "btnStop")->click();
      Button(window, "btnAgain")->click();
      StartExam(window, kind);
      candidate = Candidate(*window.exam());
      keys = 0;
    }
    const Qt::Key key = candidate.Next();
    const bool confirming = key == Qt::Key_Enter || key == Qt::Key_Plus;
    // The line shown, as a key goes where the focus is: the page puts the
    // next number on the other of its two lines at each confirmation.
    QLineEdit* const line = window.sheetPage()->input();
    const auto start = Clock::now();
    QTest::keyPress(line, key, Qt::KeypadModifier);
    const std::chrono::duration<double> took = Clock::now() - start;
    QTest::keyRelease(line, key, Qt::KeypadModifier);
    Settle();
    state.SetIterationTime(took.count());
    (confirming ? confirms : digits).push_back(took.count() * 1e6);
    ++keys;
  }

  tally();
  if (wrong != 0 || confirmed != confirms.size() ||
      taken != static_cast<size_t>(state.iterations()) || window.page() != TfrmExam::Page::Sheet) {
    state.SkipWithError("the window did not take the keys as typed");
    return;
  }
  ReportKeyTimes(state, digits, confirms, "confirm_median_us");
}

void BM_KeyInExamReference(benchmark::State& state) {
  KeyInExam(state, ExamReference);
}
void BM_KeyInExamAmount(benchmark::State& state) {
  KeyInExam(state, ExamAmount);
}
void BM_KeyInExamMixed(benchmark::State& state) {
  KeyInExam(state, ExamMixed);
}
void BM_KeyInExamAdding(benchmark::State& state) {
  KeyInExam(state, ExamAdding);
}
BENCHMARK(BM_KeyInExamReference)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyInExamAmount)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyInExamMixed)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyInExamAdding)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return appbench::RunBenchmarks(argc, argv);
}

// Times a goal typed fast into the journal window over a journal:
//   journal_goal_typing PATH [KEY_GAP_MS]
// Once the window has settled, another thread posts the keys of "8500" to
// the goal's field KEY_GAP_MS apart (60 by default), as a fast typist's
// keys queue up; printed is how long after the last key the field shows
// all four digits, painted.
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QInputDevice>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "JournalApplication.h"
#include "journalForm.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SetUpJournalApplication();
  if (argc < 2) {
    std::fprintf(stderr, "usage: journal_goal_typing PATH [KEY_GAP_MS]\n");
    return 2;
  }
  const int gap = argc > 2 ? std::atoi(argv[2]) : 60;
  TfrmJournal window(argv[1]);
  window.show();
  auto& field = *window.findChild<QSpinBox*>(QStringLiteral("edtGoalRate"));
  // Not the goal typed below, which an earlier run of this kept.
  field.setValue(8000);
  // The counts the window starts on a thread of its own come in first.
  QTest::qWait(5000);
  field.setFocus();
  field.selectAll();
  const QString typed = QStringLiteral("8500");
  QElapsedTimer clock;
  clock.start();
  std::atomic<qint64> lastKeyAt{-1};
  std::atomic<bool> allTyped{false};
  // Made here, not by the first key event the typist makes.
  QInputDevice::primaryKeyboard();
  QThread* typist = QThread::create([&] {
    for (QChar digit : typed) {
      QThread::msleep(static_cast<unsigned long>(gap));
      const auto key = static_cast<Qt::Key>(Qt::Key_0 + digit.digitValue());
      // The key is typed before the window can see it.
      lastKeyAt = clock.elapsed();
      QCoreApplication::postEvent(&field,
                                  new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, digit));
      QCoreApplication::postEvent(&field,
                                  new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, digit));
    }
    allTyped = true;
  });
  typist->start();
  while (!allTyped || field.cleanText() != typed) {
    QApplication::processEvents(QEventLoop::AllEvents, 1);
    if (clock.elapsed() > 120000) {
      std::printf("the field still shows \"%s\" after two minutes\n",
                  qPrintable(field.cleanText()));
      return 1;
    }
  }
  window.repaint();
  const qint64 shown = clock.elapsed();
  typist->wait();
  delete typist;
  std::printf("last key to \"%s\" shown: %lld ms (keys %d ms apart, %d runs)\n", qPrintable(typed),
              static_cast<long long>(shown - lastKeyAt), gap,
              window.findChild<QAbstractItemView*>(QStringLiteral("tblRuns"))->model()->rowCount());
  return 0;
}

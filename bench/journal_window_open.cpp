// Times the journal window's opening over a journal:
//   journal_window_open PATH [SCREENSHOT.png]
// from the window's construction until it is shown and painted, and until
// the figures read on threads (the keypad map's rates, the keypad's share,
// the slowest transitions) are shown too, several times, printing each; with
// a file name, also saves a picture of it.
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <cstdio>

#include "JournalApplication.h"
#include "KeypadMap.h"
#include "journalForm.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SetUpJournalApplication();
  if (argc < 2) {
    std::fprintf(stderr, "usage: journal_window_open PATH [SCREENSHOT.png]\n");
    return 2;
  }
  for (int i = 0; i < 5; ++i) {
    QElapsedTimer clock;
    clock.start();
    TfrmJournal window(argv[1]);
    window.show();
    window.repaint();
    QApplication::processEvents();
    const qint64 painted = clock.elapsed();
    const auto* share = window.findChild<QLabel*>(QStringLiteral("stKeypadShare"));
    const auto* map = window.findChild<KeypadMap*>();
    const auto counting = [&] {
      return share->text().contains(QStringLiteral("正在统计")) ||
             map->Summary().contains(QStringLiteral("正在统计"));
    };
    while (counting()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::printf(
        "open %d: %lld ms, every figure %lld ms (%d runs)\n", i + 1,
        static_cast<long long>(painted), static_cast<long long>(clock.elapsed()),
        window.findChild<QAbstractItemView*>(QStringLiteral("tblRuns"))->model()->rowCount());
    if (i == 0 && argc > 2) {
      window.resize(1200, 800);
      QTest::qWait(300);
      window.grab().save(QString::fromLocal8Bit(argv[2]));
    }
  }
  return 0;
}

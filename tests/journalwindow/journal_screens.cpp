#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "../FrameOnScreen.h"
#include "Journal.h"
#include "JournalApplication.h"
#include "JournalRuns.h"
#include "KeypadMap.h"
#include "RunsModel.h"
#include "journalForm.h"

// The journal window, full of runs, on the screen it is shown on: an X
// display of a given size under a window manager (tests/CMakeLists.txt runs
// this on laptop and high-density screens). Its frame fits the screen's
// free area and every control can be seen, if need be by scrolling to it.
// A picture of each goes to $TALLOWPAD_SCREENSHOT_DIR when it is set (the
// documentation's pictures are made so).
class JournalScreensTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::string path_;

  // Forty days of runs over every key, some of them missed: the table, the
  // chart, the keypad map and the transitions all have something to show.
  void RecordRuns() {
    journal::Journal j(path_, journal::Journal::Mode::Write);
    const int64_t day = 86400000, start = 1765880000000;
    const std::string digits = "1234567890.";
    for (int i = 0; i < 40; ++i) {
      std::vector<journal::EntryRecord> entries;
      for (int e = 0; e < 66; ++e) {
        const std::string target(1, digits[static_cast<size_t>((e + i) % 11)]);
        const bool right = (e + i) % 9 != 0;
        entries.push_back(
            {static_cast<uint32_t>(e % 5 + 1), target, right ? target : "5", right, 0, 0});
      }
      journal::RunRecord run =
          Run(start + i * day, i % 3 == 0 ? journal::kExerciseRun : journal::kTestRun, 1 + i % 2,
              100 + i, 90 + i % 10, 200, entries);
      run.keys.clear();
      for (uint32_t k = 0; k < 200; ++k) {
        run.keys.push_back({k * 250 + (k % 7) * 40, 1 + k % 5,
                            static_cast<uint16_t>('0' + (k * 3 + static_cast<uint32_t>(i)) % 10),
                            k % 4 != 0});
      }
      j.Record(run);
    }
  }

  // Whether `control` shows, once the scroll areas it is in are scrolled to
  // it: all of it, or for one larger than the area it scrolls in, enough to
  // use. What a scroll area's page holds is seen if the area's scroll bars
  // reach every part of the page.
  static bool Reachable(QWidget& control, QString& why) {
    QCoreApplication::processEvents();
    QRect seen = control.rect();  // in the coordinates of `at`
    for (QWidget* at = &control; !at->isWindow(); at = at->parentWidget()) {
      QWidget& up = *at->parentWidget();
      seen.translate(at->pos());
      auto* area = qobject_cast<QScrollArea*>(up.parentWidget());
      if (area != nullptr && area->widget() == at) {
        const QSize beyond = at->size() - up.size();
        if (area->horizontalScrollBar()->maximum() < beyond.width() ||
            area->verticalScrollBar()->maximum() < beyond.height()) {
          why = QStringLiteral("%1: its scroll area does not reach all of it")
                    .arg(control.objectName());
          return false;
        }
        seen = QRect(QPoint(0, 0), seen.size().boundedTo(up.size()));
      }
      seen &= up.rect();
    }
    why = QStringLiteral("%1: %2x%3 of %4x%5 seen")
              .arg(control.objectName().isEmpty() ? QLatin1String(control.metaObject()->className())
                                                  : control.objectName())
              .arg(seen.width())
              .arg(seen.height())
              .arg(control.width())
              .arg(control.height());
    // A wrapped text cut short shows only some of its lines.
    if (auto* label = qobject_cast<QLabel*>(&control);
        label != nullptr && label->wordWrap() &&
        label->height() < label->heightForWidth(label->width())) {
      why += QStringLiteral(", its text needs %1 px").arg(label->heightForWidth(label->width()));
      return false;
    }
    const int enough = 120;
    return control.isVisible() && seen.width() >= std::min(control.width(), enough) &&
           seen.height() >= std::min(control.height(), enough);
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    path_ = (dir_->path() + QStringLiteral("/journal.sqlite")).toStdString();
  }
  void cleanup() { dir_.reset(); }

  void the_window_fits_and_every_control_is_reachable_data() {
    QTest::addColumn<QSize>("kept");
    QTest::addColumn<bool>("shrunk");
    QTest::newRow("as designed") << QSize() << false;
    // Kept from a larger screen.
    QTest::newRow("kept larger than the screen") << QSize(2400, 1500) << false;
    // Every control still within reach, scrolling.
    QTest::newRow("made as small as it goes") << QSize() << true;
  }
  void the_window_fits_and_every_control_is_reachable() {
    QFETCH(QSize, kept);
    QFETCH(bool, shrunk);
    RecordRuns();
    if (kept.isValid()) {
      journal::Journal j(path_, journal::Journal::Mode::Write);
      j.SetSetting("journal_window_width", kept.width());
      j.SetSetting("journal_window_height", kept.height());
    }
    TfrmJournal w(path_);
    QCOMPARE(w.state(), TfrmJournal::State::Runs);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The window manager's frame comes after the window is shown.
    QTRY_VERIFY_WITH_TIMEOUT(w.frameGeometry() != w.geometry(), 5000);
    if (shrunk) {
      w.resize(1, 1);
      QTRY_COMPARE(w.size(), w.minimumSizeHint().expandedTo(w.minimumSize()));
    }
    QTest::qWait(300);
    const QRect free = w.screen()->availableGeometry();
    qInfo("screen %dx%d at scale %g, free %dx%d; window %dx%d, frame %dx%d, least %dx%d",
          w.screen()->geometry().width(), w.screen()->geometry().height(), w.devicePixelRatio(),
          free.width(), free.height(), w.width(), w.height(), w.frameGeometry().width(),
          w.frameGeometry().height(), w.minimumSizeHint().width(), w.minimumSizeHint().height());
    const QString beyond = FrameBeyondFreeArea(w);
    QVERIFY2(beyond.isEmpty(), qPrintable(beyond));

    QList<QWidget*> controls;
    for (const char* name :
         {"cbxMode", "cbxNumKind", "cbxSpeedKind", "stBests", "tblRuns", "chartTrend",
          "stKeypadShare", "stTransitions", "edtGoalRate", "edtGoalAccuracy", "stForecast",
          "btnExport", "chkRecording", "btnClear"}) {
      QWidget* control = w.findChild<QWidget*>(QString::fromLatin1(name));
      QVERIFY2(control != nullptr, name);
      controls << control;
    }
    controls << w.findChild<KeypadMap*>();
    QVERIFY(controls.back() != nullptr);
    QStringList unreachable;
    for (QWidget* control : controls) {
      QString why;
      if (!Reachable(*control, why)) unreachable << why;
    }
    QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(QStringLiteral("; "))));
    if (!shrunk) {
      // The figures a learner looks for first show without scrolling the
      // table sideways.
      auto& table = *w.findChild<QTableView*>(QStringLiteral("tblRuns"));
      const QHeaderView& header = *table.horizontalHeader();
      for (int column : {RunsModel::KeysPerHour, RunsModel::Accuracy, RunsModel::Speed}) {
        const int left = header.sectionViewportPosition(column);
        QVERIFY2(left >= 0 && left + header.sectionSize(column) <= table.viewport()->width(),
                 qPrintable(table.model()->headerData(column, Qt::Horizontal).toString()));
      }
      // The chart's titles read whole: an axis title runs along the plot's
      // height, the chart's title across the chart's width; one longer is
      // cut off.
      QChart& chart = *w.findChild<QChartView*>(QStringLiteral("chartTrend"))->chart();
      const QString title = chart.title();
      QVERIFY2(QFontMetrics(chart.titleFont()).horizontalAdvance(title) <=
                   chart.size().width() - chart.margins().left() - chart.margins().right(),
               qPrintable(title));
      for (QAbstractAxis* axis : chart.axes(Qt::Vertical)) {
        QVERIFY2(QFontMetrics(axis->titleFont()).horizontalAdvance(axis->titleText()) <=
                     chart.plotArea().height(),
                 qPrintable(axis->titleText()));
      }
    }

    const QString folder = qEnvironmentVariable("TALLOWPAD_SCREENSHOT_DIR");
    if (!folder.isEmpty() && !kept.isValid() && !shrunk) {
      for (QWidget* up = controls.front()->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureVisible(0, 0);
      }
      const QSize screen = w.screen()->geometry().size() * w.devicePixelRatio();
      QVERIFY(QDir().mkpath(folder));
      QVERIFY(w.grab().save(QStringLiteral("%1/journal-window-%2x%3.png")
                                .arg(folder)
                                .arg(screen.width())
                                .arg(screen.height())));
    }
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SetUpJournalApplication();
  JournalScreensTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "journal_screens.moc"

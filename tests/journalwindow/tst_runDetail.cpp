// One run in detail, over a run worked out by hand: its entries in order with
// the wrong one said in words, its keys' figures and its transitions, and
// nothing of the run recorded beside it.

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "../AccessibleTree.h"
#include "../HandExams.h"
#include "ExamRun.h"
#include "Journal.h"
#include "RunDetail.h"
#include "journalForm.h"

namespace {

constexpr uint16_t kEnter = 13;
constexpr uint16_t kBackspace = 8;

journal::KeyRecord Key(uint32_t ms, uint32_t position, uint16_t key) {
  return {ms, position, key, true};
}

// A test run of four entries in boxes 1 to 4:
//   1  1212 typed 1212, keys at 100 300 400 600, Enter at 700  (600 ms)
//   2  45   typed 46,   keys at 1000 1200, Enter at 1300       (300 ms, wrong)
//   3  1212 typed 1212 after a slip: 1 2 7 Backspace 1 2, 2000 to 2600 (600 ms)
//   4  12   typed 12,   keys at 3000 3400, Enter at 3500       (500 ms)
// 1 → 2 is timed five times (200 200 100 100 400: median 200); every other
// digit pair fewer than five times, so none of them is ranked.
journal::RunRecord HandRun() {
  journal::RunRecord run;
  run.startedUtcMs = 1765880000000;
  run.endedUtcMs = run.startedUtcMs + 60000;
  run.mode = journal::kTestRun;
  run.numKind = 1;
  run.speedKind = 1;
  run.lengthSeconds = 60;
  run.elapsedMs = 60000;
  run.entries = 4;
  run.errors = 1;
  run.speed = 14;
  run.accuracy = 75;
  run.entryList = {{1, "1212", "1212", true, 100, 700},
                   {2, "45", "46", false, 1000, 1300},
                   {3, "1212", "1212", true, 2000, 2600},
                   {4, "12", "12", true, 3000, 3500}};
  run.keys = {Key(100, 1, '1'),  Key(300, 1, '2'),     Key(400, 1, '1'),
              Key(600, 1, '2'),  Key(700, 1, kEnter),  Key(1000, 2, '4'),
              Key(1200, 2, '6'), Key(1300, 2, kEnter), Key(2000, 3, '1'),
              Key(2100, 3, '2'), Key(2200, 3, '7'),    Key(2300, 3, kBackspace),
              Key(2400, 3, '1'), Key(2500, 3, '2'),    Key(2600, 3, kEnter),
              Key(3000, 4, '1'), Key(3400, 4, '2'),    Key(3500, 4, kEnter)};
  run.keystrokes = static_cast<int64_t>(run.keys.size());
  return run;
}

// Another run, a day later: entries 999 (typed 998) and 1212121212 whose
// 1 → 2 are slow, which would show in the hand run's figures if they were
// counted with it.
journal::RunRecord OtherRun() {
  journal::RunRecord run;
  run.startedUtcMs = 1765880000000 + 86400000;
  run.endedUtcMs = run.startedUtcMs + 60000;
  run.mode = journal::kExerciseRun;
  run.numKind = 2;
  run.speedKind = 2;
  run.lengthSeconds = 60;
  run.elapsedMs = 60000;
  run.entries = 2;
  run.errors = 1;
  run.entryList = {{1, "999", "998", false, 100, 400},
                   {2, "1212121212", "1212121212", true, 1000, 10000}};
  run.keys = {Key(100, 1, '9'), Key(200, 1, '9'), Key(300, 1, '8'), Key(400, 1, kEnter)};
  for (uint32_t k = 0; k < 10; ++k)
    run.keys.push_back(Key(1000 + k * 900, 2, k % 2 == 0 ? '1' : '2'));
  run.keys.push_back(Key(10000, 2, kEnter));
  run.keystrokes = static_cast<int64_t>(run.keys.size());
  return run;
}

}  // namespace

class RunDetailTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  std::string path_;
  int64_t hand_ = 0;
  int64_t other_ = 0;

  static QTableWidget& Entries(RunDetail& d) {
    return *d.findChild<QTableWidget*>(QStringLiteral("tblEntries"));
  }
  static QStringList Row(RunDetail& d, int row) {
    QStringList cells;
    for (int column = 0; column < RunDetail::ColumnCount; ++column) {
      cells << Entries(d).item(row, column)->text();
    }
    return cells;
  }
  static QString Label(QWidget& w, const char* name) {
    return w.findChild<QLabel*>(QString::fromLatin1(name))->text();
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    path_ = (dir_->path() + QStringLiteral("/journal.sqlite")).toStdString();
    journal::Journal j(path_, journal::Journal::Mode::Write);
    hand_ = j.Record(HandRun());
    other_ = j.Record(OtherRun());
  }
  void cleanup() { dir_.reset(); }

  void entries_in_order_with_the_wrong_one_in_words() {
    RunDetail d(path_, hand_);
    QCOMPARE(d.objectName(), QStringLiteral("dlgRunDetail"));
    QCOMPARE(d.windowTitle(), QStringLiteral("练习详情"));
    QCOMPARE(Entries(d).rowCount(), 4);
    QCOMPARE(Row(d, 0), (QStringList{"1", "1", "1212", "1212", "对", "600"}));
    QCOMPARE(Row(d, 1), (QStringList{"2", "2", "45", "46", "错：输入了 46，应为 45", "300"}));
    // The slip mended before Enter is a right entry, timed from its first key.
    QCOMPARE(Row(d, 2), (QStringList{"3", "3", "1212", "1212", "对", "600"}));
    QCOMPARE(Row(d, 3), (QStringList{"4", "4", "12", "12", "对", "500"}));
    // Only the wrong entry is marked behind its words too.
    QVERIFY(Entries(d).item(1, RunDetail::Target)->background() !=
            Entries(d).item(0, RunDetail::Target)->background());
    QCOMPARE(Entries(d).item(2, RunDetail::Target)->background(),
             Entries(d).item(0, RunDetail::Target)->background());
  }

  void header_names_the_run_and_its_figures() {
    RunDetail d(path_, hand_);
    // TZ=UTC under CTest: the start is 2025-12-16 10:13:20 UTC.
    QCOMPARE(Label(d, "stHeader"),
             QStringLiteral("2025-12-16 10:13 · 测试 · 全部数字不带小数点 · 击键速度"));
    // Thirteen digits (the slipped 7 among them) and four Enters are the
    // journal's keys; the Backspace is not. No count of the drill's was kept.
    QCOMPARE(Label(d, "stFigures"),
             QStringLiteral("每小时按键 1020，正确率 75%，速度 14 击键/分，时长(秒) 60，"
                            "按键 17，击键数 —，条目 4，错误 1"));
  }

  void keys_and_transitions_of_this_run_only() {
    RunDetail d(path_, hand_);
    // 1 and 2 expected five times each, never missed; 5 missed for a 6.
    QCOMPARE(Label(d, "stKeys").split(QLatin1Char('\n')),
             (QStringList{"1：应按 5 次，错 0 次", "2：应按 5 次，错 0 次", "4：应按 1 次，错 0 次",
                          "5：应按 1 次，错 1 次，最常误打为 6（1 次）"}));
    QCOMPARE(Label(d, "stTransitions"), QStringLiteral("1 → 2：200 毫秒（5 次）"));
  }

  void other_run_shows_only_its_own() {
    RunDetail d(path_, other_);
    QCOMPARE(Entries(d).rowCount(), 2);
    QCOMPARE(Row(d, 0), (QStringList{"1", "1", "999", "998", "错：输入了 998，应为 999", "300"}));
    QCOMPARE(Entries(d).item(1, RunDetail::Target)->text(), QStringLiteral("1212121212"));
    QCOMPARE(Label(d, "stTransitions"), QStringLiteral("1 → 2：900 毫秒（5 次）"));
    QVERIFY(Label(d, "stHeader").contains(QStringLiteral("练习 · 部分数字带有小数点 · 单词速度")));
  }

  // An exam (HandExams.h) by its own figures, named as the exam names them,
  // its entries as any run's, and no figures per key, which it does not keep.
  void an_exam_shows_its_own_figures_and_its_entries() {
    int64_t exam = 0;
    {
      journal::Journal j(path_, journal::Journal::Mode::Write);
      exam = j.Record(journal::ExamRunOf(hand::CorrectedReferences(), "王小明",
                                         1765880000000 + 2 * 86400000 + 300000));
    }
    RunDetail d(path_, exam);
    QCOMPARE(Label(d, "stHeader"), QStringLiteral("2025-12-18 10:13 · 考核 · 编号 · 考生 王小明"));
    QCOMPARE(Label(d, "stFigures"),
             QStringLiteral("时长(秒) 300，击键数 18，总速度（击键/小时） 216，"
                            "净速度（击键/小时） 108，正确率 50.0%，错误数 1，每分钟条目数 0.4，"
                            "评定 低于平均"));
    QCOMPARE(Entries(d).rowCount(), 2);
    QCOMPARE(Row(d, 0), (QStringList{"1", "1", "01234", "01234", "对", "4000"}));
    QCOMPARE(Row(d, 1),
             (QStringList{"2", "1", "56789", "56798", "错：输入了 56798，应为 56789", "2500"}));
    QCOMPARE(Label(d, "stKeys"), QStringLiteral("考核按条目评分，不按键统计。"));
  }

  void missing_run_and_unreadable_journal_are_said() {
    RunDetail gone(path_, other_ + 1);
    QCOMPARE(Entries(gone).rowCount(), 0);
    QVERIFY2(Label(gone, "stHeader").contains(QStringLiteral("没有这次练习")),
             qPrintable(Label(gone, "stHeader")));
    RunDetail nothing((dir_->path() + QStringLiteral("/none.sqlite")).toStdString(), 1);
    QVERIFY2(Label(nothing, "stHeader").startsWith(QStringLiteral("无法读取练习记录")),
             qPrintable(Label(nothing, "stHeader")));
  }

  void fits_the_screen_is_named_and_closes_on_escape() {
    RunDetail d(path_, hand_);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QVERIFY2(d.frameGeometry().width() <= 1024 && d.frameGeometry().height() <= 768,
             qPrintable(QStringLiteral("%1×%2").arg(d.width()).arg(d.height())));
    QStringList unnamed;
    CollectUnnamed(*QAccessible::queryAccessibleInterface(&d), unnamed);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char(','))));
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(!d.isVisible());
    QCOMPARE(d.result(), int(QDialog::Rejected));
  }

  // Each line is a stop of Tab, where a screen reader reads it by its text,
  // a dash of none in words; Tab leaves the entries' table for the keys.
  void tab_reads_every_line_and_leaves_the_table() {
    RunDetail d(path_, hand_);
    d.show();
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QStringList order{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 6; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, (QStringList{"stHeader", "stFigures", "tblEntries", "stKeys", "stTransitions",
                                 "btnClose", "stHeader"}));
    for (const char* name : {"stHeader", "stKeys", "stTransitions"}) {
      QCOMPARE(
          QAccessible::queryAccessibleInterface(d.findChild<QLabel*>(QString::fromLatin1(name)))
              ->text(QAccessible::Name),
          Label(d, name));
    }
    QCOMPARE(
        QAccessible::queryAccessibleInterface(d.findChild<QLabel*>(QStringLiteral("stFigures")))
            ->text(QAccessible::Name),
        QString(Label(d, "stFigures"))
            .replace(QStringLiteral("击键数 —"), QStringLiteral("击键数 无")));
  }

  // Enter on a row of the window's table opens that row's run.
  void enter_on_a_run_opens_it() {
    TfrmJournal w(path_);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* table = w.findChild<QTableView*>(QStringLiteral("tblRuns"));
    // Newest first: the hand run is the second row.
    table->setFocus();
    table->setCurrentIndex(table->model()->index(1, 0));
    QTest::keyClick(table, Qt::Key_Return);
    auto* d = w.findChild<RunDetail*>();
    QVERIFY(d != nullptr);
    QVERIFY(d->isVisible());
    QCOMPARE(Entries(*d).item(1, RunDetail::Typed)->text(), QStringLiteral("46"));
    d->close();
  }
};

QTEST_MAIN(RunDetailTest)
#include "tst_runDetail.moc"

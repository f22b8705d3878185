#include <QApplication>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../AccessibleTree.h"
#include "../CaughtConnection.h"
#include "../ChildProcess.h"
#include "../DoubledDigits.h"
#include "../HandExams.h"
#include "../SqliteFile.h"
#include "ActionsPanel.h"
#include "CoursePanel.h"
#include "Csv.h"
#include "ExamRun.h"
#include "Journal.h"
#include "JournalApplication.h"
#include "JournalRuns.h"
#include "KeypadMap.h"
#include "KeypadScale.h"
#include "Programs.h"
#include "ReasonWords.h"
#include "RunsModel.h"
#include "Skill.h"
#include "TrendChart.h"
#include "journalForm.h"

// The journal window over journals the tests write: the table, its sort and
// filter, the bests, the keypad map, the states that show no runs, the
// export, the switches and the goal.
class JournalWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  std::string path_;

  // Four runs, a day apart: keystrokes 9, 100, 20, 300 (sorted as text they
  // would come 100, 20, 300, 9).
  void RecordFour() {
    journal::Journal j(path_, journal::Journal::Mode::Write);
    const int64_t day = 86400000, start = 1765880000000;
    j.Record(Run(start, journal::kTestRun, 1, 120, 95, 9));
    j.Record(Run(start + day, journal::kExerciseRun, 1, 150, 90, 100));
    j.Record(Run(start + 2 * day, journal::kTestRun, 2, 30, 99, 20));
    j.Record(Run(start + 3 * day, journal::kTestRun, 1, 140, 97, 300));
  }

  // Three runs of an hour at 99 %: keystrokes per hour 1000, 2000, 3000,
  // 1000 more each run.
  void RecordRising() {
    journal::Journal j(path_, journal::Journal::Mode::Write);
    for (int i = 1; i <= 3; ++i) {
      journal::RunRecord run = Run(1000 * i, journal::kTestRun, 1, 10, 99, 1000 * i);
      run.elapsedMs = 3600000;
      j.Record(run);
    }
  }

  // `count` runs an hour apart.
  void RecordHourly(int count) {
    const CaughtConnection caught;
    journal::Journal j(path_, journal::Journal::Mode::Write);
    caught.Exec("PRAGMA synchronous = OFF");
    for (int i = 0; i < count; ++i) {
      j.Record(Run(1765880000000 + i * 3600000LL, journal::kTestRun, 1, 100 + i % 50, 95, 300 + i));
    }
  }
  // The line of each run's keys per hour; of each exam's net speed, under 考核.
  static QLineSeries* RateLine(QChartView& view,
                               const QString& name = QStringLiteral("每小时按键")) {
    for (QAbstractSeries* series : view.chart()->series()) {
      if (series->name() == name) return qobject_cast<QLineSeries*>(series);
    }
    return nullptr;
  }

  static QTableView& Table(TfrmJournal& w) {
    return *w.findChild<QTableView*>(QStringLiteral("tblRuns"));
  }
  static QString Cell(TfrmJournal& w, int row, int column) {
    QAbstractItemModel& m = *Table(w).model();
    return m.data(m.index(row, column)).toString();
  }
  static QStringList Column(TfrmJournal& w, int column) {
    QStringList cells;
    for (int row = 0; row < Table(w).model()->rowCount(); ++row) cells << Cell(w, row, column);
    return cells;
  }
  static void Choose(TfrmJournal& w, const char* box, int index) {
    w.findChild<QComboBox*>(QString::fromLatin1(box))->setCurrentIndex(index);
  }
  // The control with the focus by name; a spin box's focus is in its line
  // edit: named after the box.
  static QString Focused() {
    QWidget* at = QApplication::focusWidget();
    if (at != nullptr && at->focusProxy() == nullptr && at->parentWidget() != nullptr &&
        at->parentWidget()->focusProxy() == at) {
      at = at->parentWidget();
    }
    return at == nullptr ? QStringLiteral("(none)") : at->objectName();
  }
  // The controls `key` (Tab or Backtab) walks from the focus until it is
  // back there.
  static QStringList Walk(Qt::Key key) {
    QStringList order{Focused()};
    for (int i = 0; i < 30; ++i) {
      QTest::keyClick(QApplication::focusWidget(), key);
      if (Focused() == order.front()) return order;
      order << Focused();
    }
    return order;  // never back at the start: trapped somewhere
  }
  static QString FileBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().toHex()) : QString();
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    path_ = (dir_->path() + QStringLiteral("/journal.sqlite")).toStdString();
  }
  void cleanup() { dir_.reset(); }

  void table_shows_newest_first_and_sorts_on_figures() {
    RecordFour();
    TfrmJournal w(path_);
    QCOMPARE(w.state(), TfrmJournal::State::Runs);
    QCOMPARE(Column(w, RunsModel::Keys), (QStringList{"300", "20", "100", "9"}));  // newest first
    QCOMPARE(Column(w, RunsModel::Mode), (QStringList{"测试", "测试", "练习", "测试"}));
    Table(w).sortByColumn(RunsModel::Keys, Qt::AscendingOrder);
    QCOMPARE(Column(w, RunsModel::Keys), (QStringList{"9", "20", "100", "300"}));
    Table(w).sortByColumn(RunsModel::Accuracy, Qt::DescendingOrder);
    QCOMPARE(Column(w, RunsModel::Accuracy).first(), QStringLiteral("99% ★"));
    QCOMPARE(Column(w, RunsModel::KeysPerHour).last(), QStringLiteral("6000"));
  }

  void filter_keeps_the_chosen_runs_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("speedKind");
    QTest::addColumn<QStringList>("keystrokes");
    QTest::newRow("all") << 0 << 0 << QStringList{"300", "20", "100", "9"};
    QTest::newRow("tests") << 2 << 0 << QStringList{"300", "20", "9"};
    QTest::newRow("exercises") << 1 << 0 << QStringList{"100"};
    QTest::newRow("word speed") << 0 << 2 << QStringList{"20"};
    QTest::newRow("tests by keystrokes") << 2 << 1 << QStringList{"300", "9"};
  }
  void filter_keeps_the_chosen_runs() {
    QFETCH(int, mode);
    QFETCH(int, speedKind);
    QFETCH(QStringList, keystrokes);
    RecordFour();
    TfrmJournal w(path_);
    Choose(w, "cbxMode", mode);
    Choose(w, "cbxSpeedKind", speedKind);
    QCOMPARE(Column(w, RunsModel::Keys), keystrokes);
    Choose(w, "cbxNumKind", 2);  // every run is of kind 1
    QCOMPARE(Table(w).model()->rowCount(), 0);
  }

  // Targeted runs show their focus key in the last column, the point by
  // name, and the filter by focus key keeps the runs of one key or of none.
  void targeted_runs_are_named_and_filtered_as_their_own_mode_and_by_focus() {
    RecordFour();
    {
      journal::Journal j(path_, journal::Journal::Mode::Write);
      const int64_t later = 1765880000000 + 10 * 86400000LL;
      journal::RunRecord eight = Run(later, journal::kTargetedRun, 1, 120, 96, 55);
      eight.focusKey = "8";
      j.Record(eight);
      journal::RunRecord point = Run(later + 1000, journal::kTargetedRun, 1, 120, 96, 66);
      point.focusKey = ".";
      j.Record(point);
    }
    TfrmJournal w(path_);
    QCOMPARE(RunsModel::Focus, RunsModel::ColumnCount - 1);
    QCOMPARE(Table(w).model()->headerData(RunsModel::Focus, Qt::Horizontal).toString(),
             QStringLiteral("重点键"));
    QCOMPARE(Column(w, RunsModel::Focus),
             (QStringList{QStringLiteral("小数点"), "8", "—", "—", "—", "—"}));
    Choose(w, "cbxMode", journal::kTargetedRun);
    QCOMPARE(Column(w, RunsModel::Keys), (QStringList{"66", "55"}));
    QCOMPARE(Column(w, RunsModel::Mode),
             (QStringList{QStringLiteral("针对练习"), QStringLiteral("针对练习")}));
    Choose(w, "cbxMode", journal::kExerciseRun);
    QCOMPARE(Column(w, RunsModel::Keys), QStringList{"100"});
    Choose(w, "cbxMode", 0);

    auto& focus = *w.findChild<QComboBox*>(QStringLiteral("cbxFocus"));
    const std::pair<QString, QStringList> choices[] = {
        {QStringLiteral("全部重点键"), {"66", "55", "300", "20", "100", "9"}},
        {QStringLiteral("无重点键"), {"300", "20", "100", "9"}},
        {QStringLiteral("重点键 8"), {"55"}},
        {QStringLiteral("重点键 小数点"), {"66"}},
        {QStringLiteral("重点键 4"), {}},
    };
    for (const auto& [choice, keys] : choices) {
      const int at = focus.findText(choice);
      QVERIFY2(at >= 0, qPrintable(choice));
      focus.setCurrentIndex(at);
      QVERIFY2(Column(w, RunsModel::Keys) == keys, qPrintable(choice));
    }
    // The export writes the runs of the chosen key.
    focus.setCurrentIndex(focus.findText(QStringLiteral("重点键 8")));
    const QString csv = dir_->path() + QStringLiteral("/focus.csv");
    QVERIFY(w.ExportTo(csv));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[1].endsWith(QStringLiteral(",8,0,,,,,,,,")), qPrintable(lines[1]));
  }

  // Exams (HandExams.h) are a mode of their own: 全部方式 shows the practice
  // as it was without them; 考核 shows the exams by their own figures, their
  // bests by net speed among themselves and their net speed's trend.
  void exams_are_a_mode_of_their_own_with_their_own_bests_and_trend() {
    RecordFour();
    QStringList practiceRates;
    QString practiceBests;
    QList<QPointF> practiceTrend;
    {
      TfrmJournal w(path_);
      practiceRates = Column(w, RunsModel::KeysPerHour);
      practiceBests = w.findChild<QLabel*>(QStringLiteral("stBests"))->text();
      practiceTrend = RateLine(*w.findChild<QChartView*>(QStringLiteral("chartTrend")))->points();
    }
    {
      journal::Journal j(path_, journal::Journal::Mode::Write);
      const int64_t day = 86400000, after = 1765880000000 + 5 * day;
      j.Record(journal::ExamRunOf(hand::CorrectedReferences(), "", after));
      j.Record(journal::ExamRunOf(hand::AddingWithCancellingErrors(), "", after + day));
    }
    TfrmJournal w(path_);
    auto& modes = *w.findChild<QComboBox*>(QStringLiteral("cbxMode"));
    QStringList choices;
    for (int i = 0; i < modes.count(); ++i) choices << modes.itemText(i);
    QCOMPARE(choices, (QStringList{"全部方式", "练习", "测试", "针对练习", "考核"}));
    QCOMPARE(Column(w, RunsModel::KeysPerHour), practiceRates);
    QVERIFY(!Column(w, RunsModel::Mode).contains(QStringLiteral("考核")));
    auto& bests = *w.findChild<QLabel*>(QStringLiteral("stBests"));
    QCOMPARE(bests.text(), practiceBests);
    auto& chart = *w.findChild<QChartView*>(QStringLiteral("chartTrend"));
    QCOMPARE(RateLine(chart)->points(), practiceTrend);

    Choose(w, "cbxMode", modes.findText(QStringLiteral("考核")));
    QCOMPARE(Column(w, RunsModel::Mode), (QStringList{"考核", "考核"}));
    // Newest first: the adding exam, net 576 (its best), then the reference
    // numbers, net 108; both 500 ‰, the earlier keeping the best accuracy.
    QCOMPARE(Column(w, RunsModel::KeysPerHour), (QStringList{"576 ★", "108"}));
    QCOMPARE(Column(w, RunsModel::Accuracy), (QStringList{"50.0%", "50.0% ★"}));
    QCOMPARE(Column(w, RunsModel::Speed), (QStringList{"1260", "216"}));
    QCOMPARE(Column(w, RunsModel::NumKind), (QStringList{"加总", "编号"}));
    QCOMPARE(Column(w, RunsModel::SpeedKind), (QStringList{"—", "—"}));
    QCOMPARE(Column(w, RunsModel::DrillCount), (QStringList{"105", "18"}));
    QCOMPARE(Column(w, RunsModel::Entries), (QStringList{"21", "2"}));
    QCOMPARE(Column(w, RunsModel::Errors), (QStringList{"1", "1"}));
    QAbstractItemModel& m = *Table(w).model();
    QVERIFY(m.data(m.index(1, RunsModel::KeysPerHour), Qt::ToolTipRole)
                .toString()
                .startsWith(QStringLiteral("净速度（击键/小时） 108：")));
    QCOMPARE(bests.text(),
             QStringLiteral("考核最佳（★）：最高净速度 576 击键/小时，最高正确率 50.0%"));
    // The trend of their net speed, oldest first.
    QVERIFY(RateLine(chart, QStringLiteral("净速度")));
    QCOMPARE(RateLine(chart, QStringLiteral("净速度"))->points(),
             (QList<QPointF>{QPointF(1765880000000 + 5 * 86400000.0 - 300000, 108),
                             QPointF(1765880000000 + 6 * 86400000.0 - 300000, 576)}));
    // The export writes the exams with their figures.
    const QString csv = dir_->path() + QStringLiteral("/exams.csv");
    QVERIFY(w.ExportTo(csv));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[1].endsWith(QStringLiteral(",编号,18,216,108,500,1,0.4,")),
             qPrintable(lines[1]));
    QVERIFY2(lines[2].endsWith(QStringLiteral(",加总,105,1260,576,500,1,4.2,")),
             qPrintable(lines[2]));
  }

  // 数字录入考核 starts the drill's program with --exam, directly: a stand-in
  // program records the arguments it got.
  void the_exam_button_starts_the_drill_with_exam() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString standIn = dir.filePath(QStringLiteral("tallowpad"));
    QFile script(standIn);
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.part\" && mv \"$0.part\" \"$0.args\"\n");
    script.close();
    QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                  QFileDevice::ExeOwner));
    TfrmJournal w(path_);
    auto& actions = *w.findChild<ActionsPanel*>();
    actions.startExam = [&] { return StartExam(standIn); };
    auto& button = *w.findChild<QPushButton*>(QStringLiteral("btnExam"));
    QCOMPARE(button.text(), QStringLiteral("数字录入考核"));
    // There with no journal at all.
    QCOMPARE(w.state(), TfrmJournal::State::NoJournal);
    QVERIFY(button.isEnabled());
    QTest::mouseClick(&button, Qt::LeftButton);
    QFile args(standIn + QStringLiteral(".args"));
    QTRY_VERIFY_WITH_TIMEOUT(args.exists(), 10000);
    QVERIFY(args.open(QIODevice::ReadOnly));
    QCOMPARE(args.readAll(), QByteArray("--exam\n"));
    QVERIFY(!StartExam(QString()));
  }

  // The course over five practice runs of number kind `kind` (1, whole
  // numbers, unless told) a day apart: 4 and 6 at
  // 300 ms a key, 5 at 1,450, 1,400, 1,350, 1,300, 1,250 ms, fifty of each a
  // run (the course reads 5 at 1,250, its newest fifty: 450 / 1,250 is 36 %
  // of the goal, short of the 40 % that opens the next group; 4 and 6 at
  // 150 %). The first group alone is open, 5 in focus; 5's line, falling 50
  // a run, meets the mark of 1,125 in 3 runs.
  void RecordCourseRuns(int32_t kind = 1) {
    journal::Journal j(path_, journal::Journal::Mode::Write);
    for (int day = 0; day < 5; ++day) {
      journal::RunRecord run = DoubledDigitsRun(
          1765880000000 + day * 86400000LL,
          {{'4', 300}, {'5', static_cast<uint32_t>(1450 - 50 * day)}, {'6', 300}}, 50);
      run.mode = journal::kTargetedRun;
      run.numKind = kind;
      run.focusKey = "5";
      j.Record(run);
    }
  }

  void the_course_shows_open_keys_scores_focus_and_when_the_next_group_opens() {
    RecordCourseRuns();
    TfrmJournal w(path_);
    QCOMPARE(w.state(), TfrmJournal::State::Runs);
    const auto text = [&w](const char* name) {
      return w.findChild<QLabel*>(QString::fromLatin1(name))->text();
    };
    // Whole numbers: the point's group is passed over.
    QCOMPARE(text("stCourseKeys"), QStringLiteral("4 150%，5 36%（重点），6 150%\n"
                                                  "未开放：7 8 9，1 2 3，0"));
    // The runs are of long ago: no pace to date the group by.
    QCOMPARE(text("stCourseForecast"),
             QStringLiteral("下一组（7 8 9）预计再练 3 次开放，最后达标的是键 5。"
                            "近 4 周没有练习，估不出日期。"));
    // A lower goal (720 ms a key, the mark 1,800) puts 5 past the mark: the
    // next group opens, its keys never typed, the first of them in focus,
    // too new for a forecast.
    w.findChild<QSpinBox*>(QStringLiteral("edtGoalRate"))->setValue(5000);
    QTRY_COMPARE(text("stCourseKeys"), QStringLiteral("4 240%，5 57%，6 240%\n"
                                                      "7 样本不足（重点），8 样本不足，9 样本不足\n"
                                                      "未开放：1 2 3，0"));
    QCOMPARE(text("stCourseForecast"),
             QStringLiteral("键 7 练过的次数还太少，暂时预测不了下一组（1 2 3）何时开放。"));

    // Its button starts targeted practice; one that cannot says so.
    auto& panel = *w.findChild<CoursePanel*>(QStringLiteral("grpCourse"));
    int started = 0;
    panel.startTargeted = [&] {
      ++started;
      return true;
    };
    auto& button = *w.findChild<QPushButton*>(QStringLiteral("btnTargeted"));
    QCOMPARE(button.text(), QStringLiteral("针对练习"));
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(started, 1);
  }

  // Practised with numbers with a point (kind 3, 全部数字带有小数点), the
  // course has the point's group.
  void the_course_of_numbers_with_a_point_keeps_the_points_group() {
    RecordCourseRuns(3);
    TfrmJournal w(path_);
    QCOMPARE(w.findChild<QLabel*>(QStringLiteral("stCourseKeys"))->text(),
             QStringLiteral("4 150%，5 36%（重点），6 150%\n未开放：7 8 9，1 2 3，0，小数点"));
  }

  // Keys chosen on the map (over the course's journal above) are kept in the
  // journal and shown in the course panel in place of the course, with a
  // way back; the window opened again finds them chosen.
  void keys_chosen_on_the_map_are_kept_and_shown_in_place_of_the_course() {
    RecordCourseRuns();
    const auto stored = [this] {
      return journal::Journal(path_, journal::Journal::Mode::Browse)
          .Setting(journal::kChosenKeysSetting);
    };
    QCOMPARE(stored(), std::nullopt);
    TfrmJournal w(path_);
    const auto text = [&w](const char* name) {
      return w.findChild<QLabel*>(QString::fromLatin1(name))->text();
    };
    const QString course = text("stCourseKeys");
    const QString forecast = text("stCourseForecast");
    auto& back = *w.findChild<QPushButton*>(QStringLiteral("btnCourse"));
    QVERIFY(!back.isVisibleTo(&w));
    KeypadMap& map = *w.findChild<KeypadMap*>(QStringLiteral("keypadMap"));
    map.SetCurrentKey(QStringLiteral("6"));
    QTest::keyClick(&map, Qt::Key_Space);
    QTest::keyClick(&map, Qt::Key_Left);
    QTest::keyClick(&map, Qt::Key_Space);
    QCOMPARE(text("stCourseKeys"), QStringLiteral("针对练习按自选的键：5 36%（重点），6 150%"));
    QVERIFY(text("stCourseForecast").startsWith(QStringLiteral("课程暂停")));
    QVERIFY(back.isVisibleTo(&w));
    QCOMPARE(back.text(), QStringLiteral("按课程练习"));
    QTRY_COMPARE_WITH_TIMEOUT(stored(), std::optional<int64_t>(1 << 5 | 1 << 6), 10000);

    {
      TfrmJournal again(path_);
      KeypadMap& kept = *again.findChild<KeypadMap*>(QStringLiteral("keypadMap"));
      QVERIFY(kept.IsChosen(QStringLiteral("5")) && kept.IsChosen(QStringLiteral("6")));
      QVERIFY(!kept.IsChosen(QStringLiteral("4")));
      QCOMPARE(again.findChild<QLabel*>(QStringLiteral("stCourseKeys"))->text(),
               text("stCourseKeys"));
    }

    // Back to the course: nothing chosen on the map or in the journal.
    QTest::mouseClick(&back, Qt::LeftButton);
    QVERIFY(!journal::AnyChosen(map.chosen()));
    QCOMPARE(map.KeyText(QStringLiteral("5")).contains(QStringLiteral("已选")), false);
    QCOMPARE(text("stCourseKeys"), course);
    QCOMPARE(text("stCourseForecast"), forecast);
    QVERIFY(!back.isVisibleTo(&w));
    QTRY_COMPARE_WITH_TIMEOUT(stored(), std::optional<int64_t>(0), 10000);
  }

  // A run of kind 4 is one of numbers that all end in .5, as the options
  // dialog names it; the filter's choice of that name keeps it.
  void number_kinds_are_named_and_filtered_as_the_drill_names_them() {
    {
      journal::Journal j(path_, journal::Journal::Mode::Write);
      for (int32_t kind : {4, 5}) {
        journal::RunRecord run = Run(1000 * kind, journal::kTestRun, 1, 100, 90, 10 * kind);
        run.numKind = kind;
        j.Record(run);
      }
    }
    TfrmJournal w(path_);
    QCOMPARE(Column(w, RunsModel::NumKind),
             (QStringList{"部分数字只带.5小数点", "全部数字只带.5小数点"}));
    auto& kinds = *w.findChild<QComboBox*>(QStringLiteral("cbxNumKind"));
    const int all = kinds.findText(QStringLiteral("全部数字只带.5小数点"));
    QVERIFY(all > 0);
    kinds.setCurrentIndex(all);
    QCOMPARE(Column(w, RunsModel::Keys), QStringList{"40"});
    kinds.setCurrentIndex(kinds.findText(QStringLiteral("部分数字只带.5小数点")));
    QCOMPARE(Column(w, RunsModel::Keys), QStringList{"50"});
  }

  // Time ran out before anything was confirmed, or a run was cut short:
  // listed and marked, each in its own word, but no best and no point of
  // the trend, however high its figures.
  void runs_without_an_entry_or_cut_short_are_listed_marked_and_left_out() {
    {
      journal::Journal j(path_, journal::Journal::Mode::Write);
      j.Record(Run(1000, journal::kTestRun, 1, 120, 95, 90));
      journal::RunRecord idle = Run(2000, journal::kTestRun, 1, 0, 0, 900);
      idle.entries = 0;
      j.Record(idle);
      journal::RunRecord cut = Run(3000, journal::kTestRun, 1, 400, 100, 600);
      cut.cutShort = true;
      cut.lengthSeconds = 6;
      j.Record(cut);
    }
    TfrmJournal w(path_);
    QCOMPARE(Column(w, RunsModel::Accuracy), (QStringList{"中断", "无条目", "95% ★"}));
    QCOMPARE(Column(w, RunsModel::KeysPerHour), (QStringList{"36000", "54000", "5400 ★"}));
    QCOMPARE(Column(w, RunsModel::Speed),
             (QStringList{"400 击键/分", "0 击键/分", "120 击键/分 ★"}));
    QCOMPARE(Column(w, RunsModel::Length), (QStringList{"6", "60", "60"}));
    QVERIFY(w.findChild<QLabel*>(QStringLiteral("stBests"))
                ->text()
                .contains(QStringLiteral("最高每小时按键 5400")));
  }

  // The journal's keys and the drill's 击键数 side by side, each under its
  // own name; the drill has a 击键数 under keystroke speed only.
  // A journal of an older version is brought up to date by the window
  // itself (by its writer's thread) and then shown: the first version's
  // runs with their keys counted, every older run with no focus key.
  void an_older_journal_is_brought_up_to_date_and_shown_data() {
    QTest::addColumn<QString>("older");
    QTest::newRow("first version") << QStringLiteral(
        "DROP TABLE exams; ALTER TABLE runs DROP COLUMN typed_keys; ALTER TABLE runs DROP COLUMN "
        "drill_count; "
        "ALTER TABLE transitions DROP COLUMN times; ALTER TABLE runs DROP COLUMN focus_key; "
        "ALTER TABLE runs DROP COLUMN cut_short; PRAGMA user_version = 1");
    QTest::newRow("second version") << QStringLiteral(
        "DROP TABLE exams; ALTER TABLE runs DROP COLUMN focus_key; "
        "ALTER TABLE runs DROP COLUMN cut_short; PRAGMA user_version = 2");
    QTest::newRow("third version") << QStringLiteral(
        "DROP TABLE exams; ALTER TABLE runs DROP COLUMN cut_short; PRAGMA user_version = 3");
    QTest::newRow("fourth version") << QStringLiteral("DROP TABLE exams; PRAGMA user_version = 4");
  }
  void an_older_journal_is_brought_up_to_date_and_shown() {
    QFETCH(QString, older);
    RecordFour();
    SqliteFile(path_).Exec(older.toStdString());
    TfrmJournal w(path_);
    QCOMPARE(w.state(), TfrmJournal::State::Upgrading);
    QTRY_COMPARE_WITH_TIMEOUT(w.state(), TfrmJournal::State::Runs, 5000);
    QCOMPARE(Column(w, RunsModel::Keys), (QStringList{"300", "20", "100", "9"}));
    QCOMPARE(Column(w, RunsModel::DrillCount), (QStringList{"—", "—", "—", "—"}));
    QCOMPARE(Column(w, RunsModel::Focus), (QStringList{"—", "—", "—", "—"}));
    QCOMPARE(journal::Journal(path_, journal::Journal::Mode::Read).version(),
             journal::kJournalVersion);
  }

  // One that cannot be written is left as it is and named.
  void a_first_version_journal_that_cannot_be_written_is_named() {
    RecordFour();
    {
      SqliteFile(path_).Exec(
          "DROP TABLE exams; ALTER TABLE runs DROP COLUMN typed_keys; ALTER TABLE runs DROP COLUMN "
          "drill_count; "
          "ALTER TABLE transitions DROP COLUMN times; ALTER TABLE runs DROP COLUMN focus_key; "
          "ALTER TABLE runs DROP COLUMN cut_short; PRAGMA user_version = 1");
    }
    QFile::setPermissions(QString::fromStdString(path_), QFileDevice::ReadOwner);
    if (QFile(QString::fromStdString(path_)).open(QIODevice::ReadWrite)) {
      QSKIP("running as a user whom permissions do not stop");
    }
    const QString before = FileBytes(path_);
    TfrmJournal w(path_);
    QTRY_COMPARE_WITH_TIMEOUT(w.state(), TfrmJournal::State::Unreadable, 5000);
    QVERIFY(w.findChild<QLabel*>(QStringLiteral("stMessage"))
                ->text()
                .contains(QStringLiteral("文件由旧版本写成，而且无法更新它")));
    QCOMPARE(FileBytes(path_), before);
  }

  void the_journals_keys_and_the_drills_count_are_two_columns() {
    {
      journal::Journal j(path_, journal::Journal::Mode::Write);
      journal::RunRecord clicks = Run(1000, journal::kTestRun, 1, 89, 95, 140);
      clicks.drillCount = 89;
      j.Record(clicks);
      journal::RunRecord words = Run(2000, journal::kTestRun, 2, 30, 95, 100);
      words.drillCount = 30;
      j.Record(words);
    }
    TfrmJournal w(path_);
    QAbstractItemModel& m = *Table(w).model();
    QCOMPARE(m.headerData(RunsModel::Keys, Qt::Horizontal).toString(), QStringLiteral("按键"));
    QCOMPARE(m.headerData(RunsModel::DrillCount, Qt::Horizontal).toString(),
             QStringLiteral("击键数"));
    QCOMPARE(m.headerData(RunsModel::KeysPerHour, Qt::Horizontal).toString(),
             QStringLiteral("每小时按键"));
    QVERIFY(m.headerData(RunsModel::Keys, Qt::Horizontal, Qt::ToolTipRole)
                .toString()
                .contains(QStringLiteral("Shift")));
    QCOMPARE(Column(w, RunsModel::Keys), (QStringList{"100", "140"}));
    QCOMPARE(Column(w, RunsModel::DrillCount), (QStringList{"—", "89"}));
    // 140 keys in a minute: 8,400 an hour.
    QCOMPARE(Column(w, RunsModel::KeysPerHour).last(), QStringLiteral("8400 ★"));
  }

  void bests_are_marked_per_figure_and_per_speed_kind() {
    RecordFour();
    TfrmJournal w(path_);
    auto marked = [&](int column) {
      QStringList keys;
      QAbstractItemModel& m = *Table(w).model();
      for (int row = 0; row < m.rowCount(); ++row) {
        if (m.data(m.index(row, column), RunsModel::BestRole).toBool()) {
          keys << Cell(w, row, RunsModel::Keys);
        }
      }
      return keys;
    };
    // Keystroke speed: 150 (the exercise); word speed: its only run.
    QCOMPARE(marked(RunsModel::Speed), (QStringList{"20", "100"}));
    QCOMPARE(marked(RunsModel::Accuracy), QStringList{"20"});
    QCOMPARE(marked(RunsModel::KeysPerHour), QStringList{"300"});
    QVERIFY(Cell(w, 2, RunsModel::Speed).endsWith(QStringLiteral("★")));
    QVERIFY(!Cell(w, 0, RunsModel::Speed).endsWith(QStringLiteral("★")));
    Choose(w, "cbxMode", 2);  // tests only: the 140 run is the keystroke best
    QCOMPARE(marked(RunsModel::Speed), (QStringList{"300", "20"}));
    QVERIFY(
        w.findChild<QLabel*>(QStringLiteral("stBests"))->text().contains(QStringLiteral("18000")));
  }

  void a_best_far_down_the_table_fits_its_column() {
    // The columns are sized to the first rows; the fastest run is the
    // oldest, a hundred rows down, drawn in bold with a star.
    {
      const CaughtConnection caught;
      journal::Journal j(path_, journal::Journal::Mode::Write);
      caught.Exec("PRAGMA synchronous = OFF");
      j.Record(Run(1000, journal::kTestRun, 1, 139, 90, 300));
      for (int i = 1; i <= 100; ++i) {
        j.Record(Run(1000 + i * 3600000LL, journal::kTestRun, 1, 100 + i % 9, 90, 300));
      }
    }
    TfrmJournal w(path_);
    w.resize(1000, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTableView& table = Table(w);
    const QAbstractItemModel& m = *table.model();
    const QModelIndex best = m.index(m.rowCount() - 1, RunsModel::Speed);
    QVERIFY(m.data(best, RunsModel::BestRole).toBool());
    QVERIFY(m.data(best).toString().endsWith(QStringLiteral("★")));
    QVERIFY(table.horizontalHeader()->sectionSize(RunsModel::Speed) >=
            table.sizeHintForIndex(best).width());
  }

  void each_column_is_as_wide_as_its_widest_first_cell() {
    // 120 runs whose cells repeat a text of their column (the mode, the
    // kind, the length) or differ (the date, the keys): a column is as wide
    // as the widest of its first 50 cells, a best anywhere, or its title,
    // as the style sizes each one; nothing cut, nothing wider.
    RecordHourly(120);
    TfrmJournal w(path_);
    w.resize(1000, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTableView& table = Table(w);
    const QHeaderView& header = *table.horizontalHeader();
    const QAbstractItemModel& m = *table.model();
    QCOMPARE(m.rowCount(), 120);
    const int grid = table.showGrid() ? 1 : 0;
    for (int column = 0; column < m.columnCount(); ++column) {
      int widest = header.sectionSizeHint(column);
      for (int row = 0; row < m.rowCount(); ++row) {
        const QModelIndex cell = m.index(row, column);
        if (row < 50 || m.data(cell, RunsModel::BestRole).toBool())
          widest = std::max(widest, table.sizeHintForIndex(cell).width() + grid);
      }
      QCOMPARE(header.sectionSize(column), widest);
    }
  }

  void keypad_map_colours_and_names_each_key() {
    using E = journal::EntryRecord;
    {
      journal::Journal j(path_, journal::Journal::Mode::Write);
      journal::RunRecord first = Run(
          1000, journal::kTestRun, 1, 10, 50, 12,
          {E{1, "49", "48", false, 0, 0}, E{2, "9", "8", false, 0, 0}, E{3, "9", "9", true, 0, 0},
           E{4, "96", "69", false, 0, 0}, E{5, "1.5", "1,5", false, 0, 0}});
      first.keys.clear();
      j.Record(first);
      // 3: expected 20 times, the least that is rated, missed twice as 6;
      // 2: expected 19 times, never missed.
      std::vector<E> many;
      for (int i = 0; i < 20; ++i) many.push_back(E{1, "3", i < 2 ? "6" : "3", i >= 2, 0, 0});
      for (int i = 0; i < 19; ++i) many.push_back(E{1, "2", "2", true, 0, 0});
      journal::RunRecord rated = Run(1500, journal::kTestRun, 1, 10, 95, 80, many);
      rated.keys.clear();  // no keys: the keypad's share is the exercise's
      j.Record(rated);
      journal::RunRecord exercise =
          Run(2000, journal::kExerciseRun, 1, 10, 100, 3, {E{1, "7", "7", true, 0, 0}});
      // Digits 7, 8 and 9 from the keypad, 1 from the main rows; Enter and
      // the point are no digits.
      exercise.keys = {{10, 1, '7', true},  {20, 1, '8', true}, {30, 1, '9', true},
                       {40, 1, '1', false}, {50, 1, 13, true},  {60, 1, 0x6E, true}};
      j.Record(exercise);
    }
    TfrmJournal w(path_);
    KeypadMap& map = *w.findChild<KeypadMap*>(QStringLiteral("keypadMap"));
    static_assert(journal::kMinKeySamples == 20);
    // The rates are read away from the window: until they come each key
    // says so, never "not practised" nor a colour.
    QCOMPARE(map.KeyText(QStringLiteral("3")), QStringLiteral("3：正在统计…"));
    QCOMPARE(map.KeyColour(QStringLiteral("3")), map.palette().color(QPalette::Button));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // 3: 2 missed of 20, both as 6: 10 %, past twice the goal's 2 %: the
    // top step.
    QTRY_COMPARE(map.KeyText(QStringLiteral("3")),
                 QStringLiteral(
                     "3：错误率 10.0%（出错极多，目标 2%，20 次中错 2 次），最常误打为 6（2 次）"));
    QCOMPARE(map.KeyColour(QStringLiteral("3")), StepColour(4));
    // 9: expected 4 times, missed 3 (8, 8, 6): too few to rate or colour.
    QCOMPARE(map.KeyText(QStringLiteral("9")),
             QStringLiteral("9：样本不足，4 次中错 3 次（满 20 次才评定）"));
    QCOMPARE(map.KeyColour(QStringLiteral("9")), map.palette().color(QPalette::Button));
    QCOMPARE(map.KeyText(QStringLiteral("2")),
             QStringLiteral("2：样本不足，19 次中错 0 次（满 20 次才评定）"));
    QCOMPARE(map.KeyColour(QStringLiteral("2")), map.palette().color(QPalette::Button));
    QCOMPARE(map.KeyText(QStringLiteral(".")),
             QStringLiteral(".：样本不足，1 次中错 1 次（满 20 次才评定）"));
    QCOMPARE(map.KeyText(QStringLiteral("0")), QStringLiteral("0：还没有练过"));
    QCOMPARE(map.KeyColour(QStringLiteral("0")), map.palette().color(QPalette::Button));
    QCOMPARE(map.KeyColour(QStringLiteral("Enter")), map.palette().color(QPalette::Button));
    QVERIFY(map.Summary().contains(QStringLiteral("7：样本不足，1 次中错 0 次")));
    QLabel& share = *w.findChild<QLabel*>(QStringLiteral("stKeypadShare"));
    QTRY_COMPARE(share.text(), QStringLiteral("小键盘输入的数字：75.0%（3 / 4）"));
    Choose(w, "cbxMode", 2);  // the exercise's 7 leaves the map
    QCOMPARE(map.KeyText(QStringLiteral("7")), QStringLiteral("7：正在统计…"));
    QTRY_COMPARE(map.KeyText(QStringLiteral("7")), QStringLiteral("7：还没有练过"));
    QTRY_COMPARE(share.text(), QStringLiteral("小键盘输入的数字：还没有数据"));
    QVERIFY(map.grab().width() > 0);  // paints without fault
  }

  void no_journal_empty_and_recording_off_say_so() {
    {
      TfrmJournal w(path_);
      QCOMPARE(w.state(), TfrmJournal::State::NoJournal);
      QVERIFY(w.findChild<QLabel*>(QStringLiteral("stMessage"))
                  ->text()
                  .contains(QStringLiteral("还没有练习记录")));
      QVERIFY(!QFile::exists(QString::fromStdString(path_)));  // opening creates nothing
    }
    {
      journal::Journal j(path_, journal::Journal::Mode::Write);
      j.SetRecording(false);
    }
    TfrmJournal w(path_);
    QCOMPARE(w.state(), TfrmJournal::State::RecordingOff);
    QCheckBox& recording = *w.findChild<QCheckBox*>(QStringLiteral("chkRecording"));
    QVERIFY(!recording.isChecked());
    recording.setChecked(true);  // the way out the message offers
    QTRY_COMPARE_WITH_TIMEOUT(w.state(), TfrmJournal::State::NoRuns, 3000);
    journal::Journal j(path_, journal::Journal::Mode::Read);
    QVERIFY(j.RecordingOn());
  }

  // Recording off shows above everything, with runs or without, and goes
  // once another program turns it on.
  void recording_off_is_shown_above_everything_data() {
    QTest::addColumn<bool>("runs");
    QTest::addColumn<bool>("recording");
    QTest::newRow("runs, recording") << true << true;
    QTest::newRow("runs, recording off") << true << false;
    QTest::newRow("no runs, recording off") << false << false;
  }
  void recording_off_is_shown_above_everything() {
    QFETCH(bool, runs);
    QFETCH(bool, recording);
    if (runs) RecordFour();
    journal::Journal(path_, journal::Journal::Mode::Write).SetRecording(recording);
    TfrmJournal w(path_);
    w.show();
    QLabel& banner = *w.findChild<QLabel*>(QStringLiteral("stRecordingOff"));
    QCOMPARE(banner.isVisible(), !recording);
    QVERIFY(banner.text().contains(QStringLiteral("记录已关闭")));
    QCOMPARE(w.state(), runs ? TfrmJournal::State::Runs : TfrmJournal::State::RecordingOff);
    journal::Journal(path_, journal::Journal::Mode::Write).SetRecording(!recording);
    QTRY_COMPARE_WITH_TIMEOUT(banner.isVisible(), recording, 3000);
  }

  // Qt's own texts in this window are Chinese: the standard buttons of the
  // question before clearing, and the export's file dialog.
  void qts_own_buttons_and_file_dialog_are_chinese_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("clear's question") << "btnClear" << QStringList{"是", "否"};
    QTest::newRow("export's file dialog") << "btnExport" << QStringList{"保存", "取消", "文件名"};
  }
  void qts_own_buttons_and_file_dialog_are_chinese() {
    QFETCH(QString, button);
    QFETCH(QStringList, words);
    RecordFour();
    TfrmJournal w(path_);
    w.show();
    QStringList texts;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      poll.stop();
      for (const QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
        if (b->isVisible() && !b->text().isEmpty()) texts << b->text();
      }
      for (const QLabel* l : dialog->findChildren<QLabel*>()) {
        if (l->isVisible() && !l->text().isEmpty()) texts << l->text();
      }
      dialog->reject();
    });
    poll.start(20);
    w.findChild<QPushButton*>(button)->click();
    QVERIFY(!texts.isEmpty());
    const QString all = texts.join(QLatin1Char('|'));
    for (const QString& word : words) QVERIFY2(all.contains(word), qPrintable(all));
    // No English word is left; a mnemonic's letter "(&S)" is no word.
    static const QRegularExpression english(QStringLiteral("[A-Za-z]{2,}"));
    QVERIFY2(!all.contains(english), qPrintable(all));
    journal::Journal j(path_, journal::Journal::Mode::Browse);
    QCOMPARE(j.Runs().size(), size_t{4});  // not cleared
  }

  // The table and the chart's hover text give the time where the user is.
  void times_are_shown_in_local_time_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("shown");
    // The newest run started 2025-12-19T10:13:20Z.
    QTest::newRow("UTC") << QByteArray("UTC") << "2025-12-19 10:13";
    QTest::newRow("Shanghai") << QByteArray("Asia/Shanghai") << "2025-12-19 18:13";
    QTest::newRow("St. John's") << QByteArray("America/St_Johns") << "2025-12-19 06:43";
  }
  void times_are_shown_in_local_time() {
    QFETCH(QByteArray, zone);
    QFETCH(QString, shown);
    const QByteArray was = qgetenv("TZ");
    qputenv("TZ", zone);
    tzset();
    const auto back = qScopeGuard([was] {
      qputenv("TZ", was);
      tzset();
    });
    RecordFour();
    TfrmJournal w(path_);
    QCOMPARE(Cell(w, 0, RunsModel::Date), shown);
    QVERIFY2(w.findChild<TrendChart*>()->PointText(3).startsWith(shown),
             qPrintable(w.findChild<TrendChart*>()->PointText(3)));
  }

  // A journal written by a later version is read, never written: turning
  // the switch says why it cannot, and the switch shows the journal's.
  void a_change_the_journal_cannot_take_is_said_and_undone() {
    RecordFour();
    SqliteFile(path_).Exec("PRAGMA user_version = " + std::to_string(journal::kJournalVersion + 1));
    const QString before = FileBytes(path_);
    TfrmJournal w(path_);
    w.show();
    QCOMPARE(w.state(), TfrmJournal::State::Runs);
    QString said;
    QTimer answer;
    connect(&answer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        said = box->text();
        box->done(QMessageBox::Ok);
      }
    });
    answer.start(20);
    QCheckBox& recording = *w.findChild<QCheckBox*>(QStringLiteral("chkRecording"));
    QVERIFY(recording.isChecked());
    recording.setChecked(false);
    QTRY_VERIFY_WITH_TIMEOUT(!said.isEmpty(), 5000);
    QVERIFY2(said.contains(QStringLiteral("更新版本")), qPrintable(said));
    QTRY_VERIFY(recording.isChecked());
    QCOMPARE(FileBytes(path_), before);
  }

  // Each reason in the window's words by its kind, whatever English its
  // line holds: a journal in a folder named "damaged" that is locked is
  // said to be locked.
  void reasons_are_said_by_their_kind_not_by_their_words() {
    using R = journal::JournalError::Reason;
    QCOMPARE(ReasonInWords(R::Locked,
                           "journal /home/damaged/journal.sqlite: locked by another "
                           "program"),
             QStringLiteral("文件正被另一个程序占用"));
    QCOMPARE(ReasonInWords(journal::JournalError(R::ReadOnly,
                                                 "journal /locked/journal.sqlite: the "
                                                 "file is read-only")),
             QStringLiteral("文件是只读的，无法写入"));
    // A failure of no reason the window knows keeps the journal's line.
    QCOMPARE(ReasonInWords(R::Other, "journal x: disk I/O error"),
             QStringLiteral("journal x: disk I/O error"));
    QCOMPARE(ReasonInWords(std::runtime_error("std::bad_alloc")), QStringLiteral("std::bad_alloc"));
    QSet<QString> said;
    for (int r = 0; r < static_cast<int>(R::Other); ++r) {
      said.insert(ReasonInWords(static_cast<R>(r), "in English"));
    }
    QCOMPARE(said.size(), static_cast<int>(R::Other));
    QVERIFY(!said.contains(QStringLiteral("in English")));
  }

  void damaged_or_foreign_files_are_named_and_left_alone_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("words");
    QTest::newRow("damaged") << "damaged" << QStringLiteral("文件已损坏");
    QTest::newRow("foreign text") << "text" << QStringLiteral("不是本程序的练习记录文件");
    QTest::newRow("foreign database") << "database" << QStringLiteral("不是本程序的练习记录文件");
    QTest::newRow("a folder") << "folder" << QStringLiteral("是一个文件夹");
  }
  void damaged_or_foreign_files_are_named_and_left_alone() {
    QFETCH(QString, kind);
    QFETCH(QString, words);
    if (kind == QStringLiteral("damaged")) {
      RecordFour();
      std::ofstream(path_, std::ios::binary | std::ios::app) << std::string(100, 'x');
    } else if (kind == QStringLiteral("text")) {
      std::ofstream(path_, std::ios::binary) << "name,score\nann,3\n";
    } else if (kind == QStringLiteral("folder")) {
      std::filesystem::create_directories(path_);
    } else {
      SqliteFile(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)
          .Exec("CREATE TABLE scores (name TEXT, score INTEGER)");
    }
    const QString before = FileBytes(path_);
    {
      TfrmJournal w(path_);
      w.show();
      QCOMPARE(w.state(), TfrmJournal::State::Unreadable);
      const QString message = w.findChild<QLabel*>(QStringLiteral("stMessage"))->text();
      QVERIFY2(message.contains(words), qPrintable(message));
      QVERIFY(message.contains(QString::fromStdString(path_)));
      QVERIFY(!w.findChild<QCheckBox*>(QStringLiteral("chkRecording"))->isEnabled());
      QVERIFY(!w.findChild<QWidget*>(QStringLiteral("btnClear"))->isEnabled());
      QVERIFY(w.findChild<QWidget*>(QStringLiteral("btnOpenFolder"))->isVisible());
      w.resize(700, 500);
      w.close();
    }
    QCOMPARE(FileBytes(path_), before);
  }

  // A journal whose path is too long for SQLite is never "no runs yet": the
  // window names the cause, and nothing is made there.
  void a_path_too_long_for_the_journal_is_named() {
    QString data = dir_->path();
    while (data.size() < 500) data += QLatin1Char('/') + QString(100, QLatin1Char('d'));
    QVERIFY(QDir().mkpath(data));
    const std::string path = (data + QStringLiteral("/tallowpad/journal.sqlite")).toStdString();
    TfrmJournal w(path);
    QCOMPARE(w.state(), TfrmJournal::State::Unreadable);
    const QString message = w.findChild<QLabel*>(QStringLiteral("stMessage"))->text();
    QVERIFY2(message.contains(QStringLiteral("路径太长")), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("还没有练习记录")), qPrintable(message));
    QVERIFY(QDir(data).isEmpty());
  }

  void a_run_recorded_or_the_file_deleted_while_open_shows_within_two_seconds() {
    RecordFour();
    TfrmJournal w(path_);
    w.show();
    QCOMPARE(Table(w).model()->rowCount(), 4);
    {
      journal::Journal j(path_, journal::Journal::Mode::Write);
      j.Record(Run(1765880000000 + 5 * 86400000LL, journal::kTestRun, 1, 200, 100, 777));
    }
    QTRY_COMPARE_WITH_TIMEOUT(Table(w).model()->rowCount(), 5, 2000);
    QCOMPARE(Cell(w, 0, RunsModel::Keys), QStringLiteral("777"));
    QCOMPARE(Cell(w, 0, RunsModel::Speed), QStringLiteral("200 击键/分 ★"));

    // Deleted meanwhile: no run is left, and no best of one.
    QLabel& bests = *w.findChild<QLabel*>(QStringLiteral("stBests"));
    QVERIFY(bests.text().contains(QStringLiteral("100%")));
    QVERIFY(QFile::remove(QString::fromStdString(path_)));
    QTRY_COMPARE_WITH_TIMEOUT(w.state(), TfrmJournal::State::NoJournal, 2000);
    QCOMPARE(Table(w).model()->rowCount(), 0);
    QCOMPARE(bests.text(), QString());
  }

  // Another journal moved into the open journal's place by another process,
  // as a restore from a backup does: whatever the user changes before the
  // window has read it (a key, the goal, the switch, even clearing) is not
  // written into it. The window shows the journal there now, which keeps
  // its own.
  void a_change_made_over_a_journal_since_replaced_goes_nowhere_data() {
    QTest::addColumn<int>("change");
    QTest::newRow("a key chosen") << 0;
    QTest::newRow("a goal typed") << 1;
    QTest::newRow("the switch turned off") << 2;
    QTest::newRow("cleared") << 3;
  }
  void a_change_made_over_a_journal_since_replaced_goes_nowhere() {
    QFETCH(int, change);
    RecordFour();
    journal::Journal(path_, journal::Journal::Mode::Write)
        .SetSetting(journal::kChosenKeysSetting, 1 << 7 | 1 << 9);
    const std::string backup = (dir_->path() + QStringLiteral("/backup.sqlite")).toStdString();
    {
      journal::Journal b(backup, journal::Journal::Mode::Write);
      b.Record(Run(1765880000000, journal::kTestRun, 1, 120, 95, 42));
      b.SetSetting(journal::kChosenKeysSetting, 1 << 1 | 1 << 3);
      b.SetSetting(journal::kGoalRateSetting, 7000);
    }
    const auto kept = [](const std::string& path) {
      journal::Journal b(path, journal::Journal::Mode::Browse);
      return QStringLiteral("runs %1, keys %2, goal %3, recording %4")
          .arg(b.Runs().size())
          .arg(b.Setting(journal::kChosenKeysSetting).value_or(-1))
          .arg(b.Setting(journal::kGoalRateSetting).value_or(-1))
          .arg(b.RecordingOn());
    };
    const QString before = kept(backup);
    TfrmJournal w(path_);
    w.show();
    KeypadMap& map = *w.findChild<KeypadMap*>(QStringLiteral("keypadMap"));
    QVERIFY(map.IsChosen(QStringLiteral("7")) && map.IsChosen(QStringLiteral("9")));
    QCOMPARE(Table(w).model()->rowCount(), 4);
    const std::string root = dir_->path().toStdString();
    QCOMPARE(InChildReporting(root,
                              [&] {
                                const std::string beside = path_ + ".new";
                                std::filesystem::copy_file(backup, beside);
                                std::filesystem::rename(beside, path_);
                                return std::string();
                              }),
             std::string());
    // At once, before the window's poll.
    switch (change) {
      case 0:
        map.SetCurrentKey(QStringLiteral("9"));
        QTest::keyClick(&map, Qt::Key_Space);
        break;
      case 1:
        w.findChild<QSpinBox*>(QStringLiteral("edtGoalRate"))->setValue(9500);
        break;
      case 2:
        w.findChild<QCheckBox*>(QStringLiteral("chkRecording"))->setChecked(false);
        break;
      default:
        w.ClearJournal();
    }
    QTRY_COMPARE_WITH_TIMEOUT(Table(w).model()->rowCount(), 1, 3000);
    QVERIFY(map.IsChosen(QStringLiteral("1")) && map.IsChosen(QStringLiteral("3")));
    QVERIFY(!map.IsChosen(QStringLiteral("7")) && !map.IsChosen(QStringLiteral("9")));
    QCOMPARE(w.findChild<QSpinBox*>(QStringLiteral("edtGoalRate"))->value(), 7000);
    QVERIFY(w.FinishWrites(std::chrono::seconds(5)));
    QCOMPARE(kept(path_), before);
  }

  // The goal is written away from the window; that write is not news, so
  // what the user picked in the table stays picked. Another program's
  // switch still comes in.
  void the_windows_own_writes_leave_it_as_it_is() {
    RecordFour();
    TfrmJournal w(path_);
    w.show();
    const QString before = FileBytes(path_);
    Table(w).selectRow(2);
    w.findChild<QSpinBox*>(QStringLiteral("edtGoalRate"))->setValue(9500);
    QTRY_VERIFY_WITH_TIMEOUT(FileBytes(path_) != before, 5000);
    QTest::qWait(2 * TfrmJournal::kPollMs + 200);
    QCOMPARE(Table(w).selectionModel()->selectedRows().size(), 1);
    QCOMPARE(Table(w).selectionModel()->selectedRows().front().row(), 2);
    {
      journal::Journal j(path_, journal::Journal::Mode::Write);
      QCOMPARE(j.Setting("goal_keystrokes_per_hour"), std::optional<int64_t>(9500));
      j.SetRecording(false);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!w.findChild<QCheckBox*>(QStringLiteral("chkRecording"))->isChecked(),
                             3000);
  }

  // Typing a goal never waits for the journal: with the file locked by
  // another program each digit shows as it is typed, the runs stay shown,
  // the forecast follows the goal, and the goal is written once the lock
  // is gone.
  void a_goal_typed_while_the_journal_is_locked_shows_every_digit() {
    RecordRising();
    TfrmJournal w(path_);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSpinBox& rate = *w.findChild<QSpinBox*>(QStringLiteral("edtGoalRate"));
    QLabel& forecast = *w.findChild<QLabel*>(QStringLiteral("stForecast"));
    const QString forecastBefore = forecast.text();
    rate.setFocus();
    rate.selectAll();
    {
      SqliteFile other(path_);
      other.Exec("BEGIN EXCLUSIVE");
      const QString typed = QStringLiteral("8500");
      QElapsedTimer clock;
      for (qsizetype i = 0; i < typed.size(); ++i) {
        clock.start();
        QTest::keyClick(&rate, typed[i].toLatin1());
        const qint64 ms = clock.elapsed();
        QCOMPARE(rate.cleanText(), typed.left(i + 1));
        qInfo("key %c handled in %lld ms", typed[i].toLatin1(), ms);
        // A read that waits for the lock takes a second or more.
        QVERIFY2(ms < 500, qPrintable(QStringLiteral("%1 ms").arg(ms)));
      }
      QCOMPARE(rate.value(), 8500);
      QCOMPARE(w.state(), TfrmJournal::State::Runs);
      QTRY_VERIFY(forecast.text() != forecastBefore);
      other.Exec("COMMIT");
    }
    QTRY_COMPARE_WITH_TIMEOUT(
        journal::Journal(path_, journal::Journal::Mode::Browse).Setting(journal::kGoalRateSetting),
        std::optional<int64_t>(8500), 10000);
    // What the window worked out from memory is what a fresh read gives.
    TfrmJournal again(path_);
    QCOMPARE(again.findChild<QSpinBox*>(QStringLiteral("edtGoalRate"))->value(), 8500);
    QCOMPARE(again.findChild<QLabel*>(QStringLiteral("stForecast"))->text(), forecast.text());
    QCOMPARE(w.state(), TfrmJournal::State::Runs);
  }

  void export_writes_the_filtered_runs_as_the_command_line_does() {
    RecordFour();
    TfrmJournal w(path_);
    const QString mine = dir_->path() + QStringLiteral("/window.csv");
    QVERIFY(w.ExportTo(mine));
    QLabel& exported = *w.findChild<QLabel*>(QStringLiteral("stExported"));
    QCOMPARE(exported.text(), QStringLiteral("已把 4 次练习导出到 %1。").arg(mine));
    QVERIFY(exported.isVisibleTo(&w));
    const std::string theirs = (dir_->path() + QStringLiteral("/cli.csv")).toStdString();
    std::ostringstream unused;
    journal::ExportCsv(path_, theirs, false, unused);
    QCOMPARE(FileBytes(mine.toStdString()), FileBytes(theirs));

    Choose(w, "cbxMode", 1);
    QVERIFY(w.ExportTo(mine));
    QFile file(mine);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    QCOMPARE(lines.size(), 3);  // header, the exercise, and the end of the last line
    QVERIFY(lines[1].contains(",练习,"));
    QCOMPARE(exported.text(), QStringLiteral("已把 1 次练习导出到 %1。").arg(mine));
    // A file that cannot be written says so in its box, not here.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    QVERIFY(!w.ExportTo(dir_->path() + QStringLiteral("/no/such/folder/x.csv")));
    QCOMPARE(exported.text(), QStringLiteral("已把 1 次练习导出到 %1。").arg(mine));
  }

  void clear_empties_the_journal() {
    RecordFour();
    TfrmJournal w(path_);
    w.ClearJournal();
    QCOMPARE(w.state(), TfrmJournal::State::NoRuns);
    journal::Journal j(path_, journal::Journal::Mode::Read);
    QVERIFY(j.Runs().empty());
  }

  void the_goal_is_kept_in_the_journal_and_forecast() {
    RecordRising();
    {
      TfrmJournal w(path_);
      QSpinBox& rate = *w.findChild<QSpinBox*>(QStringLiteral("edtGoalRate"));
      QCOMPARE(rate.value(), 8000);
      QCOMPARE(w.findChild<QSpinBox*>(QStringLiteral("edtGoalAccuracy"))->value(), 98);
      QCOMPARE(w.findChild<QLabel*>(QStringLiteral("stForecast"))->text(),
               QStringLiteral("按目前进度，约再练 5 次可达目标。"));
      rate.setValue(10000);
      QTRY_COMPARE(w.findChild<QLabel*>(QStringLiteral("stForecast"))->text(),
                   QStringLiteral("按目前进度，约再练 7 次可达目标。"));
    }
    TfrmJournal again(path_);
    QCOMPARE(again.findChild<QSpinBox*>(QStringLiteral("edtGoalRate"))->value(), 10000);
  }

  void thinning_draws_each_column_as_the_whole_line_does() {
    // A line of 1,000 points with a lone spike and a lone dip, over 50
    // columns.
    QList<QPointF> line;
    for (int i = 0; i < 1000; ++i) line << QPointF(i, 100 + (i * 37) % 11);
    line[333].setY(500);
    line[666].setY(-20);
    const QList<QPointF> thin = ThinToColumns(line, 50);
    QVERIFY2(thin.size() <= 2 * 50 + 2, qPrintable(QString::number(thin.size())));
    QCOMPARE(thin.front(), line.front());
    QCOMPARE(thin.back(), line.back());
    // Kept in order, and only points of the line.
    QVERIFY(std::is_sorted(thin.begin(), thin.end(),
                           [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); }));
    for (const QPointF& p : thin) QVERIFY(line.contains(p));
    // Every column reaches as high and as low as the whole line there.
    for (int column = 0; column < 50; ++column) {
      const auto in = [column](const QPointF& p) {
        return std::min(49, static_cast<int>(p.x() / 999 * 50)) == column;
      };
      qreal low = 1e9, high = -1e9, thinLow = 1e9, thinHigh = -1e9;
      for (const QPointF& p : line) {
        if (in(p)) low = std::min(low, p.y()), high = std::max(high, p.y());
      }
      for (const QPointF& p : thin) {
        if (in(p)) thinLow = std::min(thinLow, p.y()), thinHigh = std::max(thinHigh, p.y());
      }
      QCOMPARE(thinLow, low);
      QCOMPARE(thinHigh, high);
    }
    // Few points, or all at one time, stay as they are.
    QCOMPARE(ThinToColumns(line.mid(0, 102), 50), line.mid(0, 102));
    const QList<QPointF> oneTime(300, QPointF(5, 5));
    QCOMPARE(ThinToColumns(oneTime, 50), oneTime);
  }

  void chart_lines_are_thinned_to_the_plots_width() {
    RecordHourly(3000);
    TfrmJournal w(path_);
    auto* view = w.findChild<QChartView*>(QStringLiteral("chartTrend"));
    QVERIFY(view != nullptr);
    QLineSeries* rate = RateLine(*view);
    QVERIFY(rate != nullptr);
    w.resize(1000, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Thinned to the plot's width as shown, not the view's: every pixel's
    // column is there, each with its lowest and highest run, and the line
    // with its first and last.
    const auto plot = static_cast<int>(view->chart()->plotArea().width());
    QVERIFY2(plot < view->width() * 9 / 10, qPrintable(QString::number(plot)));
    const auto thinnedTo = [rate](int width) {
      return rate->count() > width && rate->count() <= 2 * (width + 1) + 2;
    };
    QTRY_VERIFY2(
        thinnedTo(plot),
        qPrintable(QStringLiteral("%1 points for a plot %2 wide").arg(rate->count()).arg(plot)));
    // Far wider: made again for the wider plot, each of its pixels there.
    w.resize(1600, 700);
    QTRY_VERIFY(static_cast<int>(view->chart()->plotArea().width()) > plot + 128);
    const auto wider = static_cast<int>(view->chart()->plotArea().width());
    QTRY_VERIFY2(
        thinnedTo(wider),
        qPrintable(QStringLiteral("%1 points for a plot %2 wide").arg(rate->count()).arg(wider)));
  }

  void chart_marks_the_runs_of_a_narrow_span_and_names_the_hovered_one() {
    // 1,000 runs an hour apart: too many to mark each at first.
    RecordHourly(1000);
    TfrmJournal w(path_);
    w.resize(1000, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* view = w.findChild<QChartView*>(QStringLiteral("chartTrend"));
    QVERIFY(view != nullptr);
    QScatterSeries* dots = nullptr;
    for (QAbstractSeries* series : view->chart()->series()) {
      if (auto* s = qobject_cast<QScatterSeries*>(series)) dots = s;
    }
    QLineSeries* rate = RateLine(*view);
    QVERIFY(dots != nullptr && rate != nullptr);
    QCOMPARE(dots->count(), 0);
    QVERIFY(rate->count() > 0);
    QVERIFY(rate->count() <= 4 * view->width());

    // Drag across a tenth of the plot: the span zooms in and its runs get
    // their dots.
    const QRectF plot = view->chart()->plotArea();
    const auto at = [&](qreal x, qreal y) {
      return view->mapFromScene(view->chart()->mapToScene(QPointF(x, y)));
    };
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, at(plot.left() + 20, plot.top() + 10));
    QTest::mouseMove(view->viewport(),
                     at(plot.left() + 20 + plot.width() / 10, plot.bottom() - 10));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {},
                        at(plot.left() + 20 + plot.width() / 10, plot.bottom() - 10));
    QTRY_VERIFY(dots->count() > 0);
    QVERIFY(dots->count() <= TrendChart::kMostDots);
    QVERIFY(dots->count() < 1000);

    // Hovering a dot names its run; hovering the line between two runs
    // names the nearer one. (The offscreen platform delivers no hover to
    // the chart's items, so the series report the hover here as they do
    // on a display.)
    const auto when = [](qreal x) {
      return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(x))
          .toLocalTime()
          .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    };
    const QPointF dot = dots->at(dots->count() / 2);
    emit dots->hovered(dot, true);
    QVERIFY(QToolTip::isVisible());
    QVERIFY2(QToolTip::text().contains(when(dot.x())), qPrintable(QToolTip::text()));
    QVERIFY(QToolTip::text().contains(QString::number(dot.y(), 'f', 0)));
    emit dots->hovered(dot, false);
    QTRY_VERIFY(!QToolTip::isVisible());
    const QPointF next = dots->at(dots->count() / 2 + 1);
    emit rate->hovered(QPointF(dot.x() + (next.x() - dot.x()) * 0.7, dot.y()), true);
    QVERIFY2(QToolTip::text().contains(when(next.x())), qPrintable(QToolTip::text()));

    // A right click zooms back out to every run, too many to mark.
    QTest::mouseClick(view->viewport(), Qt::RightButton, {},
                      at(plot.center().x(), plot.center().y()));
    QTRY_COMPARE(dots->count(), 0);
  }

  void a_screen_reader_finds_every_control_named_and_the_pictures_in_words() {
    RecordFour();
    TfrmJournal w(path_);
    w.show();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&w);
    QVERIFY(window != nullptr);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("练习记录"));
    QStringList unnamed;
    CollectUnnamed(*window, unnamed);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char(' '))));
    // The chart and the keypad map are drawings: what they show is said.
    QAccessibleInterface* chart =
        QAccessible::queryAccessibleInterface(w.findChild<QWidget*>(QStringLiteral("chartTrend")));
    QCOMPARE(chart->text(QAccessible::Name), QStringLiteral("成绩走势"));
    // The newest run: 300 keystrokes in a minute at 97 %; the median of the
    // four runs' 540, 6000, 1200 and 18000 an hour.
    QCOMPARE(chart->text(QAccessible::Description),
             QStringLiteral("共 4 次练习。最近一次每小时按键 18000，正确率 97%；"
                            "近 4 次的中位数每小时按键 3600，正确率 96%。"
                            "目标每小时按键 8000，正确率 98%。"));
    Choose(w, "cbxMode", journal::kExerciseRun);
    QVERIFY(chart->text(QAccessible::Description).startsWith(QStringLiteral("共 1 次练习。")));
    QAccessibleInterface* map = QAccessible::queryAccessibleInterface(w.findChild<KeypadMap*>());
    QCOMPARE(map->text(QAccessible::Name), QStringLiteral("键位图"));
  }

  // Tab and Shift+Tab walk every control once, in the order they are read,
  // and leave the table rather than walk its cells; the keypad map is a
  // stop of its own that says each key, and the course's lines are stops
  // where a screen reader reads them.
  void tab_walks_every_control_once_and_leaves_the_table() {
    RecordFour();
    TfrmJournal w(path_);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // From the first filter round to the summary at the top.
    const QStringList expected{
        "cbxMode",      "cbxNumKind",       "cbxSpeedKind", "cbxFocus",    "tblRuns",
        "chartTrend",   "rdoKeypadErrors",  "keypadMap",    "edtGoalRate", "edtGoalAccuracy",
        "stCourseKeys", "stCourseForecast", "btnTargeted",  "btnExam",     "btnExport",
        "chkRecording", "btnClear",         "stSummary"};
    w.findChild<QWidget*>(QStringLiteral("cbxMode"))->setFocus();
    QCOMPARE(Walk(Qt::Key_Tab).join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')));
    QStringList back = expected;
    std::reverse(back.begin() + 1, back.end());
    QCOMPARE(Walk(Qt::Key_Backtab).join(QLatin1Char(' ')), back.join(QLatin1Char(' ')));

    // The keypad map, focused, is framed in the highlight colour, and read
    // by its name and each key's words.
    KeypadMap& keypad = *w.findChild<KeypadMap*>();
    const auto framed = [&] {
      return keypad.parentWidget()->palette().color(QPalette::WindowText) ==
             w.palette().color(QPalette::Highlight);
    };
    QVERIFY(!framed());
    keypad.setFocus();
    QVERIFY(framed());
    QAccessibleInterface* map = QAccessible::queryAccessibleInterface(QApplication::focusWidget());
    QCOMPARE(map->text(QAccessible::Name), QStringLiteral("键位图"));
    QTRY_VERIFY(!keypad.Summary().contains(QStringLiteral("正在统计")));
    const QStringList keys = map->text(QAccessible::Description).split(QLatin1Char('\n'));
    QCOMPARE(keys.size(), 11);
    for (const char* label : {"0", "1", "5", "9", "."}) {
      QVERIFY2(keys.contains(QStringLiteral("%1：还没有练过").arg(label)), qPrintable(label));
    }
    w.findChild<QWidget*>(QStringLiteral("btnExport"))->setFocus();
    QVERIFY(!framed());
  }

  // Under 考核 Tab passes over what the exams have no part in (the other
  // filters, the keypad map, the goal, the course), in the same order
  // otherwise; back on the practice, they are there again.
  void under_the_exams_tab_walks_what_is_shown() {
    {
      journal::Journal j(path_, journal::Journal::Mode::Write);
      j.Record(journal::ExamRunOf(hand::CorrectedReferences(), "", 1765880000000));
    }
    TfrmJournal w(path_);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto& modes = *w.findChild<QComboBox*>(QStringLiteral("cbxMode"));
    modes.setCurrentIndex(modes.findText(QStringLiteral("考核")));
    modes.setFocus();
    const QStringList expected{"cbxMode",   "tblRuns",      "chartTrend", "btnExam",
                               "btnExport", "chkRecording", "btnClear",   "stSummary"};
    QCOMPARE(Walk(Qt::Key_Tab).join(QLatin1Char(' ')), expected.join(QLatin1Char(' ')));
    QStringList back = expected;
    std::reverse(back.begin() + 1, back.end());
    QCOMPARE(Walk(Qt::Key_Backtab).join(QLatin1Char(' ')), back.join(QLatin1Char(' ')));
    modes.setCurrentIndex(0);
    QVERIFY(w.findChild<QWidget*>(QStringLiteral("keypadMap"))->isVisible());
  }

  // The drill's speed is keystrokes a minute under keystroke speed and
  // entries (the drill's 单词) a minute under word speed: each cell says
  // which.
  void speed_says_its_unit_by_the_speed_kind() {
    RecordFour();
    TfrmJournal w(path_);
    QCOMPARE(Column(w, RunsModel::Speed),
             (QStringList{"140 击键/分", "30 单词/分 ★", "150 击键/分 ★", "120 击键/分"}));
    QCOMPARE(Column(w, RunsModel::SpeedKind),
             (QStringList{"击键速度", "单词速度", "击键速度", "击键速度"}));
    Table(w).sortByColumn(RunsModel::Speed, Qt::AscendingOrder);  // on the figure
    QCOMPARE(Column(w, RunsModel::Speed).first(), QStringLiteral("30 单词/分 ★"));
  }

  // The side column keeps its width when the keypad's share and the
  // transitions, counted on a thread, come in.
  void the_side_column_keeps_its_width_when_its_counts_arrive() {
    {
      journal::Journal j(path_, journal::Journal::Mode::Write);
      journal::RunRecord run = Run(1000, journal::kTestRun, 1, 100, 90, 0);
      for (uint32_t k = 0; k < 3000; ++k) {
        run.keys.push_back(
            {k * 150 + (k % 9) * 37, 1, static_cast<uint16_t>('0' + k % 10), k % 3 != 0});
      }
      run.keystrokes = 3000;
      j.Record(run);
    }
    TfrmJournal w(path_);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QWidget& side = *w.findChild<QWidget*>(QStringLiteral("panSide"));
    QLabel& share = *w.findChild<QLabel*>(QStringLiteral("stKeypadShare"));
    const auto settled = [&] {
      QTRY_VERIFY(!share.text().contains(QStringLiteral("正在统计")));
      QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    };
    settled();
    const int counted = side.width();
    // Counted again for another filter: the texts say so meanwhile.
    Choose(w, "cbxMode", journal::kTestRun);
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QVERIFY(share.text().contains(QStringLiteral("正在统计")));
    QCOMPARE(side.width(), counted);
    settled();
    QCOMPARE(side.width(), counted);
    QVERIFY2(share.text().contains(QStringLiteral("（2000 / 3000）")), qPrintable(share.text()));
  }

  // The panels scroll in a window too small for them, and stop once it is
  // large enough.
  void the_panels_scroll_bar_comes_as_needed() {
    RecordFour();
    TfrmJournal w(path_);
    w.resize(w.minimumSize());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto& area = *w.findChild<QScrollArea*>(QStringLiteral("scrPanels"));
    QTRY_VERIFY(area.verticalScrollBar()->isVisible());
    w.resize(1600, 2400);
    QTRY_VERIFY(!area.verticalScrollBar()->isVisible());
  }

  void the_window_keeps_its_size() {
    RecordFour();
    {
      TfrmJournal w(path_);
      w.show();
      w.resize(1040, 830);
      w.close();
    }
    TfrmJournal again(path_);
    QCOMPARE(again.size(), QSize(1040, 830));
  }
};

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SetUpJournalApplication();
  JournalWindowTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "tst_journalWindow.moc"

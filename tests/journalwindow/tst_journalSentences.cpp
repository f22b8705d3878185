// The journal window's sentences as a learner reads them, over small
// journals typed by hand: the summary and the keypad map rate a key by one
// rule; the goal says which keys it speaks of and what its figures are; one
// pace and one date in both panels that give a date; the error view's steps
// start at the goal; one word for the key typed in another's place; under
// 考核 every word is the exam's.

#include <QAbstractSeries>
#include <QApplication>
#include <QChart>
#include <QComboBox>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QValueAxis>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "../HandExams.h"
#include "../journal/TypedRuns.h"
#include "ExamRun.h"
#include "Journal.h"
#include "KeypadMap.h"
#include "KeypadScale.h"
#include "RunDetail.h"
#include "RunsModel.h"
#include "TrendChart.h"
#include "journalForm.h"

namespace {

constexpr int64_t kMinuteMs = 60'000;

// Local noon `daysAgo` days before today.
int64_t NoonDaysAgo(int daysAgo) {
  return QDateTime(QDate::currentDate().addDays(-daysAgo), QTime(12, 0)).toMSecsSinceEpoch();
}

// A date as the journal says it: without its year in this year.
QString DateText(const QDate& day) {
  return day.toString(day.year() == QDate::currentDate().year()
                          ? QStringLiteral("M 月 d 日")
                          : QStringLiteral("yyyy 年 M 月 d 日"));
}

// `entries` right and `wrong` typed as `instead`, each a single key: an
// entry's first key, never timed.
std::vector<Typed> Singles(const std::string& key, int entries, int wrong,
                           const std::string& instead) {
  std::vector<Typed> typed = Times(entries - wrong, {key, key, {}});
  for (const Typed& slip : Times(wrong, {key, instead, {}})) typed.push_back(slip);
  return typed;
}

// A targeted run on 5 of the course's first group: five entries each of
// "44" and "66" at 300 ms a key (at the goal's 450) and fifty of "55" at
// `fiveMs`, so that the course, which reads a key's newest 50 times, reads
// 5 at this run's time alone; 180 of the journal's keys (120 digits, 60
// Enters) in `elapsedMs`, all right.
journal::RunRecord CourseRun(int64_t startedMs, uint32_t fiveMs, uint32_t elapsedMs) {
  journal::RunRecord run =
      RunOf(startedMs, {Times(5, {"44", "44", {300}}), Times(50, {"55", "55", {fiveMs}}),
                        Times(5, {"66", "66", {300}})});
  run.mode = journal::kTargetedRun;
  run.focusKey = "5";
  run.elapsedMs = elapsedMs;
  run.lengthSeconds = elapsedMs / 1000;
  run.accuracy = 100;
  return run;
}

// The elapsed time that gives 180 keys `perHour` keys an hour, as the
// journal truncates it: 180 × 3,600,000 ÷ (648,000,000 ÷ perHour, cut)
// comes back within 0.1 of `perHour` and is cut to it.
uint32_t ElapsedFor180(int64_t perHour) {
  return static_cast<uint32_t>(648'000'000 / perHour);
}

// 5 minutes of reference numbers, keys 300 ms apart: "12345" typed right
// 140 times (6 keys each, Enter too), then "12346" for "12345" (6 keys, wrong);
// the sheet's last "12345" is never reached, so the exam runs to its time.
//   846 keys: gross 846 × 12 = 10,152, net 840 × 12 = 10,080 per hour;
//   140 right of 141: 992 ‰ (99.2 %), 1 error: good (10,000 and 98 %).
ExamRecord GoodReferences() {
  std::string keys;
  for (int i = 0; i < 140; ++i) keys += "12345E";
  keys += "12346E";
  return hand::Typed(ExamReference, std::vector<ExamItem>(142, {"12345", 0, false}), keys, 300);
}

}  // namespace

class JournalSentencesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> dir_;
  std::string path_;

  void Record(const std::vector<journal::RunRecord>& runs) {
    journal::Journal j(path_, journal::Journal::Mode::Write);
    for (const journal::RunRecord& run : runs) j.Record(run);
  }
  static QString Label(TfrmJournal& w, const char* name) {
    return w.findChild<QLabel*>(QString::fromLatin1(name))->text();
  }
  static QStringList Summary(TfrmJournal& w) {
    return Label(w, "stSummary").split(QLatin1Char('\n'));
  }

  static QTableView& Table(TfrmJournal& w) {
    return *w.findChild<QTableView*>(QStringLiteral("tblRuns"));
  }
  static QStringList Column(TfrmJournal& w, int column) {
    QAbstractItemModel& m = *Table(w).model();
    QStringList cells;
    for (int row = 0; row < m.rowCount(); ++row) cells << m.data(m.index(row, column)).toString();
    return cells;
  }
  // The headers of the columns shown, in their order.
  static QStringList Headers(TfrmJournal& w) {
    QTableView& table = Table(w);
    QStringList names;
    for (int column = 0; column < table.model()->columnCount(); ++column) {
      if (!table.isColumnHidden(column)) {
        names << table.model()->headerData(column, Qt::Horizontal).toString();
      }
    }
    return names;
  }
  static QStringList SeriesNames(TrendChart& chart) {
    QStringList names;
    for (QAbstractSeries* series : chart.chart()->series()) names << series->name();
    return names;
  }
  static QString RateAxisTitle(TrendChart& chart) {
    return qobject_cast<QValueAxis*>(chart.chart()->axes(Qt::Vertical).front())->titleText();
  }

  // One run an hour ago, one sitting of single-key entries besides 6:
  //   6  "66" ×20, 300 ms apart: expected 40, timed 20 at 300 ms: at the
  //      goal (450 ms, 2 %) in both halves
  //   9  ×28, 8 typed as 8: 8 of 28 missed (28.6 %), never timed
  //   4  ×25, 5 typed as 1: 20 %, never timed
  //   5  ×20, 1 typed as 2: 5 %, never timed
  // The other seven keys never in a target, nor timed.
  void RecordKeysRatedByAccuracyAlone() {
    Record({RunOf(QDateTime::currentMSecsSinceEpoch() - 60 * kMinuteMs,
                  {Times(20, {"66", "66", {300}}), Singles("9", 28, 8, "8"),
                   Singles("4", 25, 5, "1"), Singles("5", 20, 1, "2")})});
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    path_ = (dir_->path() + QStringLiteral("/journal.sqlite")).toStdString();
  }
  void cleanup() { dir_.reset(); }

  // 9, 4 and 5 were always an entry's first key: rated by their misses
  // alone, far from the goal, red on the map and named in the summary,
  // furthest first (9 at 0.02 / 0.286 of the goal, 4 at 0.1, 5 at 0.4);
  // 6 is the one key rated in both halves.
  void the_summary_names_the_keys_the_map_shows_far_from_the_goal() {
    RecordKeysRatedByAccuracyAlone();
    TfrmJournal w(path_);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(Summary(w).at(2),
             QStringLiteral(
                 "离目标最远的键：9（正确率 71.4%，出现 28 次；速度未评定）、"
                 "4（正确率 80.0%，出现 25 次；速度未评定）、"
                 "5（正确率 95.0%，出现 20 次；速度未评定）；"
                 "另有 7 个键还未评定（计时满 20 次评速度，在题目中出现满 20 次评正确率）。"));
    KeypadMap& map = *w.findChild<KeypadMap*>(QStringLiteral("keypadMap"));
    QTRY_COMPARE(map.KeyText(QStringLiteral("9")),
                 QStringLiteral(
                     "9：错误率 28.6%（出错极多，目标 2%，28 次中错 8 次），最常误打为 8（8 次）"));
    QCOMPARE(map.KeyText(QStringLiteral("6")),
             QStringLiteral("6：错误率 0.0%（达到目标，目标 2%，40 次中错 0 次）"));
    // The keys the map shows short of the goal, in either view, are the
    // keys the summary names.
    QStringList shortOfGoal;
    for (const QString& key : KeypadMap::ChoosableKeys()) {
      for (KeypadView view : {KeypadView::Errors, KeypadView::Speed}) {
        map.SetView(view);
        const QColor colour = map.KeyColour(key);
        if (colour != StepColour(0) && colour != map.palette().color(QPalette::Button)) {
          shortOfGoal << key;
          break;
        }
      }
    }
    QCOMPARE(shortOfGoal, (QStringList{"9", "4", "5"}));  // in the map's reading order
    map.SetView(KeypadView::Errors);
    QCOMPARE(map.KeyColour(QStringLiteral("9")), StepColour(4));
    map.SetView(KeypadView::Speed);
    QCOMPARE(map.KeyText(QStringLiteral("6")),
             QStringLiteral("6：中位 300 毫秒（达到目标，目标 450 毫秒，计时 20 次）"));
    QCOMPARE(map.KeyText(QStringLiteral("9")), QStringLiteral("9：还没有计时"));

    // The run's detail names the key typed in 9's place with the map's word.
    const int64_t run = journal::Journal(path_, journal::Journal::Mode::Browse).Runs().front().id;
    RunDetail detail(path_, run);
    QVERIFY(detail.findChild<QLabel*>(QStringLiteral("stKeys"))
                ->text()
                .split(QLatin1Char('\n'))
                .contains(QStringLiteral("9：应按 28 次，错 8 次，最常误打为 8（8 次）")));
  }

  // Six targeted runs a day apart, all on 4 5 6 (ten entries "456" typed
  // right, 300 ms apart: 40 keys in 16 s, 9,000 an hour, at 100 %): the
  // lines are at the goal, but no run asked for the other eight keys.
  void the_goal_says_which_keys_it_speaks_of() {
    std::vector<journal::RunRecord> runs;
    for (int day = 6; day >= 1; --day) {
      journal::RunRecord run = RunOf(NoonDaysAgo(day), {Times(10, {"456", "456", {300, 300}})});
      run.mode = journal::kTargetedRun;
      run.focusKey = "5";
      run.elapsedMs = 16'000;
      run.lengthSeconds = 16;
      run.accuracy = 100;
      runs.push_back(run);
    }
    Record(runs);
    TfrmJournal w(path_);
    const QString forecast = QStringLiteral(
        "按目前进度，已经达到目标。这只就练过的 4 5 6 而言，7 8 9 1 2 3 0 小数点 "
        "还没练过。");
    QCOMPARE(Label(w, "stForecast"), forecast);
    QCOMPARE(Summary(w).at(3), QStringLiteral("目标每小时按键 8,000，正确率 98%。") + forecast);
  }

  // Three runs in the last half hour, of three entries "7894561230." each (all
  // eleven keys; 36 of the journal's keys) at 10,350, 8,999 and 6,119 an
  // hour (12.521, 14.401 and 21.179 s: 48.1 s in all), 99 % each. Their
  // median is 8,999; the line through them ends at 6,373.83 (their mean
  // 8,489.33 at the middle run, falling 2,115.5 a run), which the forecast
  // gives as the line's.
  void the_forecast_says_its_figures_are_the_trend_lines() {
    const int64_t now = QDateTime::currentMSecsSinceEpoch();
    std::vector<journal::RunRecord> runs;
    const uint32_t elapsed[] = {12'521, 14'401, 21'179};
    for (int i = 0; i < 3; ++i) {
      journal::RunRecord run = RunOf(
          now - (30 - 10 * i) * kMinuteMs,
          {Times(
              3,
              {"7894561230.", "7894561230.", {300, 300, 300, 300, 300, 300, 300, 300, 300, 300}})});
      run.elapsedMs = elapsed[i];
      run.lengthSeconds = elapsed[i] / 1000;
      run.accuracy = 99;
      runs.push_back(run);
    }
    Record(runs);
    TfrmJournal w(path_);
    QCOMPARE(Summary(w).at(0), QStringLiteral("近 3 次每小时按键中位数 8,999。"));
    QCOMPARE(Summary(w).at(1), QStringLiteral("共练习 3 次，合计不到 1 分钟；近 7 天 3 次。"));
    QCOMPARE(Label(w, "stForecast"),
             QStringLiteral("按目前进度，两项不会同时达到目标：近 3 次的趋势线上，每小时按键约 "
                            "6,374，差 1,626；正确率已达目标。"));
  }

  // Twelve course runs 25 s apart at noon (yesterday's, before today's is
  // past): 5 at 1,575 ms falling 25 a run, to 1,300; 5,000 keys an hour
  // rising 200 a run, to 7,200. The goal is 4 runs away (800 / 200), the
  // next group 7 ((1,300 - 1,125) / 25: it opens at 40 % of the goal, 450 /
  // 0.4 = 1,125 ms), but one sitting tells no pace: neither panel gives a
  // date.
  void one_sitting_gives_no_date() {
    const QDateTime noon(QDate::currentDate(), QTime(12, 0));
    const int64_t first =
        (QDateTime::currentDateTime() > noon.addSecs(600) ? noon : noon.addDays(-1))
            .toMSecsSinceEpoch();
    std::vector<journal::RunRecord> runs;
    for (int i = 0; i < 12; ++i) {
      runs.push_back(CourseRun(first + i * 25'000, static_cast<uint32_t>(1575 - 25 * i),
                               ElapsedFor180(5000 + 200 * i)));
    }
    Record(runs);
    TfrmJournal w(path_);
    const QString none = QStringLiteral("近 4 周只有 1 天练过，估不出日期。");
    QCOMPARE(Summary(w).at(3),
             QStringLiteral("目标每小时按键 8,000，正确率 98%。按目前进度，约再练 4 次可达目标。"
                            "这只就练过的 4 5 6 而言，7 8 9 1 2 3 0 小数点 还没练过。") +
                 none);
    QCOMPARE(Label(w, "stCourseForecast"),
             QStringLiteral("下一组（7 8 9）预计再练 7 次开放，最后达标的是键 5。") + none);
  }

  // Five course runs at noon on the five days before today: 5 at 1,475 ms
  // falling 50 a run, to 1,275 (the next group 3 runs away, at 1,125); 6,000 keys an
  // hour rising 400 a run, to 7,600 (the goal 1 run away). 5 runs over the
  // 6 days to today: 1 run is 2 days on (1.2 rounded up), 3 runs 4 days
  // (3.6). Both panels say the pace and the date alike.
  void both_panels_give_one_pace_and_one_date_format() {
    std::vector<journal::RunRecord> runs;
    for (int i = 0; i < 5; ++i) {
      runs.push_back(CourseRun(NoonDaysAgo(5 - i), static_cast<uint32_t>(1475 - 50 * i),
                               ElapsedFor180(6000 + 400 * i)));
    }
    Record(runs);
    TfrmJournal w(path_);
    const QString pace = QStringLiteral("按近 6 天练习 5 次的频率，约在 %1。");
    const QDate today = QDate::currentDate();
    QCOMPARE(Summary(w).at(3),
             QStringLiteral("目标每小时按键 8,000，正确率 98%。按目前进度，约再练 1 次可达目标。"
                            "这只就练过的 4 5 6 而言，7 8 9 1 2 3 0 小数点 还没练过。") +
                 pace.arg(DateText(today.addDays(2))));
    QCOMPARE(Label(w, "stCourseForecast"),
             QStringLiteral("下一组（7 8 9）预计再练 3 次开放，最后达标的是键 5。") +
                 pace.arg(DateText(today.addDays(4))));
  }

  // Three exams at local noon, figures worked out by hand (HandExams.h and
  // GoodReferences above), oldest first:
  //   编号, 9 days ago: gross 216, net 108, 1 of 2 right (50.0 %), 18 keys,
  //     1 error: below average;
  //   编号, 3 days ago: gross 10,152, net 10,080, 140 of 141 (99.2 %), 846
  //     keys, 1 error: good;
  //   加总, 1 day ago: gross 1,260, net 576, 1 column of 2 (50.0 %), 105
  //     keys, 21 amounts, 1 error: below average.
  // 15 minutes in all, 2 of them in the last 7 days. Under 考核 the window
  // names them by the exam's figures only; back on the practice, its words
  // are back.
  void under_the_exams_every_word_is_the_exams() {
    const auto at = [](int daysAgo) { return NoonDaysAgo(daysAgo) + 300'000; };
    int64_t corrected = 0, good = 0;
    {
      journal::Journal j(path_, journal::Journal::Mode::Write);
      corrected = j.Record(journal::ExamRunOf(hand::CorrectedReferences(), "", at(9)));
      good = j.Record(journal::ExamRunOf(GoodReferences(), "", at(3)));
      j.Record(journal::ExamRunOf(hand::AddingWithCancellingErrors(), "", at(1)));
    }
    TfrmJournal w(path_);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto& numKind = *w.findChild<QComboBox*>(QStringLiteral("cbxNumKind"));
    numKind.setCurrentIndex(2);  // no exam has a number kind
    auto& modes = *w.findChild<QComboBox*>(QStringLiteral("cbxMode"));
    modes.setCurrentIndex(modes.findText(QStringLiteral("考核")));

    QCOMPARE(Summary(w),
             (QStringList{
                 "共 3 次考核（编号 2 次，加总 1 次），合计 15 分钟；近 7 天 2 次。",
                 "最高净速度 10,080 击键/小时（编号）；最近一次（加总）：净速度 576 击键/小时，"
                 "正确率 50.0%，评定“低于平均”。",
                 "近 3 次的评定：良好 1 次，低于平均 2 次。评定标准：良好为净速度不低于10000击键/"
                 "小时，正确率不低于98%；平均为净速度不低于8000击键/小时。",
                 "考核按条目评分，不按键统计：键位图、目标和课程只看练习，选别的方式即可查看。"}));
    QCOMPARE(Label(w, "stBests"),
             QStringLiteral("考核最佳（★）：最高净速度 10,080 击键/小时，最高正确率 99.2%"));

    // The choices exams have none of are back at any, and not offered.
    for (const char* name : {"cbxNumKind", "cbxSpeedKind", "cbxFocus"}) {
      auto& box = *w.findChild<QComboBox*>(QString::fromLatin1(name));
      QVERIFY2(box.currentIndex() == 0 && !box.isEnabled(), name);
    }
    // Newest first, named as the exam names its figures.
    QCOMPARE(Headers(w), (QStringList{"日期", "方式", "净速度", "正确率", "总速度", "考核内容",
                                      "时长(秒)", "击键数", "条目", "错误数"}));
    QCOMPARE(Column(w, RunsModel::KeysPerHour), (QStringList{"576", "10080 ★", "108"}));
    QCOMPARE(Column(w, RunsModel::Accuracy), (QStringList{"50.0%", "99.2% ★", "50.0%"}));
    QCOMPARE(Column(w, RunsModel::Speed), (QStringList{"1260", "10152", "216"}));
    QCOMPARE(Column(w, RunsModel::NumKind), (QStringList{"加总", "编号", "编号"}));
    QCOMPARE(Column(w, RunsModel::DrillCount), (QStringList{"105", "846", "18"}));
    QCOMPARE(Column(w, RunsModel::Errors), (QStringList{"1", "1", "1"}));
    QAbstractItemModel& m = *Table(w).model();
    QCOMPARE(m.headerData(RunsModel::KeysPerHour, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("净速度（击键/小时）：录对的条目（加总为录对的列）的击键数，连同其中的"
                            "改正和确认键，按考核时长折算为每小时"));
    QCOMPARE(m.data(m.index(1, RunsModel::Accuracy), Qt::ToolTipRole).toString(),
             QStringLiteral("正确率 99.2% ★（考核最佳）：录对的条目（加总为列）占已确认条目（列）"
                            "的比例"));
    QCOMPARE(Table(w).accessibleName(), QStringLiteral("各次考核"));

    auto& chart = *w.findChild<TrendChart*>(QStringLiteral("chartTrend"));
    QCOMPARE(chart.chart()->title(),
             QStringLiteral("考核走势（虚线为“良好”的标准：净速度 10,000 击键/小时，正确率 98%）"));
    QCOMPARE(RateAxisTitle(chart), QStringLiteral("净速度（击键/小时）"));
    QCOMPARE(
        SeriesNames(chart),
        (QStringList{"净速度", "正确率", "净速度 近 10 次中位数", "正确率 近 10 次中位数",
                     "“良好”的净速度", "“良好”的正确率", "各次考核的正确率", "各次考核的净速度"}));
    // The dashed lines at the norms of 良好, not at the practice's goal.
    for (QAbstractSeries* series : chart.chart()->series()) {
      const auto* line = qobject_cast<QLineSeries*>(series);
      if (series->name() == QStringLiteral("“良好”的净速度")) QCOMPARE(line->at(0).y(), 10000.0);
      if (series->name() == QStringLiteral("“良好”的正确率")) QCOMPARE(line->at(0).y(), 98.0);
    }
    QCOMPARE(chart.PointText(1),
             QDateTime::fromMSecsSinceEpoch(NoonDaysAgo(3))
                     .toString(QStringLiteral("yyyy-MM-dd HH:mm ")) +
                 QStringLiteral("考核 · 编号\n净速度 10,080 击键/小时，总速度 10,152 击键/小时，"
                                "正确率 99.2%，评定“良好”"));
    // Medians of 108, 10,080, 576 and of 50.0, 99.2, 50.0 %.
    QCOMPARE(chart.accessibleDescription(),
             QStringLiteral("共 3 次考核。最近一次（加总）净速度 576 击键/小时，正确率 50.0%；"
                            "近 3 次的中位数：净速度 576 击键/小时，正确率 50.0%。"
                            "虚线为“良好”的标准：净速度 10,000 击键/小时，正确率 98%。"));

    // What counts no exam is not shown; what does is named for them.
    for (const char* name : {"keypadMap", "edtGoalRate", "grpCourse"}) {
      QVERIFY2(!w.findChild<QWidget*>(QString::fromLatin1(name))->isVisible(), name);
    }
    auto& transitions = *w.findChild<QLabel*>(QStringLiteral("stTransitions"));
    QVERIFY(transitions.isVisible());
    QVERIFY(transitions.toolTip().contains(QStringLiteral("所选考核中")));
    QVERIFY(w.ExportTo(dir_->path() + QStringLiteral("/exams.csv")));
    QVERIFY(Label(w, "stExported").startsWith(QStringLiteral("已把 3 次考核导出到")));

    // An exam opened on its own is one too.
    RunDetail detail(path_, good);
    QCOMPARE(detail.windowTitle(), QStringLiteral("考核详情"));
    QVERIFY(detail.findChild<QLabel*>(QStringLiteral("stTransitions"))
                ->toolTip()
                .contains(QStringLiteral("这次考核中")));
    // 0124, Backspace, 34 and 56798: no step from digit to digit comes 5
    // times, and an exam is no practice to do more of.
    RunDetail few(path_, corrected);
    QCOMPARE(few.findChild<QLabel*>(QStringLiteral("stTransitions"))->text(),
             QStringLiteral("还没有哪个衔接出现满 5 次。"));

    // Clearing counts the exams as exams.
    QString question;
    QTimer poll;
    connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      poll.stop();
      question = box->text();
      box->reject();
    });
    poll.start(20);
    w.findChild<QPushButton*>(QStringLiteral("btnClear"))->click();
    QCOMPARE(question, QStringLiteral("清空全部 3 次考核的记录？\n清空后不能恢复。"));

    // The practice, with no runs, in its own words again.
    modes.setCurrentIndex(0);
    QCOMPARE(Summary(w).at(0), QStringLiteral("还没有练习。"));
    QCOMPARE(Label(w, "stBests"), QStringLiteral("所选条件下没有练习。"));
    QCOMPARE(m.headerData(RunsModel::KeysPerHour, Qt::Horizontal).toString(),
             QStringLiteral("每小时按键"));
    QCOMPARE(Headers(w).size(), int(RunsModel::ColumnCount));
    QCOMPARE(RateAxisTitle(chart), QStringLiteral("每小时按键"));
    QVERIFY(chart.chart()->title().startsWith(QStringLiteral("成绩走势（虚线为目标：每小时按键")));
    QVERIFY(numKind.isEnabled());
    for (const char* name : {"keypadMap", "edtGoalRate", "grpCourse"}) {
      QVERIFY2(w.findChild<QWidget*>(QString::fromLatin1(name))->isVisible(), name);
    }
  }

  // One run of single-key entries, each key missed once or thrice:
  //   1  1 of 50 (2 %, the goal's own share)   2  1 of 40 (2.5 %)
  //   7  3 of 100 (3 %)                        3  1 of 20 (5 %)
  // The error view's steps start at the goal's share and step from it as
  // the speed view's do from its time: at 1.25, 1.5 and 2 times it. A goal
  // of 95 % moves them.
  void the_error_views_steps_start_at_the_goal() {
    Record({RunOf(QDateTime::currentMSecsSinceEpoch() - 60 * kMinuteMs,
                  {Singles("1", 50, 1, "4"), Singles("2", 40, 1, "5"), Singles("7", 100, 3, "8"),
                   Singles("3", 20, 1, "6")})});
    TfrmJournal w(path_);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    KeypadMap& map = *w.findChild<KeypadMap*>(QStringLiteral("keypadMap"));
    QTRY_COMPARE(map.KeyText(QStringLiteral("1")),
                 QStringLiteral(
                     "1：错误率 2.0%（达到目标，目标 2%，50 次中错 1 次），最常误打为 4（1 次）"));
    QCOMPARE(map.KeyText(QStringLiteral("2")),
             QStringLiteral(
                 "2：错误率 2.5%（出错稍多，目标 2%，40 次中错 1 次），最常误打为 5（1 次）"));
    QCOMPARE(map.KeyText(QStringLiteral("7")),
             QStringLiteral(
                 "7：错误率 3.0%（出错较多，目标 2%，100 次中错 3 次），最常误打为 8（3 次）"));
    QCOMPARE(map.KeyText(QStringLiteral("3")),
             QStringLiteral(
                 "3：错误率 5.0%（出错极多，目标 2%，20 次中错 1 次），最常误打为 6（1 次）"));
    QCOMPARE(map.KeyColour(QStringLiteral("1")), StepColour(0));
    QCOMPARE(map.KeyColour(QStringLiteral("2")), StepColour(1));
    QCOMPARE(map.KeyColour(QStringLiteral("7")), StepColour(2));
    QCOMPARE(map.KeyColour(QStringLiteral("3")), StepColour(4));
    QCOMPARE(map.Legend().front().second, QStringLiteral("达到目标"));

    w.findChild<QSpinBox*>(QStringLiteral("edtGoalAccuracy"))->setValue(95);
    QTRY_COMPARE(map.KeyText(QStringLiteral("3")),
                 QStringLiteral(
                     "3：错误率 5.0%（达到目标，目标 5%，20 次中错 1 次），最常误打为 6（1 次）"));
    QCOMPARE(map.KeyColour(QStringLiteral("7")), StepColour(0));
  }
};

QTEST_MAIN(JournalSentencesTest)
#include "tst_journalSentences.moc"

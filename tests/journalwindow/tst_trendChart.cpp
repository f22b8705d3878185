// The trend chart as a reader sees it: an accuracy axis that shows the
// differences that matter, a dot and a hover text for every run on both
// lines, time labels that tell their ticks apart at any zoom, a legend of a
// few entries that can be told apart, and a hover text that stays.

#include <QDateTimeAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>
#include <QtTest>

#include "Analysis.h"
#include "TrendChart.h"

namespace {

constexpr qint64 kMinute = 60000, kHour = 60 * kMinute, kDay = 24 * kHour;
// 2026-12-16 09:00 UTC; the tests run with TZ=UTC.
constexpr qint64 kMorning = 1797411600000;

// Runs `apart` ms from each other from `start`, with the accuracies given
// and 8,400 keys an hour plus ten for each run before.
std::vector<journal::RunRow> Runs(qint64 start, qint64 apart, const QList<int>& accuracies) {
  std::vector<journal::RunRow> runs;
  for (qsizetype i = 0; i < accuracies.size(); ++i) {
    journal::RunRow run;
    run.id = i + 1;
    run.startedUtcMs = start + i * apart;
    run.endedUtcMs = run.startedUtcMs + kMinute;
    run.mode = journal::kTestRun;
    run.speedKind = 1;
    run.entries = 20;
    run.speed = 140;
    run.accuracy = accuracies[i];
    run.keysPerHour = 8400 + 10 * i;
    runs.push_back(run);
  }
  return runs;
}

void Show(TrendChart& chart, const std::vector<journal::RunRow>& runs,
          const journal::SkillGoal& goal = {}) {
  chart.SetTrend(journal::Trend(runs, TrendChart::kMedianWindow), runs, goal);
}

QLineSeries* Line(TrendChart& chart, const QString& name) {
  for (QAbstractSeries* s : chart.chart()->series()) {
    if (s->name() == name) return qobject_cast<QLineSeries*>(s);
  }
  return nullptr;
}

template <class Axis>
Axis* AxisOf(QAbstractSeries* series, Qt::Orientation orientation) {
  for (QAbstractAxis* axis : series->attachedAxes()) {
    if (axis->orientation() == orientation) return qobject_cast<Axis*>(axis);
  }
  return nullptr;
}

// The dots drawn over the same axes as `line`.
QScatterSeries* DotsOf(TrendChart& chart, QLineSeries* line) {
  auto* y = AxisOf<QValueAxis>(line, Qt::Vertical);
  for (QAbstractSeries* s : chart.chart()->series()) {
    auto* dots = qobject_cast<QScatterSeries*>(s);
    if (dots != nullptr && AxisOf<QValueAxis>(dots, Qt::Vertical) == y) return dots;
  }
  return nullptr;
}

// The time axis's labels as it writes them: its ticks spread evenly over
// its range, each in its format.
QStringList TimeLabels(QDateTimeAxis& axis) {
  const qint64 from = axis.min().toMSecsSinceEpoch(), to = axis.max().toMSecsSinceEpoch();
  QStringList labels;
  for (int i = 0; i < axis.tickCount(); ++i) {
    labels << QDateTime::fromMSecsSinceEpoch(from + (to - from) * i / (axis.tickCount() - 1))
                  .toString(axis.format());
  }
  return labels;
}

}  // namespace

class TrendChartTest : public QObject {
  Q_OBJECT

 private slots:
  void accuracy_axis_is_tight_around_the_runs_and_the_goal_data() {
    QTest::addColumn<QList<int>>("accuracies");
    QTest::addColumn<int>("goal");
    QTest::addColumn<int>("widest");  // how many points the axis may span
    QTest::newRow("just under the goal") << QList<int>{95, 97, 96, 97} << 98 << 6;
    QTest::newRow("above the goal, at 100") << QList<int>{99, 100, 100} << 98 << 6;
    QTest::newRow("goal far above") << QList<int>{80, 82} << 98 << 25;
    QTest::newRow("one bad run") << QList<int>{40, 97, 98} << 98 << 70;
    QTest::newRow("a single run") << QList<int>{97} << 98 << 5;
  }
  void accuracy_axis_is_tight_around_the_runs_and_the_goal() {
    QFETCH(QList<int>, accuracies);
    QFETCH(int, goal);
    QFETCH(int, widest);
    TrendChart chart;
    Show(chart, Runs(kMorning, kDay, accuracies), journal::SkillGoal{8000, goal});
    QLineSeries* line = Line(chart, QStringLiteral("正确率"));
    QVERIFY(line != nullptr);
    auto* axis = AxisOf<QValueAxis>(line, Qt::Vertical);
    QVERIFY(axis != nullptr);
    const int lowest = std::min(goal, *std::min_element(accuracies.begin(), accuracies.end()));
    const int highest = std::max(goal, *std::max_element(accuracies.begin(), accuracies.end()));
    const QString range = QStringLiteral("%1..%2").arg(axis->min()).arg(axis->max());
    // Every run and the goal inside, clear of the frame unless at 100 %.
    QVERIFY2(axis->min() < lowest && axis->min() >= 0, qPrintable(range));
    QVERIFY2(axis->max() > highest || (highest == 100 && axis->max() == 100), qPrintable(range));
    QVERIFY2(axis->max() - axis->min() <= widest, qPrintable(range));
    // The labels are whole percents: the ticks fall on whole steps.
    const double step = (axis->max() - axis->min()) / (axis->tickCount() - 1);
    QVERIFY2(step >= 1 && step == std::floor(step) && axis->min() == std::floor(axis->min()),
             qPrintable(range + QStringLiteral(" ticks %1").arg(axis->tickCount())));
  }

  void accuracy_axis_follows_the_runs_shown() {
    // One bad run first, then a week around the goal: zoomed to the week,
    // the axis leaves the bad run out.
    TrendChart chart;
    chart.resize(800, 500);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    Show(chart, Runs(kMorning, kDay, {40, 96, 97, 99, 97, 98, 96, 97, 98}));
    auto* axis = AxisOf<QValueAxis>(Line(chart, QStringLiteral("正确率")), Qt::Vertical);
    auto* time = AxisOf<QDateTimeAxis>(Line(chart, QStringLiteral("正确率")), Qt::Horizontal);
    QVERIFY(axis != nullptr && time != nullptr);
    QVERIFY(axis->min() < 40);
    // As a drag across the plot zooms: from two fifths of it to nine
    // tenths, days 3 to 7.
    const QRectF plot = chart.chart()->plotArea();
    chart.chart()->zoomIn(
        QRectF(plot.left() + plot.width() * 0.4, plot.top(), plot.width() * 0.5, plot.height()));
    QVERIFY(time->min() > QDateTime::fromMSecsSinceEpoch(kMorning + 3 * kDay));
    // Shown: the runs from day 3 to day 8 with the neighbours that draw the
    // line to the edges, 96 to 99 and their medians.
    QVERIFY2(axis->min() >= 90 && axis->min() < 96 && axis->max() > 99,
             qPrintable(QStringLiteral("%1..%2").arg(axis->min()).arg(axis->max())));
    chart.chart()->zoomReset();
    QVERIFY(axis->min() < 40);
  }

  void every_run_has_a_dot_and_a_hover_text_on_both_lines_data() {
    QTest::addColumn<QList<int>>("accuracies");
    QTest::newRow("a single run") << QList<int>{97};
    QTest::newRow("three runs") << QList<int>{95, 99, 93};
  }
  void every_run_has_a_dot_and_a_hover_text_on_both_lines() {
    QFETCH(QList<int>, accuracies);
    TrendChart chart;
    chart.resize(800, 500);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    Show(chart, Runs(kMorning, kHour, accuracies));
    for (const QString& name : {QStringLiteral("每小时按键"), QStringLiteral("正确率")}) {
      QLineSeries* line = Line(chart, name);
      QVERIFY(line != nullptr);
      QScatterSeries* dots = DotsOf(chart, line);
      QVERIFY2(dots != nullptr, qPrintable(name));
      QCOMPARE(dots->points(), line->points());
      QCOMPARE(dots->count(), accuracies.size());
      // The last run's dot names its time and both its figures.
      emit dots->hovered(dots->points().back(), true);
      QVERIFY(QToolTip::isVisible());
      QVERIFY2(QToolTip::text().contains(QStringLiteral("正确率 %1%").arg(accuracies.back())) &&
                   QToolTip::text().contains(
                       QStringLiteral("每小时按键 %1").arg(8400 + 10 * (accuracies.size() - 1))) &&
                   QToolTip::text().contains(
                       QDateTime::fromMSecsSinceEpoch(kMorning + (accuracies.size() - 1) * kHour)
                           .toString(QStringLiteral("yyyy-MM-dd HH:mm"))),
               qPrintable(QToolTip::text()));
      emit dots->hovered(dots->points().back(), false);
      QTRY_VERIFY(!QToolTip::isVisible());
    }
  }

  void time_labels_tell_their_ticks_apart_data() {
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("apart");
    QTest::addColumn<int>("runs");
    QTest::addColumn<QString>("shape");  // what every label looks like
    const QString clock = QStringLiteral("^\\d\\d:\\d\\d(:\\d\\d)?$");
    const QString date = QStringLiteral("^(\\d{4}-)?\\d\\d-\\d\\d$");
    // Mid-June, well inside one year.
    const qint64 june = kMorning - 180 * kDay;
    QTest::newRow("one morning") << kMorning << 20 * kMinute << 10 << clock;
    QTest::newRow("a single run") << kMorning << kHour << 1 << clock;
    QTest::newRow("through the night")
        << kMorning << 2 * kHour << 12 << QStringLiteral("^\\d\\d-\\d\\d \\d\\d:\\d\\d$");
    QTest::newRow("a week") << june << kDay << 8 << date;
    QTest::newRow("three months") << june << 3 * kDay << 30 << date;
    QTest::newRow("across the new year")
        << kMorning << 7 * kDay << 10 << QStringLiteral("^\\d{4}-\\d\\d-\\d\\d$");
    QTest::newRow("years") << june << 30 * kDay << 40 << QStringLiteral("^\\d{4}-\\d\\d$");
  }
  void time_labels_tell_their_ticks_apart() {
    QFETCH(qint64, start);
    QFETCH(qint64, apart);
    QFETCH(int, runs);
    QFETCH(QString, shape);
    TrendChart chart;
    chart.resize(800, 500);
    Show(chart, Runs(start, apart, QList<int>(runs, 97)));
    auto* axis = AxisOf<QDateTimeAxis>(Line(chart, QStringLiteral("正确率")), Qt::Horizontal);
    QVERIFY(axis != nullptr);
    const QStringList labels = TimeLabels(*axis);
    QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
    const QRegularExpression pattern(shape);
    for (const QString& label : labels) {
      QVERIFY2(pattern.match(label).hasMatch(), qPrintable(labels.join(QLatin1Char(' '))));
    }
  }

  void time_labels_follow_the_zoom() {
    // Runs a day apart over a month, then the span of one of those days.
    TrendChart chart;
    chart.resize(800, 500);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    Show(chart, Runs(kMorning, kDay, QList<int>(30, 97)));
    auto* axis = AxisOf<QDateTimeAxis>(Line(chart, QStringLiteral("正确率")), Qt::Horizontal);
    QVERIFY(axis != nullptr);
    QVERIFY(!TimeLabels(*axis).join(QString()).contains(QLatin1Char(':')));
    axis->setRange(QDateTime::fromMSecsSinceEpoch(kMorning + 3 * kDay - 2 * kHour),
                   QDateTime::fromMSecsSinceEpoch(kMorning + 3 * kDay + 6 * kHour));
    const QStringList labels = TimeLabels(*axis);
    QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
    QCOMPARE(labels.front(), QStringLiteral("07:00"));
    QCOMPARE(labels.back(), QStringLiteral("15:00"));
  }

  // A journal may hold any start time at all (a clock set wrong, a file
  // edited by hand): the span drawn still holds every run, in order, and the
  // labels still fit it.
  void runs_at_the_ends_of_time_are_all_inside_the_span_data() {
    QTest::addColumn<QList<qint64>>("starts");
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    QTest::newRow("a single run at the very end") << QList<qint64>{most};
    QTest::newRow("a single run at the very start") << QList<qint64>{least};
    QTest::newRow("two runs an hour before the end") << QList<qint64>{most - kHour, most - 1};
    QTest::newRow("from the start to the end") << QList<qint64>{least, 0, most};
    QTest::newRow("from the start to now") << QList<qint64>{least + 1, kMorning};
  }
  void runs_at_the_ends_of_time_are_all_inside_the_span() {
    QFETCH(QList<qint64>, starts);
    std::vector<journal::RunRow> runs;
    for (const qint64 start : starts) {
      journal::RunRow run = Runs(0, 0, {97}).front();
      run.id = static_cast<int64_t>(runs.size()) + 1;
      run.startedUtcMs = run.endedUtcMs = start;
      runs.push_back(run);
    }
    TrendChart chart;
    chart.resize(800, 500);
    Show(chart, runs);
    // The goal's line is drawn across the whole span.
    QLineSeries* goal = Line(chart, QStringLiteral("目标每小时按键"));
    QVERIFY(goal != nullptr && goal->count() == 2);
    const qreal from = goal->at(0).x(), to = goal->at(1).x();
    const QString span = QStringLiteral("%1..%2").arg(from, 0, 'g', 19).arg(to, 0, 'g', 19);
    QVERIFY2(from < to, qPrintable(span));
    for (const qint64 start : starts) {
      QVERIFY2(from <= static_cast<qreal>(start) && static_cast<qreal>(start) <= to,
               qPrintable(span + QStringLiteral(" misses %1").arg(start)));
    }
  }

  void time_labels_of_spans_wider_than_any_clock_are_years() {
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    constexpr qint64 least = std::numeric_limits<qint64>::min();
    QCOMPARE(TrendChart::TimeFormat(least, most, 5), QStringLiteral("yyyy-MM"));
    QCOMPARE(TrendChart::TimeFormat(least, 0, 2), QStringLiteral("yyyy-MM"));
    QCOMPARE(TrendChart::TimeFormat(-kDay, most, 2), QStringLiteral("yyyy-MM"));
  }

  void legend_holds_a_few_entries_told_apart() {
    TrendChart chart;
    chart.resize(800, 500);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    Show(chart, Runs(kMorning, kDay, {95, 97, 96}));
    QStringList names;
    QSet<QString> looks;
    for (QLegendMarker* marker : chart.chart()->legend()->markers()) {
      if (!marker->isVisible()) continue;
      names << marker->label();
      // Each entry is drawn as its series' line.
      const QPen pen = qobject_cast<QXYSeries*>(marker->series())->pen();
      looks << pen.color().name() + QString::number(pen.widthF());
    }
    QVERIFY2(names.size() <= 4 && !names.isEmpty(), qPrintable(names.join(QLatin1Char(','))));
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    QVERIFY2(looks.size() == names.size(),
             qPrintable(QStringList(looks.begin(), looks.end()).join(QLatin1Char(','))));
    // What leaves the legend is named elsewhere: the goals in the chart's
    // title (journal_screens checks that it reads whole on small screens).
    const QString title = chart.chart()->title();
    QVERIFY2(title.contains(QStringLiteral("每小时按键 8000")) &&
                 title.contains(QStringLiteral("正确率 98%")),
             qPrintable(title));
  }

  void hover_text_stays_while_the_pointer_stays() {
    TrendChart chart;
    chart.resize(800, 500);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    Show(chart, Runs(kMorning, kHour, {95, 97, 96}));
    QLineSeries* line = Line(chart, QStringLiteral("每小时按键"));
    QScatterSeries* dots = DotsOf(chart, line);
    QVERIFY(dots != nullptr);
    const QPointF run = dots->at(1);
    // From the line onto the dot on it: the line reports the pointer gone
    // after the dot reports it come.
    emit line->hovered(run, true);
    emit dots->hovered(run, true);
    emit line->hovered(run, false);
    QVERIFY(QToolTip::isVisible());
    // A tool tip's own time runs out after some ten seconds.
    QTest::qWait(11000);
    QVERIFY(QToolTip::isVisible());
    QVERIFY(QToolTip::text().contains(QStringLiteral("正确率 97%")));
    emit dots->hovered(run, false);
    QTRY_VERIFY(!QToolTip::isVisible());
  }
};

QTEST_MAIN(TrendChartTest)
#include "tst_trendChart.moc"

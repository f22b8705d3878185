#include "TrendChart.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

#include "ExamWords.h"
#include "RunsModel.h"
#include "TrendSpan.h"

namespace {

QLineSeries* AddLine(QChart& chart, const QString& name, const QColor& colour, qreal width,
                     Qt::PenStyle style = Qt::SolidLine) {
  auto* series = new QLineSeries(&chart);
  series->setName(name);
  QPen pen(colour, width, style);
  series->setPen(pen);
  chart.addSeries(series);
  return series;
}

QScatterSeries* AddDots(QChart& chart, const QString& name, const QColor& colour) {
  auto* series = new QScatterSeries(&chart);
  series->setName(name);
  series->setMarkerSize(6);
  series->setColor(colour);
  series->setBorderColor(colour);
  chart.addSeries(series);
  return series;
}

// An axis from `low` to `high` on whole steps that keep it to a few ticks,
// within 0 to 100 and a point clear of both ends.
void TightPercent(QValueAxis& axis, double low, double high) {
  low = std::max(0.0, low - 1);
  high = std::min(100.0, high + 1);
  for (const double step : {1.0, 2.0, 5.0, 10.0, 20.0}) {
    const double from = std::floor(low / step) * step, to = std::ceil(high / step) * step;
    if ((to - from) / step <= 8 || step == 20.0) {
      axis.setRange(from, to);
      axis.setTickCount(static_cast<int>(std::lround((to - from) / step)) + 1);
      return;
    }
  }
}

void Attach(QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y) {
  series->attachAxis(x);
  series->attachAxis(y);
}

// The index of the point nearest to `x` in points sorted by x; -1 when
// there are none.
qsizetype Nearest(const QList<QPointF>& points, qreal x) {
  if (points.isEmpty()) return -1;
  const auto after = std::lower_bound(points.begin(), points.end(), x,
                                      [](const QPointF& p, qreal at) { return p.x() < at; });
  if (after == points.begin()) return 0;
  if (after == points.end()) return points.size() - 1;
  const auto before = after - 1;
  return (x - before->x() <= after->x() - x ? before : after) - points.begin();
}

// The points from just before `from` to just after `to`: what draws the
// lines across that span.
QList<QPointF> Span(const QList<QPointF>& points, qreal from, qreal to) {
  auto first = std::lower_bound(points.begin(), points.end(), from,
                                [](const QPointF& p, qreal at) { return p.x() < at; });
  auto last = std::upper_bound(points.begin(), points.end(), to,
                               [](qreal at, const QPointF& p) { return at < p.x(); });
  if (first != points.begin()) --first;
  if (last != points.end()) ++last;
  return QList<QPointF>(first, last);
}

}  // namespace

QList<QPointF> ThinToColumns(const QList<QPointF>& points, int columns) {
  if (columns < 1 || points.size() <= 2 * static_cast<qsizetype>(columns) + 2) return points;
  const qreal left = points.front().x();
  const qreal wide = points.back().x() - left;
  if (!(wide > 0)) return points;
  QList<QPointF> kept;
  kept.reserve(2 * columns + 2);
  qsizetype start = 0;
  while (start < points.size()) {
    const auto column = [&](qsizetype i) {
      return std::min(columns - 1, static_cast<int>((points[i].x() - left) / wide * columns));
    };
    const int here = column(start);
    qsizetype end = start + 1;
    qsizetype low = start, high = start;
    for (; end < points.size() && column(end) == here; ++end) {
      if (points[end].y() < points[low].y()) low = end;
      if (points[end].y() > points[high].y()) high = end;
    }
    // A column's lowest and highest points, in their order, draw all of it
    // at a pixel's width; the line's own ends stay where they are.
    qsizetype picks[4];
    int count = 0;
    if (start == 0) picks[count++] = start;
    picks[count++] = std::min(low, high);
    picks[count++] = std::max(low, high);
    if (end == points.size()) picks[count++] = end - 1;
    for (int i = 0; i < count; ++i) {
      if (i == 0 || picks[i] != picks[i - 1]) kept << points[picks[i]];
    }
    start = end;
  }
  return kept;
}

TrendChart::TrendChart(QWidget* parent) : QChartView(new QChart(), parent) {
  setObjectName(QStringLiteral("chartTrend"));
  // The view's drawing area is what takes the focus: it carries the name
  // and the words too.
  setAccessibleName(QStringLiteral("成绩走势"));
  viewport()->setAccessibleName(accessibleName());
  QChart& c = *chart();
  c.setTitle(QStringLiteral("成绩走势"));
  c.legend()->setAlignment(Qt::AlignBottom);
  // Four entries in the legend, each drawn as its line: each run's figure
  // thin and light, its moving median thick and dark. The dots repeat the
  // lines and the dashed goals are named in the chart's title.
  c.legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
  const QColor blue(0x2d, 0x6c, 0xb5), orange(0xd9, 0x74, 0x1c);
  rate_ = AddLine(c, {}, blue.lighter(150), 1);
  accuracy_ = AddLine(c, QStringLiteral("正确率"), orange.lighter(150), 1);
  rateMedian_ = AddLine(c, {}, blue.darker(130), 3);
  accuracyMedian_ = AddLine(c, {}, orange.darker(130), 3);
  goalRate_ = AddLine(c, {}, blue, 1.5, Qt::DashLine);
  goalAccuracy_ = AddLine(c, {}, orange, 1.5, Qt::DashLine);
  accuracyPoints_ = AddDots(c, {}, orange);
  ratePoints_ = AddDots(c, {}, blue);
  for (QAbstractSeries* s : std::initializer_list<QAbstractSeries*>{goalRate_, goalAccuracy_,
                                                                    accuracyPoints_, ratePoints_}) {
    for (QLegendMarker* marker : c.legend()->markers(s)) marker->setVisible(false);
  }

  time_ = new QDateTimeAxis(&c);
  time_->setFormat(QStringLiteral("MM-dd"));
  c.addAxis(time_, Qt::AlignBottom);
  rateAxis_ = new QValueAxis(&c);
  rateAxis_->setLabelFormat(QStringLiteral("%d"));
  c.addAxis(rateAxis_, Qt::AlignLeft);
  accuracyAxis_ = new QValueAxis(&c);
  accuracyAxis_->setLabelFormat(QStringLiteral("%d"));
  accuracyAxis_->setTitleText(QStringLiteral("正确率 %"));
  c.addAxis(accuracyAxis_, Qt::AlignRight);
  for (QAbstractSeries* s :
       std::initializer_list<QAbstractSeries*>{rate_, ratePoints_, rateMedian_, goalRate_}) {
    Attach(s, time_, rateAxis_);
  }
  for (QAbstractSeries* s : std::initializer_list<QAbstractSeries*>{
           accuracy_, accuracyPoints_, accuracyMedian_, goalAccuracy_}) {
    Attach(s, time_, accuracyAxis_);
  }
  for (QXYSeries* s :
       std::initializer_list<QXYSeries*>{rate_, ratePoints_, accuracy_, accuracyPoints_}) {
    connect(s, &QXYSeries::hovered, this,
            [this, s](const QPointF& point, bool hovered) { ShowPoint(s, point, hovered); });
  }
  connect(time_, &QDateTimeAxis::rangeChanged, this, &TrendChart::Fill);
  // The plot grows or shrinks with the view and with its axes' labels.
  connect(&c, &QChart::plotAreaChanged, this, [this] {
    if (PlotColumns() != filledColumns_) Fill();
  });
  setRenderHint(QPainter::Antialiasing);
  setRubberBand(QChartView::HorizontalRubberBand);
  setMinimumHeight(240);
  Name(false);
}

void TrendChart::Name(bool exams) {
  exams_ = exams;
  if (exams) {
    const journal::ExamTrendWords words = journal::TrendWordsOfExams(kMedianWindow);
    const auto q = [](const std::string& text) { return QString::fromStdString(text); };
    rateAxis_->setTitleText(q(words.rateAxis));
    rate_->setName(q(words.rate));
    rateMedian_->setName(q(words.rateMedian));
    accuracyMedian_->setName(q(words.accuracyMedian));
    ratePoints_->setName(q(words.rateDots));
    accuracyPoints_->setName(q(words.accuracyDots));
    goalRate_->setName(q(words.normRate));
    goalAccuracy_->setName(q(words.normAccuracy));
    return;
  }
  rateAxis_->setTitleText(QStringLiteral("每小时按键"));
  rate_->setName(QStringLiteral("每小时按键"));
  rateMedian_->setName(QStringLiteral("每小时按键 近 %1 次中位数").arg(kMedianWindow));
  accuracyMedian_->setName(QStringLiteral("正确率 近 %1 次中位数").arg(kMedianWindow));
  ratePoints_->setName(QStringLiteral("各次练习的每小时按键"));
  accuracyPoints_->setName(QStringLiteral("各次练习的正确率"));
  goalRate_->setName(QStringLiteral("目标每小时按键"));
  goalAccuracy_->setName(QStringLiteral("目标正确率"));
}

void TrendChart::SetTrend(const std::vector<journal::TrendPoint>& points,
                          const std::vector<journal::RunRow>& runs, const journal::SkillGoal& aim,
                          bool exams) {
  // The exams are drawn against the best rating's norms, not the practice's
  // goal.
  const journal::SkillGoal goal = exams ? journal::ExamNorm() : aim;
  Name(exams);
  goalAccuracyValue_ = goal.accuracy;
  // The points leave out the runs without figures; so do the runs they name.
  runs_.clear();
  runs_.reserve(runs.size());
  for (const journal::RunRow& run : runs) {
    if (journal::HasFigures(run)) runs_.push_back(run);
  }
  for (QList<QPointF>* line : {&rateAll_, &rateMedianAll_, &accuracyAll_, &accuracyMedianAll_}) {
    line->clear();
    line->reserve(static_cast<qsizetype>(points.size()));
  }
  double top = static_cast<double>(goal.keystrokesPerHour);
  for (const journal::TrendPoint& p : points) {
    const auto x = static_cast<qreal>(p.startedUtcMs);
    rateAll_ << QPointF(x, static_cast<qreal>(p.keysPerHour));
    rateMedianAll_ << QPointF(x, p.keysPerHourMedian);
    accuracyAll_ << QPointF(x, p.accuracy);
    accuracyMedianAll_ << QPointF(x, p.accuracyMedian);
    top = std::max(top, static_cast<double>(p.keysPerHour));
  }

  const journal::TimeSpan span = journal::TrendSpan(points, QDateTime::currentMSecsSinceEpoch());
  const auto from = static_cast<qreal>(span.fromMs), to = static_cast<qreal>(span.toMs);
  goalRate_->replace({QPointF(from, static_cast<qreal>(goal.keystrokesPerHour)),
                      QPointF(to, static_cast<qreal>(goal.keystrokesPerHour))});
  goalAccuracy_->replace({QPointF(from, goal.accuracy), QPointF(to, goal.accuracy)});
  // The span set here is filled once, below, not at each of its changes.
  filling_ = true;
  chart()->zoomReset();
  time_->setRange(QDateTime::fromMSecsSinceEpoch(span.fromMs),
                  QDateTime::fromMSecsSinceEpoch(span.toMs));
  filling_ = false;
  rateAxis_->setRange(0, top * 1.1);
  rateAxis_->applyNiceNumbers();
  // The goal in the chart's title, which has the chart's width: in an axis
  // title, as long as the chart is high, it was cut off on a small screen.
  chart()->setTitle(exams ? QString::fromStdString(journal::TrendWordsOfExams(kMedianWindow).title)
                          : QStringLiteral("成绩走势（虚线为目标：每小时按键 %1，正确率 %2%）")
                                .arg(goal.keystrokesPerHour)
                                .arg(goal.accuracy));
  Fill();
  setAccessibleDescription(exams
                               ? QString::fromStdString(journal::ExamTrendText(runs, kMedianWindow))
                               : Summary(points, goal));
  viewport()->setAccessibleDescription(accessibleDescription());
}

QString TrendChart::Summary(const std::vector<journal::TrendPoint>& points,
                            const journal::SkillGoal& goal) {
  const QString aim = QStringLiteral("目标每小时按键 %1，正确率 %2%。")
                          .arg(goal.keystrokesPerHour)
                          .arg(goal.accuracy);
  if (points.empty()) return QStringLiteral("没有练习。") + aim;
  const journal::TrendPoint& last = points.back();
  return QStringLiteral(
             "共 %1 次练习。最近一次每小时按键 %2，正确率 %3%；"
             "近 %4 次的中位数每小时按键 %5，正确率 %6%。")
             .arg(points.size())
             .arg(last.keysPerHour)
             .arg(last.accuracy)
             .arg(std::min<size_t>(points.size(), kMedianWindow))
             .arg(last.keysPerHourMedian, 0, 'f', 0)
             .arg(last.accuracyMedian, 0, 'f', 0) +
         aim;
}

void TrendChart::Fill() {
  // Replacing the points may move the axes on its own; that is no new span.
  if (filling_) return;
  filling_ = true;
  const auto from = static_cast<qreal>(time_->min().toMSecsSinceEpoch());
  const auto to = static_cast<qreal>(time_->max().toMSecsSinceEpoch());
  time_->setFormat(TimeFormat(time_->min().toMSecsSinceEpoch(), time_->max().toMSecsSinceEpoch(),
                              time_->tickCount()));
  const QList<QPointF> rate = Span(rateAll_, from, to);
  const QList<QPointF> accuracy = Span(accuracyAll_, from, to);
  const QList<QPointF> accuracyMedian = Span(accuracyMedianAll_, from, to);
  // The accuracy axis spans the runs shown and the goal, so that one bad
  // run elsewhere does not flatten the line.
  double lowest = goalAccuracyValue_, highest = goalAccuracyValue_;
  for (const QList<QPointF>* line : {&accuracy, &accuracyMedian}) {
    for (const QPointF& p : *line) {
      lowest = std::min(lowest, p.y());
      highest = std::max(highest, p.y());
    }
  }
  TightPercent(*accuracyAxis_, lowest, highest);
  const int columns = PlotColumns();
  filledColumns_ = columns;
  rate_->replace(ThinToColumns(rate, columns));
  rateMedian_->replace(ThinToColumns(Span(rateMedianAll_, from, to), columns));
  accuracy_->replace(ThinToColumns(accuracy, columns));
  accuracyPoints_->replace(accuracy.size() <= kMostDots ? accuracy : QList<QPointF>{});
  accuracyMedian_->replace(ThinToColumns(accuracyMedian, columns));
  ratePoints_->replace(rate.size() <= kMostDots ? rate : QList<QPointF>{});
  filling_ = false;
}

int TrendChart::PlotColumns() const {
  // The axes, their titles and the margins take a quarter of the view's
  // width: lines thinned to the view's width carry a third more points than
  // the plot can show, and each point costs its path and its paint.
  const qreal plot = chart()->plotArea().width();
  return std::max(1, plot > 0 ? static_cast<int>(std::ceil(plot)) : width());
}

QString TrendChart::PointText(qsizetype index) const {
  if (index < 0 || static_cast<size_t>(index) >= runs_.size()) return {};
  const journal::RunRow& run = runs_[static_cast<size_t>(index)];
  const QString date = QDateTime::fromMSecsSinceEpoch(run.startedUtcMs)
                           .toLocalTime()
                           .toString(QStringLiteral("yyyy-MM-dd HH:mm"));
  if (exams_) return date + QLatin1Char(' ') + QString::fromStdString(journal::ExamPointText(run));
  return QStringLiteral("%1 %2\n每小时按键 %3，速度 %4（%5），正确率 %6%")
      .arg(date, ModeText(run.mode))
      .arg(run.keysPerHour)
      .arg(run.speed)
      .arg(SpeedKindText(run.speedKind))
      .arg(run.accuracy);
}

// The chart view's own right click zooms out by half at a time, which
// takes many clicks back from a narrow span.
void TrendChart::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  QChartView::mousePressEvent(event);
}

void TrendChart::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    chart()->zoomReset();
    event->accept();
    return;
  }
  QChartView::mouseReleaseEvent(event);
}

void TrendChart::ShowPoint(QAbstractSeries* series, const QPointF& point, bool hovered) {
  // The pointer passes from a line onto a dot on it and back: the text goes
  // only once it is on none of them.
  if (!hovered) {
    hovered_.remove(series);
    if (hovered_.isEmpty()) QToolTip::hideText();
    return;
  }
  hovered_.insert(series);
  // No time limit: the text stays as long as the pointer does.
  constexpr int kHour = 3600000;
  QToolTip::showText(QCursor::pos(), PointText(Nearest(rateAll_, point.x())), this, QRect(), kHour);
}

QString TrendChart::TimeFormat(qint64 fromMs, qint64 toMs, int ticks) {
  constexpr qint64 kMinute = 60000, kDay = 86400000;
  // Spans wider than any clock (a journal's times may be anything) are
  // years apart.
  const uint64_t wide = journal::Distance(std::min(fromMs, toMs), toMs);
  const auto apart = static_cast<qint64>(std::min<uint64_t>(
      wide / static_cast<uint64_t>(std::max(1, ticks - 1)), std::numeric_limits<qint64>::max()));
  const QDateTime from = QDateTime::fromMSecsSinceEpoch(fromMs).toLocalTime();
  const QDateTime to = QDateTime::fromMSecsSinceEpoch(toMs).toLocalTime();
  if (apart >= 92 * kDay) return QStringLiteral("yyyy-MM");
  // Ticks more than a day apart fall on different dates, a change of clock
  // included.
  if (apart >= kDay + kDay / 12) {
    return from.date().year() == to.date().year() ? QStringLiteral("MM-dd")
                                                  : QStringLiteral("yyyy-MM-dd");
  }
  const QString clock = apart >= 2 * kMinute ? QStringLiteral("HH:mm")
                        : apart >= 2000      ? QStringLiteral("HH:mm:ss")
                                             : QStringLiteral("HH:mm:ss.zzz");
  return from.date() == to.date() ? clock : QStringLiteral("MM-dd ") + clock;
}

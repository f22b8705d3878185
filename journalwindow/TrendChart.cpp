#include "TrendChart.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>

#include "RunsModel.h"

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
  if (columns < 1 || points.size() <= 4 * static_cast<qsizetype>(columns)) return points;
  const qreal left = points.front().x();
  const qreal wide = points.back().x() - left;
  if (!(wide > 0)) return points;
  QList<QPointF> kept;
  kept.reserve(4 * columns);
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
    qsizetype picks[] = {start, std::min(low, high), std::max(low, high), end - 1};
    for (qsizetype i = 0; i < 4; ++i) {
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
  const QColor blue(0x2d, 0x6c, 0xb5), orange(0xd9, 0x74, 0x1c);
  rate_ = AddLine(c, QStringLiteral("每小时按键"), blue.lighter(150), 1);
  ratePoints_ = new QScatterSeries(&c);
  ratePoints_->setName(QStringLiteral("各次练习"));
  ratePoints_->setMarkerSize(6);
  ratePoints_->setColor(blue);
  ratePoints_->setBorderColor(blue);
  c.addSeries(ratePoints_);
  rateMedian_ = AddLine(c, QStringLiteral("每小时按键（移动中位数）"), blue, 2.5);
  accuracy_ = AddLine(c, QStringLiteral("正确率"), orange.lighter(150), 1);
  accuracyMedian_ = AddLine(c, QStringLiteral("正确率（移动中位数）"), orange, 2.5);
  goalRate_ = AddLine(c, QStringLiteral("目标按键"), blue, 1.5, Qt::DashLine);
  goalAccuracy_ = AddLine(c, QStringLiteral("目标正确率"), orange, 1.5, Qt::DashLine);

  time_ = new QDateTimeAxis(&c);
  time_->setFormat(QStringLiteral("MM-dd"));
  c.addAxis(time_, Qt::AlignBottom);
  rateAxis_ = new QValueAxis(&c);
  rateAxis_->setTitleText(QStringLiteral("每小时按键"));
  rateAxis_->setLabelFormat(QStringLiteral("%d"));
  c.addAxis(rateAxis_, Qt::AlignLeft);
  accuracyAxis_ = new QValueAxis(&c);
  accuracyAxis_->setTitleText(QStringLiteral("正确率 %"));
  accuracyAxis_->setLabelFormat(QStringLiteral("%d"));
  c.addAxis(accuracyAxis_, Qt::AlignRight);
  for (QAbstractSeries* s :
       std::initializer_list<QAbstractSeries*>{rate_, ratePoints_, rateMedian_, goalRate_}) {
    Attach(s, time_, rateAxis_);
  }
  for (QAbstractSeries* s :
       std::initializer_list<QAbstractSeries*>{accuracy_, accuracyMedian_, goalAccuracy_}) {
    Attach(s, time_, accuracyAxis_);
  }
  connect(ratePoints_, &QScatterSeries::hovered, this, &TrendChart::ShowPoint);
  connect(rate_, &QLineSeries::hovered, this, &TrendChart::ShowPoint);
  connect(time_, &QDateTimeAxis::rangeChanged, this, &TrendChart::Fill);
  setRenderHint(QPainter::Antialiasing);
  setRubberBand(QChartView::HorizontalRubberBand);
  setMinimumHeight(240);
}

void TrendChart::SetTrend(const std::vector<journal::TrendPoint>& points,
                          const std::vector<journal::RunRow>& runs, const Goal& goal) {
  // The points leave out the runs without figures; so do the runs they name.
  runs_.clear();
  for (const journal::RunRow& run : runs) {
    if (journal::HasFigures(run)) runs_.push_back(run);
  }
  rateAll_.clear();
  rateMedianAll_.clear();
  accuracyAll_.clear();
  accuracyMedianAll_.clear();
  double top = static_cast<double>(goal.keysPerHour);
  for (const journal::TrendPoint& p : points) {
    const auto x = static_cast<qreal>(p.startedUtcMs);
    rateAll_ << QPointF(x, static_cast<qreal>(p.keysPerHour));
    rateMedianAll_ << QPointF(x, p.keysPerHourMedian);
    accuracyAll_ << QPointF(x, p.accuracy);
    accuracyMedianAll_ << QPointF(x, p.accuracyMedian);
    top = std::max(top, static_cast<double>(p.keysPerHour));
  }

  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  const qint64 first = points.empty() ? now - 86400000 : points.front().startedUtcMs;
  qint64 last = points.empty() ? now : points.back().startedUtcMs;
  if (last <= first) last = first + 3600000;
  const qint64 margin = (last - first) / 50;
  const auto from = static_cast<qreal>(first - margin), to = static_cast<qreal>(last + margin);
  goalRate_->replace({QPointF(from, static_cast<qreal>(goal.keysPerHour)),
                      QPointF(to, static_cast<qreal>(goal.keysPerHour))});
  goalAccuracy_->replace({QPointF(from, goal.accuracy), QPointF(to, goal.accuracy)});
  chart()->zoomReset();
  time_->setRange(QDateTime::fromMSecsSinceEpoch(first - margin),
                  QDateTime::fromMSecsSinceEpoch(last + margin));
  time_->setFormat(last - first > 300LL * 86400000 ? QStringLiteral("yyyy-MM")
                                                   : QStringLiteral("MM-dd"));
  rateAxis_->setRange(0, top * 1.1);
  rateAxis_->applyNiceNumbers();
  accuracyAxis_->setRange(0, 100);
  Fill();
  setAccessibleDescription(Summary(points, goal));
  viewport()->setAccessibleDescription(accessibleDescription());
}

QString TrendChart::Summary(const std::vector<journal::TrendPoint>& points, const Goal& goal) {
  const QString aim =
      QStringLiteral("目标每小时按键 %1，正确率 %2%。").arg(goal.keysPerHour).arg(goal.accuracy);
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
  // One column per pixel of the view: the plot is narrower, never wider.
  const int columns = std::max(width(), 100);
  const QList<QPointF> rate = Span(rateAll_, from, to);
  rate_->replace(ThinToColumns(rate, columns));
  rateMedian_->replace(ThinToColumns(Span(rateMedianAll_, from, to), columns));
  accuracy_->replace(ThinToColumns(Span(accuracyAll_, from, to), columns));
  accuracyMedian_->replace(ThinToColumns(Span(accuracyMedianAll_, from, to), columns));
  ratePoints_->replace(rate.size() <= kMostDots ? rate : QList<QPointF>{});
  filling_ = false;
}

void TrendChart::resizeEvent(QResizeEvent* event) {
  QChartView::resizeEvent(event);
  Fill();
}

QString TrendChart::PointText(qsizetype index) const {
  if (index < 0 || static_cast<size_t>(index) >= runs_.size()) return {};
  const journal::RunRow& run = runs_[static_cast<size_t>(index)];
  return QStringLiteral("%1 %2\n每小时按键 %3，速度 %4（%5），正确率 %6%")
      .arg(QDateTime::fromMSecsSinceEpoch(run.startedUtcMs)
               .toLocalTime()
               .toString(QStringLiteral("yyyy-MM-dd HH:mm")),
           ModeText(run.mode))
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

void TrendChart::ShowPoint(const QPointF& point, bool entered) {
  if (!entered) {
    QToolTip::hideText();
    return;
  }
  QToolTip::showText(QCursor::pos(), PointText(Nearest(rateAll_, point.x())), this);
}

#include "TrendChart.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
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

}  // namespace

TrendChart::TrendChart(QWidget* parent) : QChartView(new QChart(), parent) {
  setObjectName(QStringLiteral("chartTrend"));
  QChart& c = *chart();
  c.setTitle(QStringLiteral("成绩走势"));
  c.legend()->setAlignment(Qt::AlignBottom);
  const QColor blue(0x2d, 0x6c, 0xb5), orange(0xd9, 0x74, 0x1c);
  rate_ = AddLine(c, QStringLiteral("每小时击键"), blue.lighter(150), 1);
  ratePoints_ = new QScatterSeries(&c);
  ratePoints_->setName(QStringLiteral("各次练习"));
  ratePoints_->setMarkerSize(6);
  ratePoints_->setColor(blue);
  ratePoints_->setBorderColor(blue);
  c.addSeries(ratePoints_);
  rateMedian_ = AddLine(c, QStringLiteral("每小时击键（移动中位数）"), blue, 2.5);
  accuracy_ = AddLine(c, QStringLiteral("正确率"), orange.lighter(150), 1);
  accuracyMedian_ = AddLine(c, QStringLiteral("正确率（移动中位数）"), orange, 2.5);
  goalRate_ = AddLine(c, QStringLiteral("目标击键"), blue, 1.5, Qt::DashLine);
  goalAccuracy_ = AddLine(c, QStringLiteral("目标正确率"), orange, 1.5, Qt::DashLine);

  time_ = new QDateTimeAxis(&c);
  time_->setFormat(QStringLiteral("MM-dd"));
  c.addAxis(time_, Qt::AlignBottom);
  rateAxis_ = new QValueAxis(&c);
  rateAxis_->setTitleText(QStringLiteral("每小时击键"));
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
  setRenderHint(QPainter::Antialiasing);
  setRubberBand(QChartView::HorizontalRubberBand);
  setMinimumHeight(240);
}

void TrendChart::SetTrend(const std::vector<journal::TrendPoint>& points,
                          const std::vector<journal::RunRow>& runs, const Goal& goal) {
  runs_ = runs;
  QList<QPointF> rate, rateMedian, accuracy, accuracyMedian;
  double top = static_cast<double>(goal.keystrokesPerHour);
  for (const journal::TrendPoint& p : points) {
    const auto x = static_cast<qreal>(p.startedUtcMs);
    rate << QPointF(x, static_cast<qreal>(p.keystrokesPerHour));
    rateMedian << QPointF(x, p.keystrokesPerHourMedian);
    accuracy << QPointF(x, p.accuracy);
    accuracyMedian << QPointF(x, p.accuracyMedian);
    top = std::max(top, static_cast<double>(p.keystrokesPerHour));
  }
  rate_->replace(rate);
  ratePoints_->replace(rate);
  rateMedian_->replace(rateMedian);
  accuracy_->replace(accuracy);
  accuracyMedian_->replace(accuracyMedian);

  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  const qint64 first = points.empty() ? now - 86400000 : points.front().startedUtcMs;
  qint64 last = points.empty() ? now : points.back().startedUtcMs;
  if (last <= first) last = first + 3600000;
  const qint64 margin = (last - first) / 50;
  const auto from = static_cast<qreal>(first - margin), to = static_cast<qreal>(last + margin);
  goalRate_->replace({QPointF(from, static_cast<qreal>(goal.keystrokesPerHour)),
                      QPointF(to, static_cast<qreal>(goal.keystrokesPerHour))});
  goalAccuracy_->replace({QPointF(from, goal.accuracy), QPointF(to, goal.accuracy)});
  chart()->zoomReset();
  time_->setRange(QDateTime::fromMSecsSinceEpoch(first - margin),
                  QDateTime::fromMSecsSinceEpoch(last + margin));
  time_->setFormat(last - first > 300LL * 86400000 ? QStringLiteral("yyyy-MM")
                                                   : QStringLiteral("MM-dd"));
  rateAxis_->setRange(0, top * 1.1);
  rateAxis_->applyNiceNumbers();
  accuracyAxis_->setRange(0, 100);
}

QString TrendChart::PointText(qsizetype index) const {
  if (index < 0 || static_cast<size_t>(index) >= runs_.size()) return {};
  const journal::RunRow& run = runs_[static_cast<size_t>(index)];
  return QStringLiteral("%1 %2\n每小时击键 %3，速度 %4（%5），正确率 %6%")
      .arg(QDateTime::fromMSecsSinceEpoch(run.startedUtcMs)
               .toLocalTime()
               .toString(QStringLiteral("yyyy-MM-dd HH:mm")),
           ModeText(run.mode))
      .arg(run.keystrokesPerHour)
      .arg(run.speed)
      .arg(SpeedKindText(run.speedKind))
      .arg(run.accuracy);
}

void TrendChart::ShowPoint(const QPointF& point, bool entered) {
  if (!entered) {
    QToolTip::hideText();
    return;
  }
  const QList<QPointF> points = ratePoints_->points();
  const auto found = std::find(points.begin(), points.end(), point);
  if (found == points.end()) return;
  QToolTip::showText(QCursor::pos(), PointText(found - points.begin()), this);
}

#pragma once

#include <QChartView>
#include <vector>

#include "Analysis.h"
#include "Forecast.h"

class QLineSeries;
class QScatterSeries;
class QDateTimeAxis;
class QValueAxis;

// Keystrokes per hour and accuracy of each run over time, each with its
// moving median, on two axes; the goal as two level lines. Dragging across
// the chart zooms to that time span, a right click zooms back out.
class TrendChart : public QChartView {
  Q_OBJECT
 public:
  explicit TrendChart(QWidget* parent = nullptr);
  // `runs` gives the figures shown when a point is hovered, in the order of
  // `points`.
  void SetTrend(const std::vector<journal::TrendPoint>& points,
                const std::vector<journal::RunRow>& runs, const Goal& goal);
  // What hovering the point of run `index` shows.
  QString PointText(qsizetype index) const;

 private:
  void ShowPoint(const QPointF& point, bool entered);
  QLineSeries* rate_;
  QLineSeries* rateMedian_;
  QScatterSeries* ratePoints_;
  QLineSeries* accuracy_;
  QLineSeries* accuracyMedian_;
  QLineSeries* goalRate_;
  QLineSeries* goalAccuracy_;
  QDateTimeAxis* time_;
  QValueAxis* rateAxis_;
  QValueAxis* accuracyAxis_;
  std::vector<journal::RunRow> runs_;
};

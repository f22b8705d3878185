#pragma once

#include <QChartView>
#include <QSet>
#include <vector>

#include "Analysis.h"
#include "Skill.h"

class QLineSeries;
class QScatterSeries;
class QDateTimeAxis;
class QValueAxis;

// The points of a line in time order that draw it the same across
// `columns` pixel columns: of each column's points the lowest and the
// highest, in their order, and the line's first and last points. Fewer
// points than that are kept as they are.
QList<QPointF> ThinToColumns(const QList<QPointF>& points, int columns);

// Keystrokes per hour and accuracy of each run over time, each with its
// moving median, on two axes; the goal as two dashed level lines, named in
// the chart's title rather than the legend. The accuracy axis spans only the
// runs shown and the goal. Dragging across the chart zooms to that time span, a
// right click shows all again; the time labels follow the span shown. Each
// run is marked by a dot on both lines once the span shown holds few enough
// runs to tell them apart; hovering a dot or a line shows the run nearest in
// time for as long as the pointer stays on any of them.
class TrendChart : public QChartView {
  Q_OBJECT
 public:
  explicit TrendChart(QWidget* parent = nullptr);
  // `runs`, those `points` were taken from, gives the figures shown when a
  // point is hovered. `exams`: they are the exams' (the filter 考核), named
  // by the exam's figures and drawn against the best rating's norms
  // instead of `goal`.
  void SetTrend(const std::vector<journal::TrendPoint>& points,
                const std::vector<journal::RunRow>& runs, const journal::SkillGoal& goal,
                bool exams = false);
  // What hovering the point of run `index` shows.
  QString PointText(qsizetype index) const;
  // The moving median is taken over this many runs.
  static constexpr size_t kMedianWindow = 10;
  // The chart in words, for a screen reader: the runs, the latest figures
  // and their moving median, the goal.
  static QString Summary(const std::vector<journal::TrendPoint>& points,
                         const journal::SkillGoal& goal);

  // Runs are marked by a dot when the span shown holds no more than this.
  static constexpr qsizetype kMostDots = 400;

  // The format of time labels that tells `ticks` evenly spaced labels from
  // `fromMs` to `toMs` apart: the time of day within one day, dates across
  // days, months across years.
  static QString TimeFormat(qint64 fromMs, qint64 toMs, int ticks);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Puts the runs of the span shown into the series, thinned to the plot's
  // width.
  void Fill();
  // The plot's width in pixels as it is laid out now (the view's width
  // until the chart is first laid out): the columns the lines are thinned
  // to.
  int PlotColumns() const;
  int filledColumns_ = 0;
  // Names the lines and the axis for the exams or the practice.
  void Name(bool exams);
  bool exams_ = false;
  // `hovered` says whether the pointer is on `series` now.
  void ShowPoint(QAbstractSeries* series, const QPointF& point, bool hovered);
  QSet<QAbstractSeries*> hovered_;
  QList<QPointF> rateAll_, rateMedianAll_, accuracyAll_, accuracyMedianAll_;
  bool filling_ = false;
  QLineSeries* rate_;
  QLineSeries* rateMedian_;
  QScatterSeries* ratePoints_;
  QLineSeries* accuracy_;
  QScatterSeries* accuracyPoints_;
  QLineSeries* accuracyMedian_;
  QLineSeries* goalRate_;
  QLineSeries* goalAccuracy_;
  QDateTimeAxis* time_;
  QValueAxis* rateAxis_;
  QValueAxis* accuracyAxis_;
  std::vector<journal::RunRow> runs_;
  double goalAccuracyValue_ = 0;
};

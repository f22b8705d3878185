// The floor that the journal window's opening is measured against: the least
// a Qt Charts program does to show one line series of 10,000 points on a
// date-time axis, in a window of the journal window's size.
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  auto* series = new QLineSeries;
  QList<QPointF> points;
  points.reserve(10'000);
  // A run a few hours apart, keys per hour wandering around 8,000.
  const qint64 start = 1'765'000'000'000;
  for (int i = 0; i < 10'000; ++i) {
    points.append(
        QPointF(static_cast<qreal>(start + i * 10'800'000LL), 8000 + (i * 7919 % 2001) - 1000));
  }
  series->replace(points);
  auto* chart = new QChart;
  chart->addSeries(series);
  auto* time = new QDateTimeAxis;
  time->setFormat(QStringLiteral("yyyy-MM-dd"));
  auto* rate = new QValueAxis;
  chart->addAxis(time, Qt::AlignBottom);
  chart->addAxis(rate, Qt::AlignLeft);
  series->attachAxis(time);
  series->attachAxis(rate);
  QChartView view(chart);
  view.resize(1000, 700);
  view.show();
  return QApplication::exec();
}

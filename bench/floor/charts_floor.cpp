// The floor that the journal window's opening is measured against: the least
// a Qt Charts program does to show one line series of 10,000 points on a
// date-time axis, in a window of the journal window's size. With
// TALLOWPAD_MARKS set it writes "mark=painted" once its chart is first
// painted, as the journal window does (see startup_probe).
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>
#include <cstdio>
#include <cstdlib>

namespace {

// Writes the mark after the first paint of what it watches has gone to the
// screen.
class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      QMetaObject::invokeMethod(
          this,
          [] {
            std::printf("mark=painted\n");
            std::fflush(stdout);
          },
          Qt::QueuedConnection);
    }
    return false;
  }
};

}  // namespace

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
  FirstPaint painted;
  if (std::getenv("TALLOWPAD_MARKS") != nullptr) view.viewport()->installEventFilter(&painted);
  view.show();
  return QApplication::exec();
}

// The floor that Tallowpad's start-up is measured against: the least a Qt
// Widgets program does to show one line of Chinese text in the face the
// program uses for it. With --clock the line shows the time of day instead,
// new each second: the least any window with a running clock costs when idle.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QTime>
#include <QTimer>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QLabel label(QStringLiteral("剩余时间:0 秒"));
  label.setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
  label.show();
  QTimer clock;
  if (QApplication::arguments().contains(QStringLiteral("--clock"))) {
    clock.setInterval(1000);
    QObject::connect(&clock, &QTimer::timeout, &label, [&label] {
      label.setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    });
    clock.start();
  }
  return QApplication::exec();
}

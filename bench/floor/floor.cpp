// The floor that Tallowpad's start-up is measured against: the least a Qt
// Widgets program does to show one line of Chinese text in the face the
// program uses for it.
#include <QApplication>
#include <QFont>
#include <QLabel>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QLabel label(QStringLiteral("剩余时间:0 秒"));
  label.setFont(QFont(QStringLiteral("Noto Sans CJK SC")));
  label.show();
  return QApplication::exec();
}

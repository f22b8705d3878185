#include <QProcessEnvironment>
#include <QtTest>

#include "PlatformChoice.h"

// Which display platforms Qt is told to try: X after Wayland only where a
// Wayland session may have no compositor and an X display is there; every
// other start is left to Qt and the user as it was.
class PlatformChoiceTest : public QObject {
  Q_OBJECT

 private slots:
  void platforms_to_try_data() {
    QTest::addColumn<QString>("variables");  // NAME=value, separated by spaces
    QTest::addColumn<QByteArray>("platforms");
    QTest::newRow("Wayland session, Qt to choose")
        << "DISPLAY=:0 WAYLAND_DISPLAY=wayland-0 XDG_SESSION_TYPE=wayland"
        << QByteArray("wayland;xcb");
    QTest::newRow("a Wayland display alone")
        << "DISPLAY=:0 WAYLAND_DISPLAY=wayland-0" << QByteArray("wayland;xcb");
    QTest::newRow("a Wayland session type alone")
        << "DISPLAY=:0 XDG_SESSION_TYPE=wayland" << QByteArray("wayland;xcb");
    QTest::newRow("the session names Wayland")
        << "DISPLAY=:0 WAYLAND_DISPLAY=wayland-0 QT_QPA_PLATFORM=wayland"
        << QByteArray("wayland;xcb");
    QTest::newRow("Wayland with an option, kept")
        << "DISPLAY=:0 QT_QPA_PLATFORM=wayland:option" << QByteArray("wayland:option;xcb");
    QTest::newRow("Wayland over EGL")
        << "DISPLAY=:0 QT_QPA_PLATFORM=wayland-egl" << QByteArray("wayland-egl;xcb");
    // Untouched: Qt's own choice, or the user's.
    QTest::newRow("an X session") << "DISPLAY=:0 XDG_SESSION_TYPE=x11" << QByteArray();
    QTest::newRow("no X display to fall back on")
        << "WAYLAND_DISPLAY=wayland-0 XDG_SESSION_TYPE=wayland" << QByteArray();
    QTest::newRow("a list already")
        << "DISPLAY=:0 QT_QPA_PLATFORM=wayland;offscreen" << QByteArray();
    QTest::newRow("X named") << "DISPLAY=:0 WAYLAND_DISPLAY=wayland-0 QT_QPA_PLATFORM=xcb"
                             << QByteArray();
    QTest::newRow("offscreen named") << "DISPLAY=:0 XDG_SESSION_TYPE=wayland "
                                        "QT_QPA_PLATFORM=offscreen"
                                     << QByteArray();
  }
  void platforms_to_try() {
    QFETCH(QString, variables);
    QFETCH(QByteArray, platforms);
    QProcessEnvironment environment;
    for (const QString& variable : variables.split(QLatin1Char(' '))) {
      environment.insert(variable.section(QLatin1Char('='), 0, 0),
                         variable.section(QLatin1Char('='), 1));
    }
    QCOMPARE(PlatformsToTry(environment), platforms);
  }
};

QTEST_APPLESS_MAIN(PlatformChoiceTest)
#include "tst_platformChoice.moc"

#include <QString>
#include <QTextStream>
#include <QtTest>

#include "CommandLine.h"

class CommandLineTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetApplicationIdentity(); }

  void outcome_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("run");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stdoutHas");
    QTest::addColumn<QString>("stderrHas");

    const QString p = QStringLiteral("tallowpad");
    QTest::newRow("no arguments starts the program") << QStringList{p} << true << 0 << ""
                                                     << "";
    QTest::newRow("--version") << QStringList{p, "--version"} << false << 0 << "tallowpad 1.4"
                               << "";
    QTest::newRow("-v") << QStringList{p, "-v"} << false << 0 << "tallowpad 1.4"
                        << "";
    QTest::newRow("--help") << QStringList{p, "--help"} << false << 0 << "--version"
                            << "";
    QTest::newRow("-h") << QStringList{p, "-h"} << false << 0 << "numeric keypad"
                        << "";
    QTest::newRow("Qt's own option passes through")
        << QStringList{p, "-platform", "offscreen"} << true << 0 << ""
        << "";
    QTest::newRow("Qt's option with a double dash")
        << QStringList{p, "--style=fusion", "-reverse"} << true << 0 << ""
        << "";
    QTest::newRow("unknown long option") << QStringList{p, "--bogus"} << false << 2 << ""
                                         << "Unknown option 'bogus'";
    QTest::newRow("unknown short option") << QStringList{p, "-x"} << false << 2 << ""
                                          << "Unknown option 'x'";
    QTest::newRow("Qt option without its value") << QStringList{p, "-platform"} << false << 2 << ""
                                                 << "Missing value after";
    QTest::newRow("a stray argument") << QStringList{p, "file.txt"} << false << 2 << ""
                                      << "unexpected argument 'file.txt'";
  }

  void outcome() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, run);
    QFETCH(int, exitCode);
    QFETCH(QString, stdoutHas);
    QFETCH(QString, stderrHas);

    QString outText;
    QString errText;
    QTextStream out(&outText);
    QTextStream err(&errText);
    const CommandLineOutcome result = HandleCommandLine(arguments, out, err);

    QCOMPARE(result.run, run);
    if (!run) QCOMPARE(result.exitCode, exitCode);
    if (stdoutHas.isEmpty()) {
      QVERIFY2(outText.isEmpty(), qPrintable(outText));
    } else {
      QVERIFY2(outText.contains(stdoutHas), qPrintable(outText));
    }
    if (stderrHas.isEmpty()) {
      QVERIFY2(errText.isEmpty(), qPrintable(errText));
    } else {
      QVERIFY2(errText.contains(stderrHas), qPrintable(errText));
      QVERIFY(errText.contains("--help"));
    }
  }

  // Qt's own options stay out of the help text: they are not the program's.
  void help_lists_only_the_programs_options() {
    QString outText;
    QString errText;
    QTextStream out(&outText);
    QTextStream err(&errText);
    HandleCommandLine({"tallowpad", "--help"}, out, err);
    QVERIFY(!outText.contains("platform"));
    QVERIFY(!outText.contains("stylesheet"));
  }
};

QTEST_APPLESS_MAIN(CommandLineTest)
#include "tst_commandLine.moc"

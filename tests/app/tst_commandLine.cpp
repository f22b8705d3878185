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
    // A desktop launcher or a file manager may hand the program files or
    // options of its own: the program takes no command line, so it says what
    // it ignores and starts.
    QTest::newRow("unknown long option") << QStringList{p, "--bogus"} << true << 0 << ""
                                         << "ignoring unknown option '--bogus'";
    QTest::newRow("unknown short option") << QStringList{p, "-x"} << true << 0 << ""
                                          << "ignoring unknown option '-x'";
    QTest::newRow("unknown option with a value")
        << QStringList{p, "--bogus=1", "-platform", "offscreen"} << true << 0 << ""
        << "ignoring unknown option '--bogus=1'";
    QTest::newRow("a stray argument") << QStringList{p, "file.txt"} << true << 0 << ""
                                      << "ignoring argument 'file.txt'";
    QTest::newRow("files from a file manager")
        << QStringList{p, "/home/u/a b.txt", "%U", "-style", "fusion"} << true << 0 << ""
        << "ignoring argument '/home/u/a b.txt'";
    QTest::newRow("--help among unknown options")
        << QStringList{p, "--bogus", "--help", "x"} << false << 0 << "--version"
        << "";
    // An option the program knows, without the value it needs, is still a
    // mistake worth stopping for.
    QTest::newRow("Qt option without its value") << QStringList{p, "-platform"} << false << 2 << ""
                                                 << "Missing value after";
    QTest::newRow("unknown option, then a Qt option without its value")
        << QStringList{p, "--bogus", "-style"} << false << 2 << ""
        << "Missing value after";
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
      // A refusal points to the help; a start says what it ignored only.
      QCOMPARE(errText.contains("--help"), !run);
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

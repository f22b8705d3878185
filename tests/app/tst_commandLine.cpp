#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>
#include <functional>

#include "ArgumentBytes.h"
#include "CommandLine.h"
#include "PracticeSettings.h"
#include "ProgramIdentity.h"
#include "Reglib.h"

// Prepares the settings store at the path given.
using StoreSetUp = std::function<void(const QString&)>;
Q_DECLARE_METATYPE(StoreSetUp)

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
    // The option after one that needs a value is not that value: writing a
    // file named "--journal-off" would lose the user's intent silently.
    const QString notAValue = QStringLiteral("is not a value for");
    QTest::newRow("export followed by a switch")
        << QStringList{p, "--export-csv", "--journal-off"} << false << 2 << ""
        << "'--journal-off' is not a value for '--export-csv'";
    QTest::newRow("entries export followed by --help")
        << QStringList{p, "--export-csv-entries", "--help"} << false << 2 << "" << notAValue;
    QTest::newRow("export given its value with =")
        << QStringList{p, "--export-csv=--x.csv"} << false << 2 << "" << notAValue;
    QTest::newRow("export followed by an unknown double-dash word")
        << QStringList{p, "--export-csv", "--runs.csv"} << false << 2 << ""
        << "./--runs.csv";
    QTest::newRow("export followed by a lone --")
        << QStringList{p, "--export-csv", "--"} << false << 2 << "" << notAValue;
    QTest::newRow("Qt option followed by an option")
        << QStringList{p, "-platform", "--targeted"} << false << 2 << "" << notAValue;
    QTest::newRow("Qt option with a double-dash value after an unknown option")
        << QStringList{p, "--bogus", "-style", "--reverse"} << false << 2 << "" << notAValue;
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

  // An argument's bytes come back whole from the text it was read as, so that
  // a file is written under the name it was given; text that is UTF-8 reads
  // as UTF-8.
  void arguments_give_back_their_bytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("utf8");  // what it reads as, if it is UTF-8
    QTest::newRow("plain") << QByteArray("runs.csv") << QStringLiteral("runs.csv");
    QTest::newRow("Chinese") << QByteArray("练习-中.csv") << QStringLiteral("练习-中.csv");
    QTest::newRow("beyond U+FFFF, its low half where kept bytes go")
        << QByteArray("\xf0\x9f\x92\x80.csv") << QString::fromUtf8("\xf0\x9f\x92\x80.csv");
    QTest::newRow("no UTF-8 at all") << QByteArray("\xff\xfe-bad.csv") << QString();
    QTest::newRow("Latin-1 after Chinese") << QByteArray("中-\xe9t\xe9.csv") << QString();
    QTest::newRow("a sequence cut short at the end") << QByteArray("a\xe4\xb8") << QString();
    QTest::newRow("an overlong slash") << QByteArray(
                                              "a\xc0\xaf"
                                              "b")
                                       << QString();
    QTest::newRow("an encoded surrogate") << QByteArray("\xed\xb2\x80") << QString();
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << QString();
    QTest::newRow("a lone continuation byte") << QByteArray(
                                                     "x\x80"
                                                     "y")
                                              << QString();
  }
  void arguments_give_back_their_bytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, utf8);
    char program[] = "tallowpad";
    QByteArray given = bytes;
    char* argv[] = {program, given.data()};
    const QStringList arguments = ProgramArguments(2, argv);
    QCOMPARE(arguments.size(), 2);
    QCOMPARE(ArgumentBytes(arguments[1]), bytes);
    if (!utf8.isNull()) QCOMPARE(arguments[1], utf8);
  }

  // --exam starts the program with the exam's window in place of the drill,
  // whatever else the launcher added; the help names it.
  void exam_asks_for_the_exams_window_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("exam");
    QTest::newRow("the drill") << QStringList{"tallowpad", "--targeted"} << false;
    QTest::newRow("the exam") << QStringList{"tallowpad", "--exam"} << true;
    QTest::newRow("the exam with a stray option")
        << QStringList{"tallowpad", "--bogus", "--exam", "-platform", "xcb"} << true;
  }
  void exam_asks_for_the_exams_window() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, exam);
    QString outText;
    QString errText;
    QTextStream out(&outText);
    QTextStream err(&errText);
    const CommandLineOutcome result = HandleCommandLine(arguments, out, err);
    QVERIFY(result.run);
    QCOMPARE(result.exam, exam);
    HandleCommandLine({"tallowpad", "--help"}, out, err);
    QVERIFY(outText.contains("--exam"));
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
  // --reset-settings sets a store refused for its content aside, leaves any
  // other store where it is, and says what it found.
  void reset_settings_data() {
    QTest::addColumn<StoreSetUp>("setUp");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("storeStays");
    QTest::addColumn<QString>("says");

    const auto write = [](const QString& path, const QByteArray& bytes) {
      QDir().mkpath(QFileInfo(path).path());
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(bytes);
    };
    QTest::newRow("not a database") << StoreSetUp([write](const QString& store) {
      write(store, "key=value\n" + QByteArray(5000, 'z'));
    }) << 0 << false << "the next start begins with the default settings";
    QTest::newRow("sound store") << StoreSetUp([](const QString&) {
      TReg reg(RegKeyPath, HKEY_CURRENT_USER);
      reg.SetValue("tmTest", "90");
    }) << 0 << true << "is sound; nothing was moved";
    QTest::newRow("no store") << StoreSetUp([](const QString&) {}) << 0 << false
                              << "no settings store";
    QTest::newRow("folder that cannot be made")
        << StoreSetUp([write](const QString& store) { write(QFileInfo(store).path(), "x"); }) << 1
        << false << "cannot be made";
  }
  void reset_settings() {
    QFETCH(StoreSetUp, setUp);
    QFETCH(int, exitCode);
    QFETCH(bool, storeStays);
    QFETCH(QString, says);
    QTemporaryDir config;
    QVERIFY(config.isValid());
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const QString store = QString::fromStdString(RegistryStorePath());
    setUp(store);
    const QStringList before = QDir(QFileInfo(store).path()).entryList(QDir::Files);

    QString outText;
    QString errText;
    QTextStream out(&outText);
    QTextStream err(&errText);
    const CommandLineOutcome result =
        HandleCommandLine({"tallowpad", "--reset-settings"}, out, err);
    qunsetenv("XDG_CONFIG_HOME");

    QCOMPARE(result.run, false);
    QCOMPARE(result.exitCode, exitCode);
    QVERIFY2((exitCode == 0 ? outText : errText).contains(says), qPrintable(outText + errText));
    QCOMPARE(QFileInfo::exists(store), storeStays);
    const QStringList after = QDir(QFileInfo(store).path()).entryList(QDir::Files);
    if (QTest::currentDataTag() == QStringLiteral("not a database")) {
      QCOMPARE(after.size(), 1);
      QVERIFY2(outText.contains(after.first()), qPrintable(outText));
    } else {
      QCOMPARE(after, before);
    }
  }
};

QTEST_APPLESS_MAIN(CommandLineTest)
#include "tst_commandLine.moc"

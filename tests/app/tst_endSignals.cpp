#include <QtTest>
#include <csignal>
#include <string>
#include <vector>

#include "EndSignals.h"

Q_DECLARE_METATYPE(std::vector<WritesAtEnd>)

// The line a program says on standard error when an end signal has ended
// it: what became of the writes that waited when the signal came, counted
// from the signal (not from the program's start), for every kind of write
// the program makes, with the reason for those not kept.
class EndSignalsTest : public QObject {
  Q_OBJECT

  static WritesAtEnd Runs(WriteTally atSignal, WriteTally now) {
    return {"run", "runs", "recorded", atSignal, now};
  }
  static WritesAtEnd Exams(WriteTally atSignal, WriteTally now, bool underWay = false) {
    return {"exam", "exams", "recorded", atSignal, now, underWay};
  }
  static WritesAtEnd Changes(WriteTally atSignal, WriteTally now) {
    return {"change", "changes", "kept", atSignal, now};
  }

 private slots:
  void says_what_became_of_the_writes_that_waited_data() {
    QTest::addColumn<int>("signal");
    QTest::addColumn<std::vector<WritesAtEnd>>("writes");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<QString>("line");
    // handedOver, kept, lost, switchedOff
    QTest::newRow("nothing handed over")
        << SIGINT << std::vector{Runs({}, {}), Exams({}, {})} << true
        << "tallowpad: ended by SIGINT; nothing was waiting for the journal";
    QTest::newRow("all written before the signal")
        << SIGTERM << std::vector{Runs({3, 2, 1, 0}, {3, 2, 1, 0})} << true
        << "tallowpad: ended by SIGTERM; nothing was waiting for the journal";
    QTest::newRow("one run kept; an earlier loss is not the signal's")
        << SIGTERM << std::vector{Runs({3, 1, 1, 0}, {3, 2, 1, 0}), Exams({}, {})} << true
        << "tallowpad: ended by SIGTERM once the journal was written; the run that waited for "
           "the journal is recorded";
    QTest::newRow("several kept")
        << SIGHUP << std::vector{Changes({4, 1, 0, 0}, {4, 4, 0, 0})} << true
        << "tallowpad: ended by SIGHUP once the journal was written; the 3 changes that waited "
           "for the journal are kept";
    QTest::newRow("some lost, the writer said why")
        << SIGTERM << std::vector{Changes({5, 2, 0, 0}, {5, 3, 2, 0})} << true
        << "tallowpad: ended by SIGTERM; 2 of the 3 changes that waited for the journal are not "
           "kept (why is said above)";
    QTest::newRow("the journal switched off")
        << SIGTERM << std::vector{Exams({1, 0, 0, 0}, {1, 0, 0, 1})} << true
        << "tallowpad: ended by SIGTERM; the exam that waited for the journal is not recorded "
           "(the journal is switched off)";
    QTest::newRow("the wait ended first, beside runs kept")
        << SIGTERM
        << std::vector{Runs({2, 0, 0, 0}, {2, 2, 0, 0}), Exams({1, 0, 0, 0}, {1, 0, 0, 0})} << false
        << "tallowpad: ended by SIGTERM; the 2 runs that waited for the journal are recorded; the "
           "exam that waited for the journal is not recorded; the journal was still busy when the "
           "wait for it ended";
    QTest::newRow("an exam under way, nothing waiting")
        << SIGTERM << std::vector{Runs({}, {}), Exams({}, {}, true)} << true
        << "tallowpad: ended by SIGTERM; the exam under way is given up, not recorded; nothing "
           "was waiting for the journal";
    QTest::newRow("an exam under way beside a run kept")
        << SIGTERM
        << std::vector{Runs({1, 0, 0, 0}, {1, 1, 0, 0}), Exams({2, 2, 0, 0}, {2, 2, 0, 0}, true)}
        << true
        << "tallowpad: ended by SIGTERM once the journal was written; the exam under way is given "
           "up, not recorded; the run that waited for the journal is recorded";
  }
  void says_what_became_of_the_writes_that_waited() {
    QFETCH(int, signal);
    QFETCH(std::vector<WritesAtEnd>, writes);
    QFETCH(bool, finished);
    QFETCH(QString, line);
    QCOMPARE(QString::fromStdString(EndLine("tallowpad", signal, writes, finished)), line);
  }
};

QTEST_GUILESS_MAIN(EndSignalsTest)
#include "tst_endSignals.moc"

#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <memory>
#include <vector>

#include "Align.h"
#include "AppTestKit.h"
#include "DrillFixture.h"
#include "Forms.h"
#include "Journal.h"
#include "JournalRecorder.h"
#include "Random.h"
#include "mainForm.h"
#include "resultForm.h"
#include "timeForm.h"

// The journal's hold on the main window: what a run through the real window
// hands over (keys with their times and key row, entries, the result
// dialog's figures), what is dropped, and a finished run in the program's
// own CSV export. The run's clock and the key clock are clocks the test
// moves.
class JournalRecorderTest : public QObject {
  Q_OBJECT

  std::unique_ptr<DrillWindows> drill_;
  ManualClock clock_;
  ManualClock keyClock_;
  std::vector<journal::RunRecord> runs_;
  std::unique_ptr<JournalRecorder> recorder_;

  void UseRecorder(DrillObserver* observer) {
    Drill::Wiring w = frmMain->wiring();
    w.observer = observer;
    frmMain->Attach(w);
  }

  // Types `text` into box `position` (1..5) a key at a time, 100 ms apart
  // on the key clock; keypad keys carry the keypad modifier.
  void Type(int position, const QString& text, bool keypad) {
    QLineEdit* box = frmMain->edtNum[position - 1];
    const Qt::KeyboardModifiers modifiers = keypad ? Qt::KeypadModifier : Qt::NoModifier;
    for (const QChar c : text) {
      keyClock_.now += 100;
      QTest::keyClick(box, c.toLatin1(), modifiers);
    }
    keyClock_.now += 100;
    QTest::keyClick(box, keypad ? Qt::Key_Enter : Qt::Key_Return, modifiers);
  }

  // Lets the run reach its time-up and gives the result dialog's lines.
  QStringList FinishRun(uint32_t seconds) {
    QStringList lines;
    Script script;
    script.OnModal(QStringLiteral("frmResult"), [&](QWidget& dialog) {
      lines = QStringList{frmResult->stSpeed->text(), frmResult->stCorrRate->text()};
      dialog.close();
    });
    clock_.now = frmMain->startTick + seconds * 1000 + 7;
    if (!WaitFor([&] { return script.finished(); })) return {};
    return lines;
  }

 private slots:
  void init() {
    drill_ = std::make_unique<DrillWindows>(clock_);
    QVERIFY(drill_->ok());
    keyClock_.now = 5000;
    runs_.clear();
    recorder_ = std::make_unique<JournalRecorder>(
        keyClock_, [this](journal::RunRecord&& run) { runs_.push_back(std::move(run)); },
        [] { return int64_t{1765880000000}; });
    UseRecorder(recorder_.get());
    frmMain->ShowFirstTime();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    StoreSetSettings("2", "100");
  }
  void cleanup() {
    UseRecorder(nullptr);
    drill_.reset();
    recorder_.reset();
  }

  void a_finished_run_hands_over_its_keys_entries_and_result() {
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);  // targets 49 4 86 44 12
    Type(1, QStringLiteral("49"), true);
    Type(2, QStringLiteral("5"), false);
    QTest::keyClick(frmMain->edtNum[2], Qt::Key_Escape);  // counted by the journal alone
    const QStringList lines = FinishRun(2);
    QCOMPARE(lines.size(), 2);

    QCOMPARE(runs_.size(), size_t{1});
    const journal::RunRecord& run = runs_[0];
    QCOMPARE(run.mode, journal::kTestRun);
    QCOMPARE(run.speedKind, 1);
    QCOMPARE(run.numKind, 1);
    QCOMPARE(run.lengthSeconds, 2u);
    QCOMPARE(run.elapsedMs, 2007u);
    QCOMPARE(run.startedUtcMs, int64_t{1765880000000});
    QCOMPARE(lines[0], QStringLiteral("速度: %1/分").arg(run.speed));
    QCOMPARE(lines[1], QStringLiteral("正确率: %1%").arg(run.accuracy));
    QCOMPARE(run.speed, frmMain->speed);
    QCOMPARE(run.accuracy, 50);
    QCOMPARE(run.entries, int64_t{2});
    QCOMPARE(run.errors, int64_t{1});
    // 4 9 Enter, 5 Enter, Esc: six key-downs; the drill counted three.
    QCOMPARE(run.keystrokes, int64_t{6});
    QCOMPARE(frmMain->keyCount, 3.0);
    QCOMPARE(run.drillCount, int64_t{3});
    // The journal's keys: 4 9 5 and the two Enters that confirmed.
    QCOMPARE(journal::TypedKeys(run.keys, run.entryList.size()), int64_t{5});

    QCOMPARE(run.keys.size(), size_t{6});
    const std::vector<uint16_t> codes{'4', '9', 13, '5', 13, 0x0000};
    const std::vector<bool> keypad{true, true, true, false, false, false};
    const std::vector<uint32_t> times{100, 200, 300, 400, 500, 500};
    for (size_t i = 0; i < 5; ++i) {
      QCOMPARE(run.keys[i].key, codes[i]);
      QCOMPARE(run.keys[i].keypad, bool(keypad[i]));
      QCOMPARE(run.keys[i].ms, times[i]);
    }
    QCOMPARE(run.keys[5].position, 3u);
    QCOMPARE(run.keys[5].keypad, false);

    QCOMPARE(run.entryList.size(), size_t{2});
    const journal::EntryRecord& first = run.entryList[0];
    QCOMPARE(first.position, 1u);
    QCOMPARE(first.target, std::string("49"));
    QCOMPARE(first.typed, std::string("49"));
    QVERIFY(first.right);
    QCOMPARE(first.firstKeyMs, 100u);
    QCOMPARE(first.enterMs, 300u);
    const journal::EntryRecord& second = run.entryList[1];
    QCOMPARE(second.target, std::string("4"));
    QCOMPARE(second.typed, std::string("5"));
    QVERIFY(!second.right);
    QCOMPARE(second.firstKeyMs, 400u);
    QCOMPARE(second.enterMs, 500u);
  }

  // Keys typed into a box while its error banner is up land in the wrong
  // text, which the drill empties: they time no transition, and the box's
  // next entry starts at its own first key.
  void keys_typed_under_the_error_banner_time_nothing() {
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);  // targets 49 4 86 44 12
    Type(1, QStringLiteral("49"), true);                   // 4 at 100, 9 at 200, Enter at 300
    bool bannerUp = false;
    QTimer::singleShot(30, [&] {
      bannerUp = frmMain->stFlagError->isVisible();
      keyClock_.now = 5520;
      QTest::keyClick(frmMain->edtNum[1], '5', Qt::KeypadModifier);
      keyClock_.now = 5542;  // 5>6 in 22 ms
      QTest::keyClick(frmMain->edtNum[1], '6', Qt::KeypadModifier);
    });
    Type(2, QStringLiteral("5"), true);  // 5 at 400, Enter at 500: wrong, the banner
    QVERIFY(bannerUp);
    QCOMPARE(frmMain->edtNum[1]->text(), QString());  // what was typed is gone
    Type(3, QStringLiteral("56"), true);              // 5 at 642, 6 at 742, Enter at 842
    Type(4, QStringLiteral("44"), true);              // ... Enter at 1142
    Type(5, QStringLiteral("12"), true);              // ... Enter at 1442
    Type(1, QStringLiteral("7"), true);               // 7 at 1542, Enter at 1642
    Type(2, QStringLiteral("3"), true);               // 3 at 1742, Enter at 1842
    QVERIFY(!FinishRun(2).isEmpty());

    QCOMPARE(runs_.size(), size_t{1});
    const journal::RunRecord& run = runs_[0];
    // 3 + 2 + 3 + 3 + 3 + 2 + 2 key-downs, and the two under the banner.
    QCOMPARE(run.keystrokes, int64_t{20});
    QCOMPARE(run.keys.size(), size_t{18});
    for (const journal::KeyRecord& key : run.keys) QVERIFY(key.ms != 520 && key.ms != 542);
    // 5>6 once, in box 3 at 100 ms; not the 22 ms under the banner.
    const std::vector<journal::Transition> fives{{'5', '6', 1, 100}};
    std::vector<journal::Transition> found;
    for (const journal::Transition& t : journal::Transitions(run.keys)) {
      if (t.from == '5') found.push_back(t);
    }
    QCOMPARE(found, fives);
    QCOMPARE(run.entryList.size(), size_t{7});
    const journal::EntryRecord& again = run.entryList[6];
    QCOMPARE(again.position, 2u);
    QCOMPARE(again.typed, std::string("3"));
    QCOMPARE(again.firstKeyMs, 1742u);
    QCOMPARE(again.enterMs, 1842u);
  }

  void a_restarted_run_is_dropped_and_keys_after_time_up_are_not_kept() {
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);
    Type(1, QStringLiteral("49"), true);
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);  // restart
    Type(1, QStringLiteral("8"), true);
    QVERIFY(!FinishRun(2).isEmpty());
    QCOMPARE(runs_.size(), size_t{1});
    QCOMPARE(runs_[0].entryList.size(), size_t{1});
    QCOMPARE(runs_[0].entryList[0].typed, std::string("8"));
    QVERIFY(!recorder_->running());
    Type(2, QStringLiteral("1"), true);
    QCOMPARE(runs_.size(), size_t{1});
    QVERIFY(recorder_->current().keys.empty());
  }

  // The program's own connection, as the program makes it: a finished run
  // reaches the journal file and comes out of `tallowpad --export-csv -`
  // with the figures its result dialog showed.
  void a_finished_run_appears_in_the_programs_csv_export() {
    UseRecorder(nullptr);
    AttachJournal(*frmMain);
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);
    Type(1, QStringLiteral("49"), true);
    Type(2, QStringLiteral("4"), false);
    Type(3, QStringLiteral("87"), true);
    const QStringList lines = FinishRun(2);
    QCOMPARE(lines.size(), 2);
    DetachJournal(*frmMain);  // finishes the record handed over

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), drill_->dataHome());
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TALLOWPAD_PROGRAM),
                  {QStringLiteral("--export-csv"), QStringLiteral("-")});
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitCode(), 0);
    const QStringList rows =
        QString::fromUtf8(program.readAllStandardOutput()).split(QStringLiteral("\r\n"));
    QCOMPARE(rows.size(), 3);  // header, the run, the empty text after the last row end
    const QStringList header = rows[0].split(QLatin1Char(','));
    const QStringList fields = rows[1].split(QLatin1Char(','));
    QCOMPARE(fields.size(), header.size());
    auto field = [&](const char* name) { return fields.value(header.indexOf(name)); };
    QCOMPARE(QStringLiteral("速度: %1/分").arg(field("speed")), lines[0]);
    QCOMPARE(QStringLiteral("正确率: %1%").arg(field("accuracy_percent")), lines[1]);
    QCOMPARE(field("mode"), QStringLiteral("测试"));
    QCOMPARE(field("entries"), QStringLiteral("3"));
    QCOMPARE(field("errors"), QStringLiteral("1"));
    QCOMPARE(field("key_downs"), QStringLiteral("8"));  // 4 9 Enter, 4 Enter, 8 7 Enter
    QCOMPARE(field("elapsed_ms"), QStringLiteral("2007"));
  }

  // A journal file that is somebody else's: the run ends in its result
  // dialog as always, and the file is left exactly as it was.
  void a_foreign_journal_file_changes_nothing_of_the_drill() {
    UseRecorder(nullptr);
    const QString path = drill_->dataHome() + QStringLiteral("/tallowpad/journal.sqlite");
    QVERIFY(QDir().mkpath(drill_->dataHome() + QStringLiteral("/tallowpad")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a journal\n");
    file.close();
    AttachJournal(*frmMain);
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);
    Type(1, QStringLiteral("49"), true);
    const QStringList lines = FinishRun(2);
    DetachJournal(*frmMain);
    QCOMPARE(lines.value(1), QStringLiteral("正确率: 100%"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("not a journal\n"));
  }
};

TALLOWPAD_TEST_MAIN(JournalRecorderTest)
#include "tst_journalRecorder.moc"

#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <memory>
#include <vector>

#include "Align.h"
#include "AppTestKit.h"
#include "DialogTestKit.h"
#include "DrillFixture.h"
#include "Forms.h"
#include "Journal.h"
#include "JournalRecorder.h"
#include "Random.h"
#include "Skill.h"
#include "decisionForm.h"
#include "mainForm.h"
#include "otForm.h"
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
    // Escape types no character: a code of Unicode's private use.
    const std::vector<uint16_t> codes{'4', '9', 13, '5', 13, 0xE000};
    const std::vector<bool> keypad{true, true, true, false, false, false};
    const std::vector<uint32_t> times{100, 200, 300, 400, 500, 500};
    for (size_t i = 0; i < codes.size(); ++i) {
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

  // Every key a keyboard gives into a box, typed before and between the
  // 4 and the 9 of target 49 (at 100 and 300 on the key clock, the digits
  // at 200 and 400, Enter at 500): only the points among them are the
  // journal's keys (按键); the others are kept as key-downs of codes no
  // reader takes for a digit or a point, step from no digit, time no key
  // and start no entry. The drill counts each one as it always has.
  void keys_that_type_no_digit_or_point_are_kept_as_neither_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("nativeModifiers");  // X's Mod2: NumLock on
    QTest::addColumn<bool>("point");            // types a decimal sign
    QTest::addColumn<bool>("heard");            // reaches the drill's handler
    QTest::addColumn<double>("drillCount");
    static constexpr int kNone = Qt::NoModifier;
    static constexpr int kPad = Qt::KeypadModifier;
    static constexpr uint kNumLock = 0x10;
    auto row = [](const char* name, int key, int modifiers = Qt::NoModifier, const char* text = "",
                  uint native = 0, bool point = false, bool heard = true, double drill = 3) {
      QTest::newRow(name) << key << modifiers << QString::fromLatin1(text) << native << point
                          << heard << drill;
    };
    for (int n = 1; n <= 12; ++n) {
      row(qPrintable(QStringLiteral("F%1").arg(n)), Qt::Key_F1 + n - 1);
    }
    row("Left", Qt::Key_Left);
    row("Right", Qt::Key_Right);
    row("Up", Qt::Key_Up);
    row("Down", Qt::Key_Down);
    row("Home", Qt::Key_Home);
    row("End", Qt::Key_End);
    row("PageUp", Qt::Key_PageUp);
    row("PageDown", Qt::Key_PageDown);
    row("Insert", Qt::Key_Insert);
    row("Delete", Qt::Key_Delete);
    row("Backspace", Qt::Key_Backspace, kNone, "", 0, false, true, 2);  // the 9 lands alone
    row("Tab", Qt::Key_Tab, kNone, "", 0, false, false, 2);
    row("Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, "", 0, false, false, 2);
    row("Escape", Qt::Key_Escape);
    row("Pause", Qt::Key_Pause);
    row("Print", Qt::Key_Print);
    // The keypad's digits and point with NumLock off.
    const std::pair<const char*, int> keypadOff[] = {
        {"keypad 0, NumLock off", Qt::Key_Insert},    {"keypad 1, NumLock off", Qt::Key_End},
        {"keypad 2, NumLock off", Qt::Key_Down},      {"keypad 3, NumLock off", Qt::Key_PageDown},
        {"keypad 4, NumLock off", Qt::Key_Left},      {"keypad 5, NumLock off", Qt::Key_Clear},
        {"keypad 6, NumLock off", Qt::Key_Right},     {"keypad 7, NumLock off", Qt::Key_Home},
        {"keypad 8, NumLock off", Qt::Key_Up},        {"keypad 9, NumLock off", Qt::Key_PageUp},
        {"keypad point, NumLock off", Qt::Key_Delete}};
    for (const auto& [name, key] : keypadOff) row(name, key, kPad);
    const std::tuple<const char*, const char*, int, const char*> operators[] = {
        {"keypad /, NumLock on", "keypad /, NumLock off", Qt::Key_Slash, "/"},
        {"keypad *, NumLock on", "keypad *, NumLock off", Qt::Key_Asterisk, "*"},
        {"keypad -, NumLock on", "keypad -, NumLock off", Qt::Key_Minus, "-"},
        {"keypad +, NumLock on", "keypad +, NumLock off", Qt::Key_Plus, "+"}};
    for (const auto& [on, off, key, text] : operators) {
      // Typed into the empty box, the sign makes the 4 a counted key-down.
      row(on, key, kPad, text, kNumLock, false, true, 4);
      row(off, key, kPad, text, 0, false, true, 4);
    }
    row("Shift", Qt::Key_Shift, Qt::ShiftModifier);
    row("Ctrl", Qt::Key_Control, Qt::ControlModifier);
    row("Alt", Qt::Key_Alt, Qt::AltModifier);
    row("AltGr", Qt::Key_AltGr);
    row("Meta", Qt::Key_Meta, Qt::MetaModifier);
    row("Super left", Qt::Key_Super_L);
    row("Super right", Qt::Key_Super_R);
    row("Menu", Qt::Key_Menu);
    row("CapsLock", Qt::Key_CapsLock);
    row("NumLock", Qt::Key_NumLock, kNone, "", kNumLock);
    row("ScrollLock", Qt::Key_ScrollLock);
    // The decimal signs, which are the journal's keys: the 4 and 9 around
    // them are timed from them, and they start the entry.
    row("keypad point, NumLock on", Qt::Key_Period, kPad, ".", kNumLock, true, true, 4);
    row("keypad comma, NumLock on", Qt::Key_Comma, kPad, ",", kNumLock, true, true, 4);
    row("full stop", Qt::Key_Period, kNone, ".", 0, true, true, 4);
  }
  void keys_that_type_no_digit_or_point_are_kept_as_neither() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(uint, nativeModifiers);
    QFETCH(bool, point);
    QFETCH(bool, heard);
    QFETCH(double, drillCount);
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);  // target 49
    QLineEdit* box = frmMain->edtNum[0];
    auto press = [&](int code, Qt::KeyboardModifiers held, const QString& typed, uint native) {
      keyClock_.now += 100;
      for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, code, held, 0, 0, native, typed);
        QApplication::sendEvent(box, &event);
      }
    };
    const auto tried = Qt::KeyboardModifiers(modifiers);
    press(key, tried, text, nativeModifiers);
    press(Qt::Key_4, Qt::NoModifier, QStringLiteral("4"), 0);
    press(key, tried, text, nativeModifiers);
    press(Qt::Key_9, Qt::NoModifier, QStringLiteral("9"), 0);
    press(Qt::Key_Return, Qt::NoModifier, QString(), 0);
    QCOMPARE(frmMain->keyCount, drillCount);
    QCOMPARE(frmMain->entryCount, 1.0);

    const journal::RunRecord& run = recorder_->current();
    QCOMPARE(run.keystrokes, int64_t{heard ? 5 : 3});
    QCOMPARE(run.keys.size(), size_t(heard ? 5 : 3));
    std::vector<uint16_t> tries;
    for (const journal::KeyRecord& k : run.keys) {
      if (k.ms == 100 || k.ms == 300) tries.push_back(k.key);
    }
    QCOMPARE(tries.size(), size_t(heard ? 2 : 0));
    for (const uint16_t code : tries) {
      QCOMPARE(code, tries[0]);
      QVERIFY2(code != kEnterKey, qPrintable(QString::number(code, 16)));
      QVERIFY2(journal::IsTypedKey(code) == point, qPrintable(QString::number(code, 16)));
    }
    QCOMPARE(run.keys[heard ? 1 : 0].key, uint16_t{'4'});
    QCOMPARE(journal::TypedKeys(run.keys, run.entryList.size()), int64_t{point ? 5 : 3});
    // A key the journal hears between the digits parts them: no
    // digit-to-digit step, and only a point times the key after it. Tab
    // never reaches it, so that the 9 follows the 4 in 200 ms.
    const std::vector<journal::Transition> steps =
        heard ? std::vector<journal::Transition>{}
              : std::vector<journal::Transition>{{'4', '9', 1, 200}};
    QCOMPARE(journal::Transitions(run.keys), steps);
    size_t timed = 0;
    for (size_t i = 1; i < run.keys.size(); ++i) {
      if (const auto time = journal::TimeOf(run.keys[i - 1], run.keys[i])) {
        QCOMPARE(time->ms, heard ? 100u : 200u);
        ++timed;
      }
    }
    // After a point: the 4, the point after the 4, the 9.
    QCOMPARE(timed, size_t{point ? 3u : heard ? 0u : 1u});
    QCOMPARE(run.entryList.size(), size_t{1});
    QCOMPARE(run.entryList[0].firstKeyMs, point ? 100u : 200u);
    QCOMPARE(run.entryList[0].enterMs, 500u);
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

  // A test left through the options for a practice run: the options'
  // confirm stores a test length of 3 s, the practice run's start loads it
  // and opens its time dialog, and the test, ticking on meanwhile, meets
  // its time-up there at 6 s of its 600 and shows its result over the
  // dialog. The journal records it as cut short, at the 6 s it ran, and
  // the practice run after it as finished.
  void a_test_left_through_the_options_is_recorded_as_cut_short() {
    StoreSetSettings("600", "100");
    const auto options = std::make_unique<TfrmOtSet>();
    frmOtSet = options.get();
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);
    const uint32_t testStart = frmMain->startTick;
    Type(1, QStringLiteral("49"), true);
    Type(2, QStringLiteral("4"), true);

    bool resultOverTimeDialog = false;
    Script script;
    script
        .OnModal(QStringLiteral("frmOtSet"),
                 [](QWidget&) {
                   frmOtSet->edtTimeTest->setText(QStringLiteral("3"));
                   QTest::mouseClick(frmOtSet->btnConfirm, Qt::LeftButton);
                 })
        .OnModal(
            QStringLiteral("frmDecision"),
            [](QWidget& dialog) { ClickNearLeft(*static_cast<TfrmDecision&>(dialog).rbExercise); })
        .OnModal(QStringLiteral("frmTime"), [&](QWidget&) { clock_.now = testStart + 6000; })
        .OnModal(QStringLiteral("frmResult"),
                 [&](QWidget& dialog) {
                   resultOverTimeDialog = frmTime->isVisible();
                   dialog.close();
                 })
        .OnModal(QStringLiteral("frmTime"), [](QWidget&) {
          frmTime->cbxTime->setEditText(QStringLiteral("60"));
          QTest::mouseClick(frmTime->btnConfirm, Qt::LeftButton);
        });
    const bool ended = EndsWithin([] { QTest::mouseClick(frmMain->bbtnOT, Qt::LeftButton); });
    frmOtSet = nullptr;
    QVERIFY(ended);
    QVERIFY2(script.finished(), qPrintable(script.pending()));
    QVERIFY(resultOverTimeDialog);
    QCOMPARE(frmMain->timeLimit, 60u);

    QCOMPARE(runs_.size(), size_t{1});
    const journal::RunRecord& test = runs_[0];
    QCOMPARE(test.mode, journal::kTestRun);
    QVERIFY(test.cutShort);
    QCOMPARE(test.elapsedMs, 6000u);
    QCOMPARE(test.lengthSeconds, 6u);
    QCOMPARE(test.entries, int64_t{2});
    QCOMPARE(test.entryList.size(), size_t{2});

    QVERIFY(!FinishRun(60).isEmpty());
    QCOMPARE(runs_.size(), size_t{2});
    QCOMPARE(runs_[1].mode, journal::kExerciseRun);
    QVERIFY(!runs_[1].cutShort);
    QCOMPARE(runs_[1].lengthSeconds, 60u);
  }

  // A test whose own time runs out over the time dialog of a practice run
  // asked for meanwhile has run its whole length: finished, not cut short.
  void a_test_that_ends_its_own_length_over_a_restart_is_finished() {
    StoreSetSettings("5", "100");
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);
    const uint32_t testStart = frmMain->startTick;
    Type(1, QStringLiteral("49"), true);
    Script script;
    script.OnModal(QStringLiteral("frmTime"), [&](QWidget&) { clock_.now = testStart + 5000; })
        .OnModal(QStringLiteral("frmResult"), [](QWidget& dialog) { dialog.close(); })
        .OnModal(QStringLiteral("frmTime"), [](QWidget&) {
          frmTime->cbxTime->setEditText(QStringLiteral("60"));
          QTest::mouseClick(frmTime->btnConfirm, Qt::LeftButton);
        });
    QTest::mouseClick(frmMain->bbtnExercise, Qt::LeftButton);
    QVERIFY2(script.finished(), qPrintable(script.pending()));
    QCOMPARE(runs_.size(), size_t{1});
    QVERIFY(!runs_[0].cutShort);
    QCOMPARE(runs_[0].lengthSeconds, 5u);
    QCOMPARE(runs_[0].elapsedMs, 5000u);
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

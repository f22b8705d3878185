/*
 * Drives a number-typing drill window through simulated clicks and keys, and checks its counters,
 * labels, focus, timers, dialogs and appearance. Each test gets newly built windows from init(),
 * stores settings if it needs them, starts a run with a button, and types the shown targets into
 * the input boxes. Time passes for a run when a test changes the clock's reading, but the window
 * notices only at its next timer tick, so tests move the clock first and then wait. A modal dialog
 * blocks the call that opens it, so its handler has to be registered with a Script before the
 * action that brings it up.
 */
#include <QDateTime>
#include <QElapsedTimer>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRawFont>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "AppTestKit.h"
#include "DrillFixture.h"
#include "Forms.h"
#include "QtPorts.h"
#include "Random.h"
#include "mainForm.h"
#include "resultForm.h"
#include "timeForm.h"

// The main window with the two dialogs of a run, built alone (no start
// choice, no options dialog) and driven as a user drives it. The run's clock
// is a clock the test moves; the run timer and the banner's wait are real.
class MainFormTest : public QObject {
  Q_OBJECT

  std::unique_ptr<DrillWindows> drill_;
  // Not reset between tests, so tests work from its current reading or from startTick and never
  // from a fixed value. The windows are given this clock in init() and are released in cleanup().
  ManualClock clock_;

  // The main window's own focus child. It keeps naming the same box while one of the dialogs is
  // the active window, which QApplication::focusWidget() would not do.
  QWidget* Focused() const { return frmMain->focusWidget(); }

  // The five target texts in array order. Empty strings stand for targets that are not drawn yet
  // or are already used up.
  QStringList Targets() const {
    QStringList texts;
    for (QLineEdit* box : frmMain->edtRONum) texts << box->text();
    return texts;
  }

  // Types each target into the box that has the focus and confirms it.
  void TypeTargets(int count) {
    // The focus is read again on each pass because a confirmed entry moves it to another box. A
    // focused widget that is none of the first four boxes is taken for the fifth, so the caller
    // must see to it that an input box has the focus.
    for (int i = 0; i < count; ++i) {
      QWidget* box = Focused();
      const int position = frmMain->edtNum[0] == box   ? 0
                           : frmMain->edtNum[1] == box ? 1
                           : frmMain->edtNum[2] == box ? 2
                           : frmMain->edtNum[3] == box ? 3
                                                       : 4;
      // The target is read just before it is typed, since a finished round of five replaces all
      // the targets.
      TypeKeys(*box, frmMain->edtRONum[position]->text());
      PressEnter(*box);
    }
  }

  // Waits for the run timer's next tick to measure the clock's reading.
  bool WaitForTickAt(uint32_t now) {
    // elapsedMs changes only when a tick runs, so equality shows that the tick has seen the new
    // reading. The call returns at once if elapsedMs already has that value. The 3000 ms limit
    // leaves room for more than one tick of the one-second timer.
    clock_.now = now;
    return WaitFor([&] { return frmMain->elapsedMs == now - frmMain->startTick; }, 3000);
  }

  // Speed, accuracy, time and remark, in that order; tests pick single lines by these indexes. It
  // has to be called while a dialog handler runs, when the result of the run is on show.
  static QStringList ResultLines() {
    return {frmResult->stSpeed->text(), frmResult->stCorrRate->text(), frmResult->stTime->text(),
            frmResult->stOption->text()};
  }

 private slots:
  // New windows for each test mean that the numbers start over: the first run draws 49, 4, 86, 44,
  // 12 and the next set is 83, 56, 34, 86, 61. Waiting for the window to become active comes
  // before any key is sent, since the tests depend on focus.
  void init() {
    drill_ = std::make_unique<DrillWindows>(clock_);
    QVERIFY(drill_->ok());
    frmMain->ShowFirstTime();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
  }
  // Destroying the windows here also ends timers a test left running, so no tick reaches the next
  // test.
  void cleanup() { drill_.reset(); }

  void opens_idle_without_a_choice() {
    QVERIFY(!frmMain->stFlagError->isVisible());
    QVERIFY(!frmMain->Timer1->isActive());
    // Before a run the focus rests on a read-only target box; starting a run moves it to the first
    // input box.
    QCOMPARE(Focused(), frmMain->edtRONum[0]);
    // Speed kind 0: only the remaining time and the accuracy are written.
    QCOMPARE(frmMain->stTime->text(), QStringLiteral("剩余时间:0 秒"));
    QCOMPARE(frmMain->stCorrRate->text(), QStringLiteral("正确率:0%"));
    // Not written yet, so it still has the unit 字/分. After a run the same label reads 270/分,
    // without 字.
    QCOMPARE(frmMain->stSpeed->text(), QStringLiteral("击键速度:0 字/分"));
    QCOMPARE(frmMain->stWordNum->text(), QStringLiteral("击键数:0"));
    QCOMPARE(Targets(), QStringList(5, QString()));
  }

  void test_run_ends_in_the_result_dialog() {
    // The first value becomes timeLimit in seconds, the second errorDelay in milliseconds. They
    // are read when a run is started, so storing them after the window was built is early enough.
    StoreSetSettings("2", "100");
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);
    const uint32_t start = clock_.now;
    QCOMPARE(frmMain->startTick, start);
    QCOMPARE(frmMain->timeLimit, 2u);
    QVERIFY(frmMain->Timer1->isActive());
    QCOMPARE(Focused(), frmMain->edtNum[0]);
    QCOMPARE(Targets(), (QStringList{"49", "4", "86", "44", "12"}));

    // The first key into an empty box is not counted: 1 + 0 + 1 + 1 + 1
    // digits and five Enters.
    TypeTargets(5);
    // By box: 49 gives 1, 4 gives 0, and 86, 44 and 12 give 1 each, which makes 4; the five Enters
    // bring it to 9.
    QCOMPARE(frmMain->keyCount, 9.0);
    QCOMPARE(frmMain->entryCount, 5.0);
    // The fifth entry completes the round, and a whole new set is drawn at once.
    QCOMPARE(Targets(), (QStringList{"83", "56", "34", "86", "61"}));
    QCOMPARE(Focused(), frmMain->edtNum[0]);

    // One millisecond before the limit just one whole second has passed, so 2 - 1 = 1 second is
    // left and the run must still be going.
    QVERIFY(WaitForTickAt(start + 1999));
    QCOMPARE(frmMain->stTime->text(), QStringLiteral("剩余时间:1 秒"));
    QVERIFY(frmMain->Timer1->isActive());

    int shown = 0;
    QStringList lines;
    QString title;
    // The handler has to be in place before the clock reaches the limit, because the tick that
    // ends the run opens the dialog and nothing else would close it.
    Script script;
    script.OnModal(QStringLiteral("frmResult"), [&](QWidget& dialog) {
      ++shown;
      lines = ResultLines();
      title = dialog.windowTitle();
      dialog.close();
    });
    clock_.now = start + 2000;
    QVERIFY2(WaitFor([&] { return script.finished(); }), qPrintable(script.pending()));
    // 9 keys in 2 seconds make 9 / 2 * 60 = 270 a minute, and 5 right entries out of 5 make 100%.
    QCOMPARE(lines, (QStringList{QStringLiteral("速度: 270/分"), QStringLiteral("正确率: 100%"),
                                 QStringLiteral("时间: 2秒"),
                                 QStringLiteral("击键速度太棒了,希望保持!")}));
    QCOMPARE(title, QStringLiteral("测试结果"));
    QCOMPARE(frmMain->stTime->text(), QStringLiteral("剩余时间:0 秒"));
    QCOMPARE(frmMain->stSpeed->text(), QStringLiteral("击键速度:270/分"));
    QCOMPARE(frmMain->stWordNum->text(), QStringLiteral("击键数:9"));
    QCOMPARE(frmMain->stCorrRate->text(), QStringLiteral("正确率:100%"));
    QVERIFY(!frmMain->Timer1->isActive());

    // Typing on after time-up still counts and draws, with no second result.
    clock_.now = start + 4000;
    // Kept for comparison: a changed and complete set after five more entries shows that a new
    // round was drawn although the run is over.
    const QStringList before = Targets();
    TypeTargets(5);
    QVERIFY(Targets() != before);
    QVERIFY(!Targets().contains(QString()));
    QCOMPARE(frmMain->entryCount, 10.0);
    // The clock stands 2 seconds past the limit, yet the remaining time stays at 0 and does not go
    // below it or wrap around.
    QCOMPARE(frmMain->stTime->text(), QStringLiteral("剩余时间:0 秒"));
    // Longer than the one-second period, so a timer still running would have ticked and had the
    // chance to open a second result dialog.
    QTest::qWait(1200);
    QCOMPARE(shown, 1);
  }

  // On the real clock and the real timer: each tick comes after its whole
  // second, so the remaining time counts down one second per second and a
  // run of three seconds ends at its third tick, not earlier.
  void run_timer_never_ticks_before_its_second() {
    // Replaces the manual clock for this test only. It must be set before the run starts, because
    // startTick and the later readings have to come from the same clock.
    SteadyMilliClock realClock;
    frmMain->SetRunClock(realClock);
    StoreSetSettings("3", "100");
    QList<uint32_t> elapsed;
    QStringList remaining;
    // Slots run in the order they were connected, so this one records what the window's own
    // handler has written in the same tick.
    connect(frmMain->Timer1, &QTimer::timeout, this, [&] {
      elapsed << frmMain->elapsedMs;
      remaining << frmMain->stTime->text();
    });
    bool resultShown = false;
    Script script;
    script.OnModal(QStringLiteral("frmResult"), [&](QWidget& dialog) {
      resultShown = true;
      dialog.close();
    });
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);
    QVERIFY(WaitFor([&] { return resultShown; }, 6000));
    // Tick 1 must read at least 1000 ms, tick 2 at least 2000 and tick 3 at least 3000. A tick
    // reading 2999 would leave a second on display and push the end of the run to a fourth tick.
    for (int i = 0; i < elapsed.size(); ++i) {
      QVERIFY2(elapsed[i] >= uint32_t(i + 1) * 1000,
               qPrintable(QStringLiteral("tick %1 at %2 ms").arg(i + 1).arg(elapsed[i])));
    }
    QCOMPARE(elapsed.size(), 3);
    QCOMPARE(remaining,
             (QStringList{QStringLiteral("剩余时间:2 秒"), QStringLiteral("剩余时间:1 秒"),
                          QStringLiteral("剩余时间:0 秒")}));
  }

  // Pressing Test again 600 ms into a run must not restart the timer's period. The first tick is
  // then due about 1000 ms after the first press; a restarted period would put it at about 1600,
  // beyond the 1300 allowed.
  void a_restart_keeps_the_run_timers_rhythm() {
    QElapsedTimer sinceStart;
    QList<qint64> ticks;
    connect(frmMain->Timer1, &QTimer::timeout, this, [&] { ticks << sinceStart.elapsed(); });
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);
    sinceStart.start();
    QTest::qWait(600);
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);
    QVERIFY(WaitFor([&] { return !ticks.isEmpty(); }, 2000));
    // Still on the first run's one-second beat, not a new second from here.
    QVERIFY2(ticks.first() < 1300, qPrintable(QString::number(ticks.first())));
  }

  void wrong_entry_shows_the_banner_for_the_error_delay() {
    StoreSetSettings("600", "150");
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);
    QCOMPARE(frmMain->errorDelay, 150u);

    bool bannerDuringWait = false;
    QString textDuringWait;
    QWidget* focusDuringWait = nullptr;
    // PressEnter does not return until the banner's wait is over, so the state during the wait can
    // be seen only from a timer that fires inside it. At 60 ms it falls well within the 150 ms
    // delay.
    QTimer::singleShot(60, [&] {
      bannerDuringWait = frmMain->stFlagError->isVisible();
      textDuringWait = frmMain->edtNum[0]->text();
      focusDuringWait = Focused();
    });
    // The first target is 49, so 48 is a complete but wrong entry.
    TypeKeys(*frmMain->edtNum[0], QStringLiteral("48"));
    QElapsedTimer waited;
    waited.start();
    PressEnter(*frmMain->edtNum[0]);
    const qint64 ms = waited.elapsed();

    QVERIFY(bannerDuringWait);
    QCOMPARE(textDuringWait, QStringLiteral("48"));
    QCOMPARE(focusDuringWait, frmMain->edtNum[0]);
    // The lower bound shows that the key press lasted for the whole delay; the upper one leaves
    // room for a slow machine.
    QVERIFY2(ms >= 150 && ms < 1000, qPrintable(QString::number(ms)));
    QVERIFY(!frmMain->stFlagError->isVisible());
    QCOMPARE(frmMain->errorCount, 1.0);
    QCOMPARE(frmMain->entryCount, 1.0);
    // A wrong entry is used up like a right one: both boxes of the pair are emptied after the
    // wait, and the focus moves on without a second try.
    QCOMPARE(frmMain->edtNum[0]->text(), QString());
    QCOMPARE(frmMain->edtRONum[0]->text(), QString());
    QCOMPARE(Focused(), frmMain->edtNum[1]);
    QCOMPARE(frmMain->stCorrRate->text(), QStringLiteral("正确率:0%"));
  }

  // A held Enter on a wrong entry: every Enter arrives inside the banner's
  // wait of the one before and runs a whole check of its own there. The
  // waits nest only so deep; every Enter is still checked and counted.
  void held_enter_at_a_wrong_entry_nests_boundedly_and_counts_every_enter() {
    // The long delay keeps the banner's wait open while the next press, posted with no delay, is
    // delivered.
    StoreSetSettings("600", "4000");
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);
    QCOMPARE(frmMain->errorDelay, 4000u);

    constexpr int kEnters = 10000;
    int sent = 1;  // the first is pressed below
    // The lambda has to name itself to post the next press, hence std::function and not auto. The
    // posted copies still refer to press and sent by reference, so both must live until the last
    // press has run, which the wait below ensures.
    std::function<void()> press = [&] {
      if (sent == kEnters) return;
      // The next press is posted first, so it lands inside this one's wait.
      QTimer::singleShot(0, this, press);
      QWidget* box = Focused();
      // A letter into an empty box is not counted and never matches.
      if (qobject_cast<QLineEdit*>(box)->text().isEmpty()) QTest::keyClick(box, 'x');
      // Counted before the key is sent, because PressEnter returns only after the presses nested
      // in its wait have run, and those must already see the new count.
      ++sent;
      PressEnter(*box);
    };
    TypeKeys(*frmMain->edtNum[0], QStringLiteral("x"));
    QTimer::singleShot(0, this, press);
    PressEnter(*frmMain->edtNum[0]);
    QVERIFY(WaitFor([&] { return sent == kEnters; }, 120000));
    // The last wait can run its full 4000 ms after the final press, so the limit is well above
    // that.
    QVERIFY(WaitFor([&] { return !frmMain->stFlagError->isVisible(); }, 10000));

    // Each Enter met a box holding a wrong text.
    QCOMPARE(frmMain->keyCount, double(kEnters));
    QCOMPARE(frmMain->entryCount, double(kEnters));
    QCOMPARE(frmMain->errorCount, double(kEnters));
    QVERIFY(frmMain->Timer1->isActive());

    // And the window answers as before: a right entry is taken at once.
    StoreSetSettings("600", "0");
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);
    // Five right entries with no errors show that the counters were reset and that no earlier wait
    // is still holding up the input.
    TypeTargets(5);
    QCOMPARE(frmMain->entryCount, 5.0);
    QCOMPARE(frmMain->errorCount, 0.0);
    QCOMPARE(Focused(), frmMain->edtNum[0]);
  }

  // The dialog is confirmed once by its button with a text it refuses and once by Enter with one
  // it accepts. The refused text brings a message and leaves the dialog open.
  void exercise_takes_an_accepted_length_and_keeps_it_after_a_refused_one() {
    BoxRecorder boxes;
    Script script;
    script.OnModal(QStringLiteral("frmTime"), [&](QWidget&) {
      frmTime->cbxTime->setEditText(QStringLiteral("abc"));
      QTest::mouseClick(frmTime->btnConfirm, Qt::LeftButton);
      QVERIFY(frmTime->isVisible());
      clock_.now += 30000;  // the time the dialog is open does not count
      frmTime->cbxTime->setFocus();
      frmTime->cbxTime->setEditText(QStringLiteral("90.7"));
      // The fraction is dropped, not rounded: 90.7 gives a run of 90 seconds.
      PressEnter(*frmTime->cbxTime);
    });
    QTest::mouseClick(frmMain->bbtnExercise, Qt::LeftButton);
    QVERIFY(script.finished());
    QCOMPARE(boxes.messages, QStringList{QStringLiteral("请确定你的输入是否合法!")});
    QCOMPARE(frmMain->timeLimit, 90u);
    // The handler moved the clock by 30 seconds while the dialog was open, so this equality shows
    // that the start is taken after the dialog has closed.
    QCOMPARE(frmMain->startTick, clock_.now);
    QVERIFY(frmMain->Timer1->isActive());
    QCOMPARE(Focused(), frmMain->edtNum[0]);
    QCOMPARE(Targets(), (QStringList{"49", "4", "86", "44", "12"}));
    QCOMPARE(frmMain->stTime->text(), QStringLiteral("剩余时间:90 秒"));

    // Closing the dialog after a refused entry does not cancel the exercise. A new run starts with
    // the last accepted length, 90, and the next set of targets.
    script.OnModal(QStringLiteral("frmTime"), [&](QWidget&) {
      frmTime->cbxTime->setEditText(QStringLiteral("zzz"));
      QTest::mouseClick(frmTime->btnConfirm, Qt::LeftButton);
      frmTime->close();  // the close box
    });
    QTest::mouseClick(frmMain->bbtnExercise, Qt::LeftButton);
    QVERIFY(script.finished());
    QCOMPARE(boxes.messages.size(), 2);
    QCOMPARE(frmMain->timeLimit, 90u);
    QCOMPARE(Targets(), (QStringList{"83", "56", "34", "86", "61"}));
  }

  // With no length accepted so far, timeLimit is 0 and the run starts all the same, so its first
  // tick ends it.
  void first_exercise_closed_without_confirm_lasts_zero_seconds() {
    QStringList lines;
    Script script;
    script.OnModal(QStringLiteral("frmTime"), [](QWidget& dialog) { dialog.close(); })
        .OnModal(QStringLiteral("frmResult"), [&](QWidget& dialog) {
          lines = ResultLines();
          dialog.close();
        });
    QTest::mouseClick(frmMain->bbtnExercise, Qt::LeftButton);
    QCOMPARE(frmMain->timeLimit, 0u);
    clock_.now += 1000;
    QVERIFY2(WaitFor([&] { return script.finished(); }), qPrintable(script.pending()));
    // The clock moved by 1000 ms, yet the result shows the limit of 0 seconds. value() gives an
    // empty string if no line was recorded, so a dialog that never came fails the comparison and
    // does not crash the test.
    QCOMPARE(lines.value(2), QStringLiteral("时间: 0秒"));
    QCOMPARE(lines.value(1), QStringLiteral("正确率: 0%"));
    QCOMPARE(lines.value(3), QStringLiteral("正确率太差!"));
    QVERIFY(!frmMain->Timer1->isActive());
  }

  void exercise_restarts_a_running_test_which_ticks_on_meanwhile() {
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);  // first use: 600 s
    QCOMPARE(frmMain->timeLimit, 600u);
    // Leaves non-zero counters and two used-up targets behind, so that the checks after the
    // restart have something to detect.
    TypeTargets(2);
    const uint32_t testStart = frmMain->startTick;

    bool tickedInDialog = false;
    Script script;
    script.OnModal(QStringLiteral("frmTime"), [&](QWidget&) {
      // The wait runs inside the modal dialog, so it succeeds only if the old run's timer goes on
      // ticking there.
      tickedInDialog = WaitForTickAt(testStart + 7000);
      frmTime->cbxTime->setEditText(QStringLiteral("300"));
      QTest::mouseClick(frmTime->btnConfirm, Qt::LeftButton);
    });
    QTest::mouseClick(frmMain->bbtnExercise, Qt::LeftButton);
    QVERIFY(script.finished());
    QVERIFY(tickedInDialog);
    // The new run starts at the clock's reading when the dialog was confirmed, 7 seconds into the
    // old run.
    QCOMPARE(frmMain->startTick, testStart + 7000);
    QCOMPARE(frmMain->timeLimit, 300u);
    QCOMPARE(frmMain->keyCount, 0.0);
    QCOMPARE(frmMain->entryCount, 0.0);
    for (QLineEdit* box : frmMain->edtNum) QCOMPARE(box->text(), QString());
    // This is the second set in full: the two entries before drew no numbers, as targets are
    // replaced only when a round of five is done.
    QCOMPARE(Targets(), (QStringList{"83", "56", "34", "86", "61"}));
    QCOMPARE(Focused(), frmMain->edtNum[0]);
    QVERIFY(frmMain->Timer1->isActive());
  }

  void running_test_can_end_over_the_time_dialog_of_its_restart() {
    StoreSetSettings("5", "100");
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);
    const uint32_t testStart = frmMain->startTick;
    QStringList lines;
    Script script;
    // The first step moves the clock to the limit and leaves the time dialog open. The next tick
    // ends the test and puts the result on top. Once that is closed, the time dialog is the modal
    // window again, and the third step confirms it.
    script.OnModal(QStringLiteral("frmTime"), [&](QWidget&) { clock_.now = testStart + 5000; })
        .OnModal(QStringLiteral("frmResult"),
                 [&](QWidget& dialog) {
                   lines = ResultLines();
                   dialog.close();
                 })
        .OnModal(QStringLiteral("frmTime"), [&](QWidget&) {
          frmTime->cbxTime->setEditText(QStringLiteral("60"));
          QTest::mouseClick(frmTime->btnConfirm, Qt::LeftButton);
        });
    QTest::mouseClick(frmMain->bbtnExercise, Qt::LeftButton);
    QVERIFY2(script.finished(), qPrintable(script.pending()));
    QCOMPARE(lines.value(2), QStringLiteral("时间: 5秒"));
    QCOMPARE(frmMain->timeLimit, 60u);
    // The end of the old run stopped the timer, so it is active here only because the confirmed
    // exercise started it again.
    QVERIFY(frmMain->Timer1->isActive());
  }

  void failing_settings_load_is_shown_and_the_window_goes_on() {
    StoreSetSettings("abc", "100");
    BoxRecorder boxes;
    bool timeDialogOpened = false;
    Script script;
    script.OnModal(QStringLiteral("frmTime"), [&](QWidget& dialog) {
      timeDialogOpened = true;
      dialog.close();
    });
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);
    // The bad value is the length of the test, but Exercise stops at it too, before its dialog
    // opens, since both buttons load the settings first.
    QTest::mouseClick(frmMain->bbtnExercise, Qt::LeftButton);
    // Gives a dialog opened late the time to appear before the checks below.
    QTest::qWait(50);
    const QString message = QStringLiteral("'abc' is not a valid integer value.");
    QCOMPARE(boxes.errors, (QStringList{message, message}));
    QCOMPARE(boxes.captions.value(0), AppTitle());
    QVERIFY(!timeDialogOpened);
    QVERIFY(!frmMain->Timer1->isActive());
    QCOMPARE(Targets(), QStringList(5, QString()));

    StoreSettings({{"tmTest", "30"}});
    // Settings are loaded again at each press, so the corrected value works without building a new
    // window.
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);
    QCOMPARE(boxes.errors.size(), 2);
    QCOMPARE(frmMain->timeLimit, 30u);
    QVERIFY(frmMain->Timer1->isActive());
  }

  void enter_in_an_input_box_confirms_with_any_modifier_data() { AddEnterKeyRows(); }
  void enter_in_an_input_box_confirms_with_any_modifier() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);
    TypeKeys(*frmMain->edtNum[0], QStringLiteral("49"));
    QTest::keyClick(frmMain->edtNum[0], Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(frmMain->entryCount, 1.0);
    QCOMPARE(frmMain->errorCount, 0.0);
    QCOMPARE(Focused(), frmMain->edtNum[1]);
  }

  void keys_are_counted_from_the_text_before_them() {
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);  // speed kind 1
    QLineEdit* box = frmMain->edtNum[2];
    box->setFocus();
    // Enter on an empty box is neither an entry nor a keystroke, and the focus stays where it is.
    PressEnter(*box);  // empty: nothing at all
    QCOMPARE(Focused(), box);
    QTest::keyClick(box, Qt::Key_4);  // lands in an empty box: not counted
    QCOMPARE(frmMain->keyCount, 0.0);
    // The box holds 4 at the moment each of these arrives, so all four count. Left is needed to
    // put the cursor before the digit; otherwise Delete would find nothing to remove.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Left, Qt::Key_Shift, Qt::Key_Delete}) {
      QTest::keyClick(box, key);
    }
    // The Delete emptied the box; it counted, the key after it does not.
    QCOMPARE(box->text(), QString());
    QCOMPARE(frmMain->keyCount, 4.0);
    QTest::keyClick(box, Qt::Key_8);
    QCOMPARE(frmMain->keyCount, 4.0);
    // An auto-repeated press, which QTest::keyClick does not send. It counts like any other, since
    // the box already holds 8: 4 + 1 = 5.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_6, Qt::NoModifier, QStringLiteral("6"), true);
    QApplication::sendEvent(box, &repeat);
    QCOMPARE(frmMain->keyCount, 5.0);
    QCOMPARE(box->text(), QStringLiteral("86"));
    QCOMPARE(frmMain->stWordNum->text(), QStringLiteral("击键数:0"));  // only Enter updates
  }

  void tab_moves_the_focus_and_is_no_keystroke() {
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);
    TypeKeys(*frmMain->edtNum[0], QStringLiteral("12"));
    QCOMPARE(frmMain->keyCount, 1.0);
    QTest::keyClick(frmMain->edtNum[0], Qt::Key_Tab);
    // edtNum[0] is the last of the boxes in the tab order, so Tab goes on to the first button, and
    // Shift+Tab below goes back to edtNum[1].
    QCOMPARE(Focused(), frmMain->bbtnExercise);
    QCOMPARE(frmMain->keyCount, 1.0);
    // Shift+Tab: the Shift key is a keystroke of the box, the Backtab is not.
    frmMain->edtNum[0]->setFocus();
    // keyClick sends a press of Shift before the key itself. The box still holds 12, so that press
    // raises the count from 1 to 2.
    QTest::keyClick(frmMain->edtNum[0], Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(Focused(), frmMain->edtNum[1]);
    QCOMPARE(frmMain->keyCount, 2.0);
  }

  void tab_order_runs_through_the_boxes_then_the_buttons() {
    const QStringList order{"edtRONum1",    "edtRONum5", "edtRONum4", "edtRONum3", "edtRONum2",
                            "edtNum5",      "edtNum4",   "edtNum3",   "edtNum2",   "edtNum1",
                            "bbtnExercise", "bbtnTest",  "bbtnOT",    "bbtnExit",  "bbtnAbout"};
    frmMain->edtRONum[0]->setFocus();
    QStringList forward{Focused()->objectName()};
    // 15 widgets need 15 presses to come back to the first one, which gives 16 names with the
    // starting point.
    for (int i = 0; i < order.size(); ++i) {
      QTest::keyClick(Focused(), Qt::Key_Tab);
      forward << Focused()->objectName();
    }
    QCOMPARE(forward, order + QStringList{"edtRONum1"});
    QTest::keyClick(Focused(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(Focused()->objectName(), QStringLiteral("bbtnAbout"));
  }

  void virtual_key_is_13_only_for_enter_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("enter");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("Ctrl+Alt+Return")
        << int(Qt::Key_Return) << int(Qt::ControlModifier | Qt::AltModifier) << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    // This row and the next two have 0x0D as their low byte, so a conversion that merely cut the
    // key code down to its low bits would wrongly report Enter.
    QTest::newRow("key code 0x0D") << 0x0D << int(Qt::NoModifier) << false;
    QTest::newRow("key code 0x0100000D") << 0x0100000D << int(Qt::NoModifier) << false;
    QTest::newRow("key code 0x0001000D") << 0x0001000D << int(Qt::NoModifier) << false;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
  }
  void virtual_key_is_13_only_for_enter() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, enter);
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(VirtualKeyOf(event) == 13, enter);
  }

  // A target box can take the focus, but it is read-only, and neither digits nor Enter typed there
  // reach the counters or move the focus.
  void keys_in_a_target_box_change_nothing() {
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);
    QLineEdit* target = frmMain->edtRONum[0];
    target->setFocus();
    QTest::keyClicks(target, QStringLiteral("7"));
    PressEnter(*target);
    QCOMPARE(target->text(), QStringLiteral("49"));
    QCOMPARE(frmMain->keyCount, 0.0);
    QCOMPARE(Focused(), target);
  }

  void clock_shows_hours_minutes_and_seconds() {
    frmMain->stSysTime->setText(QString());
    // The clock ticks once a second.
    QVERIFY(WaitFor([] { return !frmMain->stSysTime->text().isEmpty(); }, 1500));
    // The pattern is anchored at both ends, so a time zone or an AM/PM mark after the seconds
    // would fail.
    const QRegularExpression time(QStringLiteral("^\\d{1,2}:\\d{2}:\\d{2}$"));
    QVERIFY2(time.match(frmMain->stSysTime->text()).hasMatch(),
             qPrintable(frmMain->stSysTime->text()));
    // The label is resized to fit its new text, so a longer time is not cut off.
    QCOMPARE(frmMain->stSysTime->size(), frmMain->stSysTime->sizeHint());
  }

  void clock_ticks_again_just_after_the_next_second_begins() {
    for (int tick = 0; tick < 3; ++tick) {
      frmMain->Timer2Timer();
      // The time is read after the call, so due can come out slightly later than scheduled, which
      // the range up to 100 allows for. For example, a tick at .300 with an interval of 705 ms is
      // due at .005 of the next second.
      const qint64 due = QDateTime::currentMSecsSinceEpoch() + frmMain->Timer2->interval();
      QVERIFY(frmMain->Timer2->isActive());
      // A few ms into the second, never before it (the clock would show the
      // old time) and never long after.
      QVERIFY2(due % 1000 >= 5 && due % 1000 < 100, qPrintable(QString::number(due % 1000)));
      QVERIFY(frmMain->Timer2->interval() <= 1005);
    }
  }

  // The clock must look at what the label shows and not at the second it last wrote; otherwise the
  // foreign text would stay until the next second.
  void clock_rewrites_a_text_changed_within_its_second() {
    frmMain->Timer2Timer();
    frmMain->stSysTime->setText(QStringLiteral("系统时间"));
    // Most likely within the same second as the tick before.
    frmMain->Timer2Timer();
    const QRegularExpression time(QStringLiteral("^\\d{1,2}:\\d{2}:\\d{2}$"));
    QVERIFY2(time.match(frmMain->stSysTime->text()).hasMatch(),
             qPrintable(frmMain->stSysTime->text()));
  }

  void clock_format_drops_only_the_time_zone_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("clock");
    QTest::newRow("C") << QLocale::c().timeFormat(QLocale::LongFormat) << "HH:mm:ss";
    QTest::newRow("en_US")
        << QLocale(QLocale::English, QLocale::UnitedStates).timeFormat(QLocale::LongFormat)
        << "h:mm:ss AP";
    // The expected format is worked out from the locale's own: the zone letters are removed and
    // the spaces tidied. This works as long as that format has no quoted t.
    QTest::newRow("zh_CN")
        << QLocale(QLocale::Chinese, QLocale::China).timeFormat(QLocale::LongFormat)
        << QLocale(QLocale::Chinese, QLocale::China)
               .timeFormat(QLocale::LongFormat)
               .remove(QLatin1Char('t'))
               .simplified();
    QTest::newRow("quoted t stays") << "HH 'at' mm:ss tttt"
                                    << "HH 'at' mm:ss";
    // Two quotes in a row are a literal quote and do not open a quoted part, so the t after them
    // is still a time zone. One of the two spaces around it goes with it.
    QTest::newRow("escaped quote") << "h''mm t ss"
                                   << "h''mm ss";
  }
  void clock_format_drops_only_the_time_zone() {
    QFETCH(QString, format);
    QFETCH(QString, clock);
    QCOMPARE(ClockFormat(format), clock);
  }

  void layout_as_designed() {
    QCOMPARE(frmMain->windowTitle(), QStringLiteral("Tallowpad"));
    QCOMPARE(frmMain->size(), QSize(577, 382));
    struct Place {
      const char* name;
      const char* parent;
      QRect rect;
    };
    // Positions are relative to the parent. The strips fill the window inside a border of one
    // pixel: 1 + 41 = 42, 42 + 287 = 329 and 329 + 52 = 381 of 382.
    const Place places[] = {
        {"Panel3", "frmMain", {0, 0, 577, 382}},
        {"titleName", "Panel3", {1, 1, 575, 41}},
        {"Panel1", "Panel3", {1, 42, 575, 287}},
        {"Panel2", "Panel3", {1, 329, 575, 52}},
        {"edtRONum1", "Panel1", {18, 96, 80, 25}},
        {"edtNum1", "Panel1", {18, 160, 80, 25}},
        {"edtRONum2", "Panel1", {138, 96, 80, 25}},
        {"edtNum3", "Panel1", {250, 160, 80, 25}},
        {"edtRONum4", "Panel1", {362, 96, 80, 25}},
        {"edtNum5", "Panel1", {474, 160, 80, 25}},
        {"stFlagError", "Panel1", {200, 208, 156, 41}},
        {"bbtnExercise", "Panel2", {32, 17, 80, 25}},
        {"bbtnTest", "Panel2", {136, 17, 80, 25}},
        {"bbtnOT", "Panel2", {240, 17, 80, 25}},
        {"bbtnAbout", "Panel2", {352, 17, 80, 25}},
        {"bbtnExit", "Panel2", {456, 17, 80, 25}},
    };
    for (const Place& place : places) {
      auto* widget = Find<QWidget>(*frmMain, place.name);
      QVERIFY2(widget != nullptr, place.name);
      QCOMPARE(widget->parentWidget()->objectName(), QString::fromLatin1(place.parent));
      QCOMPARE(widget->geometry(), place.rect);
    }
    // The statistics lie over the middle panel with their left edges fixed.
    const std::pair<QLabel*, QPoint> texts[] = {{frmMain->stTime, {16, 64}},
                                                {frmMain->stSpeed, {224, 64}},
                                                {frmMain->stCorrRate, {456, 64}},
                                                {frmMain->stWordNum, {24, 288}},
                                                {frmMain->stSysTime, {476, 288}}};
    for (const auto& [label, at] : texts) {
      QCOMPARE(label->parentWidget(), static_cast<QWidget*>(frmMain->Panel3));
      QCOMPARE(label->pos(), at);
      QVERIFY(label->isVisible());
      // The labels and the middle panel share a parent and overlap, so a label shows only if it is
      // stacked above the panel. childAt() finds the topmost widget at that point.
      QCOMPARE(frmMain->Panel3->childAt(at + QPoint(2, 2)), static_cast<QWidget*>(label));
    }

    // Growing the window widens the docked strips and deepens the button bar
    // only.
    frmMain->resize(677, 432);
    // The window system may apply the new size later, so the first comparison is retried. The
    // window grew by 100 by 50, which widens the strips from 575 to 675 and the button bar from 52
    // to 102 in height.
    QTRY_COMPARE(frmMain->titleName->geometry(), QRect(1, 1, 675, 41));
    QCOMPARE(frmMain->Panel1->geometry(), QRect(1, 42, 675, 287));
    QCOMPARE(frmMain->Panel2->geometry(), QRect(1, 329, 675, 102));
    QCOMPARE(frmMain->edtNum[4]->geometry(), QRect(474, 160, 80, 25));
    QCOMPARE(frmMain->bbtnExit->geometry(), QRect(456, 17, 80, 25));
  }

  void looks_as_designed() {
    QCOMPARE(frmMain->Panel1->palette().color(QPalette::Window), QColor(183, 191, 211));
    QCOMPARE(frmMain->Panel2->palette().color(QPalette::Window), QColor(242, 253, 251));
    QCOMPARE(frmMain->titleName->palette().color(QPalette::Window), QColor(242, 253, 251));
    QCOMPARE(frmMain->stFlagError->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(frmMain->edtRONum[0]->palette().color(QPalette::Text), QColor(Qt::black));
    // As drawn, not only as set: a colour can be set and still not show.
    const QImage drawn = frmMain->grab().toImage();
    // Points are in window coordinates. The first target box begins at (1 + 18, 42 + 96) = (19,
    // 138), so (30, 150) lies inside it, and its text is still empty, so the plain base colour
    // shows there.
    const std::pair<QPoint, QColor> pixels[] = {
        {{4, 4}, QColor(242, 253, 251)},    // title strip
        {{8, 150}, QColor(183, 191, 211)},  // middle panel
        {{17, 66}, QColor(183, 191, 211)},  // under the remaining time
        {{8, 370}, QColor(242, 253, 251)},  // button bar
        {{30, 150}, frmMain->edtRONum[0]->palette().color(QPalette::Base)},  // a target box
    };
    for (const auto& [at, colour] : pixels) {
      // grab() returns an image in device pixels, so the point is scaled by the pixel ratio.
      QCOMPARE(QColor(drawn.pixel(at * frmMain->devicePixelRatio())), colour);
    }
    QVERIFY(frmMain->edtRONum[2]->isReadOnly());
    QVERIFY(!frmMain->edtNum[2]->isReadOnly());
    QVERIFY(!frmMain->edtNum[2]->hasFrame());

    struct Face {
      QWidget* widget;
      int pixels;
      bool bold;
      QString hanFamily;  // the face that draws its Chinese text
    };
    const QString sans = QStringLiteral("Noto Sans CJK SC");
    const QString brush = QStringLiteral("LXGW WenKai");
    const Face faces[] = {{frmMain->titleName, 37, true, brush},
                          {frmMain->stFlagError, 37, false, brush},
                          {frmMain->stTime, 19, false, brush},
                          {frmMain->edtNum[0], 16, true, sans},
                          {frmMain->bbtnExercise, 11, false, sans}};
    for (const Face& face : faces) {
      const QFont font = face.widget->font();
      // pixelSize() is -1 for a font set in points, so this also requires the size to have been
      // set in pixels.
      QCOMPARE(font.pixelSize(), face.pixels);
      // The family named in a font may have no Chinese glyphs. Asking for the raw font of that
      // writing system gives the face actually chosen, so both families must be available where
      // the test runs.
      QCOMPARE(font.bold(), face.bold);
      QCOMPARE(QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese).familyName(),
               face.hanFamily);
    }
  }
};

TALLOWPAD_TEST_MAIN(MainFormTest)
#include "tst_mainForm.moc"

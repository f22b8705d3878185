#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <memory>

#include "About.h"
#include "AppTestKit.h"
#include "Exception.h"
#include "Forms.h"
#include "Random.h"
#include "Startup.h"
#include "decisionForm.h"
#include "mainForm.h"
#include "otForm.h"
#include "resultForm.h"
#include "timeForm.h"

// The program from its windows' creation through its message loop to its
// end, with every modal dialog answered by a script and the boxes recorded.
class StartupTest : public QObject {
  Q_OBJECT

  std::unique_ptr<FreshConfig> config_;
  std::unique_ptr<BoxRecorder> boxes_;
  ManualClock clock_;
  bool timedOut_ = false;

  // Runs the message loop as the program does; a loop that does not end by
  // itself within the time is ended and counts as a failure.
  int RunLoop(int ms = 15000) {
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [this] {
      timedOut_ = true;
      Terminate();
    });
    watchdog.start(ms);
    return RunMessageLoop();
  }

  static bool MainWindowIdle() {
    return frmMain->isVisible() && QApplication::activeModalWidget() == nullptr;
  }

  static void Choose(QWidget& decision, const char* radio) {
    auto* button = Find<QRadioButton>(decision, radio);
    QVERIFY2(button != nullptr, radio);
    ClickNearLeft(*button);
  }

  static QStringList Targets() {
    QStringList texts;
    for (QLineEdit* box : frmMain->edtRONum) texts << box->text();
    return texts;
  }

 private slots:
  void init() {
    config_ = std::make_unique<FreshConfig>();
    QVERIFY(config_->ok());
    boxes_ = std::make_unique<BoxRecorder>();
    timedOut_ = false;
    SeedRandom(1);
    CreateForms();
    clock_.now = 50000;
    frmMain->SetRunClock(clock_);
  }
  void cleanup() {
    DestroyForms();
    boxes_.reset();
    config_.reset();
  }

  void windows_are_created_hidden_in_order() {
    const QList<QWidget*> windows{frmMain, frmDecision, frmOtSet, frmResult, frmTime, AboutBox};
    for (QWidget* window : windows) {
      QVERIFY(window != nullptr);
      QVERIFY(window->isWindow());
      QVERIFY(!window->isVisible());
    }
    QVERIFY(!frmMain->Timer1->isActive());
    QVERIFY(frmMain->Timer2->isActive());  // the clock runs while nothing is shown
    QCOMPARE(frmMain->choice, 0);
    QCOMPARE(frmMain->speedKind, 0);
  }

  void start_choice_is_acted_on_once_the_window_is_up_data() {
    QTest::addColumn<QString>("radio");
    QTest::addColumn<int>("choice");
    QTest::newRow("closed without a choice") << QString() << 0;
    QTest::newRow("exercise") << QStringLiteral("rbExercise") << 1;
    QTest::newRow("test") << QStringLiteral("rbTest") << 2;
  }
  void start_choice_is_acted_on_once_the_window_is_up() {
    QFETCH(QString, radio);
    QFETCH(int, choice);

    bool mainVisibleDuringChoice = true;
    QStringList underTimeDialog;
    QStringList idle;
    QWidget* idleFocus = nullptr;
    bool bannerVisible = true;
    Script script;
    script.OnModal(QStringLiteral("frmDecision"), [&](QWidget& dialog) {
      // Not yet on the screen: its show event is still running.
      mainVisibleDuringChoice =
          frmMain->windowHandle() != nullptr && frmMain->windowHandle()->isVisible();
      if (radio.isEmpty()) {
        dialog.windowHandle()->close();  // as the close box does
      } else {
        Choose(dialog, qPrintable(radio));
      }
    });
    if (choice == Exercise) {
      script.OnModal(QStringLiteral("frmTime"), [&](QWidget&) {
        // Over the visible window, banner hidden, texts as built, clock going.
        underTimeDialog << (frmMain->isVisible() ? "visible" : "hidden")
                        << (frmMain->stFlagError->isVisible() ? "banner" : "no banner")
                        << frmMain->stTime->text() << frmMain->stCorrRate->text()
                        << frmMain->stSpeed->text();
        QVERIFY(WaitFor([] { return frmMain->stSysTime->text() != QStringLiteral("系统时间"); }));
        QTest::mouseClick(frmTime->btnConfirm, Qt::LeftButton);
      });
    }
    script.When(
        MainWindowIdle,
        [&] {
          idle << frmMain->stTime->text() << frmMain->stCorrRate->text()
               << frmMain->stSpeed->text();
          idleFocus = frmMain->focusWidget();
          bannerVisible = frmMain->stFlagError->isVisible();
          frmMain->close();
        },
        QStringLiteral("the main window, idle"));

    QCOMPARE(RunLoop(), 0);
    QVERIFY2(script.finished(), qPrintable(script.pending()));
    QVERIFY(!timedOut_);
    QVERIFY(Terminated());
    QVERIFY(!mainVisibleDuringChoice);
    QVERIFY(!bannerVisible);
    QCOMPARE(frmMain->choice, choice);
    QVERIFY(boxes_->errors.isEmpty());

    if (choice == 0) {
      QCOMPARE(idle, (QStringList{QStringLiteral("剩余时间:0 秒"), QStringLiteral("正确率:0%"),
                                  QStringLiteral("击键速度:0 字/分")}));
      QCOMPARE(idleFocus, static_cast<QWidget*>(frmMain->edtRONum[0]));
      QVERIFY(!frmMain->Timer1->isActive());
      QCOMPARE(Targets(), QStringList(5, QString()));
      return;
    }
    if (choice == Exercise) {
      QCOMPARE(underTimeDialog,
               (QStringList{"visible", "no banner", QStringLiteral("剩余时间:0 秒"),
                            QStringLiteral("正确率:0 %"), QStringLiteral("击键速度:0 字/分")}));
    }
    QCOMPARE(frmMain->timeLimit, choice == Exercise ? 300u : 600u);
    QCOMPARE(idle.value(0), choice == Exercise ? QStringLiteral("剩余时间:300 秒")
                                               : QStringLiteral("剩余时间:600 秒"));
    QCOMPARE(idleFocus, static_cast<QWidget*>(frmMain->edtNum[0]));
    QCOMPARE(Targets(), (QStringList{"49", "4", "86", "44", "12"}));
  }

  void exit_from_the_start_choice_ends_without_a_run() {
    Script script;
    script.OnModal(QStringLiteral("frmDecision"),
                   [](QWidget& dialog) { Choose(dialog, "rbExit"); });
    Script never;
    bool timeDialog = false;
    never.When([] { return frmTime->isVisible(); }, [&] { timeDialog = true; },
               QStringLiteral("the time dialog"));

    QCOMPARE(RunLoop(), 0);
    QVERIFY(!timedOut_);
    QVERIFY(script.finished());
    QVERIFY(Terminated());
    QVERIFY(!timeDialog);
    QVERIFY(!frmMain->Timer1->isActive());
    QCOMPARE(Targets(), QStringList(5, QString()));
    QVERIFY(boxes_->errors.isEmpty());
    QVERIFY(boxes_->messages.isEmpty());
  }

  void failing_settings_load_at_start_is_shown_and_survived() {
    StoreSetSettings("abc", "100");
    const QString message = QStringLiteral("'abc' is not a valid integer value.");
    QString accuracyAfterFailure;
    Script script;
    script.OnModal(QStringLiteral("frmDecision"), [](QWidget& dialog) { Choose(dialog, "rbTest"); })
        .When([&] { return MainWindowIdle() && boxes_->errors.size() == 1; },
              [&] {
                // The rest of the activation was skipped with the failure.
                accuracyAfterFailure = frmMain->stCorrRate->text();
                QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);
              },
              QStringLiteral("the first error"))
        .When([&] { return boxes_->errors.size() == 2; },
              [] {
                StoreSettings({{"tmTest", "60"}});
                QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);
              },
              QStringLiteral("the second error"))
        .When([] { return frmMain->Timer1->isActive(); }, [] { frmMain->close(); },
              QStringLiteral("the run"));

    QCOMPARE(RunLoop(), 0);
    QVERIFY2(script.finished(), qPrintable(script.pending()));
    QVERIFY(!timedOut_);
    QCOMPARE(boxes_->errors, (QStringList{message, message}));
    QCOMPARE(boxes_->captions.value(0), AppTitle());
    QCOMPARE(accuracyAfterFailure, QStringLiteral("正确率:0 %"));
    QCOMPARE(frmMain->timeLimit, 60u);
  }

  void closing_during_a_run_ends_at_once_without_a_result_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("exit button") << "button";
    QTest::newRow("close box") << "close box";
    QTest::newRow("exit choice acted on") << "choice";
  }
  void closing_during_a_run_ends_at_once_without_a_result() {
    QFETCH(QString, how);
    StoreSetSettings("1", "100");
    bool resultShown = false;
    Script watch;
    watch.When([] { return frmResult->isVisible(); }, [&] { resultShown = true; },
               QStringLiteral("the result"));
    Script script;
    script.OnModal(QStringLiteral("frmDecision"), [](QWidget& dialog) { Choose(dialog, "rbTest"); })
        .When([] { return MainWindowIdle() && frmMain->Timer1->isActive(); },
              [&] {
                clock_.now += 5000;  // long past the run's end
                if (how == "button") {
                  QTest::mouseClick(frmMain->bbtnExit, Qt::LeftButton);
                } else if (how == "close box") {
                  frmMain->windowHandle()->close();
                } else {
                  frmMain->choice = Exit;
                  frmMain->DoChoice();
                }
              },
              QStringLiteral("the run"));
    QCOMPARE(RunLoop(), 0);
    QVERIFY(!timedOut_);
    QVERIFY(script.finished());
    QVERIFY(Terminated());
    QVERIFY(!resultShown);
  }

  void dialogs_after_the_start_do_not_act_on_the_choice_again() {
    uint32_t startTick = 0;
    QStringList targets;
    Script script;
    script.OnModal(QStringLiteral("frmDecision"), [](QWidget& dialog) { Choose(dialog, "rbTest"); })
        .When(
            MainWindowIdle,
            [&] {
              startTick = frmMain->startTick;
              targets = Targets();
              clock_.now += 3000;
              QTest::mouseClick(frmMain->bbtnAbout, Qt::LeftButton);
            },
            QStringLiteral("the run"))
        .OnModal(QStringLiteral("AboutBox"), [](QWidget& dialog) { dialog.close(); })
        .When(
            MainWindowIdle, [] { QTest::mouseClick(frmMain->bbtnOT, Qt::LeftButton); },
            QStringLiteral("back from the About box"))
        .OnModal(QStringLiteral("frmOtSet"), [](QWidget& dialog) { dialog.close(); })
        .When(
            MainWindowIdle,
            [] {
              // Whatever a window manager would send, nothing more runs.
              frmMain->activateWindow();
              QTest::qWait(50);
              frmMain->close();
            },
            QStringLiteral("back from the options"));
    QCOMPARE(RunLoop(), 0);
    QVERIFY2(script.finished(), qPrintable(script.pending()));
    QVERIFY(!timedOut_);
    QCOMPARE(frmMain->startTick, startTick);
    QCOMPARE(Targets(), targets);
    QVERIFY(boxes_->errors.isEmpty());
  }

  void exceptions_in_handlers_are_shown_and_the_loop_goes_on() {
    bool dialogStillOpen = false;
    Script script;
    script.OnModal(QStringLiteral("frmDecision"), [](QWidget& dialog) { dialog.close(); })
        .When(
            MainWindowIdle,
            [] {
              QTimer::singleShot(0, [] { throw Exception("出错了"); });
              QTimer::singleShot(0, [] { throw 42; });
              QTimer::singleShot(0, [] { throw Exception("done!"); });
              QTest::mouseClick(frmMain->bbtnExercise, Qt::LeftButton);
            },
            QStringLiteral("the main window"))
        .OnModal(QStringLiteral("frmTime"),
                 [&](QWidget& dialog) {
                   // Two loops deep: thrown inside the time dialog's loop.
                   QTimer::singleShot(0, [] { throw std::runtime_error("deep"); });
                   QVERIFY(WaitFor([&] { return boxes_->errors.size() == 4; }));
                   dialogStillOpen = dialog.isVisible();
                   dialog.close();
                 })
        .When(
            MainWindowIdle, [] { frmMain->close(); }, QStringLiteral("the end"));
    QCOMPARE(RunLoop(), 0);
    QVERIFY2(script.finished(), qPrintable(script.pending()));
    QVERIFY(!timedOut_);
    QCOMPARE(boxes_->errors, (QStringList{QStringLiteral("出错了."), QString(),
                                          QStringLiteral("done!"), QStringLiteral("deep.")}));
    QVERIFY(dialogStillOpen);
  }

  void no_modal_dialog_opens_once_the_program_is_ending() {
    bool aboutShown = true;
    Script script;
    script.OnModal(QStringLiteral("frmDecision"), [](QWidget& dialog) { dialog.close(); })
        .When(
            MainWindowIdle,
            [&] {
              Terminate();
              ShowModal(*AboutBox);
              aboutShown = AboutBox->isVisible();
            },
            QStringLiteral("the main window"));
    QCOMPARE(RunLoop(), 0);
    QVERIFY(!timedOut_);
    QVERIFY(!aboutShown);
  }

  void application_title_from_the_program_file_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/usr/bin/tallowpad"
                           << "tallowpad";
    QTest::newRow("upper case") << "/opt/TALLOWPAD.EXE"
                                << "Tallowpad";
    QTest::newRow("first dot ends it") << "./My.Pad.bin"
                                       << "My";
    QTest::newRow("leading dot") << "/tmp/.hidden"
                                 << "";
    QTest::newRow("no folder") << "xYZ"
                               << "xyz";
    QTest::newRow("empty") << ""
                           << "";
  }
  void application_title_from_the_program_file() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(ApplicationTitle(path), title);
  }

  void error_text_gets_a_full_stop_above_dot_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("letter") << "bad value"
                            << "bad value.";
    QTest::newRow("digit") << "code 7"
                           << "code 7.";
    QTest::newRow("slash, just above") << "a/"
                                       << "a/.";
    QTest::newRow("dot") << "done."
                         << "done.";
    QTest::newRow("hyphen, just below") << "a-"
                                        << "a-";
    QTest::newRow("exclamation") << "stop!"
                                 << "stop!";
    QTest::newRow("quote") << "'x'"
                           << "'x'";
    QTest::newRow("Chinese") << QStringLiteral("错误") << QStringLiteral("错误.");
  }
  void error_text_gets_a_full_stop_above_dot() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ExceptionText(message), shown);
  }
};

TALLOWPAD_TEST_MAIN(StartupTest)
#include "tst_startup.moc"

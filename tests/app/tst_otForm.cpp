/*
 * Drives the options dialog frmOtSet inside the running application and checks what reaches the
 * settings store, the widgets and the run state of frmMain. A modal dialog blocks whoever opens
 * it, so a test first queues its actions in a Script, then lets RunOptions open the dialog, and
 * compares results once the modal runs are over. What can be seen just while the dialog is up is
 * copied into locals by the queued lambda. Settings reach the dialog through StartTest or through
 * the load that follows a confirm; opening it loads nothing. The exit test has to stay last, since
 * it asks the program to end.
 */
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <string>
#include <utility>

#include "AppTestKit.h"
#include "DialogTestKit.h"
#include "Forms.h"
#include "PracticeSettings.h"
#include "Reglib.h"
#include "Startup.h"
#include "decisionForm.h"
#include "mainForm.h"
#include "otForm.h"

namespace {

// Reads through a TReg of its own on the key StoreSettings writes, so a check sees the store and
// not what the forms hold.
QString Stored(const char* name) {
  TReg reg(RegKeyPath, HKEY_CURRENT_USER);
  return QString::fromStdString(reg.GetValue(name, 0));
}

// Asks for presence rather than text, which lets a test on an unprepared store tell that no
// confirm has written.
bool IsStored(const char* name) {
  TReg reg(RegKeyPath, HKEY_CURRENT_USER);
  return reg.HasValue(name);
}

// A store that has been set up before, holding these texts.
void StoreSettings(const char* dataOT, const char* speedOT, const char* tmTest,
                   const char* tmDelay) {
  // The texts go in unchecked, so a test can store a kind out of range such as "7" or a length
  // with a leading space such as " 90".
  TReg reg(RegKeyPath, HKEY_CURRENT_USER);
  reg.SetValue("dataOT", dataOT);
  reg.SetValue("speedOT", speedOT);
  reg.SetValue("isMaskNotNumKey", "true");
  reg.SetValue("tmTest", tmTest);
  reg.SetValue("tmDelay", tmDelay);
  reg.SetValue("isFirstUse", "false");
}

// Finds a button by object name in either group, so data rows can carry plain strings. An unknown
// name gives null, and callers dereference the result, so row names must match the form.
QRadioButton* Radio(const QString& name) {
  return frmOtSet->findChild<QRadioButton*>(name);
}

// Gives the object name of the checked button in GroupBox1, or an empty string when none is
// checked. It works on a hidden dialog too, since the checked state does not depend on visibility.
QString CheckedNumKind() {
  for (auto* button : frmOtSet->GroupBox1->findChildren<QRadioButton*>()) {
    if (button->isChecked()) return button->objectName();
  }
  return {};
}

QString CheckedSpeed() {
  for (auto* button : frmOtSet->GroupBox2->findChildren<QRadioButton*>()) {
    if (button->isChecked()) return button->objectName();
  }
  return {};
}

// What the fresh start choice dialog of a confirm looked like, and the
// answer given to it.
struct FreshDialog {
  // Stays false when no start choice dialog opened, which the refused write test relies on.
  bool seen = false;
  bool separate = false;  // not the start-up instance
  // True when none of the three buttons was checked as the dialog came up.
  bool unselected = false;
  // Clears itself when the dialog is destroyed, so a null after the run shows the destruction. It
  // is also null if no dialog ever opened; `seen` tells the two apart.
  QPointer<TfrmDecision> dialog;
};

// Just queues the answer; it runs later, when the dialog appears. `fresh` is captured by reference
// and `choice` as a bare pointer, so both must outlive the script's run.
void AnswerFreshDialog(Script& script, FreshDialog& fresh, const char* choice) {
  script.OnModal("frmDecision", [&fresh, choice](QWidget& shown) {
    auto& dialog = static_cast<TfrmDecision&>(shown);
    fresh.seen = true;
    fresh.separate = &dialog != frmDecision;
    // Has to be read before the click below, which checks one of these buttons.
    fresh.unselected = !dialog.rbExercise->isChecked() && !dialog.rbTest->isChecked() &&
                       !dialog.rbExit->isChecked();
    fresh.dialog = &dialog;
    if (choice == nullptr) {
      dialog.close();
    } else {
      // Clicking the radio button is the whole answer; no further button is pressed.
      ClickNearLeft(*dialog.findChild<QRadioButton*>(QLatin1String(choice)));
    }
  });
}

// Opens the options dialog as the options button does; `inside` runs once
// it is up, and a start choice dialog opened after it gets `choice` (none:
// closed without one). Tells whether the modal runs ended by themselves.
bool RunOptions(Script& script, const std::function<void(TfrmOtSet&)>& inside,
                FreshDialog* fresh = nullptr, const char* choice = nullptr) {
  // Queued before the form is opened, because the call below does not come back until the modal
  // run is over.
  script.OnModal("frmOtSet", [inside](QWidget& shown) { inside(static_cast<TfrmOtSet&>(shown)); });
  if (fresh != nullptr) AnswerFreshDialog(script, *fresh, choice);
  return EndsWithin([] { frmMain->bbtnOTClick(); });
}

void Confirm(TfrmOtSet& dialog) {
  // The click is delivered before mouseClick returns, so code after Confirm already sees its
  // outcome. The refused write test depends on that.
  QTest::mouseClick(dialog.btnConfirm, Qt::LeftButton);
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, with init and cleanup around each
// test and each data row. A slot ending in _data supplies the rows for the slot of the same name.
class OtFormTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // The configuration is made before the forms, and cleanup takes both down in reverse, so the
    // forms live wholly within it.
    config_ = std::make_unique<FreshConfig>();
    QVERIFY(config_->ok());
    CreateForms();
  }
  void cleanup() {
    DestroyForms();
    config_.reset();
  }

  void before_any_load_it_shows_its_creation_state_with_the_confirm_focused() {
    QString focused;
    Script script;
    const bool ended = RunOptions(script, [&](TfrmOtSet& dialog) {
      // Taken while the dialog is up, as closing it moves the focus. With no focus widget the name
      // stays empty and the comparison fails instead of dereferencing null.
      focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
      dialog.close();
    });
    QVERIFY(ended);
    QCOMPARE(focused, QStringLiteral("btnConfirm"));
    QCOMPARE(CheckedNumKind(), QStringLiteral("rbAllNumWithoutDot"));
    QCOMPARE(CheckedSpeed(), QStringLiteral("rbClickSpeed"));
    QVERIFY(frmOtSet->edtTimeTest->text().isEmpty());
    QVERIFY(frmOtSet->edtTimeDelay->text().isEmpty());
  }

  void tab_visits_confirm_checked_kind_checked_speed_delay_then_test_length_data() {
    QTest::addColumn<int>("numKind");
    QTest::addColumn<int>("speedKind");
    QTest::addColumn<QString>("numButton");
    QTest::addColumn<QString>("speedButton");
    QTest::newRow("1, keystrokes") << 1 << 1 << "rbAllNumWithoutDot"
                                   << "rbClickSpeed";
    QTest::newRow("2, entries") << 2 << 2 << "rbPartNumWithDot"
                                << "rbWordSpeed";
    QTest::newRow("3, keystrokes") << 3 << 1 << "rbAllNumWithDot"
                                   << "rbClickSpeed";
    QTest::newRow("4, entries") << 4 << 2 << "rbAllNumWithDot5"
                                << "rbWordSpeed";
    QTest::newRow("5, keystrokes") << 5 << 1 << "rbPartNumWithDot5"
                                   << "rbClickSpeed";
  }
  void tab_visits_confirm_checked_kind_checked_speed_delay_then_test_length() {
    QFETCH(int, numKind);
    QFETCH(int, speedKind);
    QFETCH(QString, numButton);
    QFETCH(QString, speedButton);
    // Sets the kinds directly, with no store or load involved. The dialog is then shown without a
    // modal run, so the test can send keys itself and needs no Script.
    frmOtSet->CheckNumKind(numKind);
    frmOtSet->CheckSpeedKind(speedKind);
    frmOtSet->show();
    frmOtSet->activateWindow();
    // Without an active window there may be no focus widget, and the lines below dereference it.
    QVERIFY(QTest::qWaitForWindowActive(frmOtSet));

    // The starting widget plus five Tabs gives six names. Each radio group is a single stop, its
    // checked button, so the cycle has five stops and the sixth name must be btnConfirm again.
    QStringList forward{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 5; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      forward << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(forward, (QStringList{"btnConfirm", numButton, speedButton, "edtTimeDelay",
                                   "edtTimeTest", "btnConfirm"}));
    // From btnConfirm a step back must wrap round to the last stop of the cycle.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("edtTimeTest"));
    // Moving through the cycle changes no choice.
    QCOMPARE(CheckedNumKind(), numButton);
    QCOMPARE(CheckedSpeed(), speedButton);
    frmOtSet->hide();
  }

  void a_load_checks_the_buttons_of_the_stored_kinds_data() {
    QTest::addColumn<QString>("dataOT");
    QTest::addColumn<QString>("speedOT");
    QTest::addColumn<QString>("numButton");
    QTest::addColumn<QString>("speedButton");
    // The digits follow no simple pattern: "part" comes before "all" for 2 and 3, but after it for
    // 4 and 5. The rows therefore spell out each pair.
    QTest::newRow("1, 2") << "1"
                          << "2"
                          << "rbAllNumWithoutDot"
                          << "rbWordSpeed";
    QTest::newRow("2, 1") << "2"
                          << "1"
                          << "rbPartNumWithDot"
                          << "rbClickSpeed";
    QTest::newRow("3, 2") << "3"
                          << "2"
                          << "rbAllNumWithDot"
                          << "rbWordSpeed";
    QTest::newRow("4 is all .5") << "4"
                                 << "1"
                                 << "rbAllNumWithDot5"
                                 << "rbClickSpeed";
    QTest::newRow("5 is some .5") << "5"
                                  << "2"
                                  << "rbPartNumWithDot5"
                                  << "rbWordSpeed";
    // 7 and 3 match no button, so the buttons checked at creation stay checked.
    QTest::newRow("out of range: unchanged") << "7"
                                             << "3"
                                             << "rbAllNumWithoutDot"
                                             << "rbClickSpeed";
  }
  void a_load_checks_the_buttons_of_the_stored_kinds() {
    QFETCH(QString, dataOT);
    QFETCH(QString, speedOT);
    QFETCH(QString, numButton);
    QFETCH(QString, speedButton);
    // The byte arrays from toLatin1 are temporaries that live until this statement ends. Keeping
    // their constData pointers in variables beforehand would leave them dangling.
    StoreSettings(dataOT.toLatin1().constData(), speedOT.toLatin1().constData(), " 90", "250");
    frmMain->StartTest();
    QCOMPARE(CheckedNumKind(), numButton);
    QCOMPARE(CheckedSpeed(), speedButton);
    // The box shows the stored text itself; a number formatted back to text would have lost the
    // space.
    QCOMPARE(frmOtSet->edtTimeTest->text(), QStringLiteral(" 90"));
    QCOMPARE(frmOtSet->edtTimeDelay->text(), QStringLiteral("250"));
  }

  void the_close_box_stores_nothing_and_the_changes_stay_until_the_next_load() {
    StoreSettings("1", "1", "600", "100");
    frmMain->StartTest();
    Script script;
    QVERIFY(RunOptions(script, [](TfrmOtSet& dialog) {
      ClickNearLeft(*dialog.rbPartNumWithDot5);
      ClickNearLeft(*dialog.rbWordSpeed);
      dialog.edtTimeTest->setFocus();
      // The load put "600" in the box. Selecting it makes the typed "45" replace it rather than
      // join it.
      dialog.edtTimeTest->selectAll();
      TypeKeys(*dialog.edtTimeTest, "45");
      dialog.close();
    }));
    QCOMPARE(Stored("dataOT"), QStringLiteral("1"));
    QCOMPARE(Stored("speedOT"), QStringLiteral("1"));
    QCOMPARE(Stored("tmTest"), QStringLiteral("600"));

    QStringList seen;
    // Opening again loads nothing, so the abandoned edits still show, "45" included, although the
    // store holds "600".
    QVERIFY(RunOptions(script, [&](TfrmOtSet& dialog) {
      seen << CheckedNumKind() << CheckedSpeed() << dialog.edtTimeTest->text();
      dialog.close();
    }));
    QCOMPARE(seen, (QStringList{"rbPartNumWithDot5", "rbWordSpeed", "45"}));

    // This load reads the untouched store and overwrites the edits left in the dialog.
    frmMain->StartTest();
    QCOMPARE(CheckedNumKind(), QStringLiteral("rbAllNumWithoutDot"));
    QCOMPARE(CheckedSpeed(), QStringLiteral("rbClickSpeed"));
    QCOMPARE(frmOtSet->edtTimeTest->text(), QStringLiteral("600"));
  }

  void enter_and_esc_mean_nothing_to_the_dialog_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
  }
  void enter_and_esc_mean_nothing_to_the_dialog() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    bool stillUp = false;
    Script script;
    QVERIFY(RunOptions(script, [&](TfrmOtSet& dialog) {
      // A key goes first to the focused widget and reaches the dialog if that widget ignores it,
      // so both an edit box and a radio button are tried. A plain QDialog would close on Escape
      // and click its default button on Enter.
      for (QWidget* box : {static_cast<QWidget*>(dialog.edtTimeTest),
                           static_cast<QWidget*>(dialog.rbAllNumWithoutDot)}) {
        box->setFocus();
        QTest::keyClick(box, static_cast<Qt::Key>(key),
                        static_cast<Qt::KeyboardModifiers>(modifiers));
      }
      // Must be read before the close below, which takes the dialog down whatever the key did.
      stillUp = dialog.isVisible() && QApplication::activeModalWidget() == &dialog;
      dialog.close();
    }));
    QVERIFY(stillUp);
    // Nothing was stored beforehand, so a dataOT found here would mean that a confirm had run.
    QVERIFY2(!IsStored("dataOT"), "the key confirmed the dialog");
  }

  void confirm_with_empty_boxes_stores_only_the_kinds_and_starts_the_chosen_run() {
    StoreSettings("1", "1", "75", "300");
    frmDecision->rbTest->setChecked(true);  // whatever the start-up instance shows
    FreshDialog fresh;
    Script script;
    // No load has run yet, so both edit boxes are still empty. The confirm then writes kinds 2 and
    // 2 and leaves the stored "75" and "300" alone.
    QVERIFY(RunOptions(
        script,
        [](TfrmOtSet& dialog) {
          ClickNearLeft(*dialog.rbPartNumWithDot);
          ClickNearLeft(*dialog.rbWordSpeed);
          Confirm(dialog);
        },
        &fresh, "rbTest"));
    QVERIFY(script.finished());
    QVERIFY(fresh.seen && fresh.separate && fresh.unselected);
    QVERIFY2(fresh.dialog.isNull(), "the fresh start choice dialog was not destroyed");
    QVERIFY(!frmOtSet->isVisible());

    QCOMPARE(Stored("dataOT"), QStringLiteral("2"));
    QCOMPARE(Stored("speedOT"), QStringLiteral("2"));
    QCOMPARE(Stored("tmTest"), QStringLiteral("75"));
    QCOMPARE(Stored("tmDelay"), QStringLiteral("300"));
    // The test run chosen started with the values just stored.
    QCOMPARE(frmMain->choice, 2);
    QVERIFY(frmMain->Timer1->isActive());
    QCOMPARE(frmMain->numKind, 2);
    QCOMPARE(frmMain->speedKind, 2);
    // QCOMPARE wants the same type on both sides, hence the unsigned literals.
    QCOMPARE(frmMain->timeLimit, 75u);
    QCOMPARE(frmMain->errorDelay, 300u);
  }

  void confirm_stores_the_digit_of_each_checked_button_data() {
    QTest::addColumn<QString>("numButton");
    QTest::addColumn<QString>("speedButton");
    QTest::addColumn<QString>("dataOT");
    QTest::addColumn<QString>("speedOT");
    // The caption the user reads beside the button: the kind the digit names.
    QTest::addColumn<QString>("caption");
    QTest::newRow("all whole numbers") << "rbAllNumWithoutDot"
                                       << "rbWordSpeed"
                                       << "1"
                                       << "2" << QStringLiteral("全部数字不带小数点");
    QTest::newRow("some with a tenth") << "rbPartNumWithDot"
                                       << "rbClickSpeed"
                                       << "2"
                                       << "1" << QStringLiteral("部分数字带有小数点");
    QTest::newRow("all with a tenth") << "rbAllNumWithDot"
                                      << "rbWordSpeed"
                                      << "3"
                                      << "2" << QStringLiteral("全部数字带有小数点");
    QTest::newRow("all ending in .5") << "rbAllNumWithDot5"
                                      << "rbClickSpeed"
                                      << "4"
                                      << "1" << QStringLiteral("全部数字只带.5小数点");
    QTest::newRow("some ending in .5") << "rbPartNumWithDot5"
                                       << "rbWordSpeed"
                                       << "5"
                                       << "2" << QStringLiteral("部分数字只带.5小数点");
  }
  void confirm_stores_the_digit_of_each_checked_button() {
    QFETCH(QString, numButton);
    QFETCH(QString, speedButton);
    QFETCH(QString, dataOT);
    QFETCH(QString, speedOT);
    QFETCH(QString, caption);
    // Checked against a store holding other digits, so every write shows.
    StoreSettings("9", "9", "600", "100");
    FreshDialog fresh;
    Script script;
    // The null choice closes the start choice dialog unanswered, so the test is about the writes
    // alone and no run starts.
    QVERIFY(RunOptions(
        script,
        [&](TfrmOtSet& dialog) {
          ClickNearLeft(*Radio(numButton));
          ClickNearLeft(*Radio(speedButton));
          Confirm(dialog);
        },
        &fresh, nullptr));
    QVERIFY(fresh.seen);
    QCOMPARE(Stored("dataOT"), dataOT);
    QCOMPARE(Stored("speedOT"), speedOT);
    // Ties the stored digit to the wording on the button, so swapping two captions would be
    // noticed even if the digits still matched.
    QCOMPARE(Radio(numButton)->text(), caption);
    // Closed without a choice: nothing starts.
    QCOMPARE(frmMain->choice, 0);
    QVERIFY(!frmMain->Timer1->isActive());
  }

  void a_test_length_is_stored_as_typed_leading_space_included() {
    StoreSettings("1", "1", "600", "100");
    FreshDialog fresh;
    Script script;
    QVERIFY(RunOptions(
        script,
        [](TfrmOtSet& dialog) {
          dialog.edtTimeTest->setFocus();
          // The box is empty at this point, so these keys make up its whole text. The store keeps
          // " 90" while the load turns it into 90; the delay box stays empty, so "100" survives.
          TypeKeys(*dialog.edtTimeTest, " 90");
          Confirm(dialog);
        },
        &fresh, "rbTest"));
    QCOMPARE(Stored("tmTest"), QStringLiteral(" 90"));
    QCOMPARE(Stored("tmDelay"), QStringLiteral("100"));
    QCOMPARE(frmMain->timeLimit, 90u);
    QVERIFY(frmMain->Timer1->isActive());
  }

  // The load after the confirm throws while the options dialog is hidden
  // but still modal: its modal run must end all the same.
  void a_delay_that_does_not_convert_is_stored_and_the_failed_load_ends_the_dialog() {
    StoreSettings("1", "1", "600", "100");
    BoxRecorder boxes;
    FreshDialog fresh;
    // QDialog emits finished when it is closed, accepted or rejected, but not when it is merely
    // hidden, so the count tells a real end from a hidden dialog.
    QSignalSpy ended(frmOtSet, &QDialog::finished);
    Script script;
    QVERIFY2(RunOptions(
                 script,
                 [](TfrmOtSet& dialog) {
                   dialog.edtTimeDelay->setFocus();
                   TypeKeys(*dialog.edtTimeDelay, "abc");
                   Confirm(dialog);
                 },
                 &fresh, "rbTest"),
             "the options dialog stayed modal after the failed load");
    QCOMPARE(boxes.errors, QStringList{QStringLiteral("'abc' is not a valid integer value.")});
    // Ended as a dialog ends, not merely left by its loop.
    QCOMPARE(ended.count(), 1);
    // The write comes before the load that fails on the value, so "abc" remains in the store.
    QCOMPARE(Stored("tmDelay"), QStringLiteral("abc"));
    QCOMPARE(frmOtSet->edtTimeDelay->text(), QStringLiteral("abc"));
    QVERIFY(!frmOtSet->isVisible());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(fresh.dialog.isNull());
    QVERIFY(!frmMain->Timer1->isActive());

    // The user can mend the value through the dialog and go on.
    script.OnModal("frmOtSet", [](QWidget& shown) {
      auto& dialog = static_cast<TfrmOtSet&>(shown);
      // setText replaces the rejected "abc" as a whole, so no selecting or typing is needed.
      dialog.edtTimeDelay->setText(QStringLiteral("150"));
      Confirm(dialog);
    });
    AnswerFreshDialog(script, fresh, "rbTest");
    QVERIFY(EndsWithin([] { frmMain->bbtnOTClick(); }));
    // Still the one message from the first confirm: the mended value raised no second error.
    QCOMPARE(boxes.errors.size(), 1);
    QCOMPARE(frmMain->errorDelay, 150u);
    QVERIFY(frmMain->Timer1->isActive());
  }

  void a_refused_write_stops_the_confirm_and_leaves_the_dialog_up() {
    // A settings folder that cannot be made: the store refuses every write.
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath(QStringLiteral("file"));
    // Leaves a plain file at the path used as the configuration folder, and no directory can be
    // created beneath a file.
    QFile file(notAFolder);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    qputenv("XDG_CONFIG_HOME", notAFolder.toLocal8Bit());

    BoxRecorder boxes;
    FreshDialog fresh;
    bool stillUp = false;
    Script script;
    QVERIFY(RunOptions(
        script,
        [&](TfrmOtSet& dialog) {
          Confirm(dialog);
          stillUp = dialog.isVisible() && QApplication::activeModalWidget() == &dialog;
          dialog.close();
        },
        &fresh, nullptr));
    QVERIFY(stillUp);
    QVERIFY2(!fresh.seen, "a start choice dialog opened after the failed write");
    // A single message naming dataOT shows that the confirm stopped at that write and did not go
    // on to report the others.
    QCOMPARE(boxes.errors, QStringList{QStringLiteral("Failed to set data for 'dataOT'")});
  }

  // Last: the request to end the program cannot be taken back in full.
  void exit_in_the_fresh_dialog_ends_the_confirm_without_starting_a_run() {
    StoreSettings("1", "1", "600", "100");
    // Set beforehand so that the check for 2 at the end shows the exit left the earlier choice
    // alone.
    frmMain->choice = 2;
    BoxRecorder boxes;
    FreshDialog fresh;
    Script script;
    QVERIFY(RunOptions(
        script,
        [](TfrmOtSet& dialog) {
          // A load would fail on this; none may run once the program ends.
          dialog.edtTimeTest->setText(QStringLiteral("abc"));
          Confirm(dialog);
        },
        &fresh, "rbExit"));
    QVERIFY(Terminated());
    QVERIFY(fresh.seen);
    QVERIFY(fresh.dialog.isNull());
    // The settings are written before the start choice dialog is answered, so even an exit leaves
    // them stored.
    QCOMPARE(Stored("tmTest"), QStringLiteral("abc"));
    QCOMPARE(frmMain->choice, 2);
    QVERIFY(!frmMain->Timer1->isActive());
    // Loading "abc" as a test length would have raised an error box, so an empty list shows that
    // no load ran.
    QVERIFY(boxes.errors.isEmpty());
    QVERIFY(!frmOtSet->isVisible());
    // Comes after the checks, which need the program still marked as ending.
    TakeBackTermination();
  }

 private:
  // Held by pointer so that init can build a new one for each test and cleanup can destroy it at a
  // fixed point, after the forms.
  std::unique_ptr<FreshConfig> config_;
};

// The test class is declared in a source file, so the moc output has to be included below it for
// its Q_OBJECT code to be compiled.
TALLOWPAD_TEST_MAIN(OtFormTest)

#include "tst_otForm.moc"

/*
 * Drives the decision dialog with clicks, keys and pointer moves and checks what it leaves behind:
 * the choice in the global main window, the program-wide cursor, and the request to end the
 * program. Tests of a closing dialog register a Script handler first, then let EndsByItself run
 * the dialog, and the handler acts once "frmDecision" is up. Tests of keys and pointer moves show
 * the dialog without a modal run and act on it directly. Since the main window and the cursor are
 * shared by all tests, init and cleanup renew them around each one.
 */
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>
#include <memory>
#include <utility>

#include "AppTestKit.h"
#include "DialogTestKit.h"
#include "Forms.h"
#include "Links.h"
#include "ScreenCursor.h"
#include "decisionForm.h"
#include "mainForm.h"

namespace {

// Sends the keys one by one and looks up the focus again for each, since a Tab may have moved it.
// When no widget has the focus, the key goes to the window itself.
void PressKeys(QWidget& window, const QList<int>& keys) {
  for (const int key : keys) {
    QWidget* target =
        QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &window;
    // Qt tells the two Enter keys apart: Key_Enter is the keypad's and comes with the keypad
    // modifier, Key_Return is the main block's.
    const Qt::KeyboardModifiers modifiers =
        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
  }
}

}  // namespace

class DecisionFormTest : public QObject {
  Q_OBJECT

 private slots:
  // The fresh configuration comes before the main window, so that the window is already built
  // under it.
  void init() {
    config_ = std::make_unique<FreshConfig>();
    QVERIFY(config_->ok());
    frmMain = new TfrmMain();
  }
  // Undoes init in reverse, after putting the cursor back in case a test stopped half-way with the
  // hand showing. The exchange clears frmMain before the old window is destroyed, so the global
  // never points to a deleted window.
  void cleanup() {
    SetScreenCursorDefault();
    delete std::exchange(frmMain, nullptr);
    config_.reset();
  }

  // The choice is 0 for none, 1 for exercise and 2 for test. The last two rows start from the
  // opposite value, which shows that a click overwrites an earlier choice.
  void a_click_records_its_choice_in_the_main_window_and_closes_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("exercise, nothing chosen before") << "rbExercise" << 0 << 1;
    QTest::newRow("test, nothing chosen before") << "rbTest" << 0 << 2;
    QTest::newRow("test replaces exercise") << "rbTest" << 1 << 2;
    QTest::newRow("exercise replaces test") << "rbExercise" << 2 << 1;
  }
  void a_click_records_its_choice_in_the_main_window_and_closes() {
    QFETCH(QString, button);
    QFETCH(int, before);
    QFETCH(int, after);
    frmMain->choice = before;
    // An instance with no owner, as the options confirm makes, still writes
    // into the main window.
    TfrmDecision dialog;
    // Holds for the rows with an earlier choice too: with before at 1, rbExercise must still start
    // unchecked.
    QVERIFY(!dialog.rbExercise->isChecked() && !dialog.rbTest->isChecked() &&
            !dialog.rbExit->isChecked());
    Script script;
    script.OnModal("frmDecision",
                   [&](QWidget& shown) { ClickNearLeft(*shown.findChild<QRadioButton*>(button)); });
    QVERIFY2(EndsByItself(dialog), "the click did not close the dialog");
    QVERIFY(script.finished());
    QCOMPARE(frmMain->choice, after);
    QVERIFY(!dialog.isVisible());
    QVERIFY(!Terminated());
  }

  // Starts from 2 rather than 0, so that a close which reset the choice would be noticed.
  void closing_without_a_click_keeps_the_choice() {
    frmMain->choice = 2;
    TfrmDecision dialog;
    Script script;
    script.OnModal("frmDecision", [](QWidget& shown) { shown.close(); });
    QVERIFY(EndsByItself(dialog));
    QCOMPARE(frmMain->choice, 2);
  }

  // These are keys that Qt dialogs and radio buttons normally react to: Space checks the focused
  // button, arrows move the selection within a group, Escape closes a QDialog. Here none of them
  // may have an effect.
  void keys_select_nothing_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::newRow("Tab, then Space") << QList<int>{Qt::Key_Tab, Qt::Key_Space};
    QTest::newRow("Tab twice, then Return") << QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return};
    QTest::newRow("Backtab, then Up") << QList<int>{Qt::Key_Backtab, Qt::Key_Up};
    QTest::newRow("arrows") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up,
                                          Qt::Key_Left};
    QTest::newRow("Return") << QList<int>{Qt::Key_Return};
    QTest::newRow("keypad Enter") << QList<int>{Qt::Key_Enter};
    QTest::newRow("Escape") << QList<int>{Qt::Key_Escape};
    QTest::newRow("Space") << QList<int>{Qt::Key_Space};
  }
  void keys_select_nothing() {
    QFETCH(QList<int>, keys);
    frmMain->choice = 0;
    TfrmDecision dialog;
    dialog.show();
    dialog.activateWindow();
    // Key focus follows the active window, so keys sent earlier could miss the widget a user would
    // reach.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    PressKeys(dialog, keys);
    QVERIFY(!dialog.rbExercise->isChecked());
    QVERIFY(!dialog.rbTest->isChecked());
    QVERIFY(!dialog.rbExit->isChecked());
    QVERIFY2(dialog.isVisible(), "a key closed the dialog");
    QCOMPARE(frmMain->choice, 0);
    QVERIFY(!Terminated());
  }

  // The hand belongs to the whole program: only the background panel puts
  // the default back, whatever else the pointer passes over.
  void links_show_the_hand_until_the_pointer_reaches_the_panel() {
    TfrmDecision dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A spot in Panel2's own coordinates, meant to hit the bare panel and not one of the controls
    // on it.
    const QPoint panelFreeArea(20, 200);

    MoveOver(*dialog.StaticText2);
    QVERIFY(HandCursor());
    MoveOver(*dialog.titleName);
    MoveOver(*dialog.StaticText1);
    MoveOver(*dialog.rbTest, QPoint(5, dialog.rbTest->height() / 2));
    QVERIFY2(HandCursor(), "the title, the prompt or a choice changed the cursor");
    MoveOver(*dialog.Panel2, panelFreeArea);
    QVERIFY(DefaultCursor());

    // Three moves over links are followed by a single move to the panel, which must be enough. Qt
    // keeps override cursors on a stack, so a hand pushed on every move would need as many
    // restores.
    MoveOver(*dialog.StaticText3);
    MoveOver(*dialog.StaticText3, QPoint(2, 2));
    MoveOver(*dialog.StaticText2);
    QVERIFY(HandCursor());
    MoveOver(*dialog.Panel2, panelFreeArea);
    QVERIFY2(DefaultCursor(), "repeated moves over the links left a cursor behind");
  }

  // The pointer goes from the link to the choice without a move over the panel, so the default
  // cursor has to come from the closing itself.
  void closing_puts_the_default_cursor_back() {
    TfrmDecision dialog;
    Script script;
    script.OnModal("frmDecision", [&](QWidget&) {
      MoveOver(*dialog.StaticText3);
      QVERIFY(HandCursor());
      ClickNearLeft(*dialog.rbTest);
    });
    QVERIFY(EndsByItself(dialog));
    QVERIFY(script.finished());
    QVERIFY(DefaultCursor());
  }

  void links_open_their_texts_and_leave_the_dialog_open() {
    QCOMPARE(FeedbackMailLink(),
             QStringLiteral("mailto:") + FeedbackMailAddress() +
                 QStringLiteral("?subject=谢谢你的回复&body=请在这儿写下你的建议或意见！"));
    // The address shown to the user has no slash at its end and the link adds one; the next check
    // keeps the link from ending in two.
    QCOMPARE(HomePageLink(), HomePageAddress() + QStringLiteral("/"));
    QVERIFY(!HomePageAddress().endsWith(QLatin1Char('/')));

    TfrmDecision dialog;
    QCOMPARE(dialog.StaticText2->text(), QStringLiteral("Email: ") + FeedbackMailAddress());
    QCOMPARE(dialog.StaticText3->text(), QStringLiteral("网址: ") + HomePageAddress());
    bool stillModal = false;
    Script script;
    script.OnModal("frmDecision", [&](QWidget&) {
      // Offscreen there is no opener: the clicks must go by without a word.
      QTest::mouseClick(dialog.StaticText2, Qt::LeftButton);
      QTest::mouseClick(dialog.StaticText3, Qt::LeftButton);
      // Lets pending events run, so that a close or a message box set off by the clicks would show
      // up before the state is read.
      QTest::qWait(50);
      // Recorded inside the handler because the dialog is closed by the time EndsByItself returns.
      // The click on rbExercise then ends the run.
      stillModal = QApplication::activeModalWidget() == &dialog && dialog.isVisible();
      ClickNearLeft(*dialog.rbExercise);
    });
    QVERIFY(EndsByItself(dialog));
    QVERIFY(stillModal);
    QCOMPARE(frmMain->choice, 1);
  }

  // Last: the request to end the program cannot be taken back in full.
  void exit_asks_to_end_the_program_and_keeps_the_choice() {
    // Qt Test runs the slots in the order of their declaration, so a new test belongs above this
    // one. The choice starts at 1 to show that the exit button, unlike the other two, writes
    // nothing there.
    frmMain->choice = 1;
    TfrmDecision dialog;
    Script script;
    script.OnModal("frmDecision", [&](QWidget&) { ClickNearLeft(*dialog.rbExit); });
    QVERIFY2(EndsByItself(dialog), "the modal run went on after the exit choice");
    QVERIFY(script.finished());
    QVERIFY(Terminated());
    QCOMPARE(frmMain->choice, 1);
    TakeBackTermination();
  }

 private:
  // Held from init to cleanup, so that each test has its own configuration for as long as its main
  // window lives.
  std::unique_ptr<FreshConfig> config_;
};

TALLOWPAD_TEST_MAIN(DecisionFormTest)

#include "tst_decisionForm.moc"

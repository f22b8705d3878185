/*
 * Drives a small modal dialog through its own widgets to check how the text of an editable combo
 * box becomes a whole number of seconds, which texts are refused, and how keys, focus and layout
 * behave. The tests share the global frmTime, which init creates and cleanup deletes around each
 * test and each data row, so text, focus and seconds carry over between openings within a test but
 * not beyond it. Openings mostly go through RunOnce, which returns once the dialog has closed; the
 * results are then read from the object, which still exists.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "AppTestKit.h"
#include "Forms.h"
#include "timeForm.h"

// The dialog is run modally, as run control runs it; the script answers it.
class TimeFormTest : public QObject {
  Q_OBJECT

  // Runs the dialog once; `answer` acts on it while it is open. Gives
  // whether the dialog was still open when the answer had run.
  bool RunOnce(const std::function<void(TfrmTime&)>& answer) {
    Script script;
    bool stillOpen = false;
    // Registered before ShowModal, which blocks until the dialog closes and so leaves no later
    // chance to act on it.
    script.OnModal(QStringLiteral("frmTime"), [&](QWidget&) {
      answer(*frmTime);
      // Read before the close below, so it tells whether the answer itself closed the dialog. A
      // refused text leaves it open, and without that close ShowModal would go on waiting.
      stillOpen = frmTime->isVisible();
      if (stillOpen) frmTime->close();
    });
    ShowModal(*frmTime);
    return stillOpen;
  }

  // Sets the text in one go and clicks the button, so no Enter key handling is involved.
  static void Confirm(TfrmTime& dialog, const QString& text) {
    dialog.cbxTime->setEditText(text);
    QTest::mouseClick(dialog.btnConfirm, Qt::LeftButton);
  }

 private slots:
  void init() { frmTime = new TfrmTime(); }
  // The global is already null by the time the destructor runs.
  void cleanup() { delete std::exchange(frmTime, nullptr); }

  void confirm_converts_the_text_to_whole_seconds_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("seconds");
    QTest::newRow("text at creation") << QStringLiteral("300") << 300;
    QTest::newRow("blanks around") << QStringLiteral(" 120 ") << 120;
    QTest::newRow("plus sign") << QStringLiteral("+5") << 5;
    QTest::newRow("exponent") << QStringLiteral("1e3") << 1000;
    QTest::newRow("fraction dropped") << QStringLiteral("90.7") << 90;
    QTest::newRow("small negative") << QStringLiteral("-0.5") << 0;
    QTest::newRow("lone separator") << QStringLiteral(".") << 0;
    QTest::newRow("zero") << QStringLiteral("0") << 0;
    QTest::newRow("negative") << QStringLiteral("-30") << -30;
    // Only the low 32 bits count, read as signed: 3000000000 - 4294967296 = -1294967296. In the
    // same way 4294967306 leaves 10.
    QTest::newRow("beyond 2^31") << QStringLiteral("3000000000") << -1294967296;
    QTest::newRow("2^32") << QStringLiteral("4294967296") << 0;
    QTest::newRow("2^32 + 10") << QStringLiteral("4294967306") << 10;
    // Too large for a signed 64-bit integer. The result is 0 although the low 32 bits of 1e19
    // itself are not zero, so the wrapping of the rows above does not extend to here.
    QTest::newRow("beyond 2^63") << QStringLiteral("1e19") << 0;
  }
  void confirm_converts_the_text_to_whole_seconds() {
    QFETCH(QString, text);
    QFETCH(int, seconds);
    BoxRecorder boxes;
    // No row expects 77, so the rows that expect 0 still prove that confirming wrote the field.
    frmTime->seconds = 77;
    const bool open = RunOnce([&](TfrmTime& dialog) { Confirm(dialog, text); });
    QVERIFY(!open);
    QCOMPARE(frmTime->seconds, seconds);
    QVERIFY(boxes.messages.isEmpty());
  }

  void a_refused_text_keeps_the_dialog_and_the_seconds_data() {
    QTest::addColumn<QString>("text");
    // A null QString compares equal to the empty text read back from the box.
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks only") << QStringLiteral("   ");
    QTest::newRow("letters") << QStringLiteral("abc");
    QTest::newRow("inner blank") << QStringLiteral("1 2");
    QTest::newRow("thousands separator") << QStringLiteral("1,000");
    // Above even the largest 80-bit extended value, about 1.19e4932, so it is refused, while 1e19
    // is still accepted.
    QTest::newRow("beyond the float range") << QStringLiteral("1e5000");
  }
  void a_refused_text_keeps_the_dialog_and_the_seconds() {
    QFETCH(QString, text);
    BoxRecorder boxes;
    // Differs from the initial 0, so a refusal that reset the field would be noticed.
    frmTime->seconds = 45;
    const bool open = RunOnce([&](TfrmTime& dialog) { Confirm(dialog, text); });
    QVERIFY(open);
    QCOMPARE(boxes.messages, QStringList{QStringLiteral("请确定你的输入是否合法!")});
    QCOMPARE(boxes.captions, QStringList{AppTitle()});
    QCOMPARE(frmTime->seconds, 45);
    // Nothing resets the box: the refused text is there at the next showing.
    QCOMPARE(frmTime->cbxTime->currentText(), text);
  }

  void picking_from_the_list_confirms_that_entry() {
    QCOMPARE(frmTime->cbxTime->count(), 10);
    QCOMPARE(frmTime->cbxTime->itemText(7), QStringLiteral("400"));
    QCOMPARE(frmTime->cbxTime->itemText(8), QStringLiteral("500"));
    RunOnce([](TfrmTime& dialog) {
      // In an editable combo box this also puts the entry's text into the edit field, which is
      // what the button then confirms.
      dialog.cbxTime->setCurrentIndex(0);
      QTest::mouseClick(dialog.btnConfirm, Qt::LeftButton);
    });
    QCOMPARE(frmTime->seconds, 50);
  }

  void enter_in_the_box_confirms_with_any_modifier_data() { AddEnterKeyRows(); }
  void enter_in_the_box_confirms_with_any_modifier() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    BoxRecorder boxes;
    const bool open = RunOnce([&](TfrmTime& dialog) {
      dialog.cbxTime->setFocus();
      // Clears the initial 300, so that the typed digits alone make up the text.
      dialog.cbxTime->setEditText(QString());
      // Typed into whatever has the keyboard focus, as a user types.
      TypeKeys(*QApplication::focusWidget(), QStringLiteral("75"));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    });
    QVERIFY(!open);
    QCOMPARE(frmTime->seconds, 75);
    // Entered once only, and the list gained nothing.
    QCOMPARE(frmTime->cbxTime->count(), 10);
    QVERIFY(boxes.messages.isEmpty());
  }

  void enter_on_a_refused_text_shows_one_message() {
    BoxRecorder boxes;
    const bool open = RunOnce([](TfrmTime& dialog) {
      dialog.cbxTime->setFocus();
      dialog.cbxTime->setEditText(QStringLiteral("x"));
      PressEnter(*QApplication::focusWidget());
    });
    QVERIFY(open);
    // Were one key press to confirm twice, "x" would be refused twice and the count would be 2.
    QCOMPARE(boxes.messages.size(), 1);
  }

  void first_opening_confirms_the_text_shown_with_enter_or_space() {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
      // Each key needs a dialog never opened before, since a reopened one keeps its earlier focus.
      // Cleanup deletes the last one.
      delete frmTime;
      frmTime = new TfrmTime();
      QWidget* focused = nullptr;
      const bool open = RunOnce([&](TfrmTime&) {
        focused = QApplication::focusWidget();
        QTest::keyClick(focused, key);
      });
      QCOMPARE(focused, static_cast<QWidget*>(frmTime->btnConfirm));
      QVERIFY(!open);
      QCOMPARE(frmTime->seconds, 300);
    }
  }

  void focus_comes_back_where_it_was_when_closed() {
    RunOnce([](TfrmTime& dialog) {
      dialog.cbxTime->setFocus();
      dialog.cbxTime->setEditText(QStringLiteral("20"));
      PressEnter(*QApplication::focusWidget());
    });
    QWidget* focused = nullptr;
    RunOnce([&](TfrmTime&) { focused = QApplication::focusWidget(); });
    // The focus may be reported on the combo box or on the line edit inside it.
    QVERIFY(focused == frmTime->cbxTime || focused == frmTime->cbxTime->lineEdit());
  }

  // A QDialog closes on Escape by default; this one must stay open. The 10 is typed but never
  // confirmed, so seconds stays at 240 while the box keeps the new text.
  void escape_does_nothing_and_the_close_box_keeps_the_last_length() {
    RunOnce([](TfrmTime& dialog) { Confirm(dialog, QStringLiteral("240")); });
    QCOMPARE(frmTime->seconds, 240);
    const bool open = RunOnce([](TfrmTime& dialog) {
      dialog.cbxTime->setFocus();
      dialog.cbxTime->setEditText(QStringLiteral("10"));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    QVERIFY(open);  // closed by the helper, as with the close box
    QCOMPARE(frmTime->seconds, 240);
    QCOMPARE(frmTime->cbxTime->currentText(), QStringLiteral("10"));
  }

  void window_as_designed() {
    QCOMPARE(frmTime->windowTitle(), QStringLiteral("时间设置"));
    QCOMPARE(frmTime->size(), QSize(177, 109));
    QCOMPARE(frmTime->cbxTime->currentText(), QStringLiteral("300"));
    QCOMPARE(frmTime->cbxTime->geometry(), QRect(56, 20, 57, 21));
    QCOMPARE(frmTime->btnConfirm->geometry(), QRect(48, 72, 75, 25));
    QCOMPARE(frmTime->cbxTime->maxVisibleItems(), 8);
    // The box already offers 300, but no length is set until it is confirmed.
    QCOMPARE(frmTime->seconds, 0);
  }

  void texts_are_sized_to_their_captions_when_shown() {
    // Shown without a modal loop, as nothing has to be answered; the sizes are compared only once
    // the window is exposed.
    frmTime->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmTime));
    for (const QLabel* text : {frmTime->StaticText1, frmTime->StaticText2}) {
      QCOMPARE(text->size(), text->sizeHint());
    }
    QCOMPARE(frmTime->StaticText1->pos(), QPoint(16, 24));
    QCOMPARE(frmTime->StaticText2->pos(), QPoint(127, 24));
    frmTime->close();
  }
};

TALLOWPAD_TEST_MAIN(TimeFormTest)
#include "tst_timeForm.moc"

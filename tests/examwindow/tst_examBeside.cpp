#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "AppTestKit.h"
#include "DrillFixture.h"
#include "ExamProgram.h"
#include "ExamSheetPage.h"
#include "JournalMenu.h"
#include "Random.h"
#include "mainForm.h"

// The exam opened from the drill's menu in the middle of a run: a window of
// its own beside the drill, which goes on with its run as it was, counts
// none of the exam's keys and draws its numbers as before.
class ExamBesideTest : public QObject {
  Q_OBJECT

  std::unique_ptr<DrillWindows> drill_;
  ManualClock clock_;

 private slots:
  void init() {
    drill_ = std::make_unique<DrillWindows>(clock_);
    QVERIFY(drill_->ok());
    AddJournalMenu(*frmMain, [] { return true; });
    OfferExamInMenu(OpenExamWindow);
    frmMain->ShowFirstTime();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    StoreSetSettings("60", "100");
  }
  void cleanup() {
    delete OpenedExamWindow();
    OfferExamInMenu({});
    drill_.reset();
  }

  void the_menu_opens_the_exam_beside_a_running_drill() {
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);  // first target 49
    QLineEdit* first = frmMain->edtNum[0];
    QTRY_COMPARE(QApplication::focusWidget(), first);
    QTest::keyClick(first, '4', Qt::KeypadModifier);
    const uint32_t started = frmMain->startTick;
    const RandomState drawn = GlobalRandomState();

    RightClick(*frmMain->Panel1);
    QMenu* menu = OpenJournalMenu();
    QVERIFY(menu != nullptr);
    QAction* exam = menu->findChild<QAction*>(QStringLiteral("actExam"));
    QVERIFY(exam != nullptr);
    QCOMPARE(exam->text(), kExamMenuText);
    exam->trigger();
    menu->close();
    TfrmExam* window = OpenedExamWindow();
    QVERIFY(window != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(!window->isModal());
    QCOMPARE(window->parentWidget(), nullptr);
    // Asked again, the same window comes to the front.
    OpenExamWindow();
    QCOMPARE(OpenedExamWindow(), window);

    // An exam typed to its end beside the run.
    window->findChild<QAbstractButton*>(QStringLiteral("btnStart"))->click();
    QLineEdit* line = window->sheetPage()->input();
    for (int i = 0; i < 3; ++i) {
      QTest::keyClicks(line, QStringLiteral("12345"));
      QTest::keyClick(line, Qt::Key_Enter, Qt::KeypadModifier);
    }
    window->findChild<QAbstractButton*>(QStringLiteral("btnStop"))->click();
    QCOMPARE(window->page(), TfrmExam::Page::Result);
    QCOMPARE(window->exam()->Record().keys.size(), size_t(18));

    // The run is where it was: its timer, its start, its counts, its
    // numbers' sequence.
    QVERIFY(frmMain->Timer1->isActive());
    QCOMPARE(frmMain->startTick, started);
    QCOMPARE(frmMain->keyCount, 0.0);
    QCOMPARE(frmMain->entryCount, 0.0);
    QCOMPARE(GlobalRandomState().low, drawn.low);
    QCOMPARE(GlobalRandomState().high, drawn.high);
    QCOMPARE(first->text(), QStringLiteral("4"));

    // Closed, the exam leaves the drill to go on.
    window->close();
    QTRY_VERIFY(OpenedExamWindow() == nullptr);
    frmMain->activateWindow();
    QTRY_VERIFY(frmMain->isActiveWindow());
    first->setFocus();
    QTest::keyClick(first, '9', Qt::KeypadModifier);
    QTest::keyClick(first, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(frmMain->keyCount, 2.0);
    QCOMPARE(frmMain->errorCount, 0.0);
  }

  // Without a way to the exam given (a drill built on its own), the menu
  // offers none.
  void without_an_exam_the_menu_offers_none() {
    OfferExamInMenu({});
    RightClick(*frmMain->Panel1);
    QMenu* menu = OpenJournalMenu();
    QVERIFY(menu != nullptr);
    QVERIFY(menu->findChild<QAction*>(QStringLiteral("actExam")) == nullptr);
    QCOMPARE(menu->actions().size(), 1);
    menu->close();
  }
};

TALLOWPAD_TEST_MAIN(ExamBesideTest)
#include "tst_examBeside.moc"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "AppTestKit.h"
#include "DrillFixture.h"
#include "Forms.h"
#include "JournalMenu.h"
#include "Random.h"
#include "mainForm.h"
#include "resultForm.h"
#include "timeForm.h"

// The journal window's way in from the drill: a right click on a panel,
// taken in the middle of a run, must leave the run as it was.
class JournalMenuTest : public QObject {
  Q_OBJECT

  std::unique_ptr<DrillWindows> drill_;
  ManualClock clock_;
  int opened_ = 0;

 private slots:
  void init() {
    drill_ = std::make_unique<DrillWindows>(clock_);
    QVERIFY(drill_->ok());
    opened_ = 0;
    AddJournalMenu(*frmMain, [this] {
      ++opened_;
      return true;
    });
    frmMain->ShowFirstTime();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));
    StoreSetSettings("60", "100");
  }
  void cleanup() { drill_.reset(); }

  void right_click_mid_run_opens_the_journal_and_loses_no_key() {
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);  // first target 49
    QLineEdit* first = frmMain->edtNum[0];
    QTRY_COMPARE(QApplication::focusWidget(), first);
    QTest::keyClick(first, '4', Qt::KeypadModifier);
    const uint32_t started = frmMain->startTick;
    QVERIFY(frmMain->Timer1->isActive());

    RightClick(*frmMain->Panel1);
    QMenu* menu = OpenJournalMenu();
    QVERIFY(menu != nullptr);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().first()->text(), kJournalMenuText);
    menu->actions().first()->trigger();
    menu->close();
    QCOMPARE(opened_, 1);

    QVERIFY(frmMain->Timer1->isActive());
    QCOMPARE(frmMain->startTick, started);
    QTRY_COMPARE(QApplication::focusWidget(), first);
    QTest::keyClick(first, '9', Qt::KeypadModifier);
    QCOMPARE(first->text(), QStringLiteral("49"));
    QTest::keyClick(first, Qt::Key_Enter, Qt::KeypadModifier);
    // 9 and Enter counted (a key into an empty box is not), the entry right.
    QCOMPARE(frmMain->keyCount, 2.0);
    QCOMPARE(frmMain->errorCount, 0.0);
    QCOMPARE(QApplication::focusWidget(), frmMain->edtNum[1]);
  }
};

TALLOWPAD_TEST_MAIN(JournalMenuTest)
#include "tst_journalMenu.moc"

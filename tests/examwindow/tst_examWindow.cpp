#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "../AccessibleTree.h"
#include "Balloons.h"
#include "ExamCandidate.h"
#include "ExamKinds.h"
#include "ExamResultPage.h"
#include "ExamScore.h"
#include "ExamSetupPage.h"
#include "ExamSheetView.h"
#include "ExamTape.h"
#include "ExamTestKit.h"
#include "Random.h"

Q_DECLARE_METATYPE(std::vector<ExamItem>)

using examtest::Amount;
using examtest::ExamWindowFixture;
using examtest::Ref;

namespace {

QString Shown(const TfrmExam& window, const char* name) {
  const auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
  return label != nullptr ? label->text() : QStringLiteral("<no %1>").arg(name);
}

QStringList WrongShown(const TfrmExam& window) {
  QStringList rows;
  auto* list = window.findChild<QTreeWidget*>(QStringLiteral("lstWrong"));
  for (int i = 0; i < list->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = list->topLevelItem(i);
    rows << item->text(0) + QLatin1Char('|') + item->text(1) + QLatin1Char('|') + item->text(2);
  }
  return rows;
}

}  // namespace

class ExamWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { ClearTermination(); }

  // Whole exams typed on the keys, their figures worked out by hand from
  // the keys typed (per hour of 180 s is × 20, of 300 s × 12).
  void a_whole_exam_typed_gives_the_figures_worked_by_hand_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("length");
    QTest::addColumn<std::vector<ExamItem>>("sheet");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("figures");  // in the order of kExamFigures
    QTest::addColumn<QString>("penalty");
    QTest::addColumn<QString>("rating");
    QTest::addColumn<QString>("summary");  // what a screen reader reads first
    QTest::addColumn<QStringList>("wrong");
    QTest::addColumn<QStringList>("tape");
    // An Enter on nothing, "0124", Backspace, "34", Enter: "01234", right,
    // 9 keys. "56798" Enter, wrong, 6 keys. "00100" Enter, right, 6 keys:
    // the sheet is done. 21 keys: gross 420, net 15 × 20 = 300; 2 of 3
    // right, 66.6 %; 3 entries in 3 minutes, 1.0 a minute; (21 − 10) × 20 =
    // 220 with the penalty.
    QTest::newRow("references") << int(ExamReference) << 180
                                << std::vector<ExamItem>{Ref("01234"), Ref("56789"), Ref("00100")}
                                << "E0124B34E56798R00100E"
                                << QStringList{"21", "420", "300", "66.6%", "1 条", "1.0 条"}
                                << "220" << QString::fromUtf8("低于平均")
                                << QString::fromUtf8(
                                       "评定：低于平均。净速度 300 击键/小时，总速度 420 "
                                       "击键/小时，正确率 66.6%，错误数 1 条，每分钟条目数 1.0 "
                                       "条，击键数 21。")
                                << QStringList{"第 2 条|56789|56798"} << QStringList{};
    // One column: 1 to 7 added (14 keys), 8 taken off with − (2), 9 added
    // (2), 10 and Enter (3): 21 keys. The tape: 28 − 8 + 9 + 10 = 39.00 for
    // 55.00. The column is wrong: net 0, 0.0 %; 10 amounts in 5 minutes,
    // 2.0 a minute; gross 21 × 12 = 252, (21 − 10) × 12 = 132.
    QTest::newRow("adding") << int(ExamAdding) << 300 << examtest::OneToTen()
                            << "1+2+3+4+5+6+7+8-9+10E"
                            << QStringList{"21", "252", "0", "0.0%", "1 列", "2.0 笔"} << "132"
                            << QString::fromUtf8("低于平均")
                            << QString::fromUtf8(
                                   "评定：低于平均。净速度 0 击键/小时，总速度 252 击键/小时，"
                                   "正确率 0.0%，错误数 1 列，每分钟条目数 2.0 笔，击键数 21。")
                            << QStringList{"第 1 列第 8 笔|8.00|-8.00", "第 1 列合计|55.00|39.00"}
                            << QStringList{
                                   "1.00 +", "2.00 +",  "3.00 +", "4.00 +",
                                   "5.00 +", "6.00 +",  "7.00 +", QString::fromUtf8("8.00 −"),
                                   "9.00 +", "10.00 +", "39.00 *"};
  }
  void a_whole_exam_typed_gives_the_figures_worked_by_hand() {
    QFETCH(int, kind);
    QFETCH(int, length);
    QFETCH(std::vector<ExamItem>, sheet);
    QFETCH(QString, keys);
    QFETCH(QStringList, figures);
    QFETCH(QString, penalty);
    QFETCH(QString, rating);
    QFETCH(QString, summary);
    QFETCH(QStringList, wrong);
    QFETCH(QStringList, tape);
    ExamWindowFixture f(sheet);
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.Get<QLineEdit>("edtCandidate").setText(QStringLiteral("张小明"));
    f.Start(kind, uint32_t(length));
    QCOMPARE(f.window->page(), TfrmExam::Page::Sheet);
    QCOMPARE(QApplication::focusWidget(), &f.input());

    // Keypad digits for the first half, the main row's for the rest.
    const QByteArray all = keys.toLatin1();
    const qsizetype half = all.size() / 2;
    f.Type(all.left(half).constData(), 400, true);
    const QStringList tapeSoFar = f.window->sheetPage()->tape()->Lines();
    f.Type(all.mid(half).constData(), 400, false);

    QCOMPARE(f.window->page(), TfrmExam::Page::Result);
    QCOMPARE(f.handed.size(), size_t(1));
    QCOMPARE(f.handed[0].candidate, std::string("张小明"));
    QCOMPARE(f.handed[0].record, f.window->exam()->Record());
    QCOMPARE(f.handed[0].record.end, ExamEnd::SheetDone);
    QStringList shown;
    for (const ExamFigure& figure : kExamFigures) {
      shown << Shown(*f.window, (QStringLiteral("stFigure_") + figure.column).toLatin1());
    }
    QCOMPARE(shown, figures);
    QVERIFY2(Shown(*f.window, "stPenalty").endsWith(penalty + QStringLiteral(" 击键/小时")),
             qPrintable(Shown(*f.window, "stPenalty")));
    QVERIFY2(Shown(*f.window, "stResultSummary").startsWith(QStringLiteral("评定：") + rating),
             qPrintable(Shown(*f.window, "stResultSummary")));
    QCOMPARE(Shown(*f.window, "stResultSummary"), summary);
    QCOMPARE(WrongShown(*f.window), wrong);
    QCOMPARE(f.window->sheetPage()->tape()->Lines(), tape);
    // The tape printed each amount as it went in, not at the end.
    QCOMPARE(tapeSoFar, tape.mid(0, tapeSoFar.size()));
    if (!tape.isEmpty()) QVERIFY(!tapeSoFar.isEmpty());
    // The result is what takes the focus, to be read first.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("stResultSummary"));
  }

  // The sheet shows the current number marked with the ones around it, and
  // shows no sign of a wrong entry: the rows are the same whether the
  // entry before was right or wrong.
  void the_sheet_marks_the_current_number_and_never_a_wrong_entry() {
    const std::vector<ExamItem> sheet{Ref("11111"), Ref("22222"), Ref("33333"), Ref("44444"),
                                      Ref("55555")};
    QStringList rows[2];
    for (int wrongFirst = 0; wrongFirst < 2; ++wrongFirst) {
      ExamWindowFixture f(sheet);
      f.window->show();
      f.Start(ExamReference, 300);
      f.Type(wrongFirst ? "11112E" : "11111E", 100);
      rows[wrongFirst] = f.window->sheetPage()->sheet()->ShownRows();
      QCOMPARE(f.input().text(), QString());
    }
    QCOMPARE(rows[1], rows[0]);
    QCOMPARE(rows[0], (QStringList{"  1  11111", QString::fromUtf8("▶ 2  22222"), "  3  33333",
                                   "  4  44444", "  5  55555"}));
  }

  // The line shows what the exam took, and only that: letters, a paste and
  // a Backspace past the start change nothing but what they should.
  void the_input_line_holds_only_what_the_exam_took() {
    ExamWindowFixture f({Ref("12345"), Ref("67890")});
    f.window->show();
    f.Start(ExamReference, 300);
    f.Type("12", 100);
    QTest::keyClicks(&f.input(), QStringLiteral("ab"));
    QTest::keyClick(&f.input(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.input().text(), QStringLiteral("12"));
    // A middle-click paste reaches the line as an edit of its own.
    f.input().insert(QStringLiteral("999"));
    emit f.input().textEdited(f.input().text());
    QCOMPARE(f.input().text(), QStringLiteral("12"));
    f.Type("BBB3", 100);
    QCOMPARE(f.input().text(), QStringLiteral("3"));
    // 1, 2, three Backspaces and 3: the letters and Ctrl+V were no keys.
    QCOMPARE(f.window->exam()->Record().keys.size(), size_t(6));
  }

  // With NumLock off the keypad sends navigation keys: the drill's hint
  // comes up beside the line and the exam takes no key. A digit typed while
  // the focus is on the button (one Tab too far) still goes to the exam.
  void numlock_off_brings_the_hint_and_a_stray_focus_loses_no_key() {
    ExamWindowFixture f({Ref("12345")});
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.Start(ExamReference, 300);
    QTest::keyClick(&f.input(), Qt::Key_End, Qt::KeypadModifier);
    QVERIFY(NumLockHint() != nullptr);
    QTRY_VERIFY(NumLockHint()->isVisible());
    QCOMPARE(NumLockHint()->parentWidget(), f.window.get());
    QVERIFY(f.window->exam()->Record().keys.empty());
    auto& button = f.Get<QPushButton>("btnStop");
    button.setFocus();
    QTest::keyClick(&button, Qt::Key_1, Qt::KeypadModifier);
    QCOMPARE(f.input().text(), QStringLiteral("1"));
    QCOMPARE(QApplication::focusWidget(), &f.input());
    QCOMPARE(f.window->exam()->Record().keys.size(), size_t(1));
  }

  // The time starts with the first key, is shown rounded up to the second
  // and is looked at again as each shown second runs out; once it is up
  // the result comes and a later key is not taken.
  void the_time_starts_with_the_first_key_and_ends_the_exam() {
    ExamWindowFixture f;  // a drawn sheet, seed 7
    f.window->show();
    f.Start(ExamMixed, 180);
    QTimer& timer = *f.window->sheetPage()->timer();
    QCOMPARE(timer.timerType(), Qt::PreciseTimer);
    QVERIFY(!timer.isActive());
    QCOMPARE(Shown(*f.window, "stTimeLeft"), QStringLiteral("剩余时间 3:00（按第一个键开始计时）"));
    f.clock.now += 60000;  // waiting before the first key costs nothing
    f.Type("1", 0);
    QCOMPARE(Shown(*f.window, "stTimeLeft"), QStringLiteral("剩余时间 3:00"));
    QVERIFY(timer.isActive());
    QCOMPARE(timer.interval(), 1000);
    f.clock.now += 1500;
    f.window->sheetPage()->Tick();
    QCOMPARE(Shown(*f.window, "stTimeLeft"), QStringLiteral("剩余时间 2:59"));
    QCOMPARE(timer.interval(), 500);
    f.Type("2E", 1000);
    f.clock.now += 180000;
    QTRY_COMPARE(f.window->page(), TfrmExam::Page::Result);
    QCOMPARE(f.handed.size(), size_t(1));
    const ExamRecord& record = f.handed[0].record;
    QCOMPARE(record.end, ExamEnd::TimeUp);
    QCOMPARE(record.elapsedMs, 180000u);
    QCOMPARE(record.keys.size(), size_t(3));
    QCOMPARE(record.entries.size(), size_t(1));
    QCOMPARE(Shown(*f.window, "stResultInfo"), QStringLiteral("混合 · 3 分钟 · 时间到"));
  }

  // A key that comes after the time is up, before the page's timer woke,
  // is not taken and ends the exam there and then.
  void a_key_after_the_time_ends_the_exam_untaken() {
    ExamWindowFixture f;
    f.window->show();
    f.Start(ExamAmount, 300);
    f.Type("5", 0);
    f.clock.now += 300000;
    f.Type("5", 0);
    QCOMPARE(f.window->page(), TfrmExam::Page::Result);
    QCOMPARE(f.handed.size(), size_t(1));
    QCOMPARE(f.handed[0].record.keys.size(), size_t(1));
  }

  // Before the first key the button goes back and no exam is handed on;
  // after it, the exam is handed in early and handed on once.
  void the_button_goes_back_before_the_first_key_and_hands_in_after_it() {
    ExamWindowFixture f;
    f.window->show();
    f.Start(ExamReference, 300);
    auto& button = f.Get<QPushButton>("btnStop");
    QCOMPARE(button.text(), QStringLiteral("返回"));
    button.click();
    QCOMPARE(f.window->page(), TfrmExam::Page::Setup);
    QVERIFY(f.handed.empty());

    f.Start(ExamReference, 300);
    f.Type("1234", 250);
    QCOMPARE(button.text(), QStringLiteral("提前交卷"));
    button.click();
    QCOMPARE(f.window->page(), TfrmExam::Page::Result);
    QCOMPARE(f.handed.size(), size_t(1));
    QCOMPARE(f.handed[0].record.end, ExamEnd::Stopped);
    // Its figures are per the whole length: 4 keys in 5 minutes.
    QCOMPARE(Shown(*f.window, "stFigure_gross_kph"), QStringLiteral("48"));
    QVERIFY(!f.window->sheetPage()->timer()->isActive());

    f.Get<QPushButton>("btnAgain").click();
    QCOMPARE(f.window->page(), TfrmExam::Page::Setup);
    QCOMPARE(f.handed.size(), size_t(1));
  }

  // Closing the window in the middle of an exam asks first; going on keeps
  // the exam as it was, giving up closes the window and hands nothing on.
  void closing_during_an_exam_asks_and_gives_up_only_when_told() {
    ExamWindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.Start(ExamReference, 300);
    f.Type("12", 100);
    for (const char* answer : {"btnGoOn", "btnGiveUp"}) {
      f.window->close();
      QMessageBox* box = f.window->findChild<QMessageBox*>(QStringLiteral("msgGiveUp"));
      QVERIFY(box != nullptr);
      QTRY_VERIFY(box->isVisible());
      QCOMPARE(box->windowModality(), Qt::WindowModal);
      QVERIFY(f.window->isVisible());
      box->findChild<QPushButton*>(QString::fromLatin1(answer))->click();
      QTRY_VERIFY(f.window->findChild<QMessageBox*>(QStringLiteral("msgGiveUp")) == nullptr);
      if (QByteArray(answer) == "btnGoOn") {
        QVERIFY(f.window->isVisible());
        QCOMPARE(f.window->page(), TfrmExam::Page::Sheet);
        f.Type("3", 100);
        QCOMPARE(f.input().text(), QStringLiteral("123"));
      }
    }
    QVERIFY(!f.window->isVisible());
    QVERIFY(f.handed.empty());
  }

  // The choices are reached by Tab in order, one stop for each group, the
  // arrow keys choose within a group, and Enter starts from the name box
  // and from the start button alike.
  void the_choices_work_from_the_keyboard() {
    for (const char* startFrom : {"edtCandidate", "btnStart"}) {
      ExamWindowFixture f;
      f.window->show();
      QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
      QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("edtCandidate"));
      QStringList order;
      for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << QApplication::focusWidget()->objectName();
      }
      QCOMPARE(order, (QStringList{"rbKind1", "rbLength300", "btnStart", "edtCandidate"}));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
      QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("rbKind3"));
      QVERIFY(f.Get<QRadioButton>("rbKind3").isChecked());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
      QVERIFY(f.Get<QRadioButton>("rbLength180").isChecked());
      // The group's stop is now the chosen button.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
      QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("rbKind3"));

      f.Get<QWidget>(startFrom).setFocus();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QCOMPARE(f.window->page(), TfrmExam::Page::Sheet);
      QCOMPARE(f.window->exam()->Record().kind, int32_t(ExamMixed));
      QCOMPARE(f.window->exam()->Record().lengthSeconds, 180u);
      QCOMPARE(QApplication::focusWidget(), &f.input());
    }
  }

  // On the sheet Tab goes from the line to the button and back; on the
  // result from the whole result to the wrong entries and on to each button.
  void the_sheet_and_the_result_are_walked_by_tab() {
    ExamWindowFixture f({Ref("12345"), Ref("67890")});
    f.window->show();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    f.Start(ExamReference, 300);
    QStringList order;
    for (int i = 0; i < 2; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, (QStringList{"btnStop", "edtEntry"}));
    f.Type("12345E67809E", 100);
    QCOMPARE(f.window->page(), TfrmExam::Page::Result);
    order = QStringList{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 6; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      order << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(order, (QStringList{"stResultSummary", "lstWrong", "btnSavePdf", "btnPrint",
                                 "btnAgain", "btnClose", "stResultSummary"}));
    // Enter on a button presses it, as in a dialog.
    for (int i = 0; i < 4; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("btnAgain"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(f.window->page(), TfrmExam::Page::Setup);
  }

  // The line carries the number to type in its name, the number first, and
  // no label of its own that a screen reader would read in its place. Each
  // confirmation, right or wrong, hands the focus to the other line, named
  // for the next number and the one left hidden: a screen reader reads a
  // line the focus comes to, and nothing of a new name while the focus stays
  // (heard under Orca in orca_exam.py). A digit leaves the focus where it
  // is. How to confirm comes with the first number only. Every control a
  // screen reader can reach on every page has a name.
  void a_screen_reader_hears_each_number_and_finds_every_control_named() {
    ExamWindowFixture f({Amount("10.00", 1000), Amount("-2.50", -250), Ref("00417")});
    f.window->show();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    QStringList unnamed;
    CollectUnnamed(*QAccessible::queryAccessibleInterface(f.window.get()), unnamed);
    f.Start(ExamMixed, 300);
    CollectUnnamed(*QAccessible::queryAccessibleInterface(f.window.get()), unnamed);
    const auto line = [&f] { return QAccessible::queryAccessibleInterface(&f.input()); };
    QCOMPARE(QApplication::focusWidget(), &f.input());
    QCOMPARE(line()->text(QAccessible::Name), QStringLiteral("10.00，第 1 条"));
    QCOMPARE(line()->text(QAccessible::Description), QStringLiteral("输入后按回车确认"));
    QVERIFY(line()->relations(QAccessible::Label).isEmpty());

    QLineEdit* const first = &f.input();
    f.Type("10.0", 200);
    QCOMPARE(&f.input(), first);
    f.Type("0E", 200);
    QLineEdit* const second = &f.input();
    QVERIFY(second != first);
    QCOMPARE(QApplication::focusWidget(), second);
    QVERIFY(!first->isVisible());
    QCOMPARE(second->text(), QString());
    QCOMPARE(line()->text(QAccessible::Name), QStringLiteral("-2.50，第 2 条"));
    QCOMPARE(line()->text(QAccessible::Description), QString());
    QVERIFY(line()->relations(QAccessible::Label).isEmpty());
    // A wrong entry moves on as a right one does, and says nothing of it.
    f.Type("-2.4E", 200);
    QCOMPARE(&f.input(), first);
    QCOMPARE(QApplication::focusWidget(), first);
    QVERIFY(!second->isVisible());
    QCOMPARE(line()->text(QAccessible::Name), QStringLiteral("00417，第 3 条"));

    f.Type("00417E", 200);
    QCOMPARE(f.window->page(), TfrmExam::Page::Result);
    CollectUnnamed(*QAccessible::queryAccessibleInterface(f.window.get()), unnamed);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    // The result is read as the focus comes to it: a reachable text, its
    // name the whole result.
    QAccessibleInterface* result =
        QAccessible::queryAccessibleInterface(QApplication::focusWidget());
    QVERIFY(result->state().focusable);
    QVERIFY2(result->text(QAccessible::Name).contains(QStringLiteral("正确率 66.6%")),
             qPrintable(result->text(QAccessible::Name)));
  }

  // In 加总 the line names the amount, then its column and place, and says
  // so when the column's ten amounts are in and only Enter is left.
  void in_adding_the_line_names_the_column_and_the_amount() {
    std::vector<ExamItem> sheet = examtest::OneToTen();
    const std::vector<ExamItem> second = examtest::OneToTen();
    sheet.insert(sheet.end(), second.begin(), second.end());
    ExamWindowFixture f(sheet);
    f.window->show();
    f.Start(ExamAdding, 300);
    QCOMPARE(f.input().accessibleName(), QStringLiteral("1.00，第 1 列第 1 笔"));
    f.Type("1+2+3+4+5+6+7+8+9+10+", 100);
    QCOMPARE(f.input().accessibleName(), QStringLiteral("第 1 列十笔已录，按回车结束这一列"));
    QCOMPARE(Shown(*f.window, "stRunningTotal"), QStringLiteral("本列累计 55.00"));
    f.Type("E", 100);
    QCOMPARE(f.input().accessibleName(), QStringLiteral("1.00，第 2 列第 1 笔"));
    QCOMPARE(Shown(*f.window, "stRunningTotal"), QStringLiteral("本列累计 0.00"));
    QCOMPARE(f.window->sheetPage()->tape()->Lines().last(), QStringLiteral("55.00 *"));
    QCOMPARE(f.window->sheetPage()->sheet()->ShownRows().first(), QStringLiteral("第 2 列"));
  }

  // The name is kept for the next exam in the exam's own file; the drill's
  // settings store is never opened, and its number sequence stays where it
  // was.
  void the_name_is_kept_apart_from_the_drill() {
    SeedRandom(1);
    Random15();
    const RandomState before = GlobalRandomState();
    QString path;
    {
      ExamWindowFixture f({Ref("12345")});
      path = ExamSettingsPath();
      f.window->show();
      f.Get<QLineEdit>("edtCandidate").setText(QStringLiteral("  李四\t"));
      f.Start(ExamReference, 180);
      f.Type("12345E", 100);
      QCOMPARE(f.handed.size(), size_t(1));
      QCOMPARE(f.handed[0].candidate, std::string("李四"));
      QVERIFY(QFileInfo::exists(path));
      QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup),
               QFile::Permissions());
      QVERIFY(!QFileInfo::exists(QFileInfo(path).absolutePath() + "/registry.sqlite"));
      QCOMPARE(QFileInfo(path).absolutePath(),
               qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/tallowpad"));

      TfrmExam next;
      QCOMPARE(next.findChild<QLineEdit*>(QStringLiteral("edtCandidate"))->text(),
               QStringLiteral("李四"));
    }
    QCOMPARE(GlobalRandomState().low, before.low);
    QCOMPARE(GlobalRandomState().high, before.high);
  }

  // Every control a user or a test script can reach has a name of its own.
  void every_control_has_an_object_name() {
    ExamWindowFixture f;
    QStringList nameless;
    for (QWidget* widget : f.window->findChildren<QWidget*>()) {
      const bool control =
          widget->focusPolicy() != Qt::NoFocus || qobject_cast<QLabel*>(widget) != nullptr;
      // Qt's own parts of a control (a list's scroll bars and header).
      if (!control || widget->parentWidget()->inherits("QAbstractScrollArea") ||
          widget->inherits("QScrollBar") || widget->inherits("QHeaderView") ||
          widget->parentWidget()->inherits("QAbstractItemView")) {
        continue;
      }
      if (widget->objectName().isEmpty()) nameless << widget->metaObject()->className();
    }
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral(", "))));
  }
};

TALLOWPAD_TEST_MAIN(ExamWindowTest)
#include "tst_examWindow.moc"

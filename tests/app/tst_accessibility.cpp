#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

#include "../AccessibleTree.h"
#include "About.h"
#include "Announcements.h"
#include "AppTestKit.h"
#include "Balloons.h"
#include "Forms.h"
#include "Kinds.h"
#include "Links.h"
#include "Random.h"
#include "Startup.h"
#include "decisionForm.h"
#include "mainForm.h"
#include "otForm.h"
#include "resultForm.h"
#include "timeForm.h"

// What a screen reader gets from the windows: a name and a role for every
// window and control, actions that work without the keyboard, and the
// announcements of the banner, of each new row and of each dialog. The
// announcements are caught where they are handed to Qt: with no screen
// reader listening, Qt drops them (atspi_run.py hears them on the bus).

namespace {

struct Heard {
  QPointer<QObject> object;
  QAccessible::Event type;
};

std::vector<Heard>& HeardEvents() {
  static std::vector<Heard> heard;
  return heard;
}

int CountHeard(const QObject* object, QAccessible::Event type) {
  int count = 0;
  for (const Heard& heard : HeardEvents()) {
    if (heard.object == object && heard.type == type) ++count;
  }
  return count;
}

QWidget* Window(const QString& name) {
  for (QWidget* window : std::initializer_list<QWidget*>{frmMain, frmDecision, frmOtSet, frmResult,
                                                         frmTime, AboutBox}) {
    if (window->objectName() == name) return window;
  }
  return nullptr;
}

QAccessibleInterface* Of(QObject* object) {
  return QAccessible::queryAccessibleInterface(object);
}

// The object a control's interface says labels it, if any.
QObject* LabelOf(QObject* control) {
  const auto labels = Of(control)->relations(QAccessible::Label);
  return labels.isEmpty() ? nullptr : labels.constFirst().first->object();
}

QAccessibleInterface* FindRole(QAccessibleInterface& root, QAccessible::Role role) {
  for (int i = 0; i < root.childCount(); ++i) {
    QAccessibleInterface* child = root.child(i);
    if (child == nullptr) continue;
    if (child->role() == role) return child;
    if (QAccessibleInterface* found = FindRole(*child, role)) return found;
  }
  return nullptr;
}

// Runs a dialog modally, as the program does, and hands it to the action
// once it is up.
void RunModal(QDialog& dialog, const std::function<void(QWidget&)>& action) {
  Script script;
  script.OnModal(dialog.objectName(), action);
  ShowModal(dialog);
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramWindows> windows_;
  ManualClock clock_;

  // The main window up and idle, past its start choice.
  void ShowMain() {
    Script script;
    script.OnModal(QStringLiteral("frmDecision"), [](QWidget& dialog) { dialog.close(); });
    frmMain->ShowFirstTime();
    QVERIFY(script.finished());
    QVERIFY(QTest::qWaitForWindowExposed(frmMain));
  }

  void StartTestRun() {
    StoreSetSettings("600", "30");
    frmMain->SetRunClock(clock_);
    QTest::mouseClick(frmMain->bbtnTest, Qt::LeftButton);
    QVERIFY(frmMain->Timer1->isActive());
  }

 private slots:
  void initTestCase() {
    SetAnnouncementListener([](QObject* object, QAccessible::Event type) {
      HeardEvents().push_back({object, type});
    });
  }
  void cleanupTestCase() { SetAnnouncementListener({}); }
  void init() {
    SeedRandom(1);
    windows_ = std::make_unique<ProgramWindows>();
    QVERIFY(windows_->ok());
    HeardEvents().clear();
  }
  void cleanup() { windows_.reset(); }

  void every_window_has_its_role_and_title_and_no_unnamed_control_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::newRow("main") << "frmMain" << int(QAccessible::Window) << "Tallowpad";
    QTest::newRow("start choice") << "frmDecision" << int(QAccessible::Dialog) << "Tallowpad";
    QTest::newRow("options") << "frmOtSet" << int(QAccessible::Dialog) << "选项设置";
    QTest::newRow("result") << "frmResult" << int(QAccessible::Dialog) << "测试结果";
    QTest::newRow("practice time") << "frmTime" << int(QAccessible::Dialog) << "时间设置";
    QTest::newRow("about") << "AboutBox" << int(QAccessible::Dialog) << "关于";
  }
  void every_window_has_its_role_and_title_and_no_unnamed_control() {
    QFETCH(QString, window);
    QFETCH(int, role);
    QFETCH(QString, name);
    QWidget* widget = Window(window);
    QVERIFY(widget != nullptr);
    QAccessibleInterface* iface = Of(widget);
    QVERIFY(iface != nullptr);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);

    QStringList unnamed;
    CollectUnnamed(*iface, unnamed);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char(' '))));
  }

  void controls_are_named_by_position_and_purpose_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    const auto row = [](const char* tag, const char* window, const char* control,
                        QAccessible::Role role, const QString& name, const QString& description) {
      QTest::newRow(tag) << QString::fromLatin1(window) << QString::fromLatin1(control) << int(role)
                         << name << description;
    };
    row("target 1", "frmMain", "edtRONum1", QAccessible::EditableText, "目标 1", "要输入的数字");
    row("target 5", "frmMain", "edtRONum5", QAccessible::EditableText, "目标 5", "要输入的数字");
    // Read by their targets during a run (each_input_box_is_read_by_its_target).
    row("input 1", "frmMain", "edtNum1", QAccessible::EditableText, "输入 1", "");
    row("input 4", "frmMain", "edtNum4", QAccessible::EditableText, "输入 4", "");
    // Texts that show their own words keep them as their name.
    row("remaining time", "frmMain", "stTime", QAccessible::StaticText, "剩余时间:0 秒",
        "剩余时间");
    // The clock's text changes each second: its name is whatever it shows.
    row("clock", "frmMain", "stSysTime", QAccessible::StaticText, "", "系统时间");
    // Up with its window before it is first hidden: no notification yet. Said
    // at once as it shows, so a word.
    row("banner", "frmMain", "stFlagError", QAccessible::AlertMessage, "错误", "");
    row("button", "frmMain", "bbtnExercise", QAccessible::PushButton, "练习", "");
    row("choice", "frmDecision", "rbTest", QAccessible::RadioButton, "测试", "");
    row("mail link", "frmDecision", "StaticText2", QAccessible::Link,
        "Email: " + FeedbackMailAddress(), "发送电子邮件");
    row("web link", "AboutBox", "StaticText3", QAccessible::Link, "网址: " + HomePageAddress(),
        "打开网址");
    row("picture", "AboutBox", "ProgramIcon", QAccessible::Graphic, "程序图标", "一个蓝色的齿轮");
    row("test time", "frmOtSet", "edtTimeTest", QAccessible::EditableText, "测试时间", "秒");
    row("banner time", "frmOtSet", "edtTimeDelay", QAccessible::EditableText,
        "显示出错信息的延迟时间", "毫秒");
    // The combo box's own name is its text; its edit box takes the focus.
    row("practice time", "frmTime", "cbxTime", QAccessible::EditableText, "时间", "单位：秒");
  }
  void controls_are_named_by_position_and_purpose() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, description);
    QWidget* widget = Window(window)->findChild<QWidget*>(control);
    QVERIFY(widget != nullptr);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) widget = combo->lineEdit();
    QAccessibleInterface* iface = Of(widget);
    QCOMPARE(int(iface->role()), role);
    const auto* label = qobject_cast<QLabel*>(widget);
    QCOMPARE(iface->text(QAccessible::Name),
             name.isEmpty() && label != nullptr ? label->text() : name);
    QVERIFY(!iface->text(QAccessible::Name).isEmpty());
    QCOMPARE(iface->text(QAccessible::Description), description);
  }

  void a_target_gives_its_number_as_its_value() {
    frmMain->edtRONum[2]->setText(QStringLiteral("37.5"));
    QAccessibleInterface* iface = Of(frmMain->edtRONum[2]);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("目标 3"));
    QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("37.5"));
  }

  void a_link_opens_by_its_action() {
    for (TStaticText* link : {frmDecision->StaticText2, frmDecision->StaticText3,
                              AboutBox->StaticText2, AboutBox->StaticText3}) {
      QAccessibleActionInterface* actions = Of(link)->actionInterface();
      QVERIFY(actions != nullptr);
      QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
      QSignalSpy clicked(link, &TStaticText::clicked);
      actions->doAction(QAccessibleActionInterface::pressAction());
      QCOMPARE(clicked.count(), 1);
    }
  }

  // The choices take no keyboard focus, yet a screen reader's action on one
  // makes the choice as a click does.
  void a_choice_is_made_by_its_action_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("choice");
    QTest::newRow("exercise") << "rbExercise" << int(Exercise);
    QTest::newRow("test") << "rbTest" << int(Test);
  }
  void a_choice_is_made_by_its_action() {
    QFETCH(QString, button);
    QFETCH(int, choice);
    auto* radio = frmDecision->findChild<QRadioButton*>(button);
    QCOMPARE(radio->focusPolicy(), Qt::NoFocus);
    QStringList offered;
    RunModal(*frmDecision, [&](QWidget&) {
      QAccessibleActionInterface* actions = Of(radio)->actionInterface();
      offered = actions->actionNames();
      // The first action is the one a screen reader runs on activation.
      actions->doAction(offered.value(0));
    });
    QVERIFY2(!offered.isEmpty(), "no action");
    QTRY_VERIFY(!frmDecision->isVisible());
    QCOMPARE(frmMain->choice, choice);
    QVERIFY(!Terminated());
  }

  // A modal dialog keeps the windows under it from input: a screen reader's
  // action on one of their controls does nothing, as a click does nothing,
  // while the dialog's own controls act.
  void a_window_under_a_modal_dialog_refuses_actions() {
    ShowMain();
    const QString press = QAccessibleActionInterface::pressAction();
    QSignalSpy test(frmMain->bbtnTest, &QPushButton::clicked);
    QSignalSpy exit(frmMain->bbtnExit, &QPushButton::clicked);
    QSignalSpy link(AboutBox->StaticText3, &TStaticText::clicked);
    QSignalSpy ownLink(frmDecision->StaticText3, &TStaticText::clicked);
    RunModal(*frmDecision, [&](QWidget& dialog) {
      Of(frmMain->bbtnTest)->actionInterface()->doAction(press);
      Of(frmMain->bbtnExit)->actionInterface()->doAction(press);
      Of(AboutBox->StaticText3)->actionInterface()->doAction(press);
      Of(frmDecision->StaticText3)->actionInterface()->doAction(press);
      // Past the time an action's click takes to land.
      QTest::qWait(300);
      dialog.close();
    });
    QCOMPARE(test.count(), 0);
    QCOMPARE(exit.count(), 0);
    QCOMPARE(link.count(), 0);
    QCOMPARE(ownLink.count(), 1);
    QVERIFY(!Terminated());
    QVERIFY(!frmMain->Timer1->isActive());

    // With the dialog gone the same action presses the button.
    StoreSetSettings("600", "30");
    frmMain->SetRunClock(clock_);
    QVERIFY(Of(frmMain->bbtnTest)->actionInterface()->actionNames().contains(press));
    Of(frmMain->bbtnTest)->actionInterface()->doAction(press);
    QTRY_COMPARE(test.count(), 1);
    QVERIFY(frmMain->Timer1->isActive());
  }

  void the_banner_is_announced_each_time_it_appears() {
    ShowMain();
    StartTestRun();
    QCOMPARE(CountHeard(frmMain->stFlagError, QAccessible::Alert), 0);
    // Hidden as the run starts: from now on a screen reader reads it out as
    // a notification that shows.
    QCOMPARE(Of(frmMain->stFlagError)->role(), QAccessible::Notification);
    QCOMPARE(Of(frmMain->stFlagError)->parent()->role(), QAccessible::StatusBar);
    QLineEdit* box = frmMain->edtNum[0];
    for (int wrong = 1; wrong <= 2; ++wrong) {
      TypeKeys(*box, QStringLiteral("0.0"));
      PressEnter(*box);
      QCOMPARE(CountHeard(frmMain->stFlagError, QAccessible::Alert), wrong);
      box = qobject_cast<QLineEdit*>(frmMain->focusWidget());
      QVERIFY(box != nullptr);
    }
  }

  // During a run a box is labelled by its target, which a screen reader
  // reads first as the focus comes to the box; how to confirm is said with
  // the run's first box until it first loses the focus, and on Where Am I
  // (the box's key binding). Outside a run no box is read with a number.
  void each_input_box_is_read_by_its_target() {
    ShowMain();
    for (QLineEdit* box : frmMain->edtNum) QVERIFY(LabelOf(box) == nullptr);
    StartTestRun();
    const auto confirm = QStringLiteral("输入后按回车确认");
    for (int i = 0; i < 5; ++i) {
      QVERIFY(!frmMain->edtRONum[i]->text().isEmpty());
      QCOMPARE(LabelOf(frmMain->edtNum[i]), frmMain->edtRONum[i]);
      QAccessibleActionInterface* actions = Of(frmMain->edtNum[i])->actionInterface();
      QVERIFY(actions != nullptr && !actions->actionNames().isEmpty());
      QCOMPARE(actions->keyBindingsForAction(actions->actionNames().constFirst()),
               QStringList{confirm});
      QCOMPARE(Of(frmMain->edtNum[i])->text(QAccessible::Description),
               i == 0 ? confirm : QString());
    }
    QCOMPARE(QApplication::focusWidget(), frmMain->edtNum[0]);
    // The first entry moves the focus on; then no box says it again, the
    // first one of the next row neither.
    for (int i = 0; i < 5; ++i) {
      auto* box = qobject_cast<QLineEdit*>(frmMain->focusWidget());
      TypeKeys(*box, frmMain->edtRONum[i]->text());
      PressEnter(*box);
      QCoreApplication::processEvents();
    }
    QCOMPARE(QApplication::focusWidget(), frmMain->edtNum[0]);
    for (QLineEdit* box : frmMain->edtNum) {
      QCOMPARE(Of(box)->text(QAccessible::Description), QString());
    }
    QCOMPARE(LabelOf(frmMain->edtNum[0]), frmMain->edtRONum[0]);
    // The target boxes are no input boxes.
    QVERIFY(LabelOf(frmMain->edtRONum[0]) == nullptr);
    QCOMPARE(Of(frmMain->edtRONum[0])->text(QAccessible::Description),
             QStringLiteral("要输入的数字"));

    frmMain->Timer1->stop();
    for (QLineEdit* box : frmMain->edtNum) QVERIFY(LabelOf(box) == nullptr);
  }

  // The run's figures and the banner are the items of a status bar that
  // stands in the place of the first figure, and each item is in the tree
  // once, under the bar.
  void the_figures_and_the_banner_make_a_status_bar() {
    QAccessibleInterface* main = Of(frmMain);
    QAccessibleInterface* bar = FindRole(*main, QAccessible::StatusBar);
    QVERIFY(bar != nullptr);
    QStringList items;
    for (int i = 0; i < bar->childCount(); ++i) {
      QAccessibleInterface* item = bar->child(i);
      QVERIFY(item != nullptr);
      QCOMPARE(item->parent()->object(), bar->object());
      QCOMPARE(bar->indexOfChild(item), i);
      items << item->object()->objectName();
    }
    QCOMPARE(items, (QStringList{QStringLiteral("stTime"), QStringLiteral("stSpeed"),
                                 QStringLiteral("stCorrRate"), QStringLiteral("stWordNum"),
                                 QStringLiteral("stFlagError")}));
    QCOMPARE(Of(frmMain->stTime)->text(QAccessible::Name), frmMain->stTime->text());
    QCOMPARE(int(Of(frmMain->stTime)->role()), int(QAccessible::StaticText));
    // Every object is reached once, and its parent is where it was found.
    QStringList seen;
    std::function<void(QAccessibleInterface&)> walk = [&](QAccessibleInterface& node) {
      for (int i = 0; i < node.childCount(); ++i) {
        QAccessibleInterface* child = node.child(i);
        QVERIFY(child != nullptr);
        QCOMPARE(child->parent()->object(), node.object());
        seen << child->object()->objectName();
        walk(*child);
      }
    };
    walk(*main);
    for (const QString& item : items) QCOMPARE(seen.count(item), 1);
    QCOMPARE(seen.count(QStringLiteral("statusBar")), 1);
    QVERIFY(seen.contains(QStringLiteral("edtNum1")));
  }

  // A screen reader finds the text of a box's line from its runs of
  // attributes: each run must reach the end of the text, or the line is read
  // short ("86" as "8", "4" as nothing). Asked for the word or character at
  // the end, a box answers at once.
  void a_box_text_is_one_run_of_attributes_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("one digit") << QStringLiteral("4");
    QTest::newRow("two digits") << QStringLiteral("86");
    QTest::newRow("with a point") << QStringLiteral("37.5");
    QTest::newRow("empty") << QString();
  }
  void a_box_text_is_one_run_of_attributes() {
    QFETCH(QString, text);
    const auto length = int(text.size());
    for (QLineEdit* box : {frmMain->edtRONum[2], static_cast<QLineEdit*>(frmMain->edtNum[2]),
                           frmOtSet->edtTimeTest}) {
      box->setText(text);
      QAccessibleTextInterface* iface = Of(box)->textInterface();
      QVERIFY(iface != nullptr);
      QCOMPARE(iface->characterCount(), length);
      for (int offset = 0; offset < length; ++offset) {
        int start = -1;
        int end = -1;
        iface->attributes(offset, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(0, length));
      }
      int start = -1;
      int end = -1;
      QCOMPARE(iface->textAtOffset(qMax(0, length - 1), QAccessible::LineBoundary, &start, &end),
               text);
      for (auto type : {QAccessible::WordBoundary, QAccessible::CharBoundary}) {
        QCOMPARE(iface->textAtOffset(length, type, &start, &end), QString());
        QCOMPARE(iface->textAfterOffset(length, type, &start, &end), QString());
      }
    }
  }

  // Panels are panels, which a screen reader does not take for windows.
  void a_panel_is_no_window() {
    for (QWidget* panel :
         std::initializer_list<QWidget*>{frmTime->Panel1, frmOtSet->Panel1, frmDecision->Panel1,
                                         frmMain->Panel1, frmMain->Panel2, frmMain->Panel3}) {
      QCOMPARE(int(Of(panel)->role()), int(QAccessible::Pane));
    }
  }

  void each_new_row_announces_its_first_target() {
    ShowMain();
    StartTestRun();
    QCOMPARE(CountHeard(frmMain->edtRONum[0], QAccessible::Alert), 1);
    // Entries that empty the first target or fill the others are no new row.
    for (int i = 0; i < 4; ++i) {
      auto* box = qobject_cast<QLineEdit*>(frmMain->focusWidget());
      TypeKeys(*box, frmMain->edtRONum[i]->text());
      PressEnter(*box);
    }
    QCOMPARE(CountHeard(frmMain->edtRONum[0], QAccessible::Alert), 1);
    TypeKeys(*frmMain->edtNum[4], frmMain->edtRONum[4]->text());
    PressEnter(*frmMain->edtNum[4]);
    QCOMPARE(CountHeard(frmMain->edtRONum[0], QAccessible::Alert), 2);
    QAccessibleInterface* first = Of(frmMain->edtRONum[0]);
    QVERIFY(!first->text(QAccessible::Value).isEmpty());
  }

  void each_dialog_is_announced_with_its_text_as_it_opens_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("text");
    // Its choices and how to choose, without the links no key reaches there.
    QTest::newRow("start choice") << "frmDecision"
                                  << "Tallowpad，请选择:，练习，测试，退出，"
                                     "按方向键在选项间移动，按空格键选择";
    QTest::newRow("practice time") << "frmTime"
                                   << "时间，秒";
    QTest::newRow("about") << "AboutBox"
                           << "软件名称：Tallowpad";
    QTest::newRow("options") << "frmOtSet"
                             << "测试时间";
    // Two group boxes side by side: each read whole, not line by line across.
    QTest::newRow("options' groups")
        << "frmOtSet"
        << "输入数据，全部数字不带小数点，部分数字带有小数点，全部数字带有小数点，"
           "部分数字只带.5小数点，全部数字只带.5小数点，测试速度，击键速度，单词速度";
  }
  void each_dialog_is_announced_with_its_text_as_it_opens() {
    QFETCH(QString, dialog);
    QFETCH(QString, text);
    auto* window = qobject_cast<QDialog*>(Window(dialog));
    QString description;
    int alerts = -1;
    RunModal(*window, [&](QWidget& shown) {
      description = Of(&shown)->text(QAccessible::Description);
      alerts = CountHeard(&shown, QAccessible::Alert);
      shown.close();
    });
    QCOMPARE(alerts, 1);
    QCOMPARE(CountHeard(window, QAccessible::DialogStart), 1);
    QVERIFY2(description.contains(text), qPrintable(description));
    if (dialog == QLatin1String("frmDecision")) {
      QVERIFY2(!description.contains(FeedbackMailAddress()), qPrintable(description));
    }
  }

  // Speed, accuracy, time and rating, in this order, in one announcement;
  // read when the dialog opens, so with the figures of the run just ended,
  // and how to close a dialog that has no button.
  void the_result_dialog_reads_as_one_piece() {
    frmMain->speed = 131;
    frmMain->corrRate = 97;
    frmMain->timeLimit = 60;
    frmResult->ShowResult(1);
    QString description;
    RunModal(*frmResult, [&](QWidget& shown) {
      description = Of(&shown)->text(QAccessible::Description);
      shown.close();
    });
    QCOMPARE(description, QStringLiteral("测试结果，速度: 131/分，正确率: 97%，时间: 60秒，"
                                         "击键速度还可以,继续努力!，按 Alt+F4 关闭"));
    QCOMPARE(CountHeard(frmResult, QAccessible::Alert), 1);
  }

  void an_error_box_is_announced_with_its_message() {
    QString description;
    int alerts = -1;
    Script script;
    script.When([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
                [&] {
                  QWidget* box = QApplication::activeModalWidget();
                  description = Of(box)->text(QAccessible::Description);
                  alerts = CountHeard(box, QAccessible::Alert);
                  box->close();
                },
                QStringLiteral("error box"));
    ShowException(std::runtime_error("磁盘已满"));
    QVERIFY(script.finished());
    QCOMPARE(alerts, 1);
    QVERIFY2(description.contains(QStringLiteral("磁盘已满。")) ||
                 description.contains(QStringLiteral("磁盘已满.")),
             qPrintable(description));
  }

  // With NumLock off the keypad sends navigation keys: a hint comes up
  // beside the box and is announced, and the key counts as before.
  void a_keypad_navigation_key_shows_the_numlock_hint_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<bool>("hint");
    const std::initializer_list<std::pair<const char*, Qt::Key>> keys{
        {"Home", Qt::Key_Home},     {"End", Qt::Key_End},
        {"Left", Qt::Key_Left},     {"Right", Qt::Key_Right},
        {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},
        {"PageUp", Qt::Key_PageUp}, {"PageDown", Qt::Key_PageDown},
        {"Insert", Qt::Key_Insert}, {"Delete", Qt::Key_Delete},
        {"Clear", Qt::Key_Clear}};
    for (const auto& [name, key] : keys) {
      QTest::newRow(name) << int(key) << true << true;
    }
    QTest::newRow("main Home") << int(Qt::Key_Home) << false << false;
    QTest::newRow("main Left") << int(Qt::Key_Left) << false << false;
    QTest::newRow("keypad digit") << int(Qt::Key_7) << true << false;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << true << false;
  }
  void a_keypad_navigation_key_shows_the_numlock_hint() {
    QFETCH(int, key);
    QFETCH(bool, keypad);
    QFETCH(bool, hint);
    ShowMain();
    StartTestRun();
    QLineEdit* box = frmMain->edtNum[0];
    TypeKeys(*box, QStringLiteral("1"));
    const double keys = frmMain->keyCount;
    QTest::keyClick(box, Qt::Key(key), keypad ? Qt::KeypadModifier : Qt::NoModifier);
    // Counted as every key of a box with text in it.
    QCOMPARE(frmMain->keyCount, keys + 1);

    QWidget* balloon = NumLockHint();
    QCOMPARE(balloon != nullptr && balloon->isVisible(), hint);
    if (!hint) return;
    QCOMPARE(qobject_cast<QLabel*>(balloon)->text(), NumLockHintText());
    QCOMPARE(CountHeard(balloon, QAccessible::Alert), 1);
    QCOMPARE(Of(balloon)->role(), QAccessible::Notification);
    QCOMPARE(Of(balloon)->text(QAccessible::Name), NumLockHintText());
    // Beside the box, outside the window's layout, and the typing goes on.
    QVERIFY(balloon->isWindow());
    QVERIFY(qAbs(balloon->geometry().top() - box->mapToGlobal(QPoint(0, box->height())).y()) < 10);
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(box->text(), QStringLiteral("1"));
  }

  void the_numlock_hint_goes_at_the_next_digit_or_after_its_time() {
    ShowMain();
    StartTestRun();
    QLineEdit* box = frmMain->edtNum[0];
    QTest::keyClick(box, Qt::Key_End, Qt::KeypadModifier);
    QWidget* balloon = NumLockHint();
    QVERIFY(balloon != nullptr && balloon->isVisible());
    QTest::keyClick(box, Qt::Key_4, Qt::KeypadModifier);
    QVERIFY(!balloon->isVisible());
    QCOMPARE(box->text(), QStringLiteral("4"));

    QTest::keyClick(box, Qt::Key_Down, Qt::KeypadModifier);
    QVERIFY(balloon->isVisible());
    QTest::qWait(kNumLockHintMs / 2);
    QVERIFY(balloon->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!balloon->isVisible(), kNumLockHintMs);
  }
};

TALLOWPAD_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"

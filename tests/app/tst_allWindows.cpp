#include <QAbstractButton>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "About.h"
#include "AppTestKit.h"
#include "Forms.h"
#include "Startup.h"
#include "decisionForm.h"
#include "mainForm.h"
#include "otForm.h"
#include "resultForm.h"
#include "timeForm.h"

// What holds for the controls of every window alike: each is drawn in its
// designed face, and the keyboard presses a focused push button with Enter
// as with the space bar, but no button when the focus is elsewhere.

namespace {

enum Face { Sans, Lishu };

QWidget* Window(const QString& name) {
  for (QWidget* window : std::initializer_list<QWidget*>{frmMain, frmDecision, frmOtSet, frmResult,
                                                         frmTime, AboutBox}) {
    if (window->objectName() == name) return window;
  }
  return nullptr;
}

QWidget* Control(const QString& window, const QString& name) {
  QWidget* parent = Window(window);
  return parent != nullptr ? parent->findChild<QWidget*>(name) : nullptr;
}

// A push button of the main window whose handlers are cut off, so that a
// press only counts: the handlers open dialogs or end the program.
QPushButton* QuietButton(const QString& window, const QString& name) {
  auto* button = qobject_cast<QPushButton*>(Control(window, name));
  if (button != nullptr) QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
  return button;
}

// Shows a window for the keyboard. The main window's first showing asks the
// start choice, which is closed without one.
bool Show(QWidget& window) {
  if (&window == frmMain) {
    Script script;
    script.OnModal(QStringLiteral("frmDecision"), [](QWidget& dialog) { dialog.close(); });
    frmMain->ShowFirstTime();
    if (!script.finished()) return false;
  } else {
    window.show();
  }
  return QTest::qWaitForWindowExposed(&window);
}

}  // namespace

class AllWindowsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ProgramWindows> windows_;

 private slots:
  void init() {
    windows_ = std::make_unique<ProgramWindows>();
    QVERIFY(windows_->ok());
  }
  void cleanup() { windows_.reset(); }

  void every_control_is_in_its_designed_face_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("face");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("underline");
    auto row = [](const char* window, const char* control, Face face, int height, bool bold = false,
                  bool underline = false) {
      QTest::addRow("%s.%s", window, control)
          << QString::fromLatin1(window) << QString::fromLatin1(control) << int(face) << height
          << bold << underline;
    };
    row("frmMain", "titleName", Lishu, 37, true);
    for (const char* name : {"stTime", "stSpeed", "stCorrRate", "stWordNum", "stSysTime"}) {
      row("frmMain", name, Lishu, 19);
    }
    row("frmMain", "stFlagError", Lishu, 37);
    for (const char* name : {"edtRONum1", "edtRONum2", "edtRONum3", "edtRONum4", "edtRONum5",
                             "edtNum1", "edtNum2", "edtNum3", "edtNum4", "edtNum5"}) {
      row("frmMain", name, Sans, 16, true);
    }
    for (const char* name : {"bbtnExercise", "bbtnTest", "bbtnOT", "bbtnAbout", "bbtnExit"}) {
      row("frmMain", name, Sans, 11);
    }

    row("frmDecision", "titleName", Lishu, 37, true);
    row("frmDecision", "StaticText1", Lishu, 27);
    for (const char* name : {"rbExercise", "rbTest", "rbExit"}) row("frmDecision", name, Sans, 16);
    row("frmDecision", "StaticText2", Sans, 24, false, true);
    row("frmDecision", "StaticText3", Sans, 24, false, true);

    for (const char* name :
         {"btnConfirm", "GroupBox1", "GroupBox2", "GroupBox3", "rbAllNumWithoutDot",
          "rbPartNumWithDot", "rbAllNumWithDot", "rbPartNumWithDot5", "rbAllNumWithDot5",
          "rbClickSpeed", "rbWordSpeed", "StaticText1", "StaticText2", "StaticText3", "StaticText4",
          "edtTimeTest", "edtTimeDelay"}) {
      row("frmOtSet", name, Sans, 11);
    }

    for (const char* name : {"btnConfirm", "StaticText1", "StaticText2", "cbxTime"}) {
      row("frmTime", name, Sans, 11);
    }

    for (const char* name : {"StaticText1", "stSpeed", "stCorrRate", "stTime", "stOption"}) {
      row("frmResult", name, Sans, 16, true);
    }

    for (const char* name : {"StaticText4", "StaticText5", "StaticText1", "OKButton"}) {
      row("AboutBox", name, Sans, 11);
    }
    row("AboutBox", "StaticText2", Sans, 11, false, true);
    row("AboutBox", "StaticText3", Sans, 11, false, true);
  }
  void every_control_is_in_its_designed_face() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(int, face);
    QFETCH(int, height);
    QFETCH(bool, bold);
    QFETCH(bool, underline);
    QWidget* widget = Control(window, control);
    QVERIFY(widget != nullptr);
    const QFont font = widget->font();
    const QFont designed = face == Sans ? SansFont(height) : LishuFont(height);
    QCOMPARE(font.family(), designed.family());
    QCOMPARE(font.pixelSize(), height);
    QCOMPARE(font.bold(), bold);
    QCOMPARE(font.underline(), underline);
  }

  void enter_presses_the_focused_push_button_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    const std::pair<const char*, const char*> buttons[] = {
        {"frmMain", "bbtnExercise"}, {"frmMain", "bbtnTest"}, {"frmMain", "bbtnOT"},
        {"frmMain", "bbtnAbout"},    {"frmMain", "bbtnExit"}, {"frmOtSet", "btnConfirm"},
        {"frmTime", "btnConfirm"},   {"AboutBox", "OKButton"}};
    for (const auto& [window, button] : buttons) {
      QTest::addRow("%s.%s Enter", window, button)
          << QString::fromLatin1(window) << QString::fromLatin1(button) << int(Qt::Key_Return)
          << int(Qt::NoModifier);
      QTest::addRow("%s.%s keypad Enter", window, button)
          << QString::fromLatin1(window) << QString::fromLatin1(button) << int(Qt::Key_Enter)
          << int(Qt::KeypadModifier);
    }
  }
  void enter_presses_the_focused_push_button() {
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QPushButton* target = QuietButton(window, button);
    QVERIFY(target != nullptr);
    QWidget* top = Window(window);
    QVERIFY(Show(*top));
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    QSignalSpy clicks(target, &QAbstractButton::clicked);
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(clicks.count(), 1);
    top->hide();
  }

  // "No default button": Enter with the focus off the buttons presses none.
  void enter_elsewhere_presses_no_button_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::newRow("main window input box") << "frmMain"
                                           << "edtNum1";
    QTest::newRow("main window target box") << "frmMain"
                                            << "edtRONum1";
    QTest::newRow("options test time") << "frmOtSet"
                                       << "edtTimeTest";
    QTest::newRow("options banner time") << "frmOtSet"
                                         << "edtTimeDelay";
    QTest::newRow("options number kind") << "frmOtSet"
                                         << "rbAllNumWithoutDot";
  }
  void enter_elsewhere_presses_no_button() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    QWidget* top = Window(window);
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (QPushButton* button : top->findChildren<QPushButton*>()) {
      QuietButton(window, button->objectName());
      spies << std::make_shared<QSignalSpy>(button, &QAbstractButton::clicked);
    }
    QVERIFY(Show(*top));
    QWidget* focus = Control(window, control);
    QVERIFY(focus != nullptr);
    focus->setFocus();
    QCOMPARE(QApplication::focusWidget(), focus);
    QTest::keyClick(focus, Qt::Key_Return);
    QTest::keyClick(focus, Qt::Key_Enter, Qt::KeypadModifier);
    for (const auto& spy : spies) QCOMPARE(spy->count(), 0);
    top->hide();
  }
};

TALLOWPAD_TEST_MAIN(AllWindowsTest)
#include "tst_allWindows.moc"

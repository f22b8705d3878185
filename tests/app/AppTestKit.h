#pragma once

// What the window tests share: the program's own application object around
// Qt Test, a fresh settings folder per test, a clock the test moves, a
// recorder for the message boxes, and scripted answers to modal dialogs.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

#include "Application.h"
#include "Fonts.h"
#include "Ports.h"
#include "PracticeSettings.h"
#include "Reglib.h"
#include "Startup.h"

// Qt Test's main with TApplication in place of a plain QApplication, so that
// exceptions thrown while events are delivered are caught as in the program.
#define TALLOWPAD_TEST_MAIN(TestClass)      \
  int main(int argc, char** argv) {         \
    TApplication app(argc, argv);           \
    UseClockForStoredTimes();               \
    SetUpFonts();                           \
    TestClass test;                         \
    return QTest::qExec(&test, argc, argv); \
  }

// Points the settings store and the practice journal at an empty folder for
// the life of the object.
class FreshConfig {
 public:
  FreshConfig() {
    qputenv("XDG_CONFIG_HOME", dir_.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (dir_.path() + QStringLiteral("/data")).toLocal8Bit());
  }
  ~FreshConfig() {
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
  }
  QString dataHome() const { return dir_.path() + QStringLiteral("/data"); }
  bool ok() const { return dir_.isValid(); }

 private:
  QTemporaryDir dir_;
};

// The program's windows, created as at start-up, on a fresh settings folder
// for the life of the object; the windows go before the folder. Nothing is
// created when the folder could not be made, so that no test reaches the
// user's own settings.
class ProgramWindows {
 public:
  ProgramWindows() {
    if (!config_.ok()) return;
    ClearTermination();
    CreateForms();
  }
  ~ProgramWindows() { DestroyForms(); }
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

  bool ok() const { return config_.ok(); }

 private:
  FreshConfig config_;
};

// The keys that confirm as Enter does, as the rows of a data function with
// the columns "key" and "modifiers": Return under each modifier, and the
// keypad's Enter.
inline void AddEnterKeyRows() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
  QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier);
  QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier);
  QTest::newRow("Alt+Return") << int(Qt::Key_Return) << int(Qt::AltModifier);
  QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

// A millisecond clock that moves only when the test moves it.
class ManualClock : public MilliClock {
 public:
  uint32_t Now() override { return now; }
  uint32_t now = 0;
};

// Records the error box and the plain message box instead of showing them.
class BoxRecorder {
 public:
  BoxRecorder() {
    SetExceptionDisplay([this](const QString& caption, const QString& text) {
      errors << text;
      captions << caption;
    });
    SetMessageDisplay([this](const QString& caption, const QString& text) {
      messages << text;
      captions << caption;
    });
  }
  ~BoxRecorder() {
    SetExceptionDisplay({});
    SetMessageDisplay({});
  }
  QStringList errors;
  QStringList messages;
  QStringList captions;
};

// Answers, in order, what comes up while the test runs nested event loops:
// each step waits until its condition holds and then runs its action once.
// The poll runs from a timer, so it also runs inside modal dialogs' loops.
class Script {
 public:
  using Condition = std::function<bool()>;
  using Action = std::function<void()>;

  Script() {
    poll_.setInterval(5);
    QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
    poll_.start();
  }

  // A step that waits for the modal dialog with this objectName.
  Script& OnModal(const QString& name, std::function<void(QWidget&)> action) {
    steps_.push_back({[name] {
                        QWidget* modal = QApplication::activeModalWidget();
                        return modal != nullptr && modal->isVisible() &&
                               modal->objectName() == name;
                      },
                      [action] { action(*QApplication::activeModalWidget()); }, name});
    return *this;
  }

  Script& When(Condition condition, Action action, const QString& what) {
    steps_.push_back({std::move(condition), std::move(action), what});
    return *this;
  }

  bool finished() const { return steps_.empty() && !starting_; }
  // What the script still waits for, for failure messages.
  QString pending() const { return steps_.empty() ? QString() : steps_.front().what; }

 private:
  struct Step {
    Condition condition;
    Action action;
    QString what;
  };

  void Poll() {
    if (starting_ || steps_.empty() || !steps_.front().condition()) return;
    // The action runs from a timer of its own: a timer does not fire again
    // while its own slot runs, so an action that opens a modal dialog from
    // here would keep this poll from answering it.
    auto step = std::make_shared<Step>(std::move(steps_.front()));
    steps_.pop_front();
    starting_ = true;
    QTimer::singleShot(0, &poll_, [this, step] {
      starting_ = false;
      step->action();
    });
  }

  QTimer poll_;
  std::deque<Step> steps_;
  bool starting_ = false;
};

template <typename T>
T* Find(QWidget& parent, const char* name) {
  return parent.findChild<T*>(QString::fromLatin1(name));
}

// A click where a user would aim: near the left edge, on the text or the
// button's mark, so that wide radio buttons are hit too.
inline void ClickNearLeft(QWidget& widget) {
  QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, widget.height() / 2));
}

inline void ClickButton(QWidget& parent, const char* name) {
  QAbstractButton* button = Find<QAbstractButton>(parent, name);
  QVERIFY2(button != nullptr, name);
  QTest::mouseClick(button, Qt::LeftButton);
}

// Types text into a box key by key, as a user would.
inline void TypeKeys(QWidget& box, const QString& text) {
  for (const QChar c : text) QTest::keyClick(&box, c.toLatin1());
}

inline void PressEnter(QWidget& box, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(&box, Qt::Key_Return, modifiers);
}

// Waits while events go on until the condition holds or the time is out.
inline bool WaitFor(const std::function<bool()>& condition, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(5);
  }
  return true;
}

// Writes settings values straight into the store.
inline void StoreSettings(std::initializer_list<std::pair<const char*, const char*>> values) {
  TReg reg(RegKeyPath, HKEY_CURRENT_USER);
  for (const auto& [name, text] : values) reg.SetValue(name, text);
}

// A right click with the mouse near the top left corner of `widget`.
inline void RightClick(QWidget& widget) {
  const QPoint at(5, 5);
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget.mapToGlobal(at));
  QApplication::sendEvent(&widget, &event);
}

// A store that has been set up, with these values.
inline void StoreSetSettings(const char* tmTest, const char* tmDelay, const char* speedOT = "1",
                             const char* dataOT = "1") {
  StoreSettings({{"dataOT", dataOT},
                 {"speedOT", speedOT},
                 {"isMaskNotNumKey", "true"},
                 {"tmTest", tmTest},
                 {"tmDelay", tmDelay},
                 {"isFirstUse", "false"}});
}

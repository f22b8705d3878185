#include "Balloons.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <array>

#include "Announcements.h"

namespace {

bool IsNavigationKey(int key) {
  static constexpr std::array kKeys{
      Qt::Key_Home,   Qt::Key_End,      Qt::Key_Left,   Qt::Key_Right,  Qt::Key_Up,   Qt::Key_Down,
      Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Clear};
  return std::find(kKeys.begin(), kKeys.end(), key) != kKeys.end();
}

QPointer<QLabel>& HintStore() {
  static QPointer<QLabel> hint;
  return hint;
}

QPointer<QLabel>& FocusHintStore() {
  static QPointer<QLabel> hint;
  return hint;
}

// A balloon of its own, outside every layout: a tool tip window does not
// take the focus from the box, and it goes on its own timer.
QLabel& BalloonFor(QPointer<QLabel>& store, QWidget& window, const QString& name, int ms) {
  if (store == nullptr || store->parentWidget() != &window) {
    delete store;
    // Named before its text is set: setting it may already ask for the
    // label's accessible interface, which is chosen by the name.
    store = new QLabel(&window, Qt::ToolTip | Qt::FramelessWindowHint);
    store->setObjectName(name);
    store->setForegroundRole(QPalette::ToolTipText);
    store->setBackgroundRole(QPalette::ToolTipBase);
    store->setAutoFillBackground(true);
    store->setFrameStyle(QFrame::Box | QFrame::Plain);
    store->setMargin(3);
    auto* timer = new QTimer(store);
    timer->setObjectName(name + QStringLiteral("Timer"));
    timer->setSingleShot(true);
    timer->setInterval(ms);
    QObject::connect(timer, &QTimer::timeout, store, &QWidget::hide);
  }
  return *store;
}

void ShowBalloonBeside(QLabel& balloon, QLineEdit& box, const QString& text) {
  if (balloon.text() != text) {
    balloon.setText(text);
    balloon.adjustSize();
  }
  balloon.move(box.mapToGlobal(QPoint(0, box.height() + 2)));
  balloon.show();
  balloon.raise();
  balloon.findChild<QTimer*>()->start();
  // Works around Qt (6.4.2), which sends no ObjectShow for a window of type
  // Qt::ToolTip as it shows (QWidget leaves tool tips out, which Windows'
  // Narrator would read twice); a screen reader reads out a notification
  // that shows, so the balloon says it itself.
  SendAccessibilityEvent(&balloon, QAccessible::ObjectShow);
  Announce(&balloon);
}

void ShowHintBeside(QLineEdit& box) {
  ShowBalloonBeside(
      BalloonFor(HintStore(), *box.window(), QStringLiteral("numLockHint"), kNumLockHintMs), box,
      NumLockHintText());
}

}  // namespace

QString NumLockHintText() {
  return QStringLiteral("数字锁定键(NumLock)未打开");
}

void NoteNumLock(QLineEdit& box, const QKeyEvent& event) {
  const int key = event.key();
  if (event.modifiers().testFlag(Qt::KeypadModifier) && IsNavigationKey(key)) {
    ShowHintBeside(box);
  } else if (key >= Qt::Key_0 && key <= Qt::Key_9 && HintStore() != nullptr) {
    HintStore()->hide();
  }
}

QWidget* NumLockHint() {
  return HintStore();
}

void ShowFocusHint(QLineEdit& box, const QString& text) {
  QLabel& balloon =
      BalloonFor(FocusHintStore(), *box.window(), QStringLiteral("focusHint"), kFocusHintMs);
  balloon.setAccessibleName(text);
  balloon.setAccessibleDescription(QStringLiteral("针对练习"));
  ShowBalloonBeside(balloon, box, text);
}

QWidget* FocusHint() {
  return FocusHintStore();
}

#include "FocusSelection.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>

namespace {

// Tab into an edit box selects its text, and leaving it unselects it. A
// screen reader hears each selection change as it comes, before the focus:
// "600", then "测试时间 text. 600 selected" as the box takes the focus, and
// "Text unselected" as it leaves. The box's selection is read with the box
// as it takes the focus; the changes the focus brings are not handed on.
class QuietFocusSelection : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if ((event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) ||
        quiet_ != nullptr || !QAccessible::isActive()) {
      return false;
    }
    // An editable combo box hands its focus events to its edit box itself.
    QLineEdit* box = qobject_cast<QLineEdit*>(watched);
    if (auto* combo = qobject_cast<QComboBox*>(watched)) box = combo->lineEdit();
    if (box == nullptr) return false;
    quiet_ = box;
    before_ = QAccessible::installUpdateHandler(HandOn);
    QCoreApplication::sendEvent(watched, event);
    QAccessible::installUpdateHandler(before_);
    quiet_ = nullptr;
    return true;
  }

 private:
  // To the handler there was before, or else to Qt's own way to the bus.
  static void HandOn(QAccessibleEvent* event) {
    if (event->type() == QAccessible::TextSelectionChanged && event->object() == quiet_) return;
    if (before_ != nullptr) {
      before_(event);
      return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(HandOn);
  }

  static inline QPointer<QObject> quiet_;
  static inline QAccessible::UpdateHandler before_ = nullptr;
};

class UnselectedFocus : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::FocusIn || !QAccessible::isActive()) return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) return false;
    // The box selects all only when Tab brings the focus.
    QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(watched, &plain);
    return true;
  }
};

}  // namespace

void QuietenFocusSelection() {
  static QuietFocusSelection quietSelection;
  qApp->installEventFilter(&quietSelection);
}

void FocusWithoutSelecting(const std::array<QLineEdit*, 5>& boxes) {
  for (QLineEdit* box : boxes) box->installEventFilter(new UnselectedFocus(box));
}

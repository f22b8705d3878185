#include "FocusAnnouncement.h"

#include <QAccessible>
#include <QWidget>
#include <utility>

namespace {

FocusListener& ListenerStore() {
  static FocusListener listener;
  return listener;
}

}  // namespace

void TellFocus(QObject& object, int child) {
  if (ListenerStore()) ListenerStore()(object, child);
  QAccessibleEvent focused(&object, QAccessible::Focus);
  if (child >= 0) focused.setChild(child);
  QAccessible::updateAccessibility(&focused);
}

FocusListener SetFocusListener(FocusListener listener) {
  return std::exchange(ListenerStore(), std::move(listener));
}

void AnnounceFocusAgain(QWidget& widget) {
  if (!widget.hasFocus()) return;
  if (QAccessibleInterface* told = QAccessible::queryAccessibleInterface(&widget)) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(told));
  }
  TellFocus(widget);
}

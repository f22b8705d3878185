#include "ScreenCursor.h"

#include <QCursor>
#include <QGuiApplication>

// The override cursor is a stack: the hand replaces whatever is on top, so
// repeated mouse moves over a link never grow the stack, and the default
// empties it whatever else pushed onto it.
void SetScreenCursorHand() {
  if (QGuiApplication::overrideCursor() != nullptr) {
    QGuiApplication::changeOverrideCursor(QCursor(Qt::PointingHandCursor));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(Qt::PointingHandCursor));
  }
}

void SetScreenCursorDefault() {
  while (QGuiApplication::overrideCursor() != nullptr) {
    QGuiApplication::restoreOverrideCursor();
  }
}

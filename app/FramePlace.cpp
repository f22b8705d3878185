#include "FramePlace.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace {

// Long enough for the window manager to have framed a window just shown.
constexpr int kSettleMs = 150;

QMargins FrameOf(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                  frame.right() - client.right(), frame.bottom() - client.bottom());
}

// The window's own frame while it has one; else the frame of another shown
// window of the program (the same window manager draws both alike).
QMargins FrameMargins(const QWidget& window) {
  const QMargins own = FrameOf(window);
  if (!own.isNull()) return own;
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == &window || !other->isVisible()) continue;
    const QMargins lent = FrameOf(*other);
    if (!lent.isNull()) return lent;
  }
  return own;
}

void PutFrameRight(QWidget* window, const FramePlacer& frameAt) {
  QWindow* handle = window->windowHandle();
  if (!window->isVisible() || handle == nullptr || handle->frameMargins().isNull()) return;
  const QPoint frame = frameAt(handle->frameMargins());
  if (handle->framePosition() != frame) handle->setFramePosition(frame);
}

}  // namespace

void PlaceFrame(QWidget& window, FramePlacer frameAt) {
  const bool framed = !FrameOf(window).isNull();
  const QMargins margins = FrameMargins(window);
  const QPoint frame = frameAt(margins);
  // A window without a frame just now is placed by its client area, and the
  // window manager then builds the frame around it.
  window.move(framed ? frame : frame + QPoint(margins.left(), margins.top()));
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    QTimer::singleShot(kSettleMs, &window,
                       [target = QPointer<QWidget>(&window), frameAt = std::move(frameAt)] {
                         if (target != nullptr) PutFrameRight(target, frameAt);
                       });
  }
}

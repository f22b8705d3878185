#include "FramePlace.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace {

// Long enough for the window manager to have framed a window just shown on
// an idle machine; on a busy one the frame comes later, and is looked for
// again every kRetryMs until kGiveUpMs.
constexpr int kSettleMs = 150;
constexpr int kRetryMs = 50;
constexpr int kGiveUpMs = 3000;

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

// Puts the frame where it belongs once the window manager has framed the
// window: until then its margins are unknown.
void PutFrameRight(const QPointer<QWidget>& window, FramePlacer frameAt, int waitedMs) {
  if (window == nullptr || !window->isVisible()) return;
  QWindow* handle = window->windowHandle();
  if (handle == nullptr) return;
  if (handle->frameMargins().isNull()) {
    if (waitedMs >= kGiveUpMs) return;
    QTimer::singleShot(kRetryMs, window,
                       [window, frameAt = std::move(frameAt), waitedMs]() mutable {
                         PutFrameRight(window, std::move(frameAt), waitedMs + kRetryMs);
                       });
    return;
  }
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
                         PutFrameRight(target, frameAt, kSettleMs);
                       });
  }
}

#include "FramePlace.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace {

// Long enough for the window manager to have framed a window just shown on
// an idle machine; on a busy one the frame comes later, and is looked for
// again every kRetryMs until kGiveUpMs.
constexpr int kSettleMs = 150;
constexpr int kRetryMs = 50;
constexpr int kGiveUpMs = 3000;

// Whether a window is moved to its place at every showing, or only when its
// place would take it off the screen.
enum class Moving { Always, OnlyOntoScreen };

bool Frameless(const QWidget& window) {
  return window.windowFlags().testFlag(Qt::FramelessWindowHint);
}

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
  if (!own.isNull() || Frameless(window)) return own;
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == &window || !other->isVisible()) continue;
    const QMargins lent = FrameOf(*other);
    if (!lent.isNull()) return lent;
  }
  return own;
}

// The frame's place `at` moved onto the free area of the window's screen,
// for a frame of these margins around the window.
QPoint OnScreen(const QWidget& window, QPoint at, const QMargins& margins) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) return at;
  return FrameOnScreen(QRect(at, window.size().grownBy(margins)), screen->availableGeometry());
}

// Puts the frame where it belongs once the window manager has framed the
// window: until then its margins are unknown.
void PutFrameRight(const QPointer<QWidget>& window, FramePlacer frameAt, Moving moving,
                   int waitedMs) {
  if (window == nullptr || !window->isVisible()) return;
  QWindow* handle = window->windowHandle();
  if (handle == nullptr) return;
  if (handle->frameMargins().isNull() && !Frameless(*window)) {
    if (waitedMs >= kGiveUpMs) return;
    QTimer::singleShot(kRetryMs, window,
                       [window, frameAt = std::move(frameAt), moving, waitedMs]() mutable {
                         PutFrameRight(window, std::move(frameAt), moving, waitedMs + kRetryMs);
                       });
    return;
  }
  const QMargins margins = handle->frameMargins();
  const QPoint wanted = frameAt(margins);
  const QPoint frame = OnScreen(*window, wanted, margins);
  if (moving == Moving::OnlyOntoScreen && frame == wanted) return;
  // Placed by its client area, the frame's margins being known: openbox
  // took a frame position asked for a window larger than the screen as the
  // client area's, and left the title bar above the screen's top.
  if (handle->framePosition() != frame) {
    window->setGeometry(QRect(frame + QPoint(margins.left(), margins.top()), window->size()));
  }
}

void Place(QWidget& window, FramePlacer frameAt, Moving moving) {
  const bool framed = !FrameOf(window).isNull();
  const QMargins margins = FrameMargins(window);
  const QPoint wanted = frameAt(margins);
  const QPoint frame = OnScreen(window, wanted, margins);
  // A window without a frame just now is placed by its client area, and the
  // window manager then builds the frame around it.
  if (moving == Moving::Always || frame != wanted) {
    window.move(framed ? frame : frame + QPoint(margins.left(), margins.top()));
  }
  if (QGuiApplication::platformName() == QLatin1String("xcb")) {
    QTimer::singleShot(kSettleMs, &window,
                       [target = QPointer<QWidget>(&window), frameAt = std::move(frameAt), moving] {
                         PutFrameRight(target, frameAt, moving, kSettleMs);
                       });
  }
}

// Along one side: the start and length of the frame and of the room.
int OnSide(int at, int length, int roomStart, int roomLength) {
  if (length >= roomLength) return roomStart;
  return std::clamp(at, roomStart, roomStart + roomLength - length);
}

}  // namespace

void PlaceFrame(QWidget& window, FramePlacer frameAt) {
  Place(window, std::move(frameAt), Moving::Always);
}

void KeepFrameOnScreen(QWidget& window, QPoint designed) {
  Place(
      window, [designed](const QMargins&) { return designed; }, Moving::OnlyOntoScreen);
}

QPoint FrameOnScreen(const QRect& frame, const QRect& room) {
  return QPoint(OnSide(frame.x(), frame.width(), room.x(), room.width()),
                OnSide(frame.y(), frame.height(), room.y(), room.height()));
}

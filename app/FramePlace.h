#pragma once

#include <QMargins>
#include <QPoint>
#include <functional>

class QWidget;

// Where a top-level window's frame (the window manager's title bar and
// borders) goes, given the frame's margins.
using FramePlacer = std::function<QPoint(const QMargins& margins)>;

// Places a window by its frame as it is shown; called from its showEvent.
// The frame's size is known only while the window manager frames the
// window: before its first showing, and again after it was hidden (the
// window manager lets go of a hidden window), the frame of another shown
// window of the program stands in, and the client area is placed inside
// it. On X11 the frame is put right once more when the window manager has
// framed the window, which now and then frames or places it otherwise than
// asked.
void PlaceFrame(QWidget& window, FramePlacer frameAt);

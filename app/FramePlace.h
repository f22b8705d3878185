#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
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
// asked. A place that would take part of the frame off the screen's free
// area is moved onto it (FrameOnScreen).
void PlaceFrame(QWidget& window, FramePlacer frameAt);

// For a window moved to its designed place before it was first shown, which
// the window manager then puts its frame at: called from its showEvent, it
// leaves the window there while the frame lies wholly on the screen's free
// area, and else moves it onto it as PlaceFrame does. (On a small screen,
// or one whose scale factor makes every window larger, a designed place
// can leave buttons off the screen, out of the user's reach.)
void KeepFrameOnScreen(QWidget& window, QPoint designed);

// Where `frame` goes to lie wholly on `room`: along each side on which it
// crosses an edge, moved back no further than to that edge; along a side on
// which it is larger than the room, at the room's start (the title bar and
// the top left, where a window's controls begin, stay in reach).
QPoint FrameOnScreen(const QRect& frame, const QRect& room);

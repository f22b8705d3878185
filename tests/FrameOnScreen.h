#pragma once

// Whether a shown window's frame, the window manager's border included, lies
// inside its screen's free area (the screen less panels and docks), for the
// tests that show a window on screens of several sizes.

#include <QRect>
#include <QScreen>
#include <QString>
#include <QWidget>

// What of the frame stands beyond the free area; the empty text when it fits.
inline QString FrameBeyondFreeArea(const QWidget& window) {
  const QRect free = window.screen()->availableGeometry();
  const QRect frame = window.frameGeometry();
  if (free.contains(frame)) return {};
  return QStringLiteral("frame %1,%2 %3x%4 beyond the free area %5x%6")
      .arg(frame.x())
      .arg(frame.y())
      .arg(frame.width())
      .arg(frame.height())
      .arg(free.width())
      .arg(free.height());
}

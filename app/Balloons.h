#pragma once

#include <QString>

class QKeyEvent;
class QLineEdit;
class QWidget;

// Balloons beside an input box: a small window of its own, outside every
// layout, that takes no focus, goes on its own timer and is read out by a
// screen reader as it shows.

// The hint beside an input box when the keypad sends navigation keys because
// NumLock is off. The key itself is left to the box; this only looks at it.
inline constexpr int kNumLockHintMs = 4000;
QString NumLockHintText();
void NoteNumLock(QLineEdit& box, const QKeyEvent& event);
// The hint's balloon, or none before it was first needed.
QWidget* NumLockHint();

// A balloon like the NumLock hint beside `box`, read out the same way, with
// `text` as its accessible name: a targeted practice run's aim.
inline constexpr int kFocusHintMs = 6000;
void ShowFocusHint(QLineEdit& box, const QString& text);
// The balloon, or none before the first targeted run.
QWidget* FocusHint();

#pragma once

#include <functional>

class QObject;
class QWidget;

// What the window tells a screen reader of the focus beyond what Qt tells
// itself.

// Tells a screen reader that the focus is on `object`, or on its child
// numbered `child` (a table's cell, a key of the keypad map). Every such
// word of the window's goes through here, to the listener, if any, and on
// to Qt, which hands it on only while a screen reader listens.
void TellFocus(QObject& object, int child = -1);

// Tests listen here; an empty function removes the listener. Gives the one
// it replaces.
using FocusListener = std::function<void(QObject& object, int child)>;
FocusListener SetFocusListener(FocusListener listener);

// Orca 43 reads the focused object again only when the focus comes to a new
// object: of a change Qt (6.4) tells it while the focus stays (a combo box's
// new choice, a new description or name), it says nothing, for Qt sends
// the object in place of the new text. This gives the focused widget a new
// accessible object and tells of the focus on it, which Orca reads whole:
// name, role, value and description. A widget without the focus is left
// alone.
void AnnounceFocusAgain(QWidget& widget);

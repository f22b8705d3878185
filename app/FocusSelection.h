#pragma once

#include <array>

class QLineEdit;

// An edit box's selection as a screen reader hears it while the focus comes
// and goes: read once, with the box, and not again on its own.

// Tab into an edit box selects its text, and leaving it unselects it; a
// screen reader hears each of these selection changes as it comes, before
// the focus. While one listens, they are not handed on. Called once, as the
// program's accessibility is installed.
void QuietenFocusSelection();

// A read-only box that Tab selects whole is read by a screen reader twice,
// its selection as it comes and then its line ("86 selected … 86 selected"):
// while a screen reader listens, Tab gives these boxes the focus without
// selecting.
void FocusWithoutSelecting(const std::array<QLineEdit*, 5>& boxes);

#pragma once

#include <vector>

class QAbstractButton;

// Choices that take no keyboard focus, as they are made with the mouse:
// while a screen reader listens they take the focus, the arrow keys move it
// from choice to choice without choosing, and the space bar chooses. Without
// one they stay as they are.
void OfferChoicesToKeyboard(const std::vector<QAbstractButton*>& choices);

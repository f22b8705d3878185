#pragma once

#include <optional>

#include "Exam.h"

class QKeyEvent;

// The exam's key for a key pressed: the digits of the keypad and of the main
// row alike, the decimal key (the keypad's gives '.' or ',' by the keyboard
// layout; both are the point), minus, plus, both Enter keys and Backspace.
// Nothing for any other key, nor for one held with Ctrl, Alt or Meta, which
// are the desktop's and the window's shortcuts.
std::optional<ExamKey> ExamKeyOf(const QKeyEvent& event);

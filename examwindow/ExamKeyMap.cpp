#include "ExamKeyMap.h"

#include <QKeyEvent>

std::optional<ExamKey> ExamKeyOf(const QKeyEvent& event) {
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
    return std::nullopt;
  }
  const int key = event.key();
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return DigitKey(key - Qt::Key_0);
  switch (key) {
    case Qt::Key_Period:
    case Qt::Key_Comma:
      return ExamKey::Point;
    case Qt::Key_Minus:
      return ExamKey::Minus;
    case Qt::Key_Plus:
      return ExamKey::Plus;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return ExamKey::Enter;
    case Qt::Key_Backspace:
      return ExamKey::Backspace;
    default:
      return std::nullopt;
  }
}

#include "WrappedLabel.h"

#include <algorithm>

WrappedLabel::WrappedLabel(QWidget* parent) : QLabel(parent) {
  setWordWrap(true);
}

QSize WrappedLabel::minimumSizeHint() const {
  QSize least = QLabel::minimumSizeHint();
  least.setHeight(std::max(least.height(), heightForWidth(width())));
  askedHeight_ = least.height();
  return least;
}

QSize WrappedLabel::sizeHint() const {
  QSize wanted = QLabel::sizeHint();
  wanted.setHeight(std::max(wanted.height(), heightForWidth(width())));
  return wanted;
}

void WrappedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  // A new width, a new count of lines: the layout asks again.
  if (std::max(QLabel::minimumSizeHint().height(), heightForWidth(width())) != askedHeight_) {
    updateGeometry();
  }
}

#include "WrappedLabel.h"

#include <QEvent>
#include <algorithm>

WrappingLabel::WrappingLabel(QWidget* parent) : QLabel(parent) {
  setWordWrap(true);
}

int WrappingLabel::heightForWidth(int width) const {
  // The text and the font are what the lines depend on that changes
  // without an event here.
  if (text() != heightsText_ || font() != heightsFont_) {
    heights_.clear();
    heightsText_ = text();
    heightsFont_ = font();
  }
  if (const auto known = heights_.constFind(width); known != heights_.cend()) return *known;
  // A label dragged through many widths keeps only the latest.
  if (heights_.size() >= 32) heights_.clear();
  const int height = QLabel::heightForWidth(width);
  heights_.insert(width, height);
  return height;
}

void WrappingLabel::changeEvent(QEvent* event) {
  // Margins, a style or a screen's pixel ratio change the lines too.
  heights_.clear();
  QLabel::changeEvent(event);
}

WrappedLabel::WrappedLabel(QWidget* parent) : WrappingLabel(parent) {}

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

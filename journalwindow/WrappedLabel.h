#pragma once

#include <QLabel>

// A label whose text wraps and that asks for room for all its lines at the
// width it has: the layouts around (splitters, scroll areas) know a wrapped
// text's height only at one width of their own choosing, and cut the rest.
class WrappedLabel : public QLabel {
  Q_OBJECT
 public:
  explicit WrappedLabel(QWidget* parent = nullptr);
  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;
  // The height is asked through the size hints at the width the label
  // has, never through a width the layout guesses.
  bool hasHeightForWidth() const override { return false; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  mutable int askedHeight_ = 0;  // what minimumSizeHint last gave
};

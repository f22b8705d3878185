#pragma once

#include <QFont>
#include <QHash>
#include <QLabel>
#include <QString>

// A label whose text wraps, laid out once for each width it is asked about
// while its text and font stay: the window's layout passes (the scroll
// area's, asking whether the panels fit, and each splitter's) ask the same
// labels their heights at the same few widths again and again, and a
// QLabel shapes and lays out its whole text at every one of them.
class WrappingLabel : public QLabel {
  Q_OBJECT
 public:
  explicit WrappingLabel(QWidget* parent = nullptr);
  int heightForWidth(int width) const override;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  mutable QHash<int, int> heights_;
  mutable QString heightsText_;
  mutable QFont heightsFont_;
};

// A label whose text wraps and that asks for room for all its lines at the
// width it has: the layouts around (splitters, scroll areas) know a wrapped
// text's height only at one width of their own choosing, and cut the rest.
class WrappedLabel : public WrappingLabel {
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

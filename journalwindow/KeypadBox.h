#pragma once

#include <QWidget>

#include "KeypadMap.h"

class QLabel;
class QRadioButton;

// The keypad map with its choice of view (错误率 or 速度) and a legend in
// words of the view's colours.
class KeypadBox : public QWidget {
  Q_OBJECT
 public:
  explicit KeypadBox(QWidget* parent = nullptr);
  KeypadMap* map() const { return map_; }
  QString LegendText() const;

 private:
  void ShowLegend();
  QRadioButton* rdoErrors_;
  QRadioButton* rdoSpeed_;
  KeypadMap* map_;
  QLabel* stLegend_;
};

#pragma once

#include <QWidget>

#include "KeypadMap.h"

class QFrame;
class QLabel;
class QRadioButton;

// The keypad map with its choice of view (错误率 or 速度) and a legend in
// words of the view's colours. The map is a stop of its own, where a screen
// reader reads each key's words.
class KeypadBox : public QWidget {
  Q_OBJECT
 public:
  explicit KeypadBox(QWidget* parent = nullptr);
  KeypadMap* map() const { return map_; }
  QString LegendText() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowLegend();
  QRadioButton* rdoErrors_;
  QRadioButton* rdoSpeed_;
  KeypadMap* map_ = nullptr;
  // Around the map alone (its colour would reach every text inside it):
  // drawn in the highlight colour while the map has the focus.
  QFrame* mapFrame_;
  QLabel* stLegend_;
};

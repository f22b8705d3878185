#pragma once

#include "JournalPanel.h"

class TrendChart;

// The trend of the selected runs against the goal.
class ChartPanel : public JournalPanel {
  Q_OBJECT
 public:
  explicit ChartPanel(QWidget* parent = nullptr);
  void Show(const JournalSelection& selection) override;

 private:
  TrendChart* chart_ = nullptr;
};

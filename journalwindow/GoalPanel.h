#pragma once

#include "JournalPanel.h"

class QLabel;
class QSpinBox;

// The goal the user sets and when the selected runs' trend reaches it.
class GoalPanel : public JournalPanel {
  Q_OBJECT
 public:
  explicit GoalPanel(QWidget* parent = nullptr);
  // Shows the goal the journal keeps; no GoalChanged.
  void SetGoal(const journal::SkillGoal& goal);
  void Show(const JournalSelection& selection) override;

 signals:
  // The user changed the goal.
  void GoalChanged(const journal::SkillGoal& goal);

 private:
  QSpinBox* edtGoalRate_ = nullptr;
  QSpinBox* edtGoalAccuracy_ = nullptr;
  QLabel* stForecast_ = nullptr;
};

#include "GoalPanel.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "FocusAnnouncement.h"
#include "GoalForecast.h"
#include "WrappedLabel.h"

GoalPanel::GoalPanel(QWidget* parent) : JournalPanel(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* goalBox = new QGroupBox(QStringLiteral("目标"), this);
  auto* goalForm = new QFormLayout(goalBox);
  edtGoalRate_ = new QSpinBox(goalBox);
  edtGoalRate_->setObjectName(QStringLiteral("edtGoalRate"));
  edtGoalRate_->setRange(100, 100000);
  edtGoalRate_->setSingleStep(500);
  edtGoalRate_->setSuffix(QStringLiteral(" 键/小时"));
  edtGoalAccuracy_ = new QSpinBox(goalBox);
  edtGoalAccuracy_->setObjectName(QStringLiteral("edtGoalAccuracy"));
  edtGoalAccuracy_->setRange(1, 100);
  edtGoalAccuracy_->setSuffix(QStringLiteral(" %"));
  stForecast_ = new WrappedLabel(goalBox);
  stForecast_->setObjectName(QStringLiteral("stForecast"));
  edtGoalRate_->setToolTip(
      QStringLiteral("每小时按键：输进条目的数字键、小数点键和确认条目的回车键，按一小时折算；"
                     "Shift、NumLock、退格和空框里的回车不算。它不同于练习窗口的击键数。"));
  goalForm->addRow(QStringLiteral("每小时按键"), edtGoalRate_);
  goalForm->addRow(QStringLiteral("正确率"), edtGoalAccuracy_);
  goalForm->addRow(stForecast_);
  column->addWidget(goalBox);
  for (QSpinBox* box : {edtGoalRate_, edtGoalAccuracy_}) {
    connect(box, &QSpinBox::valueChanged, this, [this] {
      emit GoalChanged(journal::SkillGoal{edtGoalRate_->value(), edtGoalAccuracy_->value()});
    });
  }
}

void GoalPanel::SetGoal(const journal::SkillGoal& goal) {
  const QSignalBlocker rate(edtGoalRate_), accuracy(edtGoalAccuracy_);
  edtGoalRate_->setValue(static_cast<int>(goal.keystrokesPerHour));
  edtGoalAccuracy_->setValue(goal.accuracy);
}

void GoalPanel::Show(const JournalSelection& selection) {
  // The goal is the practice's: exams are rated against norms of their own.
  const bool exams = selection.filter.mode == journal::kExamRun;
  if (isHidden() != exams) setHidden(exams);
  if (isHidden()) return;
  const QString forecast = QString::fromStdString(journal::ForecastText(
      journal::ForecastGoal(selection.trend, selection.goal), selection.goal, &selection.skills));
  const bool changed = forecast != stForecast_->text();
  stForecast_->setText(forecast);
  // In the boxes' description, before what a box's tooltip says: read as a
  // box takes the focus, and again as the goal being typed changes it.
  for (QSpinBox* box : {edtGoalRate_, edtGoalAccuracy_}) {
    box->setAccessibleDescription(
        box->toolTip().isEmpty() ? forecast : forecast + QLatin1Char('\n') + box->toolTip());
    if (changed) AnnounceFocusAgain(*box);
  }
}

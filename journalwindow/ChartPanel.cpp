#include "ChartPanel.h"

#include <QVBoxLayout>

#include "TrendChart.h"

ChartPanel::ChartPanel(QWidget* parent) : JournalPanel(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  chart_ = new TrendChart(this);
  column->addWidget(chart_);
}

void ChartPanel::Show(const JournalSelection& selection) {
  chart_->SetTrend(selection.trend, selection.runs, selection.goal,
                   selection.filter.mode == journal::kExamRun);
}

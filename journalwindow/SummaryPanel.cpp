#include "SummaryPanel.h"

#include <QDateTime>
#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>
#include <string>

#include "Pace.h"

SummaryPanel::SummaryPanel(QWidget* parent) : JournalPanel(parent), text_(new QLabel(this)) {
  setObjectName(QStringLiteral("pnlSummary"));
  text_->setWordWrap(true);
  text_->setObjectName(QStringLiteral("stSummary"));
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  text_->setFocusPolicy(Qt::StrongFocus);
  text_->setAccessibleName(QStringLiteral("概况"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(text_);
}

void SummaryPanel::Show(const JournalSelection& selection) {
  if (selection.filter.mode == journal::kExamRun) {
    ShowLines(journal::ExamSummaryLines(selection.runs, QDateTime::currentMSecsSinceEpoch()));
    return;
  }
  Facts facts;
  facts.nowUtcMs = QDateTime::currentMSecsSinceEpoch();
  facts.practice = journal::Summarize(selection.runs, facts.nowUtcMs);
  facts.goal = selection.goal;
  facts.skills = selection.skills;
  facts.forecast = journal::ForecastGoal(selection.trend, selection.goal);
  facts.pace = journal::PaceOf(selection.runs, facts.nowUtcMs);
  Show(facts);
}

void SummaryPanel::Show(const Facts& facts) {
  ShowLines(journal::SummaryLines(facts));
}

void SummaryPanel::ShowLines(const std::vector<std::string>& sentences) {
  QStringList lines;
  for (const std::string& line : sentences) {
    lines << QString::fromStdString(line);
  }
  const QString text = lines.join(QLatin1Char('\n'));
  text_->setText(text);
  // In the name, which a screen reader reads for a label; the description,
  // which it never reads for one, has the text as shown.
  text_->setAccessibleName(QStringLiteral("概况：") + text);
  text_->setAccessibleDescription(text);
}

QString SummaryPanel::Text() const {
  return text_->text();
}

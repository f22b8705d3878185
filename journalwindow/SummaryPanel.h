#pragma once

#include <QString>

#include "JournalPanel.h"
#include "SummaryText.h"

class QLabel;

// The top of the journal window: the practice, or under 考核 the exams, in a
// few plain sentences, read before any chart. The journal words them
// (SummaryLines, ExamSummaryLines); the panel shows them a line each.
class SummaryPanel : public JournalPanel {
  Q_OBJECT

 public:
  explicit SummaryPanel(QWidget* parent = nullptr);

  void Show(const JournalSelection& selection) override;

  using Facts = journal::SummaryFacts;
  void Show(const Facts& facts);
  QString Text() const;

 private:
  void ShowLines(const std::vector<std::string>& lines);
  QLabel* text_;
};

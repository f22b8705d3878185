#pragma once

#include <QDate>
#include <QStringList>
#include <optional>

#include "Analysis.h"
#include "GoalForecast.h"
#include "JournalPanel.h"
#include "Skill.h"

class QLabel;

// The top of the journal window: the practice in a few plain sentences, read
// before any chart. Its lines come from SummaryLines, which a test reads.
class SummaryPanel : public JournalPanel {
  Q_OBJECT

 public:
  explicit SummaryPanel(QWidget* parent = nullptr);

  void Show(const JournalSelection& selection) override;

  struct Facts {
    journal::PracticeSummary practice;
    // Keys rated against the goal; nullopt while they are being read.
    std::optional<journal::Skills> skills;
    journal::GoalForecast forecast;
    journal::SkillGoal goal;
    QDate today;
  };
  void Show(const Facts& facts);
  QString Text() const;

 private:
  QLabel* text_;
};

// The keys shown as weak at most.
inline constexpr size_t kWeakKeysShown = 3;

// One sentence each: the newest runs against those before, the practice so
// far, the weak keys with their samples, the goal with an expected date.
QStringList SummaryLines(const SummaryPanel::Facts& facts);

#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "Analysis.h"
#include "Journal.h"
#include "Skill.h"

// One filtered read of the journal, shown by every panel of the window: the
// runs of the filter, oldest first, their trend, the keys' skills over the
// newest of them and the goal. A panel that needs more (the keypad's rates
// and counts) reads it on a thread of its own, over a connection of its own
// to `path`, with `filter`: the window's connection stays free.
struct JournalSelection {
  std::string path;
  journal::RunFilter filter;
  std::vector<journal::RunRow> runs;
  std::vector<journal::TrendPoint> trend;
  journal::SkillGoal goal;
  // Scored against `goal`.
  journal::Skills skills;
};

// The runs of `from` that `filter` keeps, in their order.
std::vector<journal::RunRow> RunsOf(const journal::RunFilter& filter,
                                    const std::vector<journal::RunRow>& from);

// A part of the journal window that owns one view over the selection.
class JournalPanel : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  // Shows `selection`; may throw what reading the journal throws.
  virtual void Show(const JournalSelection& selection) = 0;
  // Forgets what it showed of runs that are no longer there.
  virtual void Clear() {}
};

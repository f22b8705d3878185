#pragma once

#include "JournalPanel.h"

class QComboBox;
class QLabel;
class QTableView;
class RunsFilter;
class RunsModel;

// The runs as a table, the filter that chooses them for every panel and the
// personal bests among them.
class RunsPanel : public JournalPanel {
  Q_OBJECT
 public:
  explicit RunsPanel(QWidget* parent = nullptr);

  // Every run of the journal, oldest first.
  void SetRuns(std::vector<journal::RunRow> runs);
  const std::vector<journal::RunRow>& Runs() const;
  // What the filter's choices keep.
  journal::RunFilter Filter() const;

  void Show(const JournalSelection& selection) override;
  void Clear() override;

 signals:
  void FilterChanged();
  // The user opened the run of a row (Enter or a double click).
  void RunOpened(int64_t run);

 private:
  // Under 考核 the choices that exams have none of are not offered.
  void ModeChosen();
  // The table's columns and name for the exams or the practice.
  void ShowColumnsFor(bool exams);
  QComboBox* cbxMode_ = nullptr;
  QComboBox* cbxNumKind_ = nullptr;
  QComboBox* cbxSpeedKind_ = nullptr;
  QComboBox* cbxFocus_ = nullptr;
  QLabel* stBests_ = nullptr;
  QTableView* tblRuns_ = nullptr;
  RunsModel* runs_ = nullptr;
  RunsFilter* filter_ = nullptr;
};

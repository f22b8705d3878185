#pragma once

#include <QAbstractTableModel>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "Analysis.h"
#include "Journal.h"

// The journal's runs as a table: one row per run, one column per figure.
// Cells give text for display, the same in words under
// Qt::AccessibleTextRole (a screen reader's voice says nothing for ★ or —),
// and the plain figure under Qt::UserRole, on which the table sorts.
class RunsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // The figures a learner looks for first come first, so that they show
  // at the window's default width.
  enum Column {
    Date,
    Mode,
    KeysPerHour,
    Accuracy,
    Speed,
    NumKind,
    SpeedKind,
    Length,
    Keys,
    DrillCount,
    Entries,
    Errors,
    Focus,  // the key a targeted run aimed at
    ColumnCount
  };
  // Whether the cell's figure is a personal best of the runs shown.
  static constexpr int BestRole = Qt::UserRole + 1;

  using QAbstractTableModel::QAbstractTableModel;

  void SetRuns(std::vector<journal::RunRow> runs);
  // Marks the bests: accuracy and keystrokes per hour from `bests`, speed
  // from each of `speedBests` when given (one per speed kind), else from
  // `bests`.
  void SetBests(const journal::PersonalBests& bests,
                const std::vector<journal::PersonalBests>& speedBests = {});
  // The rows of the runs marked as bests.
  std::vector<int> BestRows() const;
  const journal::RunRow& Run(int row) const { return runs_[static_cast<size_t>(row)]; }
  // The figure of `run` that its cell in `column` sorts on (Qt::UserRole),
  // for every column but Focus, which sorts on its text.
  static int64_t Figure(const journal::RunRow& run, Column column);
  // Oldest first, as the journal gives them.
  const std::vector<journal::RunRow>& Runs() const { return runs_; }
  // Whether the runs shown are the exams (the filter 考核): the columns are
  // then named by the exam's figures.
  void SetExams(bool exams);
  // The columns an exam has no figure in: the window hides them over exams.
  static bool MeansNothingForExams(int column);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  bool IsBest(const journal::RunRow& run, int column) const;
  // The header's text or tooltip of `section` over exams; none where it is
  // the practice's.
  static QVariant ExamHeaderData(int section, int role);
  std::vector<journal::RunRow> runs_;
  bool exams_ = false;
  QSet<int64_t> bestSpeed_;
  int64_t bestAccuracy_ = 0;
  int64_t bestRate_ = 0;
};

// Names the window and the CSV share for a run's kinds.
QString ModeText(int32_t mode);
QString NumKindText(int32_t kind);
QString SpeedKindText(int32_t kind);
// A cell's text as a screen reader says it: 最佳 for the star of a best, 无
// for the dash of a figure a run has none of.
QString SpokenMarks(QString text);
// A focus key as the window names it: the digit, 小数点 for the point, a
// dash for none.
QString FocusKeyText(const std::string& key);
// The choices of the filter by focus key: any run, runs with none, then each
// key; and the filter's focus key for the choice at `index`.
QStringList FocusKeyChoices();
std::optional<std::string> FocusKeyChosen(int index);

// Keeps the runs of one mode, number kind and speed kind (0: any); sorts on
// the figures rather than their texts, as the cells give them under
// Qt::UserRole.
class RunsFilter : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void SetFilter(const journal::RunFilter& filter);
  const journal::RunFilter& filter() const { return filter_; }

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  journal::RunFilter filter_;
};

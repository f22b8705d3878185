#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

#include "Journal.h"

class QLabel;
class QTableWidget;

// One run in detail: when and how it was practised, its figures, each entry
// in order with the wrong ones marked (what was typed and what was
// expected), its per-key figures and its slowest transitions. Everything is
// read when the dialog is made; it keeps no hold on the journal.
class RunDetail : public QDialog {
  Q_OBJECT
 public:
  RunDetail(journal::Journal& journal, int64_t run, QWidget* parent = nullptr);
  // Opens the journal at `path` to read; a journal that cannot be read, or
  // a run it does not hold, is said in the dialog.
  RunDetail(const std::string& path, int64_t run, QWidget* parent = nullptr);

  enum Column { Seq, Position, Target, Typed, Right, Time, ColumnCount };

 private:
  void Build();
  void Show(journal::Journal& journal, int64_t run);
  void ShowEntries(const std::vector<journal::EntryRow>& entries);

  QLabel* stHeader_ = nullptr;
  QLabel* stFigures_ = nullptr;
  QTableWidget* tblEntries_ = nullptr;
  QLabel* stKeys_ = nullptr;
  QLabel* stTransitions_ = nullptr;
};

// The slowest transitions a window lists.
inline constexpr size_t kTransitionsShown = 5;

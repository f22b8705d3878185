#pragma once

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "Forecast.h"
#include "Journal.h"
#include "JournalWriter.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableView;
class QThread;
class QTimer;
class KeypadMap;
class RunsFilter;
class RunsModel;
class TrendChart;

// The practice journal's window: the runs, their trend, the keypad map, the
// slowest transitions and the goal, over the runs of the chosen filter. It
// only reads the journal, except for what the user changes here (the
// recording switch, clearing, the goal and the window's size), and never
// writes a file it cannot read as a journal.
class TfrmJournal : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmJournal(std::string journalPath, QWidget* parent = nullptr);
  ~TfrmJournal() override;

  // What the window shows instead of the runs, if anything.
  // Upgrading: a journal of an older version being brought up to date.
  enum class State { Runs, NoJournal, NoRuns, RecordingOff, Unreadable, Upgrading };
  State state() const { return state_; }

  // Reads the journal again and shows it.
  void Reload();
  // Writes the runs of the filter as CSV to `file`; false (and says why in a
  // message box) when it cannot.
  bool ExportTo(const QString& file);
  // Empties the journal without asking.
  void ClearJournal();

  static constexpr int kPollMs = 1000;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildLayout();
  QWidget* BuildRunsPage();
  QWidget* BuildMessagePage();
  void Wire();
  void ShowState(State state, const QString& message);
  void Refilter();
  void ShowAnalyses();
  void ShowForecast(const std::vector<journal::TrendPoint>& points);
  void Poll();
  // Opens the run of a row of the runs table in a dialog of its own.
  void OpenRun(const QModelIndex& index);
  // The keypad's share of the digits typed reads every key of the runs, the
  // slowest transitions every run's transitions: they are counted on a
  // thread of its own and shown when they come.
  void CountKeypadShare();
  void ExportClick();
  void ClearClick();
  void RecordingToggled(bool on);
  void GoalChanged();
  // Hands a change to the writer's thread, which keeps the journal open to
  // write: opening it checks every page, seconds over years of runs, which
  // the window never waits for. A failure is reported on standard error
  // with `lost` and, while the window is shown, in a message box.
  void WriteLater(std::function<void(journal::Journal&)> change, const char* lost);
  void WriteFailed(const std::string& why);
  journal::JournalWriter& Writer();

  // What of the journal the window shows: its runs and the switch.
  struct RunsSeen {
    RunsSeen() = default;
    explicit RunsSeen(journal::Journal& j);
    int64_t count = -1;
    int64_t last = 0;
    bool recording = true;
    bool operator==(const RunsSeen&) const = default;
  };
  journal::RunFilter Filter() const;

  std::string path_;
  std::unique_ptr<journal::Journal> journal_;
  std::unique_ptr<journal::JournalWriter> writer_;
  RunsSeen shownRuns_;
  QSize keptSize_;  // as the journal keeps it
  State state_ = State::NoJournal;
  Goal goal_;
  QDateTime seenModified_;
  qint64 seenSize_ = -1;
  bool loading_ = false;
  bool upgradeAsked_ = false;

  QStackedWidget* pages_ = nullptr;
  QLabel* stMessage_ = nullptr;
  QPushButton* btnOpenFolder_ = nullptr;
  QComboBox* cbxMode_ = nullptr;
  QComboBox* cbxNumKind_ = nullptr;
  QComboBox* cbxSpeedKind_ = nullptr;
  QLabel* stBests_ = nullptr;
  QTableView* tblRuns_ = nullptr;
  RunsModel* runs_ = nullptr;
  RunsFilter* filter_ = nullptr;
  TrendChart* chart_ = nullptr;
  KeypadMap* keypad_ = nullptr;
  QLabel* stTransitions_ = nullptr;
  QLabel* stKeypadShare_ = nullptr;
  QThread* shareCounter_ = nullptr;
  int shareAsked_ = 0;
  QSpinBox* edtGoalRate_ = nullptr;
  QSpinBox* edtGoalAccuracy_ = nullptr;
  QLabel* stForecast_ = nullptr;
  QPushButton* btnExport_ = nullptr;
  QCheckBox* chkRecording_ = nullptr;
  QPushButton* btnClear_ = nullptr;
  QTimer* poll_ = nullptr;
};

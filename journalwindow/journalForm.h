#pragma once

#include <QDateTime>
#include <QWidget>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "Course.h"
#include "Journal.h"
#include "JournalReading.h"
#include "JournalWriter.h"
#include "Skill.h"

class ActionsPanel;
class ChartPanel;
class GoalPanel;
class JournalPanel;
struct JournalSelection;
class KeypadPanel;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class CoursePanel;
class SummaryPanel;
class QVBoxLayout;
class RunsPanel;

// The practice journal's window: the frame that reads the journal once and
// hands the runs of the chosen filter to its panels (the runs, their trend,
// the keypad, the goal), each owning one view, with the actions below. It
// only reads the journal, except for what the user changes here (the
// recording switch, clearing, the goal and the window's size), and never
// writes a file it cannot read as a journal.
class TfrmJournal : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmJournal(std::string journalPath, QWidget* parent = nullptr);
  // Shows `reading` of the journal at `journalPath`, waiting for it once
  // its widgets are built: the program reads it on another thread while Qt
  // starts.
  TfrmJournal(std::string journalPath, std::future<JournalReading> reading,
              QWidget* parent = nullptr);
  ~TfrmJournal() override;

  // What the window shows instead of the runs, if anything.
  // Upgrading: a journal of an older version being brought up to date.
  enum class State { Runs, NoJournal, NoRuns, RecordingOff, Unreadable, Upgrading };
  State state() const { return state_; }

  // Reads the journal again and shows it.
  void Reload();
  void setVisible(bool visible) override;
  // Writes the runs of the filter as CSV to `file`; false (and says why in a
  // message box) when it cannot.
  bool ExportTo(const QString& file);
  // Empties the journal without asking.
  void ClearJournal();
  // What became of the changes handed to the journal so far.
  journal::JournalWriter::Tally Writes();
  // Waits until the changes handed to the journal are written or reported,
  // `most` at the longest; whether none waits any more.
  bool FinishWrites(std::chrono::milliseconds most);

  static constexpr int kPollMs = 1000;
  // A goal typed is drawn and forecast this long after its last key.
  static constexpr int kGoalShownMs = 150;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildLayout();
  QWidget* BuildRunsPage();
  QWidget* BuildMessagePage();
  // Puts `panel` among those shown over the selection, in the order added.
  void AddPanel(JournalPanel* panel);
  void Wire();
  void ShowState(State state, const QString& message);
  // Shows what was read of the journal.
  void Show(JournalReading reading);
  void Refilter();
  // The filter's runs and their trend, as a reading worked them out.
  struct ReadRuns {
    std::vector<journal::RunRow> runs;
    std::vector<journal::TrendPoint> trend;
  };
  // `read` and `runs`: the keys' skills of the filter's runs, and the runs
  // and trend, when already read.
  void ShowAnalyses(std::optional<journal::Skills> read = {}, std::optional<ReadRuns> runs = {});
  // Cuts the window to the free area of its screen.
  void FitToScreen();
  // The filter's runs and their keys' skills, from memory (the runs and
  // trend from `read` when a reading worked them out), against the goal.
  JournalSelection Selection(std::optional<ReadRuns> read = {});
  // The goal's lines in the chart and the forecast, from the runs in
  // memory: a goal being typed never waits for the journal.
  void ShowGoal();
  // Opens a run in a dialog of its own.
  void OpenRun(int64_t run);
  // Whether another file (or none) is at the journal's path than the one
  // the window shows.
  bool Replaced() const;
  void Poll();
  // Shows the goal and the keys chosen as the journal keeps them, set by
  // another window or program meanwhile.
  void FollowStored();
  void ExportClick();
  void ClearClick();
  void RecordingToggled(bool on);
  void GoalChanged(const journal::SkillGoal& goal);
  // The keys chosen on the keypad map, kept in the journal, which targeted
  // practice aims at instead of the course while any is chosen.
  void ChoiceChanged(const journal::KeyChoice& chosen);
  void CourseAsked();
  void ShowCourse();
  // Hands a change to the writer's thread, which keeps the journal open to
  // write: opening it checks every page, seconds over years of runs, which
  // the window never waits for. A failure is reported on standard error
  // with `lost` and, while the window is shown, in a message box.
  void WriteLater(std::function<void(journal::Journal&)> change, const char* lost);
  void WriteFailed(const std::string& why, journal::JournalError::Reason reason);
  journal::JournalWriter& Writer();

  std::string path_;
  std::unique_ptr<journal::Journal> journal_;
  std::unique_ptr<journal::JournalWriter> writer_;
  RunsSeen shownRuns_;
  QSize keptSize_;  // as the journal keeps it
  // The size the window took to fit the screen; not the user's to keep.
  QSize fittedSize_;
  State state_ = State::NoJournal;
  journal::SkillGoal goal_;
  journal::KeyChoice chosen_{};
  // The keys' skills of the filter's runs and of every run (which the
  // course follows), as read: scored against the goal when shown.
  journal::Skills skills_;
  std::optional<journal::Skills> everySkills_;
  QDateTime seenModified_;
  qint64 seenSize_ = -1;
  bool loading_ = false;
  bool upgradeAsked_ = false;

  QStackedWidget* pages_ = nullptr;
  QLabel* stMessage_ = nullptr;
  QPushButton* btnOpenFolder_ = nullptr;
  // Where panels go: above the others, in the main area, beside it.
  QVBoxLayout* top_ = nullptr;
  QVBoxLayout* side_ = nullptr;
  std::vector<JournalPanel*> panels_;
  RunsPanel* runs_ = nullptr;
  ChartPanel* chart_ = nullptr;
  KeypadPanel* keypad_ = nullptr;
  GoalPanel* goalPanel_ = nullptr;
  ActionsPanel* actions_ = nullptr;
  CoursePanel* course_ = nullptr;
  SummaryPanel* summary_ = nullptr;
  QTimer* poll_ = nullptr;
  QTimer* goalShown_ = nullptr;
  QLabel* stRecordingOff_ = nullptr;
};

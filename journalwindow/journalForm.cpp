#include "journalForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <tuple>
#include <vector>

#include "ActionsPanel.h"
#include "ChartPanel.h"
#include "CoursePanel.h"
#include "Csv.h"
#include "GoalPanel.h"
#include "KeypadMap.h"
#include "KeypadPanel.h"
#include "ReasonWords.h"
#include "RunDetail.h"
#include "RunsPanel.h"
#include "Skill.h"
#include "SummaryPanel.h"
#include "TargetedNumbers.h"
#include "TrendChart.h"

namespace {

constexpr const char* kGoalRate = journal::kGoalRateSetting;
constexpr const char* kGoalAccuracy = journal::kGoalAccuracySetting;
constexpr const char* kWindowWidth = "journal_window_width";
constexpr const char* kWindowHeight = "journal_window_height";
// The window is no smaller: its panels scroll within it.
constexpr int kLeastWidth = 400;
constexpr int kLeastHeight = 300;
// Room left on the screen for a window manager's title bar and borders,
// which are not known until the window is shown.
constexpr int kFrameAllowanceWidth = 16;
constexpr int kFrameAllowanceHeight = 48;

// Says, above everything else, that finished runs are not being recorded.
QLabel* RecordingOffBanner(QWidget* parent) {
  auto* banner = new QLabel(parent);
  banner->setWordWrap(true);
  banner->setText(
      QStringLiteral("● 记录已关闭：完成的练习不会记入练习记录。"
                     "勾选下方的“记录每次练习”即可重新开始记录。"));
  banner->setObjectName(QStringLiteral("stRecordingOff"));
  banner->setStyleSheet(
      QStringLiteral("QLabel { background: #fff3cd; color: #664d03; border: 1px solid #e0c36a;"
                     " padding: 4px; }"));
  banner->hide();
  return banner;
}

// The keys of the course as the drill's next targeted run takes it: those
// of the number kind of the newest practice run (the kind the drill is set
// to then), every key before there is one.
journal::KeySet CourseKeys(const std::vector<journal::RunRow>& runs) {
  const journal::RunRow* newest = nullptr;
  for (const journal::RunRow& run : runs) {
    if (run.mode != journal::kExerciseRun && run.mode != journal::kTargetedRun) continue;
    if (!newest ||
        std::tie(run.startedUtcMs, run.id) > std::tie(newest->startedUtcMs, newest->id)) {
      newest = &run;
    }
  }
  return newest ? KeysOfKind(newest->numKind) : journal::kEveryKey;
}

}  // namespace

TfrmJournal::TfrmJournal(std::string journalPath, QWidget* parent)
    : TfrmJournal(
          journalPath,
          std::async(std::launch::deferred, [journalPath] { return ReadJournal(journalPath); }),
          parent) {}

TfrmJournal::TfrmJournal(std::string journalPath, std::future<JournalReading> reading,
                         QWidget* parent)
    : QWidget(parent), path_(std::move(journalPath)) {
  setObjectName(QStringLiteral("frmJournal"));
  setWindowTitle(QStringLiteral("练习记录"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  BuildLayout();
  Wire();
  // Return presses the focused button, as in a dialog: a plain window's
  // buttons take only the space bar.
  for (QPushButton* button : findChildren<QPushButton*>()) button->setAutoDefault(true);
  setMinimumSize(kLeastWidth, kLeastHeight);
  resize(1000, 700);
  // The reading was started with the default filter, which the window's
  // choices show at first.
  Show(reading.get());
  if (journal_) {
    try {
      const std::optional<int64_t> w = journal_->Setting(kWindowWidth);
      const std::optional<int64_t> h = journal_->Setting(kWindowHeight);
      if (w && h && *w >= kLeastWidth && *h >= kLeastHeight)
        resize(static_cast<int>(*w), static_cast<int>(*h));
      keptSize_ = size();
    } catch (const journal::JournalError&) {
      // The designed size stands.
    }
  }
  poll_->start(kPollMs);
}

TfrmJournal::~TfrmJournal() {
  // The writer finishes what it was handed (the window's size) first.
  writer_.reset();
}

void TfrmJournal::BuildLayout() {
  auto* outer = new QVBoxLayout(this);
  stRecordingOff_ = RecordingOffBanner(this);
  outer->addWidget(stRecordingOff_);
  pages_ = new QStackedWidget(this);
  pages_->addWidget(BuildRunsPage());
  pages_->addWidget(BuildMessagePage());
  outer->addWidget(pages_, 1);
  actions_ = new ActionsPanel(this);
  outer->addWidget(actions_);
  poll_ = new QTimer(this);
  goalShown_ = new QTimer(this);
  goalShown_->setSingleShot(true);
  goalShown_->setInterval(kGoalShownMs);
}

QWidget* TfrmJournal::BuildRunsPage() {
  // On a screen too small for every panel at its least size the panels
  // scroll; the actions below stay in view.
  auto* scroller = new QScrollArea(this);
  scroller->setObjectName(QStringLiteral("scrPanels"));
  scroller->setWidgetResizable(true);
  scroller->setFrameShape(QFrame::NoFrame);
  // Not a stop of its own: Tab goes to the panels' controls, and the area
  // scrolls to the one that takes the focus, however it came there (Qt
  // scrolls only for a Tab from within the area).
  scroller->setFocusPolicy(Qt::NoFocus);
  auto* page = new QWidget(scroller);
  scroller->setWidget(page);
  connect(qApp, &QApplication::focusChanged, scroller, [scroller, page](QWidget*, QWidget* now) {
    if (now != nullptr && page->isAncestorOf(now)) scroller->ensureWidgetVisible(now);
  });
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);
  // Panels that speak of all the runs at once go above the others (top_),
  // those of one task beside the runs (side_); each is shown through
  // AddPanel.
  top_ = new QVBoxLayout();
  column->addLayout(top_);
  summary_ = new SummaryPanel(page);
  top_->addWidget(summary_);

  auto* horizontal = new QSplitter(Qt::Horizontal, page);
  auto* vertical = new QSplitter(Qt::Vertical, horizontal);
  runs_ = new RunsPanel(vertical);
  chart_ = new ChartPanel(vertical);
  vertical->addWidget(runs_);
  vertical->addWidget(chart_);
  vertical->setSizes({420, 320});
  // Room that comes or goes (a taller window, the side panels' lines laid
  // out as the window shows) goes to the table's rows; the chart keeps its
  // height, and its lines, until the user moves the handle.
  vertical->setStretchFactor(0, 1);
  vertical->setStretchFactor(1, 0);
  horizontal->addWidget(vertical);

  auto* side = new QWidget(horizontal);
  side->setObjectName(QStringLiteral("panSide"));
  side_ = new QVBoxLayout(side);
  keypad_ = new KeypadPanel(side);
  goalPanel_ = new GoalPanel(side);
  side_->addWidget(keypad_, 1);
  side_->addWidget(goalPanel_);
  horizontal->addWidget(side);
  horizontal->setStretchFactor(0, 3);
  horizontal->setStretchFactor(1, 1);
  column->addWidget(horizontal, 1);
  // The keypad course under everything, the width of the window.
  course_ = new CoursePanel(page);
  column->addWidget(course_);

  for (JournalPanel* panel :
       std::initializer_list<JournalPanel*>{summary_, runs_, keypad_, chart_, goalPanel_}) {
    AddPanel(panel);
  }
  return scroller;
}

void TfrmJournal::AddPanel(JournalPanel* panel) {
  panels_.push_back(panel);
}

QWidget* TfrmJournal::BuildMessagePage() {
  auto* page = new QWidget(this);
  auto* column = new QVBoxLayout(page);
  stMessage_ = new QLabel(page);
  stMessage_->setWordWrap(true);
  stMessage_->setObjectName(QStringLiteral("stMessage"));
  stMessage_->setAlignment(Qt::AlignCenter);
  stMessage_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  btnOpenFolder_ = new QPushButton(QStringLiteral("打开记录文件所在的文件夹"), page);
  btnOpenFolder_->setObjectName(QStringLiteral("btnOpenFolder"));
  column->addStretch(1);
  column->addWidget(stMessage_);
  column->addWidget(btnOpenFolder_, 0, Qt::AlignCenter);
  column->addStretch(1);
  return page;
}

void TfrmJournal::Wire() {
  connect(runs_, &RunsPanel::FilterChanged, this, &TfrmJournal::Refilter);
  connect(runs_, &RunsPanel::RunOpened, this, &TfrmJournal::OpenRun);
  connect(goalPanel_, &GoalPanel::GoalChanged, this, &TfrmJournal::GoalChanged);
  connect(keypad_->map(), &KeypadMap::ChosenChanged, this, &TfrmJournal::ChoiceChanged);
  connect(course_, &CoursePanel::CourseAsked, this, &TfrmJournal::CourseAsked);
  connect(actions_, &ActionsPanel::ExportAsked, this, &TfrmJournal::ExportClick);
  connect(actions_, &ActionsPanel::ClearAsked, this, &TfrmJournal::ClearClick);
  connect(actions_, &ActionsPanel::RecordingToggled, this, &TfrmJournal::RecordingToggled);
  connect(btnOpenFolder_, &QPushButton::clicked, this, [this] {
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(QFileInfo(QString::fromStdString(path_)).absolutePath()));
  });
  connect(poll_, &QTimer::timeout, this, &TfrmJournal::Poll);
  connect(goalShown_, &QTimer::timeout, this, &TfrmJournal::ShowGoal);
}

void TfrmJournal::ShowState(State state, const QString& message) {
  state_ = state;
  if (state != State::Runs) {
    // The bests of runs no longer there (a journal deleted or cleared
    // meanwhile) go with them.
    for (JournalPanel* panel : panels_) panel->Clear();
  }
  stMessage_->setText(message);
  pages_->setCurrentIndex(state == State::Runs ? 0 : 1);
  btnOpenFolder_->setVisible(state == State::Unreadable);
  actions_->Enable(
      state == State::Runs,
      state == State::Runs && journal_ && journal_->version() == journal::kJournalVersion,
      state != State::Unreadable && state != State::Upgrading);
}

void TfrmJournal::Reload() {
  Show(ReadJournal(path_, runs_->Filter()));
}

void TfrmJournal::Show(JournalReading reading) {
  seenModified_ = reading.modified;
  seenSize_ = reading.size;
  journal_ = std::move(reading.journal);
  everySkills_.reset();
  loading_ = true;
  const auto done = qScopeGuard([this] { loading_ = false; });
  stRecordingOff_->hide();
  if (reading.size <= 0 && reading.error.empty()) {
    actions_->SetRecording(true);
    runs_->SetRuns({});
    ShowState(State::NoJournal,
              QStringLiteral("还没有练习记录。\n\n完成一次练习或测试后，它的成绩就会记在这里。"));
    return;
  }
  if (!journal_) {
    runs_->SetRuns({});
    // Asked once: a file that cannot be written stays as it is, and says so.
    if (!upgradeAsked_ && reading.reason == journal::JournalError::Reason::OlderVersion) {
      upgradeAsked_ = true;
      // Brought up to date by the writer's thread, which opens it to write;
      // the poll reads it again once the file has changed.
      Writer().Submit([](journal::Journal&) {}, "the journal is not brought up to date");
      ShowState(State::Upgrading, QStringLiteral("正在把练习记录更新到新版本，请稍候…"));
      return;
    }
    const QString file = QString::fromStdString(path_);
    const QString why = ReasonInWords(reading.reason, reading.error);
    if (reading.reason == journal::JournalError::Reason::PathTooLong) {
      // Nothing there to keep or move: the folder is what must change.
      ShowState(State::Unreadable,
                QStringLiteral("无法使用练习记录：%1。\n\n文件：%2\n\n"
                               "练习记录放在 XDG_DATA_HOME 所指的文件夹里（未设定时是 "
                               "~/.local/share）。把它设为路径较短的文件夹，"
                               "之后的练习就会记在那里。")
                    .arg(why, file));
      return;
    }
    ShowState(State::Unreadable,
              QStringLiteral("无法读取练习记录：%1。\n\n文件：%2\n\n"
                             "程序不会改写或删除这个文件。可以把它移到别处保存，"
                             "或在确认不再需要后删去；之后的练习会记在新的记录文件里。")
                  .arg(why, file));
    return;
  }
  shownRuns_ = reading.seen;
  goal_ = reading.goal;
  chosen_ = reading.chosen;
  const bool recording = reading.recording;
  actions_->SetRecording(recording);
  stRecordingOff_->setVisible(!recording);
  goalPanel_->SetGoal(goal_);
  keypad_->map()->SetChosen(chosen_);
  const bool none = reading.runs.empty();
  runs_->SetRuns(std::move(reading.runs));
  if (none) {
    ShowState(recording ? State::NoRuns : State::RecordingOff,
              recording ? QStringLiteral("练习记录是空的。\n\n完成一次练习或测试后，"
                                         "它的成绩就会记在这里。")
                        : QStringLiteral("练习记录是空的，而且记录已关闭：完成的练习不会被记下。"
                                         "\n\n勾选下方的“记录每次练习”即可开始记录。"));
    return;
  }
  ShowState(State::Runs, {});
  loading_ = false;
  // What was read is of the filter chosen now unless it changed while it
  // was read.
  if (reading.filter != runs_->Filter()) {
    ShowAnalyses();
    return;
  }
  ShowAnalyses(std::move(reading.skills),
               ReadRuns{std::move(reading.shown), std::move(reading.trend)});
}

void TfrmJournal::Refilter() {
  if (loading_ || !journal_) return;
  ShowAnalyses();
}

void TfrmJournal::ShowAnalyses(std::optional<journal::Skills> read, std::optional<ReadRuns> runs) {
  // The runs were read once, when the journal was; every panel shows the
  // same selection of them.
  try {
    const journal::RunFilter filter = runs_->Filter();
    skills_ = read ? std::move(*read) : journal::KeySkills(*journal_, goal_, {}, filter);
    // The course follows every run whatever the filter, read as the drill
    // reads it when it aims a targeted run.
    if (!everySkills_) everySkills_ = journal::KeySkills(*journal_, goal_, journal::kCourseSkill);
    const JournalSelection selection = Selection(std::move(runs));
    for (JournalPanel* panel : panels_) panel->Show(selection);
    ShowCourse();
  } catch (const std::exception& e) {
    ShowState(State::Unreadable, QStringLiteral("无法读取练习记录：%1。").arg(ReasonInWords(e)));
  }
}

JournalSelection TfrmJournal::Selection(std::optional<ReadRuns> read) {
  const journal::RunFilter filter = runs_->Filter();
  if (!read) {
    read.emplace();
    read->runs = RunsOf(filter, runs_->Runs());
    read->trend = journal::Trend(read->runs, TrendChart::kMedianWindow);
  }
  return JournalSelection{path_,
                          filter,
                          std::move(read->runs),
                          std::move(read->trend),
                          goal_,
                          journal::Rescored(skills_, goal_)};
}

bool TfrmJournal::Replaced() const {
  return journal_ && !journal_->AtPath();
}

void TfrmJournal::Poll() {
  // Another file put in the journal's place (a backup restored, a copy
  // moved in) is read anew, whatever its size and time.
  if (Replaced()) {
    Reload();
    return;
  }
  const QFileInfo file(QString::fromStdString(path_));
  const qint64 size = file.exists() ? file.size() : -1;
  if (size == seenSize_ && file.lastModified() == seenModified_) return;
  // A change that leaves the runs and the switch as they are (a goal or a
  // choice of keys, this window's or another's) needs no reading again.
  if (journal_ && state_ == State::Runs && size > 0) {
    try {
      if (RunsSeen(*journal_) == shownRuns_) {
        seenSize_ = size;
        seenModified_ = file.lastModified();
        FollowStored();
        return;
      }
    } catch (const std::exception&) {
      // Read again, and say why if that fails too.
    }
  }
  Reload();
}

void TfrmJournal::FollowStored() {
  // A change of this window's still on its way would be undone here: its
  // write changes the file again, and the poll after it follows.
  if (writer_ && !writer_->Idle()) return;
  const journal::KeyChoice chosen = journal::StoredChoice(*journal_);
  const journal::SkillGoal goal = journal::StoredGoal(*journal_);
  const bool newGoal =
      goal.keystrokesPerHour != goal_.keystrokesPerHour || goal.accuracy != goal_.accuracy;
  if (chosen == chosen_ && !newGoal) return;
  chosen_ = chosen;
  keypad_->map()->SetChosen(chosen_);
  if (newGoal) {
    goal_ = goal;
    goalPanel_->SetGoal(goal_);
    ShowGoal();
  } else {
    ShowCourse();
  }
}

void TfrmJournal::WriteLater(std::function<void(journal::Journal&)> change, const char* lost) {
  if (state_ == State::Unreadable) return;
  // What the user changed was made over a journal no longer there: the
  // one there now is shown instead, and nothing is written into it.
  if (Replaced()) {
    Reload();
    return;
  }
  // The file the window read: should another take its place before the
  // writer gets there, the change goes nowhere.
  std::optional<journal::FileId> into;
  if (journal_) into = journal_->file();
  Writer().Submit(std::move(change), lost, into);
}

journal::JournalWriter& TfrmJournal::Writer() {
  if (!writer_) {
    writer_ = std::make_unique<journal::JournalWriter>(
        path_, [window = QPointer<TfrmJournal>(this)](const std::string& line,
                                                      journal::JournalError::Reason reason) {
          std::fprintf(stderr, "tallowpad-journal: %s\n", line.c_str());
          QMetaObject::invokeMethod(qApp, [window, line, reason] {
            if (window) window->WriteFailed(line, reason);
          });
        });
  }
  return *writer_;
}

void TfrmJournal::WriteFailed(const std::string& why, journal::JournalError::Reason reason) {
  // An upgrade that failed: the journal is read again and named as it is.
  // So is a change made over a journal since replaced: the window shows the
  // one there now.
  if (state_ == State::Upgrading || reason == journal::JournalError::Reason::Moved) {
    Reload();
    return;
  }
  // A size not kept at closing is only worth the line on standard error.
  if (!isVisible()) return;
  QMessageBox::warning(this, windowTitle(),
                       QStringLiteral("无法写入练习记录：%1。").arg(ReasonInWords(reason, why)));
  // The switch and the goal go back to what the journal holds.
  Reload();
}

bool TfrmJournal::ExportTo(const QString& file) {
  if (!journal_) return false;
  try {
    const std::vector<journal::RunRow> runs = journal_->Runs(runs_->Filter());
    std::ofstream out(file.toStdString(), std::ios::binary | std::ios::trunc);
    // Spreadsheet programs read the Chinese names only after this mark.
    out << "\xEF\xBB\xBF";
    journal::WriteRunsCsv(runs, out);
    out.close();
    if (out) {
      actions_->ShowExported(runs.size(), file, runs_->Filter().mode == journal::kExamRun);
      return true;
    }
  } catch (const journal::JournalError&) {
  }
  QMessageBox::warning(this, windowTitle(), QStringLiteral("无法写入文件 %1。").arg(file));
  return false;
}

void TfrmJournal::ExportClick() {
  const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("导出练习记录"),
                                                    QStringLiteral("练习记录.csv"),
                                                    QStringLiteral("CSV 文件 (*.csv)"));
  if (!file.isEmpty()) ExportTo(file);
}

void TfrmJournal::ClearJournal() {
  WriteLater([](journal::Journal& j) { j.Clear(); }, "the journal is not cleared");
  // The user asked for it and confirmed: the window shows the result.
  if (writer_) writer_->Flush();
  Reload();
}

journal::JournalWriter::Tally TfrmJournal::Writes() {
  return writer_ ? writer_->tally() : journal::JournalWriter::Tally{};
}

bool TfrmJournal::FinishWrites(std::chrono::milliseconds most) {
  return !writer_ || writer_->Flush(most);
}

void TfrmJournal::ClearClick() {
  // Everything goes, the exams too: counted apart, as they are no practice.
  const std::vector<journal::RunRow>& runs = runs_->Runs();
  const auto exams = std::count_if(runs.begin(), runs.end(), [](const journal::RunRow& run) {
    return run.mode == journal::kExamRun;
  });
  const size_t practice = runs.size() - static_cast<size_t>(exams);
  const QString what = exams == 0 ? QStringLiteral("%1 次练习").arg(practice)
                       : practice == 0
                           ? QStringLiteral("%1 次考核").arg(exams)
                           : QStringLiteral("%1 次练习和 %2 次考核").arg(practice).arg(exams);
  const auto answer = QMessageBox::question(
      this, windowTitle(), QStringLiteral("清空全部 %1的记录？\n清空后不能恢复。").arg(what),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  if (answer == QMessageBox::Yes) ClearJournal();
}

void TfrmJournal::RecordingToggled(bool on) {
  if (loading_) return;
  // What the switch changes is shown once the journal holds it (the poll
  // sees the file change).
  WriteLater([on](journal::Journal& j) { j.SetRecording(on); }, "the switch is not changed");
}

void TfrmJournal::GoalChanged(const journal::SkillGoal& goal) {
  if (loading_) return;
  goal_ = goal;
  // Written away from the window: opening the journal to write checks the
  // whole file, seconds over years of runs.
  WriteLater(
      [goal = goal_](journal::Journal& j) {
        j.SetSetting(kGoalRate, goal.keystrokesPerHour);
        j.SetSetting(kGoalAccuracy, goal.accuracy);
      },
      "the goal is not kept");
  // After the digits typed in a row, once: the field shows each digit
  // first.
  goalShown_->start();
}

void TfrmJournal::ChoiceChanged(const journal::KeyChoice& chosen) {
  if (loading_) return;
  if (Replaced()) {
    Reload();
    return;
  }
  // Each key changed is a change of its own to what the journal keeps, so
  // that a key another window chose meanwhile stays chosen.
  const journal::KeyChoice before = std::exchange(chosen_, chosen);
  for (size_t key = 0; key < chosen.size(); ++key) {
    if (chosen[key] == before[key]) continue;
    WriteLater([key, on = chosen[key]](journal::Journal& j) { journal::ChooseKey(j, key, on); },
               "the keys chosen are not kept");
  }
  if (journal_ && state_ == State::Runs) ShowCourse();
}

void TfrmJournal::CourseAsked() {
  // Back to the course: no key is chosen, whoever chose it.
  keypad_->map()->SetChosen({});
  chosen_ = {};
  WriteLater([](journal::Journal& j) { j.SetSetting(journal::kChosenKeysSetting, 0); },
             "the keys chosen are not kept");
  if (journal_ && state_ == State::Runs) ShowCourse();
}

void TfrmJournal::ShowCourse() {
  // The course aims the practice; an exam is no step of it.
  const bool exams = runs_->Filter().mode == journal::kExamRun;
  if (course_->isHidden() != exams) course_->setHidden(exams);
  if (!everySkills_) return;
  course_->Show(*journal_, journal::Rescored(*everySkills_, goal_), chosen_,
                CourseKeys(runs_->Runs()));
}

void TfrmJournal::OpenRun(int64_t run) {
  if (!journal_) return;
  auto* detail = new RunDetail(*journal_, run, this);
  detail->setAttribute(Qt::WA_DeleteOnClose);
  detail->open();
}

void TfrmJournal::ShowGoal() {
  if (!journal_ || state_ != State::Runs) return;
  // From the runs and the keys' skills in memory, scored against the goal:
  // a goal typed never waits for the journal.
  const JournalSelection selection = Selection();
  chart_->Show(selection);
  goalPanel_->Show(selection);
  summary_->Show(selection);
  keypad_->ShowSkills(selection.skills);
  // The course's forecast reads the keys' times of the newest runs, once
  // the goal's keys pause; the panel says so itself when it cannot.
  ShowCourse();
}

void TfrmJournal::setVisible(bool visible) {
  if (visible && !isVisible()) FitToScreen();
  QWidget::setVisible(visible);
}

void TfrmJournal::FitToScreen() {
  // A size kept on a larger screen is cut to this one's free area, so that
  // no part of the window is out of reach.
  QScreen* on = screen();
  if (on == nullptr) return;
  const QSize frame = frameGeometry().size() - size();
  const QSize room = on->availableGeometry().size() -
                     (frame.isEmpty() ? QSize(kFrameAllowanceWidth, kFrameAllowanceHeight) : frame);
  const QSize fitted = size().boundedTo(room);
  if (fitted != size()) {
    resize(fitted);
    fittedSize_ = size();
  }
}

void TfrmJournal::closeEvent(QCloseEvent* event) {
  // Written only when changed by the user: opening the journal to write
  // checks every page of it.
  if (journal_ && size() != keptSize_ && size() != fittedSize_) {
    keptSize_ = size();
    WriteLater(
        [w = width(), h = height()](journal::Journal& j) {
          j.SetSetting(kWindowWidth, w);
          j.SetSetting(kWindowHeight, h);
        },
        "the window's size is not kept");
  }
  QWidget::closeEvent(event);
}

#include "journalForm.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QtGlobal>
#include <cstdio>
#include <fstream>

#include "Analysis.h"
#include "Csv.h"
#include "KeypadMap.h"
#include "RunDetail.h"
#include "RunFilterSql.h"
#include "RunsModel.h"
#include "Skill.h"
#include "TrendChart.h"

namespace {

constexpr size_t kTransitionsShown = 5;
constexpr const char* kGoalRate = journal::kGoalRateSetting;
constexpr const char* kGoalAccuracy = journal::kGoalAccuracySetting;
constexpr const char* kWindowWidth = "journal_window_width";
constexpr const char* kWindowHeight = "journal_window_height";

// The journal's reasons are one English line; the window speaks Chinese.
QString ReasonInWords(const std::string& why) {
  const QString text = QString::fromStdString(why);
  if (text.contains(QStringLiteral("damaged"))) return QStringLiteral("文件已损坏");
  if (text.contains(QStringLiteral("it is a folder"))) {
    return QStringLiteral("记录文件的位置上是一个文件夹，不是练习记录");
  }
  if (text.contains(QStringLiteral("not a plain file"))) {
    return QStringLiteral("记录文件的位置上不是普通文件，不是练习记录");
  }
  if (text.contains(QStringLiteral("not a Tallowpad journal"))) {
    return QStringLiteral("这不是本程序的练习记录文件");
  }
  if (text.contains(QStringLiteral("later version"))) {
    return QStringLiteral("练习记录由更新版本的程序写成，这里不会改动它");
  }
  if (text.contains(QStringLiteral("older version"))) {
    return QStringLiteral("文件由旧版本写成，而且无法更新它");
  }
  if (text.contains(QStringLiteral("locked"))) return QStringLiteral("文件正被另一个程序占用");
  return text;
}

QComboBox* Choice(QWidget* parent, const char* name, const QString& spoken,
                  const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setAccessibleName(spoken);
  // The list that opens is what has the focus while choosing.
  box->view()->setAccessibleName(spoken);
  box->addItems(items);
  return box;
}

}  // namespace

TfrmJournal::TfrmJournal(std::string journalPath, QWidget* parent)
    : QWidget(parent), path_(std::move(journalPath)) {
  setObjectName(QStringLiteral("frmJournal"));
  setWindowTitle(QStringLiteral("练习记录"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  BuildLayout();
  Wire();
  resize(1000, 700);
  Reload();
  if (journal_) {
    try {
      const std::optional<int64_t> w = journal_->Setting(kWindowWidth);
      const std::optional<int64_t> h = journal_->Setting(kWindowHeight);
      if (w && h && *w >= 400 && *h >= 300) resize(static_cast<int>(*w), static_cast<int>(*h));
      keptSize_ = size();
    } catch (const journal::JournalError&) {
      // The designed size stands.
    }
  }
  poll_->start(kPollMs);
}

TfrmJournal::~TfrmJournal() {
  if (shareCounter_ != nullptr) shareCounter_->wait();
  delete shareCounter_;
  // The writer finishes what it was handed (the window's size) first.
  writer_.reset();
}

void TfrmJournal::BuildLayout() {
  auto* outer = new QVBoxLayout(this);
  pages_ = new QStackedWidget(this);
  pages_->addWidget(BuildRunsPage());
  pages_->addWidget(BuildMessagePage());
  outer->addWidget(pages_, 1);

  auto* bar = new QHBoxLayout();
  btnExport_ = new QPushButton(QStringLiteral("导出 CSV…"), this);
  btnExport_->setObjectName(QStringLiteral("btnExport"));
  chkRecording_ = new QCheckBox(QStringLiteral("记录每次练习"), this);
  chkRecording_->setObjectName(QStringLiteral("chkRecording"));
  btnClear_ = new QPushButton(QStringLiteral("清空记录…"), this);
  btnClear_->setObjectName(QStringLiteral("btnClear"));
  bar->addWidget(btnExport_);
  bar->addStretch(1);
  bar->addWidget(chkRecording_);
  bar->addWidget(btnClear_);
  outer->addLayout(bar);
  poll_ = new QTimer(this);
}

QWidget* TfrmJournal::BuildRunsPage() {
  auto* page = new QWidget(this);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(0, 0, 0, 0);

  auto* filters = new QHBoxLayout();
  cbxMode_ = Choice(page, "cbxMode", QStringLiteral("按方式筛选"),
                    {QStringLiteral("全部方式"), ModeText(1), ModeText(2), ModeText(3)});
  QStringList kinds{QStringLiteral("全部数字种类")};
  for (int kind = 1; kind <= 5; ++kind) kinds << NumKindText(kind);
  cbxNumKind_ = Choice(page, "cbxNumKind", QStringLiteral("按数字种类筛选"), kinds);
  cbxSpeedKind_ = Choice(page, "cbxSpeedKind", QStringLiteral("按速度方式筛选"),
                         {QStringLiteral("全部速度方式"), SpeedKindText(1), SpeedKindText(2)});
  filters->addWidget(new QLabel(QStringLiteral("筛选："), page));
  for (QComboBox* box : {cbxMode_, cbxNumKind_, cbxSpeedKind_}) filters->addWidget(box);
  filters->addStretch(1);
  column->addLayout(filters);
  stBests_ = new QLabel(page);
  stBests_->setObjectName(QStringLiteral("stBests"));
  column->addWidget(stBests_);

  auto* vertical = new QSplitter(Qt::Vertical, page);
  chart_ = new TrendChart(vertical);
  vertical->addWidget(chart_);

  auto* horizontal = new QSplitter(Qt::Horizontal, vertical);
  runs_ = new RunsModel(this);
  filter_ = new RunsFilter(this);
  filter_->setSourceModel(runs_);
  filter_->setSortRole(Qt::UserRole);
  tblRuns_ = new QTableView(horizontal);
  tblRuns_->setObjectName(QStringLiteral("tblRuns"));
  tblRuns_->setAccessibleName(QStringLiteral("各次练习"));
  tblRuns_->setModel(filter_);
  tblRuns_->setSortingEnabled(true);
  tblRuns_->sortByColumn(RunsModel::Date, Qt::DescendingOrder);
  tblRuns_->setSelectionBehavior(QAbstractItemView::SelectRows);
  tblRuns_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tblRuns_->verticalHeader()->hide();
  tblRuns_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Sized from the first rows, not from tens of thousands.
  tblRuns_->horizontalHeader()->setResizeContentsPrecision(50);
  horizontal->addWidget(tblRuns_);

  auto* side = new QWidget(horizontal);
  auto* sideColumn = new QVBoxLayout(side);
  auto* mapBox = new QGroupBox(QStringLiteral("键位错误率"), side);
  auto* mapColumn = new QVBoxLayout(mapBox);
  keypad_ = new KeypadMap(mapBox);
  keypad_->setAccessibleName(mapBox->title());
  mapColumn->addWidget(keypad_, 1);
  stKeypadShare_ = new QLabel(mapBox);
  stKeypadShare_->setObjectName(QStringLiteral("stKeypadShare"));
  mapColumn->addWidget(stKeypadShare_);
  sideColumn->addWidget(mapBox, 1);

  auto* transitionsBox = new QGroupBox(QStringLiteral("最慢的数字衔接"), side);
  auto* transitionsColumn = new QVBoxLayout(transitionsBox);
  stTransitions_ = new QLabel(transitionsBox);
  stTransitions_->setObjectName(QStringLiteral("stTransitions"));
  stTransitions_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  stTransitions_->setToolTip(
      QStringLiteral(
          "同一格里一个数字键到下一个数字键的用时：取所选练习中这对数字全部用时的中位数。"
          "出现不到 %1 次的衔接不排名。")
          .arg(journal::kMinTransitionSamples));
  transitionsColumn->addWidget(stTransitions_);
  sideColumn->addWidget(transitionsBox);

  auto* goalBox = new QGroupBox(QStringLiteral("目标"), side);
  auto* goalForm = new QFormLayout(goalBox);
  edtGoalRate_ = new QSpinBox(goalBox);
  edtGoalRate_->setObjectName(QStringLiteral("edtGoalRate"));
  edtGoalRate_->setRange(100, 100000);
  edtGoalRate_->setSingleStep(500);
  edtGoalRate_->setSuffix(QStringLiteral(" 键/小时"));
  edtGoalAccuracy_ = new QSpinBox(goalBox);
  edtGoalAccuracy_->setObjectName(QStringLiteral("edtGoalAccuracy"));
  edtGoalAccuracy_->setRange(1, 100);
  edtGoalAccuracy_->setSuffix(QStringLiteral(" %"));
  stForecast_ = new QLabel(goalBox);
  stForecast_->setObjectName(QStringLiteral("stForecast"));
  stForecast_->setWordWrap(true);
  edtGoalRate_->setToolTip(
      QStringLiteral("每小时按键：输进条目的数字键、小数点键和确认条目的回车键，按一小时折算；"
                     "Shift、NumLock、退格和空框里的回车不算。它不同于练习窗口的击键数。"));
  goalForm->addRow(QStringLiteral("每小时按键"), edtGoalRate_);
  goalForm->addRow(QStringLiteral("正确率"), edtGoalAccuracy_);
  goalForm->addRow(stForecast_);
  sideColumn->addWidget(goalBox);
  horizontal->addWidget(side);
  horizontal->setStretchFactor(0, 3);
  horizontal->setStretchFactor(1, 1);

  vertical->addWidget(horizontal);
  vertical->setSizes({320, 420});
  column->addWidget(vertical, 1);
  return page;
}

QWidget* TfrmJournal::BuildMessagePage() {
  auto* page = new QWidget(this);
  auto* column = new QVBoxLayout(page);
  stMessage_ = new QLabel(page);
  stMessage_->setObjectName(QStringLiteral("stMessage"));
  stMessage_->setWordWrap(true);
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
  for (QComboBox* box : {cbxMode_, cbxNumKind_, cbxSpeedKind_}) {
    connect(box, &QComboBox::currentIndexChanged, this, &TfrmJournal::Refilter);
  }
  connect(btnExport_, &QPushButton::clicked, this, &TfrmJournal::ExportClick);
  connect(btnClear_, &QPushButton::clicked, this, &TfrmJournal::ClearClick);
  connect(chkRecording_, &QCheckBox::toggled, this, &TfrmJournal::RecordingToggled);
  connect(edtGoalRate_, &QSpinBox::valueChanged, this, &TfrmJournal::GoalChanged);
  connect(edtGoalAccuracy_, &QSpinBox::valueChanged, this, &TfrmJournal::GoalChanged);
  connect(btnOpenFolder_, &QPushButton::clicked, this, [this] {
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(QFileInfo(QString::fromStdString(path_)).absolutePath()));
  });
  connect(poll_, &QTimer::timeout, this, &TfrmJournal::Poll);
  connect(tblRuns_, &QAbstractItemView::activated, this, &TfrmJournal::OpenRun);
}

void TfrmJournal::OpenRun(const QModelIndex& index) {
  if (!journal_ || !index.isValid()) return;
  auto* detail = new RunDetail(*journal_, runs_->Run(filter_->mapToSource(index).row()).id, this);
  detail->setAttribute(Qt::WA_DeleteOnClose);
  detail->open();
}

journal::RunFilter TfrmJournal::Filter() const {
  journal::RunFilter filter;
  filter.mode = cbxMode_->currentIndex();
  filter.numKind = cbxNumKind_->currentIndex();
  filter.speedKind = cbxSpeedKind_->currentIndex();
  return filter;
}

void TfrmJournal::ShowState(State state, const QString& message) {
  state_ = state;
  if (state != State::Runs) {
    // The bests of runs no longer there (a journal deleted or cleared
    // meanwhile) go with them.
    stBests_->clear();
    runs_->SetBests({}, {});
  }
  stMessage_->setText(message);
  pages_->setCurrentIndex(state == State::Runs ? 0 : 1);
  btnOpenFolder_->setVisible(state == State::Unreadable);
  btnExport_->setEnabled(state == State::Runs);
  btnClear_->setEnabled(state == State::Runs && journal_ &&
                        journal_->version() == journal::kJournalVersion);
  chkRecording_->setEnabled(state != State::Unreadable && state != State::Upgrading);
}

void TfrmJournal::Reload() {
  const QFileInfo file(QString::fromStdString(path_));
  seenModified_ = file.lastModified();
  seenSize_ = file.exists() ? file.size() : -1;
  journal_.reset();
  loading_ = true;
  const auto done = qScopeGuard([this] { loading_ = false; });
  if (!file.exists() || file.size() == 0) {
    chkRecording_->setChecked(true);
    runs_->SetRuns({});
    ShowState(State::NoJournal,
              QStringLiteral("还没有练习记录。\n\n完成一次练习或测试后，它的成绩就会记在这里。"));
    return;
  }
  std::vector<journal::RunRow> runs;
  bool recording = true;
  try {
    journal_ = std::make_unique<journal::Journal>(path_, journal::Journal::Mode::Browse);
    // Taken before the runs: a run that comes in between is seen as news.
    shownRuns_ = RunsSeen(*journal_);
    runs = journal_->Runs();
    recording = journal_->RecordingOn();
    goal_ = Goal{journal_->Setting(kGoalRate).value_or(Goal{}.keysPerHour),
                 static_cast<int32_t>(journal_->Setting(kGoalAccuracy).value_or(Goal{}.accuracy))};
  } catch (const std::exception& e) {
    journal_.reset();
    runs_->SetRuns({});
    // Asked once: a file that cannot be written stays as it is, and says so.
    if (!upgradeAsked_ && QString::fromUtf8(e.what()).contains(QStringLiteral("older version"))) {
      upgradeAsked_ = true;
      // Brought up to date by the writer's thread, which opens it to write;
      // the poll reads it again once the file has changed.
      Writer().Submit([](journal::Journal&) {}, "the journal is not brought up to date");
      ShowState(State::Upgrading, QStringLiteral("正在把练习记录更新到新版本，请稍候…"));
      return;
    }
    ShowState(State::Unreadable,
              QStringLiteral("无法读取练习记录：%1。\n\n文件：%2\n\n"
                             "程序不会改写或删除这个文件。可以把它移到别处保存，"
                             "或在确认不再需要后删去；之后的练习会记在新的记录文件里。")
                  .arg(ReasonInWords(e.what()), QString::fromStdString(path_)));
    return;
  }
  chkRecording_->setChecked(recording);
  edtGoalRate_->setValue(static_cast<int>(goal_.keysPerHour));
  edtGoalAccuracy_->setValue(goal_.accuracy);
  runs_->SetRuns(std::move(runs));
  if (runs_->rowCount() == 0) {
    ShowState(recording ? State::NoRuns : State::RecordingOff,
              recording ? QStringLiteral("练习记录是空的。\n\n完成一次练习或测试后，"
                                         "它的成绩就会记在这里。")
                        : QStringLiteral("练习记录是空的，而且记录已关闭：完成的练习不会被记下。"
                                         "\n\n勾选下方的“记录每次练习”即可开始记录。"));
    return;
  }
  ShowState(State::Runs, {});
  loading_ = false;
  Refilter();
}

void TfrmJournal::Refilter() {
  if (loading_ || !journal_) return;
  filter_->SetFilter(Filter());
  ShowAnalyses();
}

void TfrmJournal::ShowAnalyses() {
  const journal::RunFilter filter = Filter();
  // The runs were read once, when the journal was; the figures over them
  // are taken from memory.
  const auto runsOf = [](const journal::RunFilter& f, const std::vector<journal::RunRow>& from) {
    std::vector<journal::RunRow> chosen;
    for (const journal::RunRow& run : from) {
      if (journal::Matches(f, run)) chosen.push_back(run);
    }
    return chosen;
  };
  const std::vector<journal::RunRow> shown = runsOf(filter, runs_->Runs());
  try {
    journal::PersonalBests bests = journal::Bests(shown);
    std::vector<journal::PersonalBests> speedBests;
    if (filter.speedKind == 0) {
      // Speeds of the two kinds do not compare: each kind has its own best.
      for (int32_t kind : {1, 2}) {
        journal::RunFilter one = filter;
        one.speedKind = kind;
        speedBests.push_back(journal::Bests(runsOf(one, shown)));
      }
    }
    runs_->SetBests(bests, speedBests);
    QStringList bestTexts;
    if (bests.keysPerHour) {
      bestTexts << QStringLiteral("最高每小时按键 %1").arg(bests.keysPerHour->keysPerHour);
    }
    if (bests.accuracy) bestTexts << QStringLiteral("最高正确率 %1%").arg(bests.accuracy->accuracy);
    if (!bestTexts.isEmpty()) {
      stBests_->setText(QStringLiteral("个人最佳（★）：") + bestTexts.join(QStringLiteral("，")));
    } else {
      stBests_->setText(shown.empty() ? QStringLiteral("所选条件下没有练习。")
                                      : QStringLiteral("所选条件下的练习都没有确认过条目。"));
    }

    keypad_->SetRates(journal::KeypadMap(*journal_, filter));

    CountKeypadShare();
    const std::vector<journal::TrendPoint> points =
        journal::Trend(shown, TrendChart::kMedianWindow);
    chart_->SetTrend(points, shown, goal_);
    ShowForecast(points);
  } catch (const std::exception& e) {
    ShowState(State::Unreadable,
              QStringLiteral("无法读取练习记录：%1。").arg(ReasonInWords(e.what())));
  }
}

namespace {

// Digits typed from the keypad and in all, over the runs of the filter.
std::pair<int64_t, int64_t> KeypadDigits(journal::Journal& j, const journal::RunFilter& filter) {
  SQLite::Statement q(
      j.database(), std::string("SELECT COALESCE(SUM(k.keypad), 0), COUNT(*) FROM keys k "
                                "JOIN runs r ON r.id = k.run WHERE k.key BETWEEN 48 AND 57 AND ") +
                        journal::kRunFilterSql);
  journal::BindRunFilter(q, filter);
  q.executeStep();
  return {q.getColumn(0).getInt64(), q.getColumn(1).getInt64()};
}

}  // namespace

void TfrmJournal::CountKeypadShare() {
  if (shareCounter_ != nullptr) shareCounter_->wait();
  delete std::exchange(shareCounter_, nullptr);
  stKeypadShare_->setText(QStringLiteral("小键盘输入的数字：正在统计…"));
  stTransitions_->setText(QStringLiteral("正在统计…"));
  const int asked = ++shareAsked_;
  QPointer<TfrmJournal> window(this);
  shareCounter_ = QThread::create([window, asked, path = path_, filter = Filter()] {
    QString text, transitions;
    try {
      // A connection of the thread's own: the window's stays free.
      journal::Journal j(path, journal::Journal::Mode::Browse);
      transitions = TransitionsText(j, filter, kTransitionsShown);
      const auto [keypad, all] = KeypadDigits(j, filter);
      text = all == 0 ? QStringLiteral("小键盘输入的数字：还没有数据")
                      : QStringLiteral("小键盘输入的数字：%1%（%2 / %3）")
                            .arg(100.0 * static_cast<double>(keypad) / static_cast<double>(all), 0,
                                 'f', 1)
                            .arg(keypad)
                            .arg(all);
    } catch (const std::exception&) {
      text = QStringLiteral("小键盘输入的数字：无法统计");
      if (transitions.isEmpty()) transitions = QStringLiteral("无法统计。");
    }
    QMetaObject::invokeMethod(qApp, [window, asked, text, transitions] {
      if (window && window->shareAsked_ == asked) {
        window->stKeypadShare_->setText(text);
        window->stTransitions_->setText(transitions);
      }
    });
  });
  shareCounter_->start(QThread::LowPriority);
}

void TfrmJournal::ShowForecast(const std::vector<journal::TrendPoint>& points) {
  stForecast_->setText(ForecastText(ForecastGoal(points, goal_), goal_));
}

TfrmJournal::RunsSeen::RunsSeen(journal::Journal& j) {
  SQLite::Statement q(j.database(), "SELECT count(*), COALESCE(max(id), 0) FROM runs");
  q.executeStep();
  count = q.getColumn(0).getInt64();
  last = q.getColumn(1).getInt64();
  recording = j.RecordingOn();
}

void TfrmJournal::Poll() {
  const QFileInfo file(QString::fromStdString(path_));
  const qint64 size = file.exists() ? file.size() : -1;
  if (size == seenSize_ && file.lastModified() == seenModified_) return;
  // A change that leaves the runs and the switch as they are (this
  // window's goal or size written) needs no reading again.
  if (journal_ && state_ == State::Runs && size > 0) {
    try {
      if (RunsSeen(*journal_) == shownRuns_) {
        seenSize_ = size;
        seenModified_ = file.lastModified();
        return;
      }
    } catch (const std::exception&) {
      // Read again, and say why if that fails too.
    }
  }
  Reload();
}

void TfrmJournal::WriteLater(std::function<void(journal::Journal&)> change, const char* lost) {
  if (state_ == State::Unreadable) return;
  Writer().Submit(std::move(change), lost);
}

journal::JournalWriter& TfrmJournal::Writer() {
  if (!writer_) {
    writer_ = std::make_unique<journal::JournalWriter>(
        path_, [window = QPointer<TfrmJournal>(this)](const std::string& line) {
          std::fprintf(stderr, "tallowpad-journal: %s\n", line.c_str());
          QMetaObject::invokeMethod(qApp, [window, line] {
            if (window) window->WriteFailed(line);
          });
        });
  }
  return *writer_;
}

void TfrmJournal::WriteFailed(const std::string& why) {
  // An upgrade that failed: the journal is read again and named as it is.
  if (state_ == State::Upgrading) {
    Reload();
    return;
  }
  // A size not kept at closing is only worth the line on standard error.
  if (!isVisible()) return;
  QMessageBox::warning(this, windowTitle(),
                       QStringLiteral("无法写入练习记录：%1。").arg(ReasonInWords(why)));
  // The switch and the goal go back to what the journal holds.
  Reload();
}

bool TfrmJournal::ExportTo(const QString& file) {
  if (!journal_) return false;
  try {
    const std::vector<journal::RunRow> runs = journal_->Runs(Filter());
    std::ofstream out(file.toStdString(), std::ios::binary | std::ios::trunc);
    // Spreadsheet programs read the Chinese names only after this mark.
    out << "\xEF\xBB\xBF";
    journal::WriteRunsCsv(runs, out);
    out.close();
    if (out) return true;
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

void TfrmJournal::ClearClick() {
  const auto answer = QMessageBox::question(
      this, windowTitle(),
      QStringLiteral("清空全部 %1 次练习的记录？\n清空后不能恢复。").arg(runs_->rowCount()),
      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
  if (answer == QMessageBox::Yes) ClearJournal();
}

void TfrmJournal::RecordingToggled(bool on) {
  if (loading_) return;
  // What the switch changes is shown once the journal holds it (the poll
  // sees the file change).
  WriteLater([on](journal::Journal& j) { j.SetRecording(on); }, "the switch is not changed");
}

void TfrmJournal::GoalChanged() {
  if (loading_) return;
  goal_ = Goal{edtGoalRate_->value(), edtGoalAccuracy_->value()};
  // Written away from the window: opening the journal to write checks the
  // whole file, seconds over years of runs.
  WriteLater(
      [goal = goal_](journal::Journal& j) {
        j.SetSetting(kGoalRate, goal.keysPerHour);
        j.SetSetting(kGoalAccuracy, goal.accuracy);
      },
      "the goal is not kept");
  if (journal_ && state_ == State::Runs) ShowAnalyses();
}

void TfrmJournal::closeEvent(QCloseEvent* event) {
  // Written only when changed: opening the journal to write checks every
  // page of it.
  if (journal_ && size() != keptSize_) {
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

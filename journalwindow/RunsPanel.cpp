#include "RunsPanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>
#include <iterator>

#include "ExamWords.h"
#include "FocusAnnouncement.h"
#include "RunsModel.h"
#include "TableAccessible.h"

namespace {

QComboBox* Choice(QWidget* parent, const char* name, const QString& spoken,
                  const QStringList& items) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setAccessibleName(spoken);
  // Qt (6.4) on Linux gives a combo box its current text as its name and
  // never its accessibleName: a screen reader names it by the label whose
  // buddy it is, which the window has no room to show.
  auto* label = new QLabel(spoken, parent);
  label->setBuddy(box);
  label->hide();
  // The list that opens is what has the focus while choosing.
  box->view()->setAccessibleName(spoken);
  box->addItems(items);
  // The choice in the description too: Orca finds no value in a Qt combo
  // box, and says its description after its name. A new choice made with
  // the arrows on the closed box is read once the window has followed it
  // (the runs refiltered); one made in the list is read as the list closes.
  box->setAccessibleDescription(box->currentText());
  QObject::connect(box, &QComboBox::currentIndexChanged, box, [box] {
    box->setAccessibleDescription(box->currentText());
    QMetaObject::invokeMethod(
        box,
        [box] {
          if (!box->view()->isVisible()) AnnounceFocusAgain(*box);
        },
        Qt::QueuedConnection);
  });
  return box;
}

}  // namespace

RunsPanel::RunsPanel(QWidget* parent) : JournalPanel(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);

  auto* filters = new QHBoxLayout();
  // 全部方式 is every practice run; the exams are a mode of their own.
  QStringList modes{QStringLiteral("全部方式")};
  for (const journal::RunModeName& mode : journal::kRunModeNames) modes << ModeText(mode.mode);
  cbxMode_ = Choice(this, "cbxMode", QStringLiteral("按方式筛选"), modes);
  QStringList kinds{QStringLiteral("全部数字种类")};
  for (int kind = 1; kind <= 5; ++kind) kinds << NumKindText(kind);
  cbxNumKind_ = Choice(this, "cbxNumKind", QStringLiteral("按数字种类筛选"), kinds);
  cbxSpeedKind_ = Choice(this, "cbxSpeedKind", QStringLiteral("按速度方式筛选"),
                         {QStringLiteral("全部速度方式"), SpeedKindText(1), SpeedKindText(2)});
  cbxFocus_ = Choice(this, "cbxFocus", QStringLiteral("按重点键筛选"), FocusKeyChoices());
  filters->addWidget(new QLabel(QStringLiteral("筛选："), this));
  // Before the filter changes: the exams have no number kind, speed kind or
  // focus key, so under 考核 those choices go back to any and wait.
  connect(cbxMode_, &QComboBox::currentIndexChanged, this, &RunsPanel::ModeChosen);
  for (QComboBox* box : {cbxMode_, cbxNumKind_, cbxSpeedKind_, cbxFocus_}) {
    filters->addWidget(box);
    connect(box, &QComboBox::currentIndexChanged, this, &RunsPanel::FilterChanged);
  }
  filters->addStretch(1);
  column->addLayout(filters);
  stBests_ = new QLabel(this);
  stBests_->setObjectName(QStringLiteral("stBests"));
  column->addWidget(stBests_);

  runs_ = new RunsModel(this);
  filter_ = new RunsFilter(this);
  filter_->setSourceModel(runs_);
  filter_->setSortRole(Qt::UserRole);
  InstallTableAccessible();
  tblRuns_ = new QTableView(this);
  tblRuns_->setObjectName(QStringLiteral("tblRuns"));
  tblRuns_->setAccessibleName(QStringLiteral("各次练习"));
  tblRuns_->setModel(filter_);
  tblRuns_->setSortingEnabled(true);
  tblRuns_->sortByColumn(RunsModel::Date, Qt::DescendingOrder);
  tblRuns_->setSelectionBehavior(QAbstractItemView::SelectRows);
  tblRuns_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tblRuns_->verticalHeader()->hide();
  // Tab goes on to the next control; the arrows move within the table.
  tblRuns_->setTabKeyNavigation(false);
  // Tab into the table reads the row the arrows go on from, the newest.
  AnnounceCurrentCellOnFocus(*tblRuns_);
  // Sized to the runs once they come, from the first rows, not from tens
  // of thousands: a column sized to its contents on every layout pass
  // costs the window's opening a layout of its cells' texts each time.
  tblRuns_->horizontalHeader()->setResizeContentsPrecision(50);
  column->addWidget(tblRuns_, 1);
  connect(tblRuns_, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
    if (index.isValid()) emit RunOpened(runs_->Run(filter_->mapToSource(index).row()).id);
  });
}

void RunsPanel::ModeChosen() {
  const bool exams = Filter().mode == journal::kExamRun;
  for (QComboBox* box : {cbxNumKind_, cbxSpeedKind_, cbxFocus_}) {
    if (exams && box->currentIndex() != 0) {
      // One refiltering, the mode's own.
      const QSignalBlocker quiet(box);
      box->setCurrentIndex(0);
      box->setAccessibleDescription(box->currentText());
    }
    box->setEnabled(!exams);
  }
}

void RunsPanel::SetRuns(std::vector<journal::RunRow> runs) {
  runs_->SetRuns(std::move(runs));
  tblRuns_->resizeColumnsToContents();
}

const std::vector<journal::RunRow>& RunsPanel::Runs() const {
  return runs_->Runs();
}

journal::RunFilter RunsPanel::Filter() const {
  journal::RunFilter filter;
  const int mode = cbxMode_->currentIndex();
  if (mode > 0 && mode <= static_cast<int>(std::size(journal::kRunModeNames))) {
    filter.mode = journal::kRunModeNames[mode - 1].mode;
  }
  filter.numKind = cbxNumKind_->currentIndex();
  filter.speedKind = cbxSpeedKind_->currentIndex();
  filter.focusKey = FocusKeyChosen(cbxFocus_->currentIndex());
  return filter;
}

void RunsPanel::Show(const JournalSelection& selection) {
  filter_->SetFilter(selection.filter);
  ShowColumnsFor(selection.filter.mode == journal::kExamRun);
  journal::PersonalBests bests = journal::Bests(selection.runs);
  std::vector<journal::PersonalBests> speedBests;
  if (selection.filter.speedKind == 0) {
    // Speeds of the two kinds do not compare: each kind has its own best.
    for (int32_t kind : {1, 2}) {
      journal::RunFilter one = selection.filter;
      one.speedKind = kind;
      speedBests.push_back(journal::Bests(selection.runs, one));
    }
  }
  runs_->SetBests(bests, speedBests);
  // A best is drawn in bold with a star wherever it is among the runs; the
  // columns, sized to the first rows without their marks, are widened to
  // hold it.
  QHeaderView* header = tblRuns_->horizontalHeader();
  for (int row : runs_->BestRows()) {
    const QModelIndex shown = filter_->mapFromSource(runs_->index(row, 0));
    if (!shown.isValid()) continue;
    for (int column = 0; column < RunsModel::ColumnCount; ++column) {
      if (!runs_->data(runs_->index(row, column), RunsModel::BestRole).toBool()) continue;
      const int wanted = tblRuns_->sizeHintForIndex(shown.siblingAtColumn(column)).width() +
                         (tblRuns_->showGrid() ? 1 : 0);
      if (wanted > header->sectionSize(column)) header->resizeSection(column, wanted);
    }
  }
  // The exams' bests are their own, by their net speed, in the exam's words.
  const bool exams = selection.filter.mode == journal::kExamRun;
  if (exams) {
    stBests_->setText(QString::fromStdString(journal::ExamBestsText(bests, selection.runs.size())));
    return;
  }
  QStringList bestTexts;
  if (bests.keysPerHour) {
    bestTexts << QStringLiteral("最高每小时按键 %1").arg(bests.keysPerHour->keysPerHour);
  }
  if (bests.accuracy) bestTexts << QStringLiteral("最高正确率 %1%").arg(bests.accuracy->accuracy);
  if (!bestTexts.isEmpty()) {
    stBests_->setText(QStringLiteral("个人最佳（★）：") + bestTexts.join(QStringLiteral("，")));
  } else {
    stBests_->setText(selection.runs.empty()
                          ? QStringLiteral("所选条件下没有练习。")
                          : QStringLiteral("所选条件下的练习都没有确认过条目。"));
  }
}

void RunsPanel::ShowColumnsFor(bool exams) {
  runs_->SetExams(exams);
  const QString name = exams ? QStringLiteral("各次考核") : QStringLiteral("各次练习");
  // Set only when it changes: a screen reader hears every change of a name.
  if (tblRuns_->accessibleName() != name) tblRuns_->setAccessibleName(name);
  for (int column = 0; column < RunsModel::ColumnCount; ++column) {
    if (RunsModel::MeansNothingForExams(column)) tblRuns_->setColumnHidden(column, exams);
  }
}

void RunsPanel::Clear() {
  stBests_->clear();
  runs_->SetBests({}, {});
}

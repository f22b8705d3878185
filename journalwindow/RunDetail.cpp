#include "RunDetail.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>
#include <string_view>

#include "Analysis.h"
#include "ExamScore.h"
#include "KeyRating.h"
#include "ReasonWords.h"
#include "RunsModel.h"
#include "TableAccessible.h"

namespace {

// A wrong entry's row, behind the words that say it is wrong.
const QColor kWrongBackground(255, 224, 224);

// A stop of the Tab order, where a screen reader reads the label's name:
// its text, unless Say gives words of its own.
QLabel* Text(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  label->setFocusPolicy(Qt::StrongFocus);
  return label;
}

// Shows `text` on the label, read by a screen reader as `spoken`.
void Say(QLabel* label, const QString& text, const QString& spoken) {
  label->setText(text);
  label->setAccessibleName(spoken);
}

// An exam's figure as the detail shows it: the accuracy in percent with its
// tenth, the entries per minute with theirs.
QString ExamFigureText(const ExamScore& score, const ExamFigure& figure) {
  const std::string_view column = figure.column;
  const auto tenths = [](int64_t value) {
    return QString::number(static_cast<double>(value) / 10, 'f', 1);
  };
  if (column == "keystrokes") return QString::number(score.keystrokes);
  if (column == "gross_kph") return QString::number(score.grossKph);
  if (column == "net_kph") return QString::number(score.netKph);
  if (column == "accuracy_permille") return tenths(score.accuracyPermille) + QLatin1Char('%');
  if (column == "errors") return QString::number(score.errors);
  if (column == "entries_per_minute") return tenths(score.entriesPerMinuteTenths);
  return {};
}

// What the slowest transitions are, of a practice run or of an exam.
QString TransitionsTip(bool exam) {
  return QStringLiteral(
             "同一格里一个数字键到下一个数字键的用时：取这次%1中这对数字全部用时的"
             "中位数。出现不到 %2 次的衔接不排名。")
      .arg(exam ? QStringLiteral("考核") : QStringLiteral("练习"))
      .arg(journal::kMinTransitionSamples);
}

}  // namespace

RunDetail::RunDetail(journal::Journal& journal, int64_t run, QWidget* parent) : QDialog(parent) {
  Build();
  Show(journal, run);
}

RunDetail::RunDetail(const std::string& path, int64_t run, QWidget* parent) : QDialog(parent) {
  Build();
  try {
    journal::Journal journal(path, journal::Journal::Mode::Browse);
    Show(journal, run);
  } catch (const journal::JournalError& e) {
    stHeader_->setText(QStringLiteral("无法读取练习记录：%1").arg(ReasonInWords(e)));
  }
}

void RunDetail::Build() {
  setObjectName(QStringLiteral("dlgRunDetail"));
  setWindowTitle(QStringLiteral("练习详情"));
  auto* column = new QVBoxLayout(this);
  stHeader_ = Text(this, "stHeader");
  QFont bold = stHeader_->font();
  bold.setBold(true);
  stHeader_->setFont(bold);
  column->addWidget(stHeader_);
  stFigures_ = Text(this, "stFigures");
  column->addWidget(stFigures_);

  InstallTableAccessible();
  tblEntries_ = new QTableWidget(0, ColumnCount, this);
  tblEntries_->setObjectName(QStringLiteral("tblEntries"));
  tblEntries_->setAccessibleName(QStringLiteral("各条目"));
  tblEntries_->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("输入框"),
                                          QStringLiteral("目标"), QStringLiteral("输入"),
                                          QStringLiteral("对错"), QStringLiteral("用时（毫秒）")});
  tblEntries_->horizontalHeaderItem(Time)->setToolTip(
      QStringLiteral("从条目的第一个键到确认它的回车"));
  tblEntries_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tblEntries_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Tab goes on to the keys' figures; the arrows move within the table.
  tblEntries_->setTabKeyNavigation(false);
  AnnounceCurrentCellOnFocus(*tblEntries_);
  tblEntries_->verticalHeader()->hide();
  tblEntries_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  tblEntries_->horizontalHeader()->setStretchLastSection(true);
  column->addWidget(tblEntries_, 1);

  auto* figures = new QHBoxLayout;
  auto* keysBox = new QGroupBox(QStringLiteral("各键"), this);
  auto* keysColumn = new QVBoxLayout(keysBox);
  stKeys_ = Text(keysBox, "stKeys");
  keysColumn->addWidget(stKeys_);
  figures->addWidget(keysBox, 1);
  auto* transitionsBox = new QGroupBox(QStringLiteral("最慢的数字衔接"), this);
  auto* transitionsColumn = new QVBoxLayout(transitionsBox);
  stTransitions_ = Text(transitionsBox, "stTransitions");
  stTransitions_->setToolTip(TransitionsTip(false));
  transitionsColumn->addWidget(stTransitions_);
  figures->addWidget(transitionsBox, 1);
  column->addLayout(figures);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  QPushButton* close = buttons->button(QDialogButtonBox::Close);
  close->setObjectName(QStringLiteral("btnClose"));
  close->setText(QStringLiteral("关闭"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  column->addWidget(buttons);
  resize(760, 600);
}

void RunDetail::Show(journal::Journal& journal, int64_t run) {
  journal::RunFilter filter = journal::EveryRun();
  filter.run = run;
  try {
    const std::vector<journal::RunRow> rows = journal.Runs(filter);
    if (rows.empty()) {
      stHeader_->setText(QStringLiteral("练习记录里没有这次练习（可能已被清空）。"));
      return;
    }
    // The window's table gives the names and figures, so that they read
    // the same here.
    RunsModel one;
    one.SetRuns(rows);
    const auto cell = [&one](int column, int role = Qt::DisplayRole) {
      return one.data(one.index(0, column), role).toString();
    };
    const auto name = [&one](int column) {
      return one.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    };
    const std::shared_ptr<const journal::ExamFigures>& exam = rows.front().exam;
    if (exam) {
      // An exam by its own figures, as the exam names them.
      setWindowTitle(QStringLiteral("考核详情"));
      stTransitions_->setToolTip(TransitionsTip(true));
      QStringList header{cell(RunsModel::Date), cell(RunsModel::Mode), cell(RunsModel::NumKind)};
      if (!exam->candidate.empty()) {
        header << QStringLiteral("考生 %1").arg(QString::fromStdString(exam->candidate));
      }
      stHeader_->setText(header.join(QStringLiteral(" · ")));
      QStringList figures{
          QStringLiteral("%1 %2").arg(name(RunsModel::Length), cell(RunsModel::Length))};
      for (const ExamFigure& figure : kExamFigures) {
        figures << QStringLiteral("%1 %2").arg(QString::fromUtf8(figure.name),
                                               ExamFigureText(exam->score, figure));
      }
      figures << QStringLiteral("评定 %1").arg(QString::fromUtf8(RatingOf(exam->score).name));
      const QString text = figures.join(QStringLiteral("，"));
      Say(stFigures_, text, text);
    } else {
      stHeader_->setText(QStringList{cell(RunsModel::Date), cell(RunsModel::Mode),
                                     cell(RunsModel::NumKind), cell(RunsModel::SpeedKind)}
                             .join(QStringLiteral(" · ")));
      QStringList figures, spoken;
      // Every column the header does not name, in the table's order; the
      // focus key only for a run that had one.
      for (int column = 0; column < RunsModel::ColumnCount; ++column) {
        if (column == RunsModel::Date || column == RunsModel::Mode ||
            column == RunsModel::NumKind || column == RunsModel::SpeedKind ||
            (column == RunsModel::Focus && rows.front().focusKey.empty())) {
          continue;
        }
        figures << QStringLiteral("%1 %2").arg(name(column), cell(column));
        spoken << QStringLiteral("%1 %2").arg(name(column), cell(column, Qt::AccessibleTextRole));
      }
      Say(stFigures_, figures.join(QStringLiteral("，")), spoken.join(QStringLiteral("，")));
    }

    ShowEntries(journal.Entries(filter));

    QStringList keys;
    for (const journal::KeyRate& rate : journal::KeypadMap(journal, filter)) {
      if (rate.expected > 0) keys << QString::fromStdString(journal::MissesText(rate));
    }
    // The journal keeps no figures per key of an exam, which judges whole
    // entries.
    stKeys_->setText(exam             ? QStringLiteral("考核按条目评分，不按键统计。")
                     : keys.isEmpty() ? QStringLiteral("这次练习没有确认过条目。")
                                      : keys.join(QLatin1Char('\n')));
    stTransitions_->setText(QString::fromStdString(journal::TransitionsText(
        journal::SlowestTransitions(journal, filter, kTransitionsShown), exam != nullptr)));
  } catch (const std::exception& e) {
    stHeader_->setText(QStringLiteral("无法读取练习记录：%1").arg(ReasonInWords(e)));
  }
}

void RunDetail::ShowEntries(const std::vector<journal::EntryRow>& entries) {
  tblEntries_->setRowCount(static_cast<int>(entries.size()));
  int row = 0;
  for (const journal::EntryRow& e : entries) {
    const journal::EntryRecord& entry = e.entry;
    const QString target = QString::fromStdString(entry.target);
    const QString typed = QString::fromStdString(entry.typed);
    // A time that runs backwards is a damaged record, not a figure.
    const QString ms = entry.enterMs >= entry.firstKeyMs
                           ? QString::number(entry.enterMs - entry.firstKeyMs)
                           : QStringLiteral("—");
    const QString verdict =
        entry.right ? QStringLiteral("对")
                    : QStringLiteral("错：输入了 %1，应为 %2")
                          .arg(typed.isEmpty() ? QStringLiteral("（空）") : typed, target);
    const QStringList cells{
        QString::number(e.seq), QString::number(entry.position), target, typed, verdict, ms};
    for (int column = 0; column < ColumnCount; ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      item->setData(Qt::AccessibleTextRole, SpokenMarks(cells[column]));
      if (!entry.right) {
        item->setBackground(kWrongBackground);
        item->setToolTip(verdict);
      }
      tblEntries_->setItem(row, column, item);
    }
    ++row;
  }
}

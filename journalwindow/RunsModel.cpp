#include "RunsModel.h"

#include <QDateTime>
#include <QFont>
#include <iterator>

#include "ExamScore.h"
#include "ExamWords.h"
#include "Kinds.h"

namespace {

QString DateText(int64_t utcMs) {
  return QDateTime::fromMSecsSinceEpoch(utcMs).toLocalTime().toString(
      QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString ExamKindText(int32_t kind) {
  return QString::fromStdString(journal::ExamKindName(kind));
}

// The exam's figure an exam's cell in `column` shows, of kExamFigures; none
// for a column that shows none of them.
const ExamFigure* ExamFigureInColumn(int column) {
  const char* name = column == RunsModel::KeysPerHour  ? "net_kph"
                     : column == RunsModel::Speed      ? "gross_kph"
                     : column == RunsModel::Accuracy   ? "accuracy_permille"
                     : column == RunsModel::DrillCount ? "keystrokes"
                     : column == RunsModel::Errors     ? "errors"
                                                       : nullptr;
  return name != nullptr ? ExamFigureOf(name) : nullptr;
}

}  // namespace

QString ModeText(int32_t mode) {
  const char* name = journal::RunModeNameOf(mode);
  return name != nullptr ? QString::fromUtf8(name) : QString::number(mode);
}

QString NumKindText(int32_t kind) {
  const char* name = NumKindNameOf(kind);
  return name != nullptr ? QString::fromUtf8(name) : QString::number(kind);
}

QString SpeedKindText(int32_t kind) {
  const SpeedKindEntry* entry = SpeedKindOf(kind);
  return entry != nullptr ? QString::fromUtf8(entry->name) : QString::number(kind);
}

QString SpokenMarks(QString text) {
  text.replace(QStringLiteral("★"), QStringLiteral("最佳"));
  return text == QStringLiteral("—") ? QStringLiteral("无") : text;
}

QString FocusKeyText(const std::string& key) {
  if (key.empty()) return QStringLiteral("—");
  if (key == ".") return QStringLiteral("小数点");
  return QString::fromStdString(key);
}

namespace {

// The keys in the order of the filter's choices after the first two.
constexpr const char* kFocusKeys[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "."};

}  // namespace

QStringList FocusKeyChoices() {
  QStringList choices{QStringLiteral("全部重点键"), QStringLiteral("无重点键")};
  for (const char* key : kFocusKeys) choices << QStringLiteral("重点键 ") + FocusKeyText(key);
  return choices;
}

std::optional<std::string> FocusKeyChosen(int index) {
  if (index <= 0 || index - 2 >= static_cast<int>(std::size(kFocusKeys))) return std::nullopt;
  if (index == 1) return std::string();
  return std::string(kFocusKeys[index - 2]);
}

void RunsModel::SetRuns(std::vector<journal::RunRow> runs) {
  beginResetModel();
  runs_ = std::move(runs);
  endResetModel();
}

void RunsModel::SetBests(const journal::PersonalBests& bests,
                         const std::vector<journal::PersonalBests>& speedBests) {
  QSet<int64_t> marked = bestSpeed_;
  marked << bestAccuracy_ << bestRate_;
  bestSpeed_.clear();
  if (speedBests.empty() && bests.speed) bestSpeed_.insert(bests.speed->id);
  for (const journal::PersonalBests& kind : speedBests) {
    if (kind.speed) bestSpeed_.insert(kind.speed->id);
  }
  bestAccuracy_ = bests.accuracy ? bests.accuracy->id : 0;
  bestRate_ = bests.keysPerHour ? bests.keysPerHour->id : 0;
  marked += bestSpeed_;
  marked << bestAccuracy_ << bestRate_;
  marked.remove(0);
  // Only the rows marked before or now change: telling the table of every
  // row would have it filter and sort them all again.
  for (size_t row = 0; row < runs_.size() && !marked.isEmpty(); ++row) {
    if (marked.remove(runs_[row].id)) {
      const int r = static_cast<int>(row);
      emit dataChanged(index(r, 0), index(r, ColumnCount - 1));
    }
  }
}

std::vector<int> RunsModel::BestRows() const {
  std::vector<int> rows;
  for (size_t row = 0; row < runs_.size(); ++row) {
    const int64_t id = runs_[row].id;
    if (bestSpeed_.contains(id) || id == bestAccuracy_ || id == bestRate_) {
      rows.push_back(static_cast<int>(row));
    }
  }
  return rows;
}

int64_t RunsModel::Figure(const journal::RunRow& run, Column column) {
  switch (column) {
    case Date:
      return run.startedUtcMs;
    case Mode:
      return run.mode;
    case NumKind:
      return run.exam ? run.exam->kind : run.numKind;
    case SpeedKind:
      return run.speedKind;
    case Length:
      return run.lengthSeconds;
    case Keys:
      return run.typedKeys;
    case DrillCount:
      // An exam's 击键数 is its own: every key it took.
      return run.exam ? run.exam->score.keystrokes : run.drillCount.value_or(-1);
    case Entries:
      return run.entries;
    case Errors:
      return run.errors;
    case Speed:
      return run.speed;
    case Accuracy:
      // An exam's to its tenth, as its cell shows it.
      return run.exam ? run.exam->score.accuracyPermille : run.accuracy;
    case KeysPerHour:
      return run.keysPerHour;
    case Focus:
    case ColumnCount:
      break;
  }
  return 0;
}

int RunsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(runs_.size());
}

int RunsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

bool RunsModel::IsBest(const journal::RunRow& run, int column) const {
  switch (column) {
    case Speed:
      return bestSpeed_.contains(run.id);
    case Accuracy:
      return run.id == bestAccuracy_;
    case KeysPerHour:
      return run.id == bestRate_;
    default:
      return false;
  }
}

QVariant RunsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const journal::RunRow& run = Run(index.row());
  const int column = index.column();
  if (role == BestRole) return IsBest(run, column);
  if (role == Qt::FontRole) {
    if (!IsBest(run, column)) return {};
    QFont bold;
    bold.setBold(true);
    return bold;
  }
  if (role == Qt::TextAlignmentRole) {
    const bool words = column == Date || column == Mode || column == NumKind ||
                       column == SpeedKind || column == Focus;
    return words ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
  }
  if (role == Qt::UserRole) {
    if (column == Focus) return QString::fromStdString(run.focusKey);
    if (column < 0 || column >= ColumnCount) return {};
    const int64_t figure = Figure(run, static_cast<Column>(column));
    if (column == Date || column == Keys || column == DrillCount || column == Entries ||
        column == Errors || column == KeysPerHour) {
      return QVariant::fromValue<qlonglong>(figure);
    }
    return static_cast<int>(figure);
  }
  if (role == Qt::AccessibleTextRole) return SpokenMarks(data(index, Qt::DisplayRole).toString());
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  QString text;
  switch (column) {
    case Date:
      text = DateText(run.startedUtcMs);
      break;
    case Mode:
      text = ModeText(run.mode);
      break;
    case NumKind:
      text = run.exam ? ExamKindText(run.exam->kind) : NumKindText(run.numKind);
      break;
    case SpeedKind:
      text = run.exam ? QStringLiteral("—") : SpeedKindText(run.speedKind);
      break;
    case DrillCount:
      // The drill shows its 击键数 under keystroke speed only.
      if (run.exam) {
        text = QString::number(run.exam->score.keystrokes);
      } else {
        text = run.drillCount && run.speedKind == ClickSpeed ? QString::number(*run.drillCount)
                                                             : QStringLiteral("—");
      }
      break;
    case Speed:
      // In the unit of the run's speed kind: keystrokes or entries a minute.
      if (const SpeedKindEntry* entry = SpeedKindOf(run.speedKind)) {
        text = QStringLiteral("%1 %2").arg(run.speed).arg(QString::fromUtf8(entry->unit));
      } else {
        text = QString::number(run.speed);
      }
      break;
    case Focus:
      text = FocusKeyText(run.focusKey);
      break;
    case Accuracy:
      // A run cut short, or whose time ran out before any entry, has no
      // accuracy to compare.
      text =
          run.cutShort                ? QStringLiteral("中断")
          : !journal::HasFigures(run) ? QStringLiteral("无条目")
          : run.exam
              ? QString::fromStdString(journal::ExamAccuracyText(run.exam->score.accuracyPermille))
              : QStringLiteral("%1%").arg(run.accuracy);
      break;
    default:
      text = data(index, Qt::UserRole).toString();
  }
  if (IsBest(run, column)) text += QStringLiteral(" ★");
  if (role == Qt::ToolTipRole && column == Accuracy && !journal::HasFigures(run)) {
    text += run.exam ? QString::fromStdString(journal::ExamWithoutFiguresText())
            : run.cutShort
                ? QStringLiteral(
                      "：开始另一次练习时载入了更短的测试时间，这次没有练满自己的时长"
                      "（正确率 %1%），不计入趋势、最佳和目标预测")
                      .arg(run.accuracy)
                : QStringLiteral("：时间到时还没有确认过任何条目，不计入趋势、最佳和目标预测");
  }
  if (role == Qt::ToolTipRole && IsBest(run, column)) {
    text += run.exam ? QStringLiteral("（考核最佳）") : QStringLiteral("（个人最佳）");
  }
  // An exam's figures under the drill's columns, named and defined as the
  // exam defines them.
  const ExamFigure* figure = run.exam ? ExamFigureInColumn(column) : nullptr;
  if (role == Qt::ToolTipRole && figure != nullptr) {
    text = QStringLiteral("%1 %2：%3")
               .arg(QString::fromUtf8(figure->name), text, QString::fromUtf8(figure->definition));
  }
  return text;
}

void RunsModel::SetExams(bool exams) {
  if (exams == exams_) return;
  exams_ = exams;
  emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

bool RunsModel::MeansNothingForExams(int column) {
  return column == SpeedKind || column == Keys || column == Focus;
}

QVariant RunsModel::ExamHeaderData(int section, int role) {
  if (section == NumKind) {
    // As the exam's window names its choice of kind.
    return role == Qt::DisplayRole ? QVariant(QStringLiteral("考核内容")) : QVariant();
  }
  const ExamFigure* figure = ExamFigureInColumn(section);
  if (figure == nullptr) return {};
  if (role == Qt::DisplayRole) return QString::fromUtf8(figure->label);
  return QStringLiteral("%1：%2").arg(QString::fromUtf8(figure->name),
                                      QString::fromUtf8(figure->definition));
}

QVariant RunsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  // Over exams, the columns that hold an exam's own figure are named and
  // defined as the exam names them.
  if (exams_ && (role == Qt::DisplayRole || role == Qt::ToolTipRole)) {
    const QVariant exam = ExamHeaderData(section, role);
    if (exam.isValid()) return exam;
  }
  if (role == Qt::ToolTipRole) {
    switch (section) {
      case Keys:
        return QStringLiteral(
            "本记录数的按键：输进条目的数字键、小数点键，加上确认每个条目的回车键。"
            "Shift、NumLock、退格、空框里的回车和出错提示期间按的键都不算。");
      case DrillCount:
        return QStringLiteral(
            "练习窗口自己的击键数（击键速度的练习才有）：框里已有内容时按下的每个键都算，"
            "包括回车和 Shift；空框里按的键不算。");
      case KeysPerHour:
        return QStringLiteral("每小时按键 = 按键 × 3,600,000 ÷ 用时（毫秒）。");
      case Speed: {
        QStringList kinds;
        for (const SpeedKindEntry& entry : kSpeedKindNames) {
          kinds << QStringLiteral("%1的练习以 %2 计")
                       .arg(QString::fromUtf8(entry.name), QString::fromUtf8(entry.unit));
        }
        return QStringLiteral("练习窗口显示的每分钟速度：") + kinds.join(QStringLiteral("，")) +
               QStringLiteral("。");
      }
      case Focus:
        return QStringLiteral("针对练习这一次着重练的键；其他练习没有重点键。");
      default:
        return {};
    }
  }
  if (role != Qt::DisplayRole) return {};
  static const char* const kTitles[ColumnCount] = {
      "日期",     "方式", "每小时按键", "正确率", "速度", "数字种类", "速度方式",
      "时长(秒)", "按键", "击键数",     "条目",   "错误", "重点键"};
  return section >= 0 && section < ColumnCount ? QString::fromUtf8(kTitles[section]) : QVariant();
}

void RunsFilter::SetFilter(const journal::RunFilter& filter) {
  filter_ = filter;
  invalidateRowsFilter();
}

bool RunsFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  // From the runs themselves: over thousands of runs, a sort through the
  // cells' variants is most of what the table costs to open.
  const auto* runs = static_cast<const RunsModel*>(sourceModel());
  const journal::RunRow& a = runs->Run(left.row());
  const journal::RunRow& b = runs->Run(right.row());
  const int column = left.column();
  if (column == RunsModel::Focus) return a.focusKey < b.focusKey;
  if (column < 0 || column >= RunsModel::ColumnCount) return false;
  const auto by = static_cast<RunsModel::Column>(column);
  return RunsModel::Figure(a, by) < RunsModel::Figure(b, by);
}

bool RunsFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  const auto* runs = static_cast<const RunsModel*>(sourceModel());
  return journal::Matches(filter_, runs->Run(sourceRow));
}

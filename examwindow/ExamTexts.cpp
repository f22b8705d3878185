#include "ExamTexts.h"

#include <QStringList>
#include <cstring>

#include "ExamKinds.h"
#include "Format.h"

namespace {

QString Utf8(const char* text) {
  return QString::fromUtf8(text);
}

QString Fixed(int64_t units, int decimals, const ExamRecord& record) {
  return QString::fromStdString(FormatFixed(units, decimals, record.decimalSeparator));
}

bool Adding(int32_t kind) {
  return kind == ExamAdding;
}

}  // namespace

QString ExamKindName(int32_t kind) {
  const ExamKindEntry* entry = ExamKindOf(kind);
  return entry != nullptr ? Utf8(entry->name) : QString();
}

QString ExamKindDescription(int32_t kind) {
  const ExamKindEntry* entry = ExamKindOf(kind);
  return entry != nullptr ? Utf8(entry->description) : QString();
}

QString ExamLengthText(uint32_t seconds) {
  return QStringLiteral("%1 分钟").arg(seconds / 60);
}

QString ExamEndText(ExamEnd end) {
  switch (end) {
    case ExamEnd::TimeUp:
      return QStringLiteral("时间到");
    case ExamEnd::SheetDone:
      return QStringLiteral("试题已录完");
    case ExamEnd::Stopped:
      return QStringLiteral("提前交卷");
    case ExamEnd::Running:
      break;
  }
  return QStringLiteral("进行中");
}

QString JudgedUnit(int32_t kind) {
  const ExamKindEntry* entry = ExamKindOf(kind);
  return entry != nullptr ? Utf8(entry->unit) : QStringLiteral("条");
}

QString EntryUnit(int32_t kind) {
  return Adding(kind) ? QStringLiteral("笔") : QStringLiteral("条");
}

const ExamFigure& FigureNamed(const char* column) {
  for (const ExamFigure& figure : kExamFigures) {
    if (std::strcmp(figure.column, column) == 0) return figure;
  }
  return kExamFigures[0];
}

QString FigureValue(const ExamRecord& record, const ExamScore& score, const ExamFigure& figure) {
  const char* column = figure.column;
  if (std::strcmp(column, "keystrokes") == 0) return QString::number(score.keystrokes);
  if (std::strcmp(column, "gross_kph") == 0) return QString::number(score.grossKph);
  if (std::strcmp(column, "net_kph") == 0) return QString::number(score.netKph);
  if (std::strcmp(column, "accuracy_permille") == 0) {
    return Fixed(score.accuracyPermille, 1, record) + QLatin1Char('%');
  }
  if (std::strcmp(column, "errors") == 0) {
    return QStringLiteral("%1 %2").arg(score.errors).arg(JudgedUnit(record.kind));
  }
  if (std::strcmp(column, "entries_per_minute") == 0) {
    return QStringLiteral("%1 %2").arg(Fixed(score.entriesPerMinuteTenths, 1, record),
                                       EntryUnit(record.kind));
  }
  return QString();
}

QString PenaltyText(const ExamScore& score) {
  return QStringLiteral(
             "按错误扣击键计算（每个错误扣 %1 次击键，再按考核时长折算为每小时）：%2 "
             "击键/小时")
      .arg(kKeysTakenPerError)
      .arg(PenalizedKph(score, kKeysTakenPerError));
}

QString RatingText(const ExamScore& score) {
  const ExamRating& rating = RatingOf(score);
  return Utf8(rating.name) + QStringLiteral("（") + Utf8(rating.meaning) + QStringLiteral("）");
}

QString ResultSentence(const ExamRecord& record, const ExamScore& score) {
  // Each figure under its name in the table, as the report and the
  // journal's window name it; the net speed first, as it is rated.
  QStringList figures;
  for (const char* column : {"net_kph", "gross_kph", "accuracy_permille", "errors",
                             "entries_per_minute", "keystrokes"}) {
    const ExamFigure& figure = FigureNamed(column);
    const QString unit = Utf8(figure.unit);
    figures << Utf8(figure.label) + QLatin1Char(' ') + FigureValue(record, score, figure) +
                   (unit.isEmpty() || unit == QLatin1String("%") ? QString()
                                                                 : QLatin1Char(' ') + unit);
  }
  return QStringLiteral("评定：%1。%2。")
      .arg(Utf8(RatingOf(score).name), figures.join(QStringLiteral("，")));
}

QString ScoringText() {
  const ExamFigure& net = FigureNamed("net_kph");
  const ExamFigure& accuracy = FigureNamed("accuracy_permille");
  QStringList ratings;
  for (const ExamRating& rating : kExamRatings) {
    if (rating.leastNetKph == 0) continue;  // the rating below all others
    ratings << Utf8(rating.name) + QStringLiteral("——") + Utf8(rating.meaning);
  }
  return QStringLiteral(
             "计分：净速度是%1；正确率是%2。评定：%3。计时从第一次按键开始；"
             "录错不提示，只记下，交卷后列出。")
      .arg(Utf8(net.definition), Utf8(accuracy.definition), ratings.join(QStringLiteral("；")));
}

std::vector<WrongRow> WrongRows(const ExamRecord& record) {
  std::vector<WrongRow> rows;
  const QString none = QStringLiteral("—");
  if (!Adding(record.kind)) {
    for (const ExamEntry& entry : record.entries) {
      if (entry.right) continue;
      rows.push_back({QStringLiteral("第 %1 条").arg(entry.item + 1),
                      QString::fromStdString(entry.expected), QString::fromStdString(entry.typed)});
    }
    return rows;
  }
  for (size_t c = 0; c < record.columns.size(); ++c) {
    const ExamColumn& column = record.columns[c];
    if (column.right) continue;
    const QString where = QStringLiteral("第 %1 列").arg(c + 1);
    for (uint32_t k = 0; k < column.entryCount; ++k) {
      const ExamEntry& entry = record.entries[column.firstEntry + k];
      if (entry.right) continue;
      // The value the machine added, as the tape printed it.
      const QString typed = Fixed(entry.cents, 2, record);
      if (entry.item == kNoItem) {
        rows.push_back({where + QStringLiteral("多出的第 %1 笔").arg(k + 1), none, typed});
      } else {
        rows.push_back({where + QStringLiteral("第 %1 笔").arg(k + 1),
                        QString::fromStdString(entry.expected), typed});
      }
    }
    if (column.entryCount < kColumnAmounts) {
      rows.push_back({where + QStringLiteral("笔数"), QStringLiteral("%1 笔").arg(kColumnAmounts),
                      QStringLiteral("%1 笔").arg(column.entryCount)});
    }
    if (!column.totalRight) {
      rows.push_back({where + QStringLiteral("合计"), Fixed(column.expectedCents, 2, record),
                      Fixed(column.typedCents, 2, record)});
    }
  }
  return rows;
}

QString MinutesSeconds(uint32_t ms) {
  const uint32_t seconds = ms / 1000 + (ms % 1000 != 0 ? 1 : 0);
  return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

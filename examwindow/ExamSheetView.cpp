#include "ExamSheetView.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "Exam.h"
#include "ExamKinds.h"
#include "Fonts.h"

namespace {

constexpr int kNumberPixels = 22;
constexpr int kMargin = 12;
const QString kMark = QStringLiteral("▶");

bool Adding(const Exam& exam) {
  return exam.Record().kind == ExamAdding;
}

}  // namespace

ExamSheetView::ExamSheetView(QWidget* parent) : QWidget(parent) {
  setFont(SansFont(kNumberPixels));
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  // As wide as a sheet's column, however wide the window: the numbers stay
  // near the places they belong to.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void ExamSheetView::SetExam(const Exam* exam) {
  exam_ = exam;
  updateGeometry();
  update();
}

void ExamSheetView::Moved() {
  update();
}

QString ExamSheetView::Heading() const {
  if (exam_ == nullptr || !Adding(*exam_)) return QString();
  return QStringLiteral("第 %1 列").arg(exam_->CurrentColumn() + 1);
}

std::vector<ExamSheetView::Row> ExamSheetView::Rows() const {
  std::vector<Row> rows;
  if (exam_ == nullptr) return rows;
  const std::vector<ExamItem>& sheet = exam_->Sheet();
  const uint32_t current = exam_->CurrentItem();
  if (Adding(*exam_)) {
    const size_t first = size_t{exam_->CurrentColumn()} * kColumnAmounts;
    for (size_t i = first; i < first + kColumnAmounts && i < sheet.size(); ++i) {
      const bool done = current == kNoItem || i < current;
      rows.push_back({QString::number(i - first + 1), QString::fromStdString(sheet[i].text),
                      i == current, done});
    }
    return rows;
  }
  // The current number stays on the same row; the sheet moves up past it.
  const size_t at = current == kNoItem ? sheet.size() : current;
  for (size_t back = kRowsDone; back > 0; --back) {
    if (at < back) {
      rows.push_back({});
      continue;
    }
    const size_t i = at - back;
    rows.push_back({QString::number(i + 1), QString::fromStdString(sheet[i].text), false, true});
  }
  for (size_t i = at; i <= at + kRowsAhead && i < sheet.size(); ++i) {
    rows.push_back({QString::number(i + 1), QString::fromStdString(sheet[i].text), i == at, false});
  }
  return rows;
}

QStringList ExamSheetView::ShownRows() const {
  QStringList shown;
  if (!Heading().isEmpty()) shown << Heading();
  for (const Row& row : Rows()) {
    if (row.text.isEmpty()) continue;
    shown << QStringLiteral("%1 %2  %3")
                 .arg(row.current ? kMark : QStringLiteral(" "), row.label, row.text);
  }
  return shown;
}

int ExamSheetView::RowHeight() const {
  return fontMetrics().height() * 3 / 2;
}

int ExamSheetView::RowCount() const {
  // The larger of the two layouts, so that the page keeps its size when the
  // kind changes: a heading and ten amounts, or the rows around the current.
  return std::max(1 + static_cast<int>(kColumnAmounts), kRowsDone + 1 + kRowsAhead);
}

QSize ExamSheetView::sizeHint() const {
  const QFontMetrics metrics = fontMetrics();
  const int width =
      metrics.horizontalAdvance(QStringLiteral("▶ 8888      -99999.99")) + 4 * kMargin;
  return {width, RowCount() * RowHeight() + 2 * kMargin};
}

QSize ExamSheetView::minimumSizeHint() const {
  return sizeHint();
}

void ExamSheetView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) updateGeometry();
  QWidget::changeEvent(event);
}

void ExamSheetView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFontMetrics metrics = fontMetrics();
  const int rowHeight = RowHeight();
  const int labelWidth = metrics.horizontalAdvance(QStringLiteral("▶ 8888"));
  const int right = width() - 2 * kMargin;
  int y = kMargin;
  const QString heading = Heading();
  if (!heading.isEmpty()) {
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRect(kMargin, y, width() - 2 * kMargin, rowHeight), Qt::AlignVCenter,
                     heading);
    y += rowHeight;
  }
  const QColor text = palette().color(QPalette::Text);
  const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
  QColor band = palette().color(QPalette::Highlight);
  band.setAlpha(48);
  for (const Row& row : Rows()) {
    const QRect line(kMargin, y, width() - 2 * kMargin, rowHeight);
    if (row.current) {
      painter.fillRect(line, band);
      painter.setPen(text);
      painter.drawText(line, Qt::AlignVCenter | Qt::AlignLeft, kMark);
    }
    painter.setPen(row.done ? grey : text);
    const QRect label(kMargin, y, labelWidth, rowHeight);
    painter.drawText(label, Qt::AlignVCenter | Qt::AlignRight, row.label);
    painter.drawText(QRect(kMargin + labelWidth, y, right - labelWidth, rowHeight),
                     Qt::AlignVCenter | Qt::AlignRight, row.text);
    y += rowHeight;
  }
}

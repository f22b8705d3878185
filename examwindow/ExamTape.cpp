#include "ExamTape.h"

#include <QFontMetrics>
#include <QPainter>
#include <cstdlib>

#include "Exam.h"
#include "Fonts.h"
#include "Format.h"

namespace {

constexpr int kTapePixels = 16;
constexpr int kMargin = 10;
constexpr int kLinesShown = 16;
const QChar kPlus = QLatin1Char('+');
const QChar kMinus(0x2212);
const QChar kTotal = QLatin1Char('*');

}  // namespace

ExamTape::ExamTape(QWidget* parent) : QWidget(parent) {
  setFont(SansFont(kTapePixels));
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

void ExamTape::Clear(const std::string& decimalSeparator) {
  decimalSeparator_ = decimalSeparator;
  lines_.clear();
  update();
}

QString ExamTape::Amount(int64_t cents) const {
  return QString::fromStdString(FormatFixed(std::llabs(cents), 2, decimalSeparator_));
}

void ExamTape::AddAmount(const ExamEntry& entry) {
  lines_.push_back({Amount(entry.cents), entry.cents < 0 ? kMinus : kPlus, false});
  update();
}

void ExamTape::AddTotal(const ExamColumn& column) {
  QString total = Amount(column.typedCents);
  if (column.typedCents < 0) total.prepend(QLatin1Char('-'));
  lines_.push_back({total, kTotal, true});
  update();
}

QStringList ExamTape::Lines() const {
  QStringList lines;
  for (const Line& line : lines_) lines << line.amount + QLatin1Char(' ') + line.sign;
  return lines;
}

int ExamTape::LineHeight() const {
  return fontMetrics().height() + 4;
}

QSize ExamTape::sizeHint() const {
  const int width = fontMetrics().horizontalAdvance(QStringLiteral("-99999999.99 *")) + 3 * kMargin;
  return {width, kLinesShown * LineHeight() + 2 * kMargin};
}

QSize ExamTape::minimumSizeHint() const {
  return {sizeHint().width(), 4 * LineHeight() + 2 * kMargin};
}

void ExamTape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int lineHeight = LineHeight();
  const int signWidth = fontMetrics().horizontalAdvance(QStringLiteral("  *"));
  const int right = width() - kMargin;
  const QColor ink = palette().color(QPalette::Text);
  int y = height() - kMargin - lineHeight;
  // From the newest line up, as far as there is paper.
  for (auto line = lines_.rbegin(); line != lines_.rend() && y + lineHeight > 0; ++line) {
    QFont font = painter.font();
    font.setBold(line->total);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRect(kMargin, y, right - kMargin - signWidth, lineHeight),
                     Qt::AlignVCenter | Qt::AlignRight, line->amount);
    painter.drawText(QRect(right - signWidth, y, signWidth, lineHeight),
                     Qt::AlignVCenter | Qt::AlignRight, QString(line->sign));
    if (line->total) painter.drawLine(kMargin * 3, y, right, y);
    y -= lineHeight;
  }
}

#include "ExamReport.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <cmath>
#include <vector>

#include "ExamScore.h"
#include "ExamTexts.h"
#include "Fonts.h"

namespace {

// Qt's PDF writer gives each glyph back as the first character that the
// font maps to it, so that the text a reader copies out of the file is only
// as right as that map:
// - the Noto CJK faces map their radicals (U+2F00 on) to the same glyphs as
//   the ideographs, and 考生 came out as "考⽣"; the brush face, also the
//   program's, maps each glyph once;
// - a glyph put in by the font's substitutions (the brush face's colon
//   between figures) is mapped to nothing, and "10:30" came out as
//   "10 30": the text is drawn without them, as Latin and Han text reads
//   the same either way.
QFont ReportFont(double pixels, bool bold) {
  QFont font = LishuFont(static_cast<int>(std::lround(pixels)), bold);
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

// Lays the report out from the top of each page down, in points.
class ReportWriter {
 public:
  ReportWriter(QPagedPaintDevice& device, QPainter& painter) : device_(device), painter_(painter) {
    dpi_ = device.logicalDpiY();
    area_ = QRectF(QPointF(0, 0), QSizeF(device.width(), device.height()));
    y_ = 0;
  }

  double Pt(double points) const { return points * dpi_ / 72.0; }

  // A paragraph across the page, wrapped.
  void Paragraph(const QString& text, double points, bool bold = false, int align = Qt::AlignLeft) {
    const QFont font = ReportFont(Pt(points), bold);
    const double height = Height(text, font, area_.width());
    Room(height);
    painter_.setFont(font);
    painter_.drawText(QRectF(area_.left(), y_, area_.width(), height), align | Qt::TextWordWrap,
                      text);
    y_ += height;
  }

  void Space(double points) { y_ += Pt(points); }

  // A row of cells, each `widths` (parts of the page's width) wide; the
  // tallest wrapped cell sets the row's height. A rule under it if asked.
  void Row(const QStringList& cells, const std::vector<double>& widths, double points,
           bool bold = false, bool ruleUnder = false) {
    const QFont font = ReportFont(Pt(points), bold);
    const double gap = Pt(6);
    double height = 0;
    for (qsizetype i = 0; i < cells.size(); ++i) {
      height = std::max(height, Height(cells[i], font, Width(widths, i) - gap));
    }
    height += Pt(3);
    Room(height);
    painter_.setFont(font);
    double x = area_.left();
    for (qsizetype i = 0; i < cells.size(); ++i) {
      painter_.drawText(QRectF(x, y_, Width(widths, i) - gap, height),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, cells[i]);
      x += Width(widths, i);
    }
    y_ += height;
    if (ruleUnder) Rule();
  }

  void Rule() {
    QPen pen(Qt::black);
    pen.setWidthF(Pt(0.5));
    painter_.setPen(pen);
    painter_.drawLine(QPointF(area_.left(), y_), QPointF(area_.right(), y_));
    painter_.setPen(Qt::black);
    y_ += Pt(3);
  }

  // Ends the last page.
  void Finish() { Footer(); }

 private:
  double Width(const std::vector<double>& widths, qsizetype i) const {
    return area_.width() * widths[static_cast<size_t>(i)];
  }

  double Height(const QString& text, const QFont& font, double width) const {
    const QFontMetricsF metrics(font, &device_);
    return metrics.boundingRect(QRectF(0, 0, width, 1e9), Qt::AlignLeft | Qt::TextWordWrap, text)
        .height();
  }

  double FooterHeight() const { return Pt(9) * 2.5; }

  // A new page when `height` does not fit above the footer.
  void Room(double height) {
    if (y_ + height <= area_.bottom() - FooterHeight() || y_ == 0) return;
    Footer();
    device_.newPage();
    ++page_;
    y_ = 0;
  }

  void Footer() {
    painter_.setFont(ReportFont(Pt(9), false));
    const QRectF line(area_.left(), area_.bottom() - Pt(9) * 1.5, area_.width(), Pt(9) * 1.5);
    painter_.drawText(line, Qt::AlignLeft | Qt::AlignBottom,
                      QStringLiteral("%1 · %2").arg(kExamReportTitle, ExamReportProgram()));
    painter_.drawText(line, Qt::AlignRight | Qt::AlignBottom,
                      QStringLiteral("第 %1 页").arg(page_));
  }

  QPagedPaintDevice& device_;
  QPainter& painter_;
  double dpi_ = 72;
  QRectF area_;
  double y_ = 0;
  int page_ = 1;
};

void DrawHeading(ReportWriter& out, const ExamReport& report) {
  const ExamRecord& record = report.record;
  out.Paragraph(kExamReportTitle, 18, true, Qt::AlignHCenter);
  out.Space(12);
  const std::vector<double> widths{0.2, 0.8};
  const QString candidate =
      report.candidate.isEmpty() ? QStringLiteral("（未填写）") : report.candidate;
  out.Row({QStringLiteral("考生"), candidate}, widths, 11);
  out.Row(
      {QStringLiteral("日期时间"), report.finishedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
      widths, 11);
  out.Row(
      {QStringLiteral("考核内容"),
       QStringLiteral("%1：%2").arg(ExamKindName(record.kind), ExamKindDescription(record.kind))},
      widths, 11);
  out.Row({QStringLiteral("考核时长"),
           QStringLiteral("%1（%2）")
               .arg(ExamLengthText(record.lengthSeconds), ExamEndText(record.end))},
          widths, 11);
  out.Row({QStringLiteral("程序"), ExamReportProgram()}, widths, 11);
  out.Space(10);
}

void DrawFigures(ReportWriter& out, const ExamRecord& record) {
  const ExamScore score = ScoreOf(record);
  out.Paragraph(QStringLiteral("评定：") + RatingText(score), 14, true);
  QStringList norms;
  for (const ExamRating& rating : kExamRatings) {
    norms << QString::fromUtf8(rating.name) + QStringLiteral("——") +
                 QString::fromUtf8(rating.meaning);
  }
  out.Paragraph(QStringLiteral("评定标准：") + norms.join(QStringLiteral("；")), 9);
  out.Space(10);
  const std::vector<double> widths{0.25, 0.2, 0.55};
  out.Row({QStringLiteral("项目"), QStringLiteral("成绩"), QStringLiteral("计算方法")}, widths,
          10.5, true, true);
  for (const ExamFigure& figure : kExamFigures) {
    out.Row({QString::fromUtf8(figure.name), FigureValue(record, score, figure),
             QString::fromUtf8(figure.definition)},
            widths, 10.5);
  }
  out.Space(4);
  out.Paragraph(PenaltyText(score), 9);
  out.Space(10);
}

void DrawWrongEntries(ReportWriter& out, const ExamRecord& record) {
  const std::vector<WrongRow> rows = WrongRows(record);
  const QString what =
      record.kind == ExamAdding ? QStringLiteral("录错的列") : QStringLiteral("录错的条目");
  if (rows.empty()) {
    out.Paragraph(what + QStringLiteral("：没有"), 11, true);
    return;
  }
  out.Paragraph(QStringLiteral("%1（%2 处）").arg(what).arg(rows.size()), 11, true);
  out.Space(4);
  const std::vector<double> widths{0.4, 0.3, 0.3};
  out.Row({QStringLiteral("位置"), QStringLiteral("应为"), QStringLiteral("录入")}, widths, 10,
          true, true);
  for (const WrongRow& row : rows) out.Row({row.where, row.expected, row.typed}, widths, 10);
}

}  // namespace

bool DrawExamReport(QPagedPaintDevice& device, const ExamReport& report) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  ReportWriter out(device, painter);
  DrawHeading(out, report);
  DrawFigures(out, report.record);
  DrawWrongEntries(out, report.record);
  out.Finish();
  return painter.end();
}

void SetUpReportPage(QPagedPaintDevice& device) {
  device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                   QMarginsF(20, 18, 20, 18), QPageLayout::Millimeter));
}

bool WriteExamReportPdf(const QString& path, const ExamReport& report) {
  QPdfWriter pdf(path);
  pdf.setResolution(300);
  SetUpReportPage(pdf);
  pdf.setTitle(kExamReportTitle);
  pdf.setCreator(ExamReportProgram());
  return DrawExamReport(pdf, report);
}

QString ExamReportFileName(const ExamReport& report) {
  QStringList parts{QStringLiteral("数字录入考核")};
  if (!report.candidate.isEmpty()) {
    QString name = report.candidate;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    parts << name;
  }
  parts << report.finishedAt.toString(QStringLiteral("yyyyMMdd-HHmm"));
  return parts.join(QLatin1Char('-')) + QStringLiteral(".pdf");
}

QString ExamReportProgram() {
  return QStringLiteral("Tallowpad " TALLOWPAD_VERSION);
}

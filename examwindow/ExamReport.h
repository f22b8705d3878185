#pragma once

#include <QDateTime>
#include <QString>

#include "Exam.h"

class QPagedPaintDevice;

// The exam's report, for the candidate to keep: the name, the date and time,
// the exam's kind and length, every figure with the rule it is counted by,
// the rating, the wrong entries and the program's version. One drawing on
// any paged device, so that the PDF file and the printed paper are the same
// pages.
struct ExamReport {
  ExamRecord record;
  QString candidate;
  QDateTime finishedAt;
};

inline const QString kExamReportTitle = QStringLiteral("数字录入考核成绩单");

// Draws the report on `device` in its page size and margins, as many pages
// as it takes; false when nothing could be drawn on it.
bool DrawExamReport(QPagedPaintDevice& device, const ExamReport& report);

// The report's page: A4 with its margins. The PDF is made on it, and the
// printer is offered it first.
void SetUpReportPage(QPagedPaintDevice& device);

// The report as a PDF file; false when the file cannot be written.
bool WriteExamReportPdf(const QString& path, const ExamReport& report);

// A file name for the report: "数字录入考核-张三-20261215-1030.pdf".
QString ExamReportFileName(const ExamReport& report);

// "Tallowpad 1.4", as the report names the program that made it.
QString ExamReportProgram();

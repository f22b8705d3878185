#include <QFileDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "ExamReport.h"
#include "ExamScore.h"
#include "ExamTestKit.h"

using examtest::ExamWindowFixture;
using examtest::Ref;

namespace {

// An exam of three references, the second typed wrong (its figures are
// those of the window's test of the same keys).
ExamRecord ThreeReferences() {
  Exam exam(ExamReference, 180, {Ref("01234"), Ref("56789"), Ref("00100")}, ".");
  uint32_t now = 5000;
  for (char c : std::string("\r0124\b34\r56798\r00100\r")) exam.Key(*ExamKeyOfChar(c), now += 300);
  return exam.Record();
}

// `count` references, every one typed wrong.
ExamRecord AllWrong(int count) {
  std::vector<ExamItem> sheet(static_cast<size_t>(count), Ref("12345"));
  Exam exam(ExamReference, 300, sheet, ".");
  uint32_t now = 0;
  for (int i = 0; i < count; ++i) {
    for (char c : std::string("54321\r")) exam.Key(*ExamKeyOfChar(c), now += 10);
  }
  return exam.Record();
}

const QDateTime kFinished(QDate(2026, 12, 15), QTime(10, 30));

// The PDF's text in the order it was drawn, as a reader copies it out.
QString PdfText(const QString& path) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral(TALLOWPAD_PDFTOTEXT),
                  {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                   QStringLiteral("-")});
  if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0) return QString();
  return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Without spaces and line breaks, which wrapping puts anywhere.
QString Joined(QString text) {
  text.remove(QRegularExpression(QStringLiteral("\\s")));
  return text;
}

}  // namespace

class ExamReportTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY2(QFileInfo(QStringLiteral(TALLOWPAD_PDFTOTEXT)).isExecutable(),
             "pdftotext (poppler-utils) is needed to read the reports back");
  }

  // The PDF opens in a reader and its text, copied out, holds the name,
  // the date, the exam and every figure with its rule, character for
  // character (a CJK face would give radicals for some ideographs).
  void the_pdf_text_holds_the_name_and_every_figure() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.pdf"));
    const ExamReport report{ThreeReferences(), QStringLiteral("张小明"), kFinished};
    QVERIFY(WriteExamReportPdf(path, report));
    const QString text = PdfText(path);
    QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
    const QString joined = Joined(text);
    QStringList missing;
    QStringList expected{
        QStringLiteral("数字录入考核成绩单"),
        QStringLiteral("考生张小明"),
        QStringLiteral("日期时间2026-12-1510:30"),
        QStringLiteral("考核内容编号：账号与单据号：5至9位数字，可以0开头"),
        QStringLiteral("考核时长3分钟（试题已录完）"),
        QStringLiteral("评定：低于平均（净速度低于8000击键/小时）"),
        QStringLiteral("（每个错误扣10次击键，再按考核时长折算为每小时）：220击键/小时"),
        QStringLiteral("第2条5678956798"),
        QStringLiteral("Tallowpad1.4")};
    // Each figure: its name, its value and its rule, in that order.
    const QStringList values{"21", "420", "300", "66.6%", "1条", "1.0条"};
    for (size_t i = 0; i < std::size(kExamFigures); ++i) {
      expected << Joined(QString::fromUtf8(kExamFigures[i].name) + values[qsizetype(i)] +
                         QString::fromUtf8(kExamFigures[i].definition));
    }
    for (const QString& piece : expected) {
      if (!joined.contains(piece)) missing << piece;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(" | ") + "\n--- text:\n" + text));
    for (const QChar c : text) {
      QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x2FDF,
               qPrintable(QStringLiteral("a radical U+%1 in the text").arg(c.unicode(), 4, 16)));
    }
  }

  // Paper and file are the same drawing: printed to a PDF printer on the
  // page the report sets up, the text is the same as the file's.
  void the_printer_gets_the_same_report_as_the_file() {
    QTemporaryDir dir;
    const ExamReport report{AllWrong(12), QStringLiteral("王五"), kFinished};
    const QString file = dir.filePath(QStringLiteral("file.pdf"));
    QVERIFY(WriteExamReportPdf(file, report));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("paper.pdf")));
    SetUpReportPage(printer);
    QVERIFY(DrawExamReport(printer, report));
    const QString paper = PdfText(printer.outputFileName());
    QVERIFY(!paper.isEmpty());
    QCOMPARE(Joined(paper), Joined(PdfText(file)));
  }

  // A long list of wrong entries goes on over pages, each with its footer,
  // the last entry on the last page.
  void many_wrong_entries_go_on_over_pages() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.pdf"));
    QVERIFY(WriteExamReportPdf(path, {AllWrong(120), QString(), kFinished}));
    const QString text = PdfText(path);
    const qsizetype pages = text.count(QLatin1Char('\f'));
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    QVERIFY(Joined(text).contains(QStringLiteral("考生（未填写）")));
    QVERIFY(Joined(text).contains(QStringLiteral("录错的条目（120处）")));
    const QStringList sheets = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    QCOMPARE(sheets.size(), pages);
    for (qsizetype i = 0; i < sheets.size(); ++i) {
      QVERIFY2(Joined(sheets[i]).contains(QStringLiteral("第%1页").arg(i + 1)),
               qPrintable(QString::number(i + 1)));
    }
    QVERIFY(Joined(sheets.last()).contains(QStringLiteral("第120条1234554321")));
  }

  void a_file_that_cannot_be_written_is_refused() {
    QVERIFY(!WriteExamReportPdf(QStringLiteral("/nonexistent-folder/report.pdf"),
                                {ThreeReferences(), QString(), kFinished}));
  }

  // The way a candidate takes: the result's button, the save dialog with a
  // name of its own for the file, the file written.
  void the_result_page_saves_the_report_through_the_file_dialog() {
    ExamWindowFixture f({Ref("12345"), Ref("67890")});
    QTemporaryDir dir;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.Get<QLineEdit>("edtCandidate").setText(QStringLiteral("赵六"));
    f.Start(ExamReference, 300);
    f.Type("12345E67809E", 300);
    QCOMPARE(f.window->page(), TfrmExam::Page::Result);
    f.Get<QPushButton>("btnSavePdf").click();
    auto* dialog = f.window->findChild<QFileDialog*>(QStringLiteral("dlgSaveReport"));
    QVERIFY(dialog != nullptr);
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    const QString suggested = QFileInfo(dialog->selectedFiles().value(0)).fileName();
    QVERIFY2(QRegularExpression(QStringLiteral("^数字录入考核-赵六-\\d{8}-\\d{4}\\.pdf$"))
                 .match(suggested)
                 .hasMatch(),
             qPrintable(suggested));
    const QString path = dir.filePath(QStringLiteral("mine"));
    dialog->selectFile(path);
    QMetaObject::invokeMethod(dialog, "accept");
    QTRY_VERIFY(QFileInfo::exists(path + QStringLiteral(".pdf")));
    const QString text = Joined(PdfText(path + QStringLiteral(".pdf")));
    QVERIFY2(text.contains(QStringLiteral("考生赵六")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("第2条6789067809")));
  }
};

TALLOWPAD_TEST_MAIN(ExamReportTest)
#include "tst_examReport.moc"

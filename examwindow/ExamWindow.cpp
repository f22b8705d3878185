#include "ExamWindow.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <algorithm>

#include "ExamCandidate.h"
#include "ExamNumbers.h"
#include "ExamReport.h"
#include "ExamResultPage.h"
#include "ExamScore.h"
#include "ExamSetupPage.h"
#include "ExamSheetPage.h"
#include "ExamTexts.h"
#include "Fonts.h"
#include "FramePlace.h"
#include "SeededRandom.h"

namespace {

constexpr QSize kDesignedSize(820, 620);

std::unique_ptr<Exam> FreshExam(int32_t kind, uint32_t lengthSeconds,
                                const std::string& decimalSeparator) {
  return std::make_unique<Exam>(kind, lengthSeconds, FreshSeed(), decimalSeparator);
}

// The result told to a screen reader: Enter or Esc closes it.
class ResultDialog : public QDialog {
 public:
  using QDialog::QDialog;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      accept();
      return;
    }
    QDialog::keyPressEvent(event);
  }
};

QString ReportFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

}  // namespace

TfrmExam::TfrmExam(QWidget* parent) : QMainWindow(parent), maker_(FreshExam) {
  setObjectName(QStringLiteral("frmExam"));
  setWindowTitle(QStringLiteral("考核"));
  setAccessibleDescription(QStringLiteral("数字录入考核"));
  setFont(SansFont(13));

  pages_ = new QStackedWidget(this);
  pages_->setObjectName(QStringLiteral("pages"));
  setup_ = new ExamSetupPage(pages_);
  setup_->setObjectName(QStringLiteral("pgSetup"));
  sheet_ = new ExamSheetPage(pages_);
  sheet_->setObjectName(QStringLiteral("pgSheet"));
  result_ = new ExamResultPage(pages_);
  result_->setObjectName(QStringLiteral("pgResult"));
  pages_->addWidget(setup_);
  pages_->addWidget(sheet_);
  pages_->addWidget(result_);
  setCentralWidget(pages_);
  resize(kDesignedSize);

  setup_->SetCandidate(LoadCandidate());
  setup_->onStart = [this] { Start(); };
  sheet_->onOver = [this] { Finish(); };
  sheet_->onBack = [this] { ShowSetup(); };
  result_->onSavePdf = [this] { AskSavePdf(); };
  result_->onPrint = [this] { AskPrint(); };
  result_->onAgain = [this] { ShowSetup(); };
  result_->onClose = [this] { close(); };
}

TfrmExam::~TfrmExam() = default;

TfrmExam::Page TfrmExam::page() const {
  if (pages_->currentWidget() == sheet_) return Page::Sheet;
  if (pages_->currentWidget() == result_) return Page::Result;
  return Page::Setup;
}

void TfrmExam::SetSink(ExamSink sink) {
  sink_ = std::move(sink);
}

void TfrmExam::SetClock(MilliClock& clock) {
  clock_ = &clock;
}

void TfrmExam::SetExamMaker(ExamMaker maker) {
  maker_ = maker ? std::move(maker) : ExamMaker(FreshExam);
}

void TfrmExam::Start() {
  candidate_ = setup_->Candidate();
  SaveCandidate(candidate_);
  const std::string separator = QLocale::system().decimalPoint().toStdString();
  exam_ = maker_(setup_->Kind(), setup_->LengthSeconds(), separator);
  handedOver_ = false;
  sheet_->Begin(*exam_, *clock_);
  pages_->setCurrentWidget(sheet_);
  sheet_->input()->setFocus(Qt::OtherFocusReason);
}

void TfrmExam::Finish() {
  if (exam_ == nullptr || handedOver_) return;
  handedOver_ = true;
  finishedAt_ = QDateTime::currentDateTime();
  if (sink_) sink_(exam_->Record(), candidate_.toStdString());
  result_->Show(exam_->Record(), candidate_);
  pages_->setCurrentWidget(result_);
  result_->FocusFirst();
  if (QAccessible::isActive()) TellResult();
}

void TfrmExam::TellResult() {
  // A screen reader reads the result page as the focus comes to it, but
  // after all it still has to say of the sheet (a long number at the
  // time-up), and a key would cut the result with it. A dialog of its own,
  // with no control to take the focus, is told once this window has gone
  // inactive, which stops what was being said: the result is the first
  // thing heard, and the page is there behind it.
  const ExamRecord& record = exam_->Record();
  // Closed, it stays (hidden) until the next result: the screen reader is
  // then told of the focus on the page alone, not of this window coming
  // back, which is known by the dialog it comes back from.
  delete resultDialog_;
  auto* dialog = new ResultDialog(this);
  resultDialog_ = dialog;
  dialog->setObjectName(QStringLiteral("dlgResult"));
  dialog->setWindowTitle(QStringLiteral("考核结果"));
  auto* sentence = new QLabel(ResultSentence(record, ScoreOf(record)), dialog);
  sentence->setObjectName(QStringLiteral("stResultSentence"));
  sentence->setWordWrap(true);
  auto* how = new QLabel(QStringLiteral("按回车键回到成绩页"), dialog);
  how->setObjectName(QStringLiteral("stResultClose"));
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(sentence);
  layout->addWidget(how);
  dialog->open();
}

void TfrmExam::ShowSetup() {
  sheet_->timer()->stop();
  pages_->setCurrentWidget(setup_);
  setup_->FocusFirst();
}

bool TfrmExam::Running() const {
  return page() == Page::Sheet && exam_ != nullptr && exam_->Started() && !exam_->Over();
}

bool TfrmExam::SaveReport(const QString& path) const {
  if (exam_ == nullptr || !handedOver_) return false;
  return WriteExamReportPdf(path, {exam_->Record(), candidate_, finishedAt_});
}

void TfrmExam::AskSavePdf() {
  if (exam_ == nullptr || !handedOver_) return;
  const ExamReport report{exam_->Record(), candidate_, finishedAt_};
  auto* dialog = new QFileDialog(this, QStringLiteral("保存成绩单"),
                                 ReportFolder() + QLatin1Char('/') + ExamReportFileName(report),
                                 QStringLiteral("PDF 文件 (*.pdf)"));
  dialog->setObjectName(QStringLiteral("dlgSaveReport"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setDefaultSuffix(QStringLiteral("pdf"));
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
    if (SaveReport(path)) return;
    auto* box =
        new QMessageBox(QMessageBox::Warning, windowTitle(),
                        QStringLiteral("无法保存成绩单：%1").arg(path), QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("msgSaveFailed"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
  });
  // Modal to this window alone, without a loop of its own: a drill beside
  // it goes on taking keys and counting its time.
  dialog->open();
}

void TfrmExam::AskPrint() {
  if (exam_ == nullptr || !handedOver_) return;
  auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
  printer->setDocName(kExamReportTitle);
  SetUpReportPage(*printer);
  auto* dialog = new QPrintDialog(printer.get(), this);
  dialog->setObjectName(QStringLiteral("dlgPrintReport"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  const ExamReport report{exam_->Record(), candidate_, finishedAt_};
  connect(dialog, &QDialog::accepted, this,
          [printer, report] { DrawExamReport(*printer, report); });
  dialog->open();
}

void TfrmExam::AskGiveUp() {
  // The window manager's close button pressed again while it asks.
  if (giveUpBox_ != nullptr) return;
  auto* box = new QMessageBox(QMessageBox::Question, windowTitle(),
                              QStringLiteral("考核还没有结束。关闭窗口就放弃这次考核，不记成绩。"),
                              QMessageBox::NoButton, this);
  box->setObjectName(QStringLiteral("msgGiveUp"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  QPushButton* giveUp = box->addButton(QStringLiteral("放弃考核"), QMessageBox::DestructiveRole);
  giveUp->setObjectName(QStringLiteral("btnGiveUp"));
  QPushButton* goOn = box->addButton(QStringLiteral("继续考核"), QMessageBox::RejectRole);
  goOn->setObjectName(QStringLiteral("btnGoOn"));
  box->setDefaultButton(goOn);
  giveUpBox_ = box;
  connect(box, &QMessageBox::buttonClicked, this, [this, giveUp](QAbstractButton* clicked) {
    if (clicked != giveUp) {
      sheet_->input()->setFocus(Qt::OtherFocusReason);
      return;
    }
    givingUp_ = true;
    close();
    givingUp_ = false;
  });
  box->open();
}

void TfrmExam::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (placed_ || event->spontaneous()) return;
  placed_ = true;
  if (QScreen* on = screen()) {
    const QRect free = on->availableGeometry();
    // Room for the window manager's frame on the smallest screens.
    resize(size().boundedTo(free.size() - QSize(16, 48)).expandedTo(minimumSizeHint()));
    PlaceFrame(*this, [this](const QMargins& margins) {
      const QRect free = screen()->availableGeometry();
      const QSize frame = size().grownBy(margins);
      return free.topLeft() + QPoint(std::max(0, (free.width() - frame.width()) / 2),
                                     std::max(0, (free.height() - frame.height()) / 2));
    });
  }
  if (page() == Page::Setup) setup_->FocusFirst();
}

void TfrmExam::closeEvent(QCloseEvent* event) {
  if (Running() && !givingUp_) {
    event->ignore();
    AskGiveUp();
    return;
  }
  sheet_->timer()->stop();
  event->accept();
}

#pragma once

#include <QDateTime>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Exam.h"
#include "QtPorts.h"

class ExamResultPage;
class ExamSetupPage;
class ExamSheetPage;
class QDialog;
class QMessageBox;
class QStackedWidget;

// Where a finished exam goes: the record as the engine kept it and the
// candidate's name (may be empty). Called once for each exam that came to
// an end (its time up, its sheet done or handed in early); never for one
// left before its first key, nor for one given up by closing the window.
using ExamSink = std::function<void(const ExamRecord& record, const std::string& candidate)>;

// The exam that the next start takes: its kind, length and decimal sign
// chosen; a fresh seed each time unless a test gives its own sheet.
using ExamMaker = std::function<std::unique_ptr<Exam>(int32_t kind, uint32_t lengthSeconds,
                                                      const std::string& decimalSeparator)>;

// The keypad exam's window (考核): a window of its own, beside the drill or
// alone, with three pages: the choices, the sheet being typed, the result.
// It keeps nothing of the drill's and touches none of its state: its
// numbers come from a generator of its own, and only the candidate's name
// is kept, in a file of its own.
class TfrmExam : public QMainWindow {
  Q_OBJECT
 public:
  explicit TfrmExam(QWidget* parent = nullptr);
  ~TfrmExam() override;

  enum class Page { Setup, Sheet, Result };
  Page page() const;

  void SetSink(ExamSink sink);
  // Tests: the exam's clock, and the exams it makes.
  void SetClock(MilliClock& clock);
  void SetExamMaker(ExamMaker maker);

  // The exam going or last taken; none before the first start.
  const Exam* exam() const { return exam_.get(); }
  // Whether an exam is being typed: started at its first key, not over and
  // not handed in.
  bool Running() const;

  ExamSetupPage* setupPage() const { return setup_; }
  ExamSheetPage* sheetPage() const { return sheet_; }
  ExamResultPage* resultPage() const { return result_; }

  // The report of the last exam taken, as saved and printed.
  bool SaveReport(const QString& path) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Start();
  void Finish();
  void ShowSetup();
  void AskSavePdf();
  void AskPrint();
  void AskGiveUp();
  void TellResult();

  ExamSetupPage* setup_ = nullptr;
  ExamSheetPage* sheet_ = nullptr;
  ExamResultPage* result_ = nullptr;
  QStackedWidget* pages_ = nullptr;

  ExamSink sink_;
  ExamMaker maker_;
  SteadyMilliClock steadyClock_;
  MilliClock* clock_ = &steadyClock_;
  std::unique_ptr<Exam> exam_;
  QString candidate_;
  QDateTime finishedAt_;
  bool handedOver_ = false;
  bool givingUp_ = false;
  QPointer<QMessageBox> giveUpBox_;
  QPointer<QDialog> resultDialog_;
  bool placed_ = false;
};

#include "ExamProgram.h"

#include <QApplication>
#include <QPointer>
#include <chrono>
#include <memory>

#include "Application.h"
#include "EndSignals.h"
#include "ExamJournal.h"
#include "Exception.h"
#include "Fonts.h"
#include "JournalWriter.h"
#include "ProgramIcon.h"
#include "QtTranslations.h"

namespace {

ExamSink& SinkStore() {
  static ExamSink sink;
  return sink;
}

QPointer<TfrmExam>& OpenedStore() {
  static QPointer<TfrmExam> window;
  return window;
}

void HandOn(const ExamRecord& record, const std::string& candidate) {
  if (SinkStore()) SinkStore()(record, candidate);
}

bool ExamUnderWay() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    const auto* exam = qobject_cast<TfrmExam*>(window);
    if (exam != nullptr && exam->Running()) return true;
  }
  return false;
}

}  // namespace

void SetExamSink(ExamSink sink) {
  SinkStore() = std::move(sink);
}

void RecordExamsInJournal() {
  // Made at the first exam; kept to the program's end, when it writes what
  // was handed over.
  static std::unique_ptr<journal::ExamJournal> journal;
  SetExamSink([](const ExamRecord& record, const std::string& candidate) {
    if (!journal) journal = std::make_unique<journal::ExamJournal>();
    journal->Record(record, candidate);
  });
  // An end signal waits for the exams handed over, beside the drill as
  // alone; one being typed is given up as closing its window gives it up.
  WaitAtEndFor(
      {"exam", "exams", "recorded",
       [] {
         if (!journal) return WriteTally{};
         const journal::RecordTally exams = journal->tally();
         return WriteTally{exams.handedOver, exams.recorded, exams.lost, exams.switchedOff};
       },
       [](std::chrono::milliseconds most) { return !journal || journal->Flush(most); },
       ExamUnderWay});
}

int RunExamProgram(int& argc, char** argv) {
  TApplication app(argc, argv);
  // A logout, a shutdown or Ctrl+C waits for the exam handed in, as the
  // drill's end waits for its runs; so does the desktop's session end. An
  // exam being typed is given up.
  CatchEndSignals("tallowpad", journal::JournalWriter::kPatience, Terminate);
  try {
    SetUpFonts();
    QApplication::setWindowIcon(ProgramIcon());
    // The file and print dialogs in Chinese, as the window is.
    LoadQtTranslations();
    QPointer<TfrmExam> window = new TfrmExam();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->SetSink(HandOn);
    // The application object leaves ending to the program.
    QObject::connect(window, &QObject::destroyed, &app, [] { QCoreApplication::exit(0); });
    window->show();
    window->activateWindow();
    QApplication::exec();
    delete window;
  } catch (const Exception& error) {
    ShowException(error);
  } catch (...) {
    ShowException(Exception(""));
  }
  if (const int signal = CaughtEndSignal()) EndAfterWrites(signal);
  return 0;
}

void OpenExamWindow() {
  QPointer<TfrmExam>& window = OpenedStore();
  if (window == nullptr) {
    window = new TfrmExam();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->SetSink(HandOn);
    // The drill ends its loop without closing windows: this one goes with it.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, [] { delete OpenedStore(); });
  }
  window->show();
  window->raise();
  window->activateWindow();
}

TfrmExam* OpenedExamWindow() {
  return OpenedStore();
}

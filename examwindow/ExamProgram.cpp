#include "ExamProgram.h"

#include <QApplication>
#include <QPointer>

#include "Application.h"
#include "Exception.h"
#include "Fonts.h"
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

}  // namespace

void SetExamSink(ExamSink sink) {
  SinkStore() = std::move(sink);
}

int RunExamProgram(int& argc, char** argv) {
  TApplication app(argc, argv);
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

#include "Application.h"

#include <QDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <stdexcept>
#include <utility>

#include "ScreenCursor.h"

namespace {

QString& TitleStore() {
  static QString title;
  return title;
}

MessageDisplay& ExceptionDisplayStore() {
  static MessageDisplay display;
  return display;
}

MessageDisplay& MessageDisplayStore() {
  static MessageDisplay display;
  return display;
}

bool& TerminatedFlag() {
  static bool terminated = false;
  return terminated;
}

void ShowBox(QMessageBox::Icon icon, const QString& caption, const QString& text) {
  QMessageBox box(icon, caption, text, QMessageBox::Ok);
  box.exec();
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  TitleStore() = ApplicationTitle(argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString());
  // The program ends through Terminate() alone (closing the main window asks
  // for it); Qt's own quitting when the last window closes would send close
  // events of its own and race with it.
  setQuitOnLastWindowClosed(false);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  bool handled = false;
  RunHandler([&] { handled = QApplication::notify(receiver, event); });
  return handled;
}

bool RunHandler(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const std::exception& error) {
    ShowException(error);
  } catch (...) {
    ShowException(std::runtime_error(""));
  }
  return false;
}

QString ApplicationTitle(const QString& programPath) {
  QString name = QFileInfo(programPath).fileName();
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
  return name;
}

QString AppTitle() {
  return TitleStore();
}

QString ExceptionText(const QString& message) {
  if (!message.isEmpty() && message.back().unicode() > u'.') return message + QLatin1Char('.');
  return message;
}

void ShowException(const std::exception& error) {
  const QString text = ExceptionText(QString::fromUtf8(error.what()));
  if (ExceptionDisplayStore()) {
    ExceptionDisplayStore()(AppTitle(), text);
    return;
  }
  ShowBox(QMessageBox::Critical, AppTitle(), text);
}

void ShowMessage(const QString& text) {
  if (MessageDisplayStore()) {
    MessageDisplayStore()(AppTitle(), text);
    return;
  }
  ShowBox(QMessageBox::NoIcon, AppTitle(), text);
}

MessageDisplay SetExceptionDisplay(MessageDisplay display) {
  return std::exchange(ExceptionDisplayStore(), std::move(display));
}

MessageDisplay SetMessageDisplay(MessageDisplay display) {
  return std::exchange(MessageDisplayStore(), std::move(display));
}

void Terminate() {
  TerminatedFlag() = true;
  QCoreApplication::exit(0);
}

bool Terminated() {
  return TerminatedFlag();
}

void ClearTermination() {
  TerminatedFlag() = false;
}

void ShowModal(QDialog& dialog) {
  // Once the program is ending a modal run would return at once and leave
  // the dialog on the screen.
  if (Terminated()) return;
  dialog.exec();
  SetScreenCursorDefault();
}

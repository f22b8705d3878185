#pragma once

#include <QApplication>
#include <QString>
#include <exception>

class QDialog;

// The application object: catches every exception thrown while an event is
// delivered, shows it and goes on.
class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// The application's title: the program file's name without its folder and
// without everything from its first ".", every character after the first in
// lower case.
QString ApplicationTitle(const QString& programPath);

// The error box for an exception: its message (with a full stop added when
// the last character is above "."), the application title, an error icon and
// one OK button.
QString ExceptionText(const QString& message);
void ShowException(const std::exception& error);

// Asks the program to end: every running event loop ends at once and every
// later modal run returns at once. Code that goes on after a modal run checks
// Terminated().
void Terminate();
bool Terminated();

// Runs a dialog modally and afterwards puts the screen cursor back to the
// default.
void ShowModal(QDialog& dialog);

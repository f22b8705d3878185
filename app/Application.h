#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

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

// The title of the running program, as captions of its message boxes show it.
QString AppTitle();

// The error box for an exception: its message (with a full stop added when
// the last character is above "."), the application title, an error icon and
// one OK button.
QString ExceptionText(const QString& message);
void ShowException(const std::exception& error);

// Runs an event handler of ours. An exception it throws ends the handler and
// is shown as the message loop shows it, without travelling on through Qt's
// own frames (which are not built to be unwound). Gives whether the handler
// ran to its end.
bool RunHandler(const std::function<void()>& handler);

// The plain message box: the text, the application title and one OK button.
void ShowMessage(const QString& text);

// Where the two boxes above go. Tests put a recorder here in place of the
// modal boxes; an empty function puts the boxes back. Each gives the one it
// replaces.
using MessageDisplay = std::function<void(const QString& caption, const QString& text)>;
MessageDisplay SetExceptionDisplay(MessageDisplay display);
MessageDisplay SetMessageDisplay(MessageDisplay display);

// Asks the program to end: every running event loop ends at once and every
// later modal run returns at once. Code that goes on after a modal run checks
// Terminated().
void Terminate();
bool Terminated();
// Clears the request; the message loop does this as it starts.
void ClearTermination();

// The program's main window. A modal dialog opened while it is on the screen
// belongs to it (or to the modal dialog it opens over), so that the window
// manager minimises and restores them together.
void SetMainWindow(QWidget* window);

// Runs a dialog modally and afterwards puts the screen cursor back to the
// default.
void ShowModal(QDialog& dialog);

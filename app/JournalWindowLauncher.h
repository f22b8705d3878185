#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// The journal's window is a program of its own (tallowpad-journal), so that
// the drill never loads its chart library.

// Its path: beside this program (a build folder) or in the package's
// private folder; the empty text when it is in neither.
QString JournalWindowProgram();
// tallowpad --journal: becomes the window's program, handing on the other
// arguments (Qt's options among them). Returns only when that fails, with
// the exit code after saying why on `err`.
int ExecJournalWindow(const QStringList& arguments, QTextStream& err);
// Opens the window beside the drill as a separate process, started directly
// (never through a shell); false when it could not be started.
bool StartJournalWindow();

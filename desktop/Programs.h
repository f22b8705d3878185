#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// The drill (tallowpad) and the journal's window (tallowpad-journal) are
// two programs, so that the drill never loads the chart library; each finds
// and starts the other.

// The journal window's program, as the drill finds it: beside the drill (a
// build folder) or in the package's private folder; the empty text when it
// is in neither.
QString JournalWindowProgram();
// tallowpad --journal: becomes the window's program, handing on the other
// arguments (Qt's options among them). Returns only when that fails, with
// the exit code after saying why on `err`.
int ExecJournalWindow(const QStringList& arguments, QTextStream& err);
// Opens the window beside the drill as a separate process, started directly
// (never through a shell); false when it could not be started.
bool StartJournalWindow();

// The drill's program (tallowpad) as the journal window's program finds it
// from `folder` (its own by default): beside it (a build folder) or, from
// the package's private folder, in the programs' folder; the empty text when
// in neither.
QString DrillProgram(const QString& folder = {});
// Starts `program --targeted` as a separate process, directly (never
// through a shell): the drill, its practice runs aimed at the weak keys.
// False when it could not be started.
bool StartTargetedPractice(const QString& program = DrillProgram());
// Starts `program --exam` the same way: the drill's program, its keypad exam
// (数字录入考核) in a window of its own. False when it could not be started.
bool StartExam(const QString& program = DrillProgram());

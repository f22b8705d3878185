#pragma once

#include "ExamWindow.h"

// The ways into the keypad exam: `tallowpad --exam` runs its window alone;
// the drill's context menu opens it beside the drill.

// Where every exam window of the program hands its finished exams; none
// until the journal takes them.
void SetExamSink(ExamSink sink);

// The exam's window alone, without the drill's start choice or main
// window; the program ends when it is closed. An exception that escapes is
// shown in the error box; the exit code is 0.
int RunExamProgram(int& argc, char** argv);

// Opens the exam's window beside the drill, or brings it to the front when
// it is open already. It is a window of its own, not modal, and runs no
// loop of its own: a drill's run goes on as it was.
void OpenExamWindow();

// The window OpenExamWindow opened, while it is open.
TfrmExam* OpenedExamWindow();

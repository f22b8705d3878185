#pragma once

// The program's life after the random state is seeded, in steps that the
// tests can also take one by one.

// Builds the six windows, hidden, in the order frmMain, frmDecision,
// frmOtSet, frmResult, frmTime, AboutBox.
void CreateForms();
// Destroys whichever of them exist, the last built first.
void DestroyForms();
// Runs the message loop until the program is asked to end. The main window
// is first shown from inside the loop, so that an end asked for from the
// start choice dialog ends the loop.
int RunMessageLoop();
// Times of day read from the settings store are written as the main window's
// clock writes them. Needs the application object.
void UseClockForStoredTimes();
// The whole program: application object, fonts, windows, loop. An exception
// that escapes any of it is shown in the error box; the exit code is 0. Ended
// by a signal, it ends with the signal's status once the journal is written.
int RunProgram(int& argc, char** argv);

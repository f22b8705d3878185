#pragma once

// The signals that ask a program to end (SIGTERM from a logout or a
// shutdown, SIGINT from Ctrl+C in a terminal, SIGHUP when the terminal
// goes) end this one the way its 退出 button does: the message loop ends,
// the runs handed to the journal are written first, and then the program
// ends with the signal's own status. The handler only writes the signal's
// number into a socket; the message loop reads it there.

// Installs the handlers. Needs the application object; a signal the program
// was started with ignored stays ignored.
void CatchEndSignals();
// The first signal caught so far, or 0.
int CaughtEndSignal();
// Says on standard error what became of the runs that waited for the
// journal when the signal came, then ends the program with the signal's
// default action. Call it once everything is written.
[[noreturn]] void EndBySignal(int signal);

#pragma once

#include <functional>

// The signals that ask a program to end (SIGTERM from a logout or a
// shutdown, SIGINT from Ctrl+C in a terminal, SIGHUP when the terminal
// goes) end its message loop rather than the program at once, so that what
// waits for the journal is written first; the program then says what became
// of it and ends with the signal's own status. The handler only writes the
// signal's number into a socket; the message loop reads it there.

// Installs the handlers. At the first signal `caught` runs on the message
// loop, and ends it. `program` names the program in the line on standard
// error should the signals not be watched. Needs the application object; a
// signal the program was started with ignored stays ignored.
void CatchEndSignals(const char* program, std::function<void()> caught);
// The first signal caught so far, or 0.
int CaughtEndSignal();
// "SIGTERM", "SIGINT", "SIGHUP".
const char* SignalName(int signal);
// Ends the program with the signal's default action; call it once all is
// written and said.
[[noreturn]] void EndWithSignal(int signal);

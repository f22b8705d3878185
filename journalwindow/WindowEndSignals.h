#pragma once

// The end signals (see EndSignals.h) end the journal's window the way the
// drill's: its message loop ends, what the user changed here (a goal, the
// keys chosen, the switch) and handed to the journal is written first, at
// most as long as the journal's writer waits for a lock, and the program
// says whether it was kept, then ends with the signal's own status.

class TfrmJournal;

// Installs the handlers and has them wait for the window's writes; needs
// the application object.
void CatchWindowEndSignals(TfrmJournal& window);
// Once the message loop has ended on `signal`: the window goes while its
// writes finish, then the program ends as EndAfterWrites ends it.
[[noreturn]] void EndWindowBySignal(TfrmJournal& window, int signal);

#pragma once

// The end signals (see EndSignals.h) end the drill the way its 退出 button
// does: the message loop ends, the runs handed to the journal are written
// first, and then the program ends with the signal's own status.

// Installs the handlers; needs the application object.
void CatchDrillEndSignals();
// Says on standard error what became of the runs that waited for the
// journal when the signal came, then ends the program with the signal's
// default action. Call it once everything is written.
[[noreturn]] void EndBySignal(int signal);

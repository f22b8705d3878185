#pragma once

// The end signals (see EndSignals.h) end the drill the way its 退出 button
// does: the message loop ends, the runs handed to the journal are written
// first, and then the program ends with the signal's own status.

// Installs the handlers and has them wait for the drill's runs; needs the
// application object.
void CatchDrillEndSignals();

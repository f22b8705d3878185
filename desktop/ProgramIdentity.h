#pragma once

#include <QStringList>

// The program's name, version and desktop entry, as Qt and the desktop see
// them. Set before the command line is read.
void SetApplicationIdentity();

// The program's arguments, its own name first, as the application object
// will see them; for use before there is one. A file name among them gives
// its bytes back with ArgumentBytes.
QStringList ProgramArguments(int argc, char* argv[]);

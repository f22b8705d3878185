#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

// What QT_QPA_PLATFORM is to say for a Wayland session whose compositor may
// be gone while an X display is there (a session's variables left in a
// terminal, a remote X login): Wayland first, as asked or as Qt would
// choose, then X, where Qt alone would try Wayland only, fail and end
// ("Reinstalling the application may fix this problem"). Empty when the
// variable is to stay as it is: no X display, no Wayland session, a list
// of platforms already, or another platform named.
QByteArray PlatformsToTry(const QProcessEnvironment& environment);

// Sets QT_QPA_PLATFORM to PlatformsToTry, if anything; before the
// application object is made.
void ChooseDisplayPlatform();

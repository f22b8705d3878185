#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What the journal window's program sets up once its application object is
// made and before the window is: the fonts (text laid out without OpenType
// shaping where its script needs none), the program's icon, and Qt's own
// texts in Chinese.
void SetUpJournalApplication();

// The file of the platform plugin through which Qt will reach the display
// (the X11 one, in its installed place), when the program's `arguments`
// and `environment` leave no doubt that Qt will load it: no platform or
// plugin path named on the command line or in the environment but xcb's,
// and not a Wayland session. Empty otherwise.
QString DisplayPluginToPreload(const QStringList& arguments,
                               const QProcessEnvironment& environment);
// Loads the library `file` and keeps it loaded, so that when Qt loads it
// only the count of its users changes. Nothing when `file` is empty or
// cannot be loaded: Qt then does as it would have.
void PreloadLibrary(const QString& file);

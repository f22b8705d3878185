#pragma once

// The accessible interfaces of the widgets Qt presents wrongly to a screen
// reader, or not as this program needs: roles, texts and actions. None of it
// changes what the windows show or how they behave.

// Installs the program's accessibility: these interfaces, the announcement
// of every dialog as it opens, with its text, and the quiet selection of an
// edit box as it takes the focus. Called once, by the application object.
void InstallAccessibility();

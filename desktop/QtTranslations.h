#pragma once

// Makes Qt's own texts (the standard buttons of message boxes, the file
// dialog, the context menus of text fields) Chinese, as the program's own
// are, whatever the user's language: loads Qt's Simplified Chinese
// translations from where Qt keeps its translations. False when they are
// not installed (the Debian package qt6-translations-l10n); Qt's texts then
// stay English. Needs the application object.
bool LoadQtTranslations();

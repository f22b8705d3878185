#pragma once

#include <QAccessible>
#include <QString>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QWidget;

// What a screen reader needs of the program: names and roles for every
// window and control, and announcements of what happens on the screen. None
// of it changes what the windows show or how they behave.

// Installs the program's accessibility: the roles Qt cannot guess (the main
// window, the links) and the announcement of every dialog as it opens, with
// its text. Called once, by the application object.
void InstallAccessibility();

// Every announcement goes through here on its way to Qt, which hands it on
// only while a screen reader listens. Tests listen here instead; an empty
// function removes the listener. Gives the one it replaces.
using AnnouncementListener = std::function<void(QObject* object, QAccessible::Event type)>;
AnnouncementListener SetAnnouncementListener(AnnouncementListener listener);

// Names the controls of one of the program's windows from the table of
// names, by their objectNames; a window the table does not know is left
// alone. Each window calls it once its controls are built.
void NameControls(QWidget& window);

// The text a dialog is announced with: its static texts and choices, top to
// bottom and left to right, as one piece.
QString DialogText(const QWidget& dialog);

// Announces the error banner each time it appears.
void AnnounceWhenShown(QWidget& banner);

// Announces the first target each time a new row is drawn into it.
void AnnounceNewRows(QLineEdit& firstTarget);

// The hint beside an input box when the keypad sends navigation keys because
// NumLock is off. The key itself is left to the box; this only looks at it.
inline constexpr int kNumLockHintMs = 4000;
QString NumLockHintText();
void NoteNumLock(QLineEdit& box, const QKeyEvent& event);
// The hint's balloon, or none before it was first needed.
QWidget* NumLockHint();

// A balloon like the NumLock hint beside `box`, read out the same way, with
// `text` as its accessible name: a targeted practice run's aim.
inline constexpr int kFocusHintMs = 6000;
void ShowFocusHint(QLineEdit& box, const QString& text);
// The balloon, or none before the first targeted run.
QWidget* FocusHint();

#pragma once

#include <QAccessible>
#include <QString>
#include <functional>

class QLineEdit;
class QObject;
class QWidget;

// What a screen reader is told as it happens on the screen: each dialog as it
// opens, with its text; the error banner as it appears; each new row of
// targets. None of it changes what the windows show.

// Every announcement goes through here on its way to Qt, which hands it on
// only while a screen reader listens. Tests listen here instead; an empty
// function removes the listener. Gives the one it replaces.
using AnnouncementListener = std::function<void(QObject* object, QAccessible::Event type)>;
AnnouncementListener SetAnnouncementListener(AnnouncementListener listener);

// Hands one accessibility event to the listener and to Qt.
void SendAccessibilityEvent(QObject* object, QAccessible::Event type);
// Tells a screen reader that `object` has something to say now.
void Announce(QObject* object);

// Announces every dialog, the message boxes included, and every menu that
// pops up, as it opens. Called once, as the program's accessibility is
// installed.
void AnnounceDialogs();

// Keeps from the bus what Qt (6.4.2) tells that misleads a screen reader:
// - a box's caret moving as its text is set, whether the box has the focus
//   or not: a screen reader that hears the caret of a box without the focus
//   may take that box for the focus before the focus reaches it, and then
//   let the focus pass unsaid (Orca did so with the first input box as a run
//   began);
// - a window's "active" state changing as a menu pops up over it, which
//   Qt's bridge tells as the window's activation ("Tallowpad frame" read
//   over the menu); the window system's own activations are told as before.
// Called once, as the program's accessibility is installed.
void QuietenMisleadingEvents();

// Whether `event` is a window's activation that the program's application
// object hands on (while a screen reader listens) as not from the window
// system, so that Qt's bridge does not announce it. A screen reader says
// what comes next in the order it is told, and stops saying it only for a
// key or for the active window going inactive, which Qt (6.4.2) tells only
// after the next window's activation:
// - a window coming back as a dialog of the program's own closes is no
//   news: the screen reader tells of the focus alone, and a run's first
//   number is the first thing heard after the Return that starts it (not
//   "Tallowpad frame" and the window's description);
// - a dialog with no control to take the focus, coming up over a window
//   (the result at the time-up), is told as the focus once the window under
//   it has gone inactive, which stops what was being said of that window.
bool IsQuietActivation(const QObject* receiver, const QEvent& event);

// The text a dialog is announced with: its static texts and choices, top to
// bottom and left to right, as one piece; a group box's title and contents
// together, where the group box stands; its links left out unless asked for.
QString DialogText(const QWidget& dialog, bool withLinks = true);

// Announces the error banner each time it appears.
void AnnounceWhenShown(QWidget& banner);
// Set on the banner once it has been hidden: from then on its accessible
// interface is a notification, which a screen reader reads out as it shows.
inline constexpr char kAnnouncedBanner[] = "tallowpadAnnouncedBanner";

// Announces the first target each time a new row is drawn into it.
void AnnounceNewRows(QLineEdit& firstTarget);

#pragma once

#include <QAccessible>
#include <QString>
#include <array>
#include <functional>
#include <vector>

class QAbstractButton;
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
// bottom and left to right, as one piece; a group box's title and contents
// together, where the group box stands.
QString DialogText(const QWidget& dialog);

// Announces the error banner each time it appears.
void AnnounceWhenShown(QWidget& banner);

// Announces the first target each time a new row is drawn into it.
void AnnounceNewRows(QLineEdit& firstTarget);

// Qt hands every key to a listening screen reader without the state of
// NumLock, and a screen reader that takes the keypad for its own commands
// while NumLock is off (Orca's desktop layout) then keeps the keypad's digits
// from the program. While a screen reader listens, the keypad's keys are
// offered to it from here instead, with the keyboard's lock state: gives
// whether the event was dealt with here, in which case `handled` says
// whether it was taken, by the screen reader or by `deliver`, which is given
// the key anew.
using KeyDelivery = std::function<bool(QObject* receiver, QEvent* event)>;
bool OfferKeypadKey(QObject* receiver, QEvent* event, const KeyDelivery& deliver, bool& handled);

// Choices that take no keyboard focus, as they are made with the mouse:
// while a screen reader listens they take the focus, the arrow keys move it
// from choice to choice without choosing, and the space bar chooses. Without
// one they stay as they are.
void OfferChoicesToKeyboard(const std::vector<QAbstractButton*>& choices);

// Each input box carries its target's number in its description, which a
// screen reader reads as the box takes the focus: "目标 49，…". A box whose
// target is empty keeps the description it was named with.
void DescribeInputsByTargets(const std::array<QLineEdit*, 5>& targets,
                             const std::array<QLineEdit*, 5>& inputs);

// A read-only box that Tab selects whole is read by a screen reader twice,
// its selection as it comes and then its line ("86 selected … 86 selected"):
// while a screen reader listens, Tab gives these boxes the focus without
// selecting.
void FocusWithoutSelecting(const std::array<QLineEdit*, 5>& boxes);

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

#pragma once

#include <functional>

class QEvent;
class QObject;

// The keypad's keys handed to a listening screen reader with the keyboard's
// lock state.
//
// Works around Qt 6.4.2's AT-SPI bridge, which builds the modifiers of the
// key it hands to the screen reader's registry from Shift, Caps Lock, Ctrl,
// Alt and Meta, never from NumLock: a keypad digit reaches the bus with
// modifiers 0 while NumLock is on. A screen reader that takes the keypad for
// its own commands while NumLock is off (Orca's desktop layout) then keeps
// the keypad's digits from the program. Once Qt's bridge sends the NumLock
// state, this goes.
//
// While a screen reader listens, the keypad's keys are offered to it from
// here instead: gives whether the event was dealt with here, in which case
// `handled` says whether it was taken, by the screen reader or by `deliver`,
// which is given the key anew.
using KeyDelivery = std::function<bool(QObject* receiver, QEvent* event)>;
bool OfferKeypadKey(QObject* receiver, QEvent* event, const KeyDelivery& deliver, bool& handled);

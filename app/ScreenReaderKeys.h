#pragma once

class QEvent;
class QObject;

// The keyboard's keys handed to a listening screen reader before the program
// takes them, with the keyboard's lock state.
//
// Works around Qt 6.4.2's AT-SPI bridge, which builds the modifiers of the
// key it hands to the screen reader's registry from Shift, Caps Lock, Ctrl,
// Alt and Meta, never from NumLock: a keypad digit reaches the bus with
// modifiers 0 while NumLock is on, and the NumLock key itself always says
// "on". A screen reader that takes the keypad for its own commands while
// NumLock is off (Orca's desktop layout) then keeps the keypad's digits from
// the program. Once Qt's bridge sends the NumLock state, this goes.
//
// While a screen reader listens, every key press and release from the window
// system is offered to the registry from here, as Qt's bridge offers it:
// without waiting for the answer. The key is kept, and given to its receiver
// (anew, not as from the window system, so that Qt's bridge leaves it alone)
// once the screen reader has said that it did not take it; keys are given in
// the order they were typed, whatever order the answers come in. A key whose
// window a modal dialog has covered since it was typed is dropped, as the
// window system would have kept it from that window. A registry that refuses
// the call or does not answer in time gets the key handed on all the same,
// and a refusal is reported on the program's error output.
//
// Gives whether the event was taken here; it is then accepted.
bool OfferKeyToScreenReader(QObject* receiver, QEvent* event);

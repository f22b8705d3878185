#pragma once

class KeypadMap;
class QString;

// A screen reader finds the keypad map as a list of its choosable keys, in
// reading order, each item named by the key's words and selected while the
// key is chosen; the current key is the focused item while the map has the
// focus.

// Installs that interface for every keypad map; only the first call does.
void InstallKeypadMapAccessible();

// Gives the item of the key `label` a new accessible object. Orca reads no
// change of a list item's name (nor, from Qt 6.4, of its description): the
// focus told again on a new object is what it reads, 已选 and all.
void RenewKeyItem(KeypadMap& map, const QString& label);

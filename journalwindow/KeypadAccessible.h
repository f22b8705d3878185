#pragma once

// A screen reader finds the keypad map as a list of its choosable keys, in
// reading order, each item named by the key's words and selected while the
// key is chosen; the current key is the focused item while the map has the
// focus.

// Installs that interface for every keypad map; only the first call does.
void InstallKeypadMapAccessible();

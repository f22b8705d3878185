#pragma once

#include <QColor>

#include "KeyRating.h"

// The keypad map's one scale: the steps of a key's rating (journal/
// KeyRating.h, which also names each step in words, so that the map reads
// the same without colour), from green through yellow to red, told apart by
// lightness too. Both views read it: how often a key is missed and how fast
// it is typed, each against the goal.
// A step's colour, from 0, at the goal, to kRatingSteps - 1.
const QColor& StepColour(int step);

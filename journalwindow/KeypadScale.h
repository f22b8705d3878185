#pragma once

#include <QColor>
#include <QString>

// The keypad map's one scale: five steps from green through yellow to red,
// told apart by lightness too, and each step also named in words, so that
// the map reads the same without colour (for a screen reader and for
// colour-blind users). Two views read it: how often a key is missed, and
// how fast it is typed against the goal.
inline constexpr int kScaleSteps = 5;
// A step's colour, from 0, the best, to kScaleSteps - 1.
const QColor& StepColour(int step);
// A step's words in either view.
QString RateStepWords(int step);
QString SpeedStepWords(int step);

// The scale: its step for an error rate, the step's colour and its name.
int RateStep(double errorRate);
QColor RateColour(double errorRate);
QString RateWords(double errorRate);
// The speed scale: a key's median time against the goal's time per key.
int SpeedStep(double medianMs, double goalMs);
QColor SpeedColour(double medianMs, double goalMs);
QString SpeedWords(double medianMs, double goalMs);

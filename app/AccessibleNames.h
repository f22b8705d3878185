#pragma once

#include <QString>
#include <array>

class QLineEdit;
class QTimer;
class QWidget;

// The names and descriptions a screen reader reads for the program's
// controls. Controls that show their own text keep it as their name.

// Names the controls of one of the program's windows from the table of
// names, by their objectNames; a window the table does not know is left
// alone. Each window calls it once its controls are built.
void NameControls(QWidget& window);

// While a run goes (its timer runs), each input box is labelled by its
// target: a screen reader reads the box by the number to type ("47 text"),
// and that number is the first thing it says as an Enter brings the focus to
// the next box. Outside a run a box is read by its name alone, never with a
// number of a run that is over. How to confirm is said once a run, with the
// first box of its first row, and whenever the user asks where the focus is
// (Orca's Where Am I reads it as the box's key binding).
void LabelInputsByTargets(const std::array<QLineEdit*, 5>& targets,
                          const std::array<QLineEdit*, 5>& inputs, QTimer& runTimer);
// The target labelling an input box now; none for any other widget.
QWidget* TargetLabelling(const QWidget& input);
// What confirms an entry typed into an input box; empty for any other widget.
QString HowToConfirm(const QWidget& input);

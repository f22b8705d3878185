#pragma once

#include <array>

class QLineEdit;
class QWidget;

// The names and descriptions a screen reader reads for the program's
// controls. Controls that show their own text keep it as their name.

// Names the controls of one of the program's windows from the table of
// names, by their objectNames; a window the table does not know is left
// alone. Each window calls it once its controls are built.
void NameControls(QWidget& window);

// Each input box carries its target's number in its description, which a
// screen reader reads as the box takes the focus: "目标 49，…". A box whose
// target is empty keeps the description it was named with.
void DescribeInputsByTargets(const std::array<QLineEdit*, 5>& targets,
                             const std::array<QLineEdit*, 5>& inputs);

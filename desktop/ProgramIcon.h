#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>

// The program icon, a blue gear wheel, drawn at 16, 32 and 48 pixels square
// with alpha: for the application and for every window of the program.
QIcon ProgramIcon();

// The same gear as a 61 x 53 picture in 24-bit colour on `background`, as the
// About box shows it.
QImage ProgramPicture(const QColor& background);

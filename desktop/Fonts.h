#pragma once

#include <QFont>

// The two faces the windows are designed in stand for faces of this system:
// "MS Sans Serif" for the system's sans-serif face with a Simplified Chinese
// face for the Han glyphs, "隶书" for LXGW WenKai. Set up once, before any
// window is built; also makes "MS Sans Serif" the application's font.
void SetUpFonts();

// A font by the designed character height in pixels at 96 dpi (the designed
// height -11 is 11 here).
QFont SansFont(int pixelHeight, bool bold = false);   // "MS Sans Serif"
QFont LishuFont(int pixelHeight, bool bold = false);  // "隶书"

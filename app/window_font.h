// The window's font: Tahoma at 11 pixels (8 points at 96 dpi).
#pragma once

#include <QFont>

// Adds the Tahoma face of Debian's fonts-wine to the application's fonts;
// its files lie outside the system's font folders. Without them, WindowFont
// falls back to the system's sans face.
void InstallWindowFont();

// The font every control of the window uses.
QFont WindowFont();

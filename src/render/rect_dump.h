// The window rectangles of the last frame written to a file, for the tests of the window layout.
#pragma once

#include "render/camera.h"
#include "rules/game.h"

// Writes one line per drawn object ("<kind> <index> <left> <top> <right>
// <bottom> <lifted>"), then the hover panel ("panel ...", when one is
// drawn), the status line ("status ...", as drawn), the strip the board's
// fit keeps free ("reserve ...") and the console panel ("console ..."),
// after a first line
// "window <width> <height> <phase>". The file is written beside its name
// and renamed over it, so a reader never sees half a frame. False when it
// cannot be written.
bool writeRectDump(const char* path, const Game& g, int windowWidth, int windowHeight,
                   const ScreenRect* hoverPanel, const ScreenRect& statusLine, int reserveTop, int consoleTop);

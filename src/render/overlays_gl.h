// Overlays in window pixels: the console, the hover panel and text lines with a caret.
#pragma once

#include "app/text_line.h"
#include "render/camera.h"
#include "rules/end.h"

void beginWindowOverlay();
void endWindowOverlay();
void drawTextLine(const TextLine& line, int x, int y, int font);
void drawConsole(End& e);
// The status line just above the console: what this player is to do now
// and whose turn it is. Its rectangle is kept in the console.
void drawStatusLine(End& e);
void drawHoverPanel(End& e);
// The window rectangle of the hover panel the last frame drew; false when
// it drew none.
bool lastHoverPanelRect(ScreenRect& r);

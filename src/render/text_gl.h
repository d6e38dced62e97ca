// Fonts and text drawn into the OpenGL frame.
#pragma once

#include <cstdint>

enum FontIndex { kFontSmall = 0, kFontMedium = 1, kFontLarge = 2 };
// The hover panel's letter sizes (kPanelPoints of render/panel_text.h)
// follow as fonts kFontPanelFirst + step.
constexpr int kFontPanelFirst = 3;

bool loadFonts();                              // "arial.ttf" at 10, 13, 21 and the panel's sizes
// The height of a rendered text in the font (0 without fonts).
int fontRowHeight(int font);
void setFontColour(uint8_t r, uint8_t g, uint8_t b);
bool renderText(const char* text, int font);
void blitText(int x, int y);
int renderedTextWidth();                       // of the text renderText made last, 0 without one
int drawText(int x, int y, const char* text, int font);
// The width in pixels the text takes in the font (0 without fonts).
int measureText(const char* text, int font);
// Text is copied into the frame with one pixel transfer per string; with
// true, one transfer per pixel row (the slow way, kept for measurements).
// Both give the same pixels.
void setTextCopyRows(bool rowByRow);

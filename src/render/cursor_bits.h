// The mouse cursors' data, mask and hot spot, read from RGB picture pixels.
#pragma once

#include <cstdint>

constexpr int kCursorSize = 16;
constexpr int kCursorBytes = kCursorSize * kCursorSize / 8;   // 32: two bytes a row

struct CursorBits {
    uint8_t data[kCursorBytes];
    uint8_t mask[kCursorBytes];
    int hotX, hotY;
};

// A 16 x 16 cell of 3-byte R, G, B pixels whose rows lie rowBytes apart.
// Only the top bit of each byte counts: the data bit is set when exactly one
// of blue and green is 128 or more, the mask bit when blue is; the hot spot is
// the last pixel in reading order whose red is 128 or more (0, 0 without one).
// Bits are packed most significant first.
CursorBits cursorBitsFromRgb(const uint8_t* cell, int rowBytes);

// What a cursor pixel shows, and the colour the picture must hold for it.
enum CursorPixel { kCursorClear = 0, kCursorBlack = 1, kCursorWhite = 2, kCursorInvert = 3 };
void cursorPixelColour(CursorPixel what, bool hotSpot, uint8_t rgb[3]);

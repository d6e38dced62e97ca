// The mouse cursors' data, mask and hot spot, read from RGB picture pixels.
#include "render/cursor_bits.h"

#include <cstring>

CursorBits cursorBitsFromRgb(const uint8_t* cell, int rowBytes) {
    CursorBits c;
    std::memset(&c, 0, sizeof c);
    for (int row = 0; row < kCursorSize; ++row) {
        const uint8_t* p = cell + static_cast<long>(row) * rowBytes;
        for (int col = 0; col < kCursorSize; ++col, p += 3) {
            bool red = p[0] >= 128, green = p[1] >= 128, blue = p[2] >= 128;
            int byte = row * 2 + col / 8;
            uint8_t bit = static_cast<uint8_t>(0x80 >> (col % 8));
            if (green != blue) c.data[byte] |= bit;
            if (blue) c.mask[byte] |= bit;
            if (red) {
                c.hotX = col;
                c.hotY = row;
            }
        }
    }
    return c;
}

void cursorPixelColour(CursorPixel what, bool hotSpot, uint8_t rgb[3]) {
    // Black: mask set, data set (blue only). White: mask set, data clear (blue
    // and green). Invert: mask clear, data set (green only). Clear: neither.
    rgb[0] = hotSpot ? 255 : 0;
    rgb[1] = (what == kCursorWhite || what == kCursorInvert) ? 255 : 0;
    rgb[2] = (what == kCursorBlack || what == kCursorWhite) ? 255 : 0;
}

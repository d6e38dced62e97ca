// Cursor data, mask and hot spot bits from the picture's RGB pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/cursor_bits.h"

namespace {
// A cell inside a wider picture whose rows are padded, as the loader gives them.
struct Picture {
    static constexpr int kWidth = 21;
    static constexpr int kRowBytes = 64;   // 63 bytes rounded up to 4
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kRowBytes * 20, 0);
    uint8_t* at(int col, int row) { return &bytes[row * kRowBytes + col * 3]; }
    void set(int col, int row, uint8_t r, uint8_t g, uint8_t b) {
        uint8_t* p = at(col + 2, row + 1);
        p[0] = r;
        p[1] = g;
        p[2] = b;
    }
    const uint8_t* cell() { return at(2, 1); }
};
}  // namespace

TEST(CursorBits, DataMaskAndHotSpotFollowTheTopBits) {
    Picture pic;
    pic.set(0, 0, 0, 0, 200);      // blue only: black (mask, data)
    pic.set(1, 0, 0, 200, 200);    // blue and green: white (mask, no data)
    pic.set(2, 0, 0, 200, 0);      // green only: invert (data, no mask)
    pic.set(3, 0, 0, 127, 127);    // below the top bit: clear
    pic.set(7, 0, 0, 128, 0);      // 128 counts
    pic.set(8, 0, 0, 0, 255);      // second byte of the row
    pic.set(15, 15, 0, 0, 255);    // last bit of the last byte
    pic.set(4, 2, 255, 0, 0);      // red: a hot spot candidate
    pic.set(9, 5, 130, 0, 0);      // a later one wins
    pic.set(0, 16, 255, 0, 255);   // outside the cell: ignored
    CursorBits c = cursorBitsFromRgb(pic.cell(), Picture::kRowBytes);
    EXPECT_EQ(c.data[0], 0x80 | 0x20 | 0x01);
    EXPECT_EQ(c.mask[0], 0x80 | 0x40);
    EXPECT_EQ(c.data[1], 0x80);
    EXPECT_EQ(c.mask[1], 0x80);
    EXPECT_EQ(c.data[31], 0x01);
    EXPECT_EQ(c.mask[31], 0x01);
    EXPECT_EQ(c.hotX, 9);
    EXPECT_EQ(c.hotY, 5);
    int set = 0;
    for (int i = 2; i < 31; ++i) set += c.data[i] + c.mask[i];
    EXPECT_EQ(set, 0);
}

TEST(CursorBits, NoRedMeansHotSpotAtTheCorner) {
    Picture pic;
    CursorBits c = cursorBitsFromRgb(pic.cell(), Picture::kRowBytes);
    EXPECT_EQ(c.hotX, 0);
    EXPECT_EQ(c.hotY, 0);
}

TEST(CursorBits, PaintedColoursReadBackAsIntended) {
    const CursorPixel kinds[] = {kCursorClear, kCursorBlack, kCursorWhite, kCursorInvert};
    for (CursorPixel k : kinds) {
        Picture pic;
        uint8_t rgb[3];
        cursorPixelColour(k, k == kCursorWhite, rgb);
        pic.set(3, 4, rgb[0], rgb[1], rgb[2]);
        CursorBits c = cursorBitsFromRgb(pic.cell(), Picture::kRowBytes);
        bool data = c.data[8] & 0x10, mask = c.mask[8] & 0x10;
        EXPECT_EQ(data, k == kCursorBlack || k == kCursorInvert) << k;
        EXPECT_EQ(mask, k == kCursorBlack || k == kCursorWhite) << k;
        EXPECT_EQ(c.hotX, k == kCursorWhite ? 3 : 0);
        EXPECT_EQ(c.hotY, k == kCursorWhite ? 4 : 0);
    }
}

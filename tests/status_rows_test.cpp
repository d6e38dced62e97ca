// The status line's rows: phase text and turn text fitted to narrow and wide windows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/game_text.h"
#include "render/status_rows.h"
#include "render/text_gl.h"
#include "test_support.h"

namespace {

// Letters of 6 pixels in the medium font and 5 in the small one: about
// what the game's font gives.
int fakeWidth(void*, const char* text, int font) {
    return static_cast<int>(std::strlen(text)) * (font == kFontSmall ? 5 : 6);
}

std::string rowsText(const StatusRows& r) {
    std::string out;
    for (int i = 0; i < r.count; ++i) out += std::string(i ? " | " : "") + r.text[i];
    return out;
}

TEST(StatusRows, BothHalvesShareARowWhenTheyFit) {
    StatusRows r;
    ASSERT_EQ(1, layoutStatusRows("Your opponent is moving.", "It is Harrowmere's turn.", 490, fakeWidth, nullptr, r));
    EXPECT_EQ("Your opponent is moving.  It is Harrowmere's turn.", rowsText(r));
    EXPECT_EQ(kFontMedium, r.font);
}

TEST(StatusRows, EveryPhaseTextFitsAt400And500PixelsWithoutLosingAWord) {
    const GameText& t = shippedTexts();
    for (int width : {390, 490}) {
        for (int entry = kTextPhaseFirst; entry < kTextPhaseFirst + 24; ++entry) {
            const char* phase = gameText(t, entry);
            StatusRows r;
            layoutStatusRows(phase, "It is the League's turn.", width, fakeWidth, nullptr, r);
            ASSERT_GE(r.count, 1);
            ASSERT_LE(r.count, kStatusRowsMax);
            std::string joined;
            for (int i = 0; i < r.count; ++i) {
                EXPECT_LE(fakeWidth(nullptr, r.text[i], r.font), width) << r.text[i];
                joined += std::string(i ? " " : "") + r.text[i];
            }
            EXPECT_EQ(std::string(phase) + (r.count == 1 ? "  " : " ") + "It is the League's turn.", joined)
                << width << ": " << rowsText(r);
        }
    }
}

TEST(StatusRows, ATextTooLongForThreeRowsIsCutWithAnEllipsis) {
    std::string longText;
    for (int i = 0; i < 60; ++i) longText += "word ";
    StatusRows r;
    ASSERT_EQ(kStatusRowsMax, layoutStatusRows(longText.c_str(), "It is the League's turn.", 200, fakeWidth, nullptr, r));
    EXPECT_EQ(kFontSmall, r.font) << "the smaller letters are tried first";
    const std::string last = r.text[kStatusRowsMax - 1];
    EXPECT_EQ("...", last.substr(last.size() - 3));
    for (int i = 0; i < r.count; ++i) EXPECT_LE(fakeWidth(nullptr, r.text[i], r.font), 200);
}

TEST(StatusRows, EmptyHalvesTakeNoRow) {
    StatusRows r;
    EXPECT_EQ(1, layoutStatusRows("Choose your fleet with one of the three buttons.", "", 490, fakeWidth, nullptr, r));
    EXPECT_EQ(0, layoutStatusRows("", "", 490, fakeWidth, nullptr, r));
    // A single word wider than the window keeps its row.
    EXPECT_EQ(1, layoutStatusRows("Unbreakablewordthatgoesonandon", "", 60, fakeWidth, nullptr, r));
}

TEST(StatusRows, TheRectangleSitsOnTheConsolePanelAndInsideTheWindow) {
    StatusRows r;
    layoutStatusRows("Your turn: select a ship and click where she should sail, or play a special card.",
                     "It is the League's turn.", 490, fakeWidth, nullptr, r);
    ASSERT_EQ(2, r.count);
    // The four-line console reaches 53 pixels up.
    WindowRect box = statusLineRect(500, 500, 4, r);
    EXPECT_EQ(0, box.left);
    EXPECT_EQ(500, box.right);
    EXPECT_EQ(500 - 53, box.bottom);
    EXPECT_EQ(500 - 53 - 2 * 15 - 6, box.top);
    // Each row's letters (about two thirds of a row above the baseline and a
    // third below) stay inside the rectangle.
    for (int i = 0; i < r.count; ++i) {
        const int baselineFromTop = 500 - statusRowBaseline(box, 500, r, i);
        EXPECT_GE(baselineFromTop - 10, box.top) << i;
        EXPECT_LE(baselineFromTop + 5, box.bottom) << i;
    }
    // The twenty-line console of the smallest window still leaves room.
    layoutStatusRows(std::string(300, 'x').c_str(), "It is Harrowmere's turn.", 390, fakeWidth, nullptr, r);
    box = statusLineRect(400, 400, 20, r);
    EXPECT_GE(box.top, 0);
    EXPECT_EQ(400 - 245, box.bottom);
    // While the console slides in from below the edge the line keeps to the window.
    box = statusLineRect(400, 400, -4, r);
    EXPECT_EQ(399, box.bottom);
}

}  // namespace

// Wrapped text: font steps by column width, word cutting and pen movement.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render/text_wrap.h"

TEST(TextWrap, FontStepsWithTheColumnWidth) {
    EXPECT_EQ(wrapFont(0, 130, 0), 1);
    EXPECT_EQ(wrapFont(0, 129.9, 0), 0);
    EXPECT_EQ(wrapFont(10, 90, 1), 0);    // 80 is narrow
    EXPECT_EQ(wrapFont(10, 90.5, 1), 1);
    EXPECT_EQ(wrapFont(0, 500, 2), 2);    // clamped at the large font
    EXPECT_EQ(wrapFont(0, 20, 0), 0);     // and at the small one
    EXPECT_EQ(wrapFont(0, 100, 7), 2);
    EXPECT_EQ(wrapFont(0, 100, -3), 0);
}

TEST(TextWrap, WordsEndAtSingleBlanks) {
    const char* text = "Iron  Gate of stone ";
    std::vector<std::string> words;
    char w[kWordBufferSize];
    int pos = 0;
    while (nextWord(text, pos, w, sizeof w)) words.push_back(w);
    EXPECT_EQ(words, (std::vector<std::string>{"Iron", "", "Gate", "of", "stone"}));
    pos = 0;
    EXPECT_FALSE(nextWord("", pos, w, sizeof w));
    EXPECT_STREQ(w, "");
}

TEST(TextWrap, AnOverlongWordIsSplitInsteadOfOverflowing) {
    std::string big(1200, 'x');
    big += " end";
    char w[kWordBufferSize + 8];
    std::memset(w, '#', sizeof w);
    int pos = 0;
    std::vector<size_t> lengths;
    while (nextWord(big.c_str(), pos, w, kWordBufferSize)) {
        lengths.push_back(std::strlen(w));
        EXPECT_EQ(w[kWordBufferSize], '#');   // nothing written past the buffer
    }
    EXPECT_EQ(lengths, (std::vector<size_t>{519, 519, 162, 3}));
}

TEST(TextWrap, PenBreaksLinesAtTheRightEdge) {
    // A 100-pixel column: font 1 stays 1, advance = width + 7.
    WrapPen pen = wrapBegin(10.0, 200.9, 110.0, 1);
    EXPECT_EQ(pen.font, 1);
    EXPECT_EQ(pen.y, 200);
    int x, y;
    wrapPlace(pen, 40, 15, x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 200);
    wrapPlace(pen, 40, 15, x, y);   // 57 + 40 = 97: fits
    EXPECT_EQ(x, 57);
    wrapPlace(pen, 20, 15, x, y);   // 104 + 20 > 110: new line, y - 10
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 190);
    EXPECT_EQ(pen.lines, 2);
    EXPECT_EQ(pen.x, 10 + 20 + 7);
}

TEST(TextWrap, AColumnNarrowerThanTheFirstWordKeepsItOnTheFirstLine) {
    WrapPen pen = wrapBegin(10, 100, 40, 1);   // 30 pixels: font 0, advance + 3
    EXPECT_EQ(pen.font, 0);
    int x, y;
    wrapPlace(pen, 90, 13, x, y);
    EXPECT_EQ(pen.lines, 1);
    EXPECT_EQ(x, 10);
    wrapPlace(pen, 90, 13, x, y);   // every later word starts a new line
    EXPECT_EQ(pen.lines, 2);
    EXPECT_EQ(y, 100 - 9);
    wrapPlace(pen, 5, 13, x, y);
    EXPECT_EQ(pen.lines, 3);
}

TEST(TextWrap, AColumnKeptInsideABoxStopsWithAnEllipsisOnItsLastLineThatFits) {
    // Words 30 wide (38 with the ellipsis) and 13 high in the small font: a
    // gap of 3, lines 9 apart, three words to a line of 100.
    constexpr int n = 20;
    int widths[n], dotted[n];
    for (int i = 0; i < n; ++i) {
        widths[i] = 30;
        dotted[i] = 38;
    }
    PlacedWord out[n];
    bool lone = false;
    int lx = 0, ly = 0;
    // Room for everything: every word where wrapPlace puts it.
    WrapPen pen = wrapBegin(0, 200, 100, 0);
    EXPECT_EQ(n, placeWordsWithin(pen, 0, n, widths, dotted, 13, out, lone, lx, ly));
    EXPECT_FALSE(lone);
    WrapPen free = pen;
    for (int i = 0; i < n; ++i) {
        int x, y;
        wrapPlace(free, widths[i], 13, x, y);
        EXPECT_EQ(x, out[i].x);
        EXPECT_EQ(y, out[i].y);
        EXPECT_FALSE(out[i].ellipsis);
    }
    // A bottom edge: no word's letters reach below it, the text stops with
    // the ellipsis on the last line that fits, and that line is not empty.
    for (int bottom = wrapLowestRow(200 - 6 * 9, 13) + 1; bottom <= 200; ++bottom) {
        const int shown = placeWordsWithin(pen, bottom, n, widths, dotted, 13, out, lone, lx, ly);
        ASSERT_LT(shown, n) << bottom;
        for (int i = 0; i < shown; ++i) EXPECT_GE(wrapLowestRow(out[i].y, 13), bottom) << bottom << " word " << i;
        if (shown > 0) {
            EXPECT_FALSE(lone);
            EXPECT_TRUE(out[shown - 1].ellipsis) << bottom;
            EXPECT_LE(out[shown - 1].x + dotted[shown - 1], 100) << bottom;
            for (int i = 0; i + 1 < shown; ++i) EXPECT_FALSE(out[i].ellipsis);
            // The next line would have reached below the bottom.
            EXPECT_LT(wrapLowestRow(out[shown - 1].y - 9, 13), bottom) << bottom;
        } else {
            EXPECT_FALSE(lone);
            EXPECT_LT(wrapLowestRow(200, 13), bottom);
        }
    }
    // A line of three words keeps two and the ellipsis: the third would
    // leave no room for it.
    const int bottom = wrapLowestRow(200 - 9, 13);   // two lines
    EXPECT_EQ(5, placeWordsWithin(pen, bottom, n, widths, dotted, 13, out, lone, lx, ly));
    EXPECT_TRUE(out[4].ellipsis);
    // A word too wide for its line with the ellipsis: the ellipsis stands alone.
    int wide[2] = {95, 95}, wideDotted[2] = {103, 103};
    EXPECT_EQ(0, placeWordsWithin(pen, wrapLowestRow(200, 13), 2, wide, wideDotted, 13, out, lone, lx, ly));
    EXPECT_TRUE(lone);
    EXPECT_EQ(0, lx);
    EXPECT_EQ(200, ly);
}

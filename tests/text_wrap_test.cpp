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

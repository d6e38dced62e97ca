// The console's log rows: lines wrapped at blanks to the width, newest lowest, wrapped rows taken from older lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/console.h"
#include "render/log_rows.h"

namespace {

// A fixed-width stand-in for the font: 6 pixels a character (7 in font 2).
int fixedWidth(void*, const char* text, int font) {
    return static_cast<int>(std::strlen(text)) * (font == 2 ? 7 : 6);
}

std::vector<std::string> pieces(const char* text, int width, int maxPieces = 64) {
    TextPiece out[64];
    const int n = wrapTextPieces(text, width, fixedWidth, nullptr, 1, out, maxPieces);
    std::vector<std::string> v;
    for (int i = 0; i < std::min(n, maxPieces); ++i) v.emplace_back(text + out[i].start, out[i].length);
    return v;
}

const char* kResult =
    "Blockade Runner 4 + Fair Wind 2 = 6 against Storm Cutter 4 + Royal Volley 3 = 7: Blockade Runner sinks.";

}  // namespace

TEST(LogRows, ALineThatFitsStaysOneRow) {
    EXPECT_EQ(pieces("Storm Cutter sinks.", 19 * 6), (std::vector<std::string>{"Storm Cutter sinks."}));
    EXPECT_TRUE(pieces("", 100).empty());
}

TEST(LogRows, ALongLineBreaksAtBlanksAndLosesNoWord) {
    EXPECT_EQ(pieces("aaa bbb ccc", 7 * 6), (std::vector<std::string>{"aaa bbb", "ccc"}));
    EXPECT_EQ(pieces("aaa bbb ccc", 6 * 6), (std::vector<std::string>{"aaa", "bbb", "ccc"}));
    // The fight's result at the width of a 500-pixel window (490 pixels).
    const std::vector<std::string> rows = pieces(kResult, 490);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0] + " " + rows[1], kResult);
    EXPECT_EQ(rows[1].substr(rows[1].size() - 6), "sinks.");
    for (const std::string& r : rows) {
        EXPECT_LE(static_cast<int>(r.size()) * 6, 490) << r;
        EXPECT_NE(r.front(), ' ');
        EXPECT_NE(r.back(), ' ');
    }
    // Each row takes as many words as fit: the next word would not.
    const std::string next = rows[1].substr(0, rows[1].find(' '));
    EXPECT_GT(static_cast<int>(rows[0].size() + 1 + next.size()) * 6, 490);
}

TEST(LogRows, AWordWiderThanTheRowIsCutBetweenCharacters) {
    EXPECT_EQ(pieces("abcdefghij xy", 4 * 6), (std::vector<std::string>{"abcd", "efgh", "ij", "xy"}));
    // Even a row too narrow for one character takes one.
    EXPECT_EQ(pieces("abc", 3), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(LogRows, WithTooFewRowsTheEndOfTheLineIsKept) {
    TextPiece out[2];
    EXPECT_EQ(wrapTextPieces("aa bb cc dd ee", 2 * 6, fixedWidth, nullptr, 1, out, 2), 5);
    EXPECT_EQ(std::string("aa bb cc dd ee").substr(out[0].start, out[0].length), "dd");
    EXPECT_EQ(std::string("aa bb cc dd ee").substr(out[1].start, out[1].length), "ee");
}

TEST(LogRows, TheNewestLineStaysLowestAndWrappedRowsComeFromOlderLines) {
    static Console c;
    consoleInit(c);
    for (int i = 0; i < 10; ++i) addLogLine(c, ("line " + std::to_string(i)).c_str(), kLogSystem);
    LogRow rows[8];
    // Three rows, every line fits: the three newest lines, newest lowest.
    ASSERT_EQ(layoutLogRows(c.log, 0, 3, 490, fixedWidth, nullptr, 1, rows), 3);
    EXPECT_STREQ(c.log.lines[rows[0].index], "line 9");
    EXPECT_STREQ(c.log.lines[rows[2].index], "line 7");
    // The long result takes two rows: the newest at the bottom holds its
    // end, the row above its start, and one older line is left.
    addLogLine(c, kResult, kLogSystem);
    ASSERT_EQ(layoutLogRows(c.log, 0, 3, 490, fixedWidth, nullptr, 1, rows), 3);
    EXPECT_EQ(rows[0].index, c.log.head);
    EXPECT_EQ(rows[1].index, c.log.head);
    EXPECT_GT(rows[0].piece.start, 0);
    EXPECT_EQ(rows[0].piece.start + rows[0].piece.length, static_cast<int>(std::strlen(kResult)));
    EXPECT_EQ(rows[1].piece.start, 0);
    EXPECT_STREQ(c.log.lines[rows[2].index], "line 9");
    // With a single row the end of the result is shown.
    ASSERT_EQ(layoutLogRows(c.log, 0, 1, 490, fixedWidth, nullptr, 1, rows), 1);
    EXPECT_EQ(rows[0].piece.start + rows[0].piece.length, static_cast<int>(std::strlen(kResult)));
    // An older line that would not fit whole is left out, not shown by its end.
    addLogLine(c, "line 10", kLogSystem);
    ASSERT_EQ(layoutLogRows(c.log, 0, 2, 490, fixedWidth, nullptr, 1, rows), 1);
    EXPECT_STREQ(c.log.lines[rows[0].index], "line 10");
    ASSERT_EQ(layoutLogRows(c.log, 0, 3, 490, fixedWidth, nullptr, 1, rows), 3);
    EXPECT_EQ(rows[2].piece.start, 0);
    ASSERT_EQ(layoutLogRows(c.log, 1, 3, 490, fixedWidth, nullptr, 1, rows), 3);
    EXPECT_EQ(rows[0].index, rows[1].index);
    // Scrolled by whole lines: from two lines back the result is gone.
    ASSERT_EQ(layoutLogRows(c.log, 2, 3, 490, fixedWidth, nullptr, 1, rows), 3);
    EXPECT_STREQ(c.log.lines[rows[0].index], "line 9");
    EXPECT_STREQ(c.log.lines[rows[2].index], "line 7");
    // An empty line keeps its row.
    addLogLine(c, "", kLogSystem);
    ASSERT_EQ(layoutLogRows(c.log, 0, 2, 490, fixedWidth, nullptr, 1, rows), 2);
    EXPECT_EQ(rows[0].piece.length, 0);
    EXPECT_EQ(rows[1].index, (c.log.head + kLogLines - 1) % kLogLines);
}

// The address field's view: the part of a long text shown so that the caret stays inside the box.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "render/field_scroll.h"

namespace {
// A fixed-width stand-in for the font: 10 pixels a character.
int tenEach(void*, const char* text, int) { return static_cast<int>(std::strlen(text)) * 10; }

int firstShown(const std::string& left, const std::string& right, int first, int width = 100) {
    return fieldFirstShown(left.c_str(), right.c_str(), first, width, 4, tenEach, nullptr, 0);
}
}  // namespace

TEST(FieldScroll, ATextThatFitsIsShownWhole) {
    EXPECT_EQ(firstShown("192.168.", "1.2", 0), 0);
    EXPECT_EQ(firstShown("", "", 0), 0);
    EXPECT_EQ(firstShown("abc", "", 7), 0);   // an old view past a shorter text comes back
}

TEST(FieldScroll, TypingPastTheRightEdgeHidesTheStart) {
    std::string typed;
    int first = 0;
    for (char c : std::string("a.very.long.server.name.example")) {
        typed += c;
        first = firstShown(typed, "", first);
        // The caret (after the last character) stays inside the box.
        EXPECT_LE((static_cast<int>(typed.size()) - first) * 10 + 4, 100) << typed;
        // And no more is hidden than needed.
        if (first > 0) {
            EXPECT_GT((static_cast<int>(typed.size()) - first + 1) * 10 + 4, 100) << typed;
        }
    }
    EXPECT_EQ(first, static_cast<int>(typed.size()) - 9);
}

TEST(FieldScroll, MovingTheCaretBackBringsTheStartBack) {
    const std::string text = "abcdefghijklmnopqrst";   // 20 characters, 9 fit
    int first = firstShown(text, "", 0);
    EXPECT_EQ(first, 11);
    // The caret moved left within the view keeps the view.
    EXPECT_EQ(firstShown(text.substr(0, 15), text.substr(15), first), 11);
    // Moved before the first shown character, the view follows it.
    EXPECT_EQ(firstShown(text.substr(0, 5), text.substr(5), first), 5);
    // At the start (Home) everything from the first character is shown.
    EXPECT_EQ(firstShown("", text, first), 0);
    // Deleting at the end lets hidden characters come back.
    EXPECT_EQ(firstShown(text.substr(0, 12), "", 11), 3);
}

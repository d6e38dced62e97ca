// The chat line and address field editor: caps, caret moves, joined text, blink.
#include <gtest/gtest.h>

#include <string>

#include "app/clock.h"
#include "app/text_line.h"

namespace {

std::string joined(const TextLine& t) { return textJoined(t); }

TEST(TextLine, KeepsTheFirst255CharactersBeforeTheCaret) {
    TextLine t;
    textClear(t);
    for (int i = 0; i < 300; ++i) textAppendChar(t, static_cast<char>('a' + i % 26));
    EXPECT_EQ(t.leftLength, 255);
    EXPECT_EQ(joined(t).size(), 255u);
    EXPECT_EQ(joined(t)[254], static_cast<char>('a' + 254 % 26));

    textSetText(t, std::string(400, 'x').c_str());
    EXPECT_EQ(textLength(t), 255);
    EXPECT_EQ(t.rightLength, 0);
}

TEST(TextLine, EditingKeysAtTheEdgesChangeNothingButAreHandled) {
    TextLine t;
    textClear(t);
    for (int key : {kKeyLeft, kKeyRight, kKeyBackspace, kKeyDelete, kKeyHome, kKeyEnd}) {
        EXPECT_TRUE(textHandleEditKey(t, key));
        EXPECT_TRUE(textIsEmpty(t));
    }
    textSetText(t, "abc");
    EXPECT_TRUE(textHandleEditKey(t, kKeyDelete));  // nothing after the caret
    EXPECT_EQ(joined(t), "abc");
    EXPECT_TRUE(textHandleEditKey(t, kKeyRight));
    EXPECT_EQ(joined(t), "abc");
    EXPECT_FALSE(textHandleEditKey(t, 'a'));
    EXPECT_FALSE(textHandleEditKey(t, kKeyReturn));
}

TEST(TextLine, InsertsAtTheCaretAndMovesIt) {
    TextLine t;
    textSetText(t, "abc");
    textCaretLeft(t);
    textCaretLeft(t);
    textAppendChar(t, 'X');
    EXPECT_EQ(joined(t), "aXbc");
    EXPECT_STREQ(t.left, "aX");
    EXPECT_STREQ(t.right, "bc");
    EXPECT_EQ(t.leftLength, 2);
    EXPECT_EQ(t.rightLength, 2);

    textCaretHome(t);
    EXPECT_EQ(t.leftLength, 0);
    EXPECT_STREQ(t.right, "aXbc");
    textCaretEnd(t);
    EXPECT_STREQ(t.left, "aXbc");
    EXPECT_EQ(t.rightLength, 0);

    textCaretLeft(t);
    textCaretLeft(t);
    textBackspace(t);      // removes X
    textDeleteForward(t);  // removes b
    EXPECT_EQ(joined(t), "ac");
    EXPECT_EQ(t.leftLength + t.rightLength, 2);
}

TEST(TextLine, CaretRightIntoAFullLeftPartDropsTheCharacter) {
    TextLine t;
    textSetText(t, std::string(255, 'a').c_str());
    textCaretLeft(t);
    textAppendChar(t, 'b');  // left is 254 + b = 255
    EXPECT_EQ(t.leftLength, 255);
    EXPECT_EQ(t.rightLength, 1);
    textCaretRight(t);  // the 'a' after the caret cannot join a full left part
    EXPECT_EQ(t.leftLength, 255);
    EXPECT_EQ(t.rightLength, 0);
    EXPECT_EQ(joined(t).size(), 255u);
}

TEST(TextLine, LongLinesNeverOverflowTheirBuffers) {
    // Fill left, move everything right, fill left again: the joined line is the
    // longest an owner can build, and every move must stay inside the buffers.
    TextLine t;
    textSetText(t, std::string(255, 'r').c_str());
    textCaretHome(t);
    for (int i = 0; i < 255; ++i) textAppendChar(t, 'l');
    EXPECT_EQ(textLength(t), 510);
    textCaretEnd(t);   // would need 511 bytes in left: fits the 512-byte buffer
    EXPECT_EQ(t.leftLength, 510);
    textCaretHome(t);
    EXPECT_EQ(t.rightLength, 510);
    EXPECT_EQ(std::string(textJoined(t)), std::string(255, 'l') + std::string(255, 'r'));
}

TEST(TextLine, BlinkChangesAtMostOncePerHalfSecond) {
    TextLine t;
    textClear(t);
    clockUpdate(1000);  // phase 0
    EXPECT_FALSE(textBlinkChanged(t));
    clockUpdate(1499);
    EXPECT_FALSE(textBlinkChanged(t));
    clockUpdate(1500);  // phase 1
    EXPECT_TRUE(textBlinkChanged(t));
    EXPECT_EQ(t.blinkPhase, 1);
    EXPECT_FALSE(textBlinkChanged(t));
    clockUpdate(2000);
    EXPECT_TRUE(textBlinkChanged(t));
    EXPECT_EQ(t.blinkPhase, 0);
}

}  // namespace

// The client's address history file and the address box's keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "app/address_history.h"
#include "app/connection_keys.h"

namespace {

// Each test gets its own fresh directory from mkdtemp; TearDown removes the file before the
// directory because rmdir only deletes an empty one.
class HistoryFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the trailing XXXXXX in place, so the template must be a writable
        // array rather than a string literal.
        char tmpl[] = "/tmp/wb_historyXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/myaddresses.txt";
    }
    void TearDown() override {
        std::remove(path.c_str());
        rmdir(dir.c_str());
    }
    // Binary mode, so the reader sees exactly these bytes with no line-ending translation.
    void write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    std::string read() {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir, path;
    AddressHistory h{};
    AddressBox box{};
};

TEST_F(HistoryFile, MissingFileIsAnEmptyHistoryAndTheFirstConnectionWritesOneLine) {
    historyRead(h, path.c_str());
    EXPECT_EQ(h.count, 0);
    boxStart(box, h, nullptr);
    EXPECT_TRUE(textIsEmpty(box.line));
    EXPECT_FALSE(box.fromHistory);
    EXPECT_TRUE(historyWrite(h, path.c_str(), "127.0.0.1"));
    EXPECT_EQ(read(), "127.0.0.1\n");
}

// Up, PageUp and keypad 8 each step forward (a, b, c, then back to a); Down from a wraps to c.
// Writing the used address b puts it first and keeps the rest in order.
TEST_F(HistoryFile, BrowsingWrapsBothWaysAndTheUsedAddressMovesToTheFront) {
    write("a\nb\nc\n");
    historyRead(h, path.c_str());
    ASSERT_EQ(h.count, 3);
    EXPECT_EQ(h.lengths[1], 1);
    boxStart(box, h, nullptr);
    EXPECT_STREQ(textJoined(box.line), "a");
    EXPECT_TRUE(box.fromHistory);
    boxHandleKey(box, h, kKeyUp, 0);
    EXPECT_STREQ(textJoined(box.line), "b");
    boxHandleKey(box, h, kKeyPageUp, 0);
    EXPECT_STREQ(textJoined(box.line), "c");
    boxHandleKey(box, h, kKeyKp8, 0);
    EXPECT_STREQ(textJoined(box.line), "a");
    boxHandleKey(box, h, kKeyDown, 0);
    EXPECT_STREQ(textJoined(box.line), "c");

    EXPECT_TRUE(historyWrite(h, path.c_str(), "b"));
    EXPECT_EQ(read(), "b\na\nc\n");
}

// Of 60 lines only the first 48 are read, so entry 47 is host47.
TEST_F(HistoryFile, LastLineWithoutLineFeedAndOverlongLinesAreNotTaken) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += "host" + std::to_string(i) + "\n";
    write(text);
    historyRead(h, path.c_str());
    EXPECT_EQ(h.count, 48);
    EXPECT_STREQ(h.entries[47], "host47");

    // The 600-character line is dropped while the 511-character one is kept, and the unterminated
    // last line is neither read nor written back.
    write("good\n" + std::string(600, 'x') + "\n" + std::string(511, 'y') + "\nlast");
    historyRead(h, path.c_str());
    ASSERT_EQ(h.count, 2);
    EXPECT_STREQ(h.entries[0], "good");
    EXPECT_EQ(h.lengths[1], 511);
    EXPECT_TRUE(historyWrite(h, path.c_str(), "good"));
    EXPECT_EQ(read(), "good\n" + std::string(511, 'y') + "\n");  // "last" is gone for good
}

TEST(AddressBox, TypingReplacesAnOfferedEntryLowerCasesAndDropsBlanks) {
    static AddressHistory h{};
    h.count = 2;
    std::snprintf(h.entries[0], kHistoryEntrySize, "old.host");
    std::snprintf(h.entries[1], kHistoryEntrySize, "other");
    static AddressBox box{};
    boxStart(box, h, nullptr);
    ASSERT_TRUE(box.fromHistory);
    // Typing over an offered entry replaces it: the letters are lower-cased and the blank is
    // dropped, so Game Box becomes gamebox.
    for (char ch : std::string("Game Box")) boxHandleKey(box, h, ch, ch);
    EXPECT_STREQ(textJoined(box.line), "gamebox");
    EXPECT_FALSE(box.fromHistory);

    boxStart(box, h, nullptr);
    // Backspace over an offered entry clears the whole line, and Return on an empty line asks for
    // nothing.
    boxHandleKey(box, h, kKeyBackspace, 8);
    EXPECT_TRUE(textIsEmpty(box.line));
    EXPECT_EQ(boxHandleKey(box, h, kKeyReturn, 13), kBoxNothing);
    boxHandleKey(box, h, ' ', ' ');
    EXPECT_TRUE(textIsEmpty(box.line));

    boxStart(box, h, nullptr);
    boxHandleKey(box, h, ' ', ' ');  // a blank over an offered entry clears it
    EXPECT_TRUE(textIsEmpty(box.line));

    boxStart(box, h, nullptr);
    // Left moves the cursor between s and t of old.host, so the Backspace after it removes the s
    // and leaves old.hot.
    boxHandleKey(box, h, kKeyLeft, 0);  // editing keeps the entry but makes it the user's
    EXPECT_FALSE(box.fromHistory);
    boxHandleKey(box, h, kKeyBackspace, 8);
    EXPECT_STREQ(textJoined(box.line), "old.hot");
    EXPECT_EQ(boxHandleKey(box, h, kKeyReturn, 13), kBoxConnect);
    // The character 0x263A does not fit in one byte, so the key changes nothing.
    boxHandleKey(box, h, 'x', 0x263A);  // not a single-byte character
    EXPECT_STREQ(textJoined(box.line), "old.hot");

    boxStart(box, h, "preset.example");
    EXPECT_STREQ(textJoined(box.line), "preset.example");
    EXPECT_FALSE(box.fromHistory);

    // With an empty history, Up and Down have nothing to offer and the line stays empty.
    static AddressHistory empty{};
    boxStart(box, empty, nullptr);
    boxHandleKey(box, empty, kKeyUp, 0);
    boxHandleKey(box, empty, kKeyDown, 0);
    EXPECT_TRUE(textIsEmpty(box.line));
}

}  // namespace

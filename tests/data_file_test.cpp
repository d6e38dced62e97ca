// Tests of the data file readers on small files written for each case.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "rules/match_log.h"
#include "two_end_harness.h"
#include "two_end_scenes.h"

namespace {

// Texture coordinates are pixel positions divided by 1024. The same 1024 is the edge that negative
// origins count back from, so an origin of -100 becomes 924 and -1 becomes 1023.
constexpr double kPx = 1.0 / 1024.0;

// Every case writes its small files into one folder of this test process,
// removed again when the tests end.
struct TempFolder {
    // Holds the folder made by mkdtemp on first use, or "/tmp" when mkdtemp fails. It stays empty
    // until the first path is asked for.
    std::string base;
    // Lists only files that were actually opened for writing, plus the symlinks the size test
    // adds, so TearDown removes nothing else.
    std::vector<std::string> files;
};

TempFolder& tempFolder() {
    // The folder record is allocated once and never freed, so it is still valid when the global
    // environment's TearDown runs after all tests.
    static TempFolder* t = new TempFolder();
    return *t;
}

std::string tempPath(const char* name) {
    TempFolder& t = tempFolder();
    // mkdtemp replaces the six X's in place, which is why dir is a writable array and not a string
    // literal.
    if (t.base.empty()) {
        char dir[] = "/tmp/wb_data_file_XXXXXX";
        const char* made = mkdtemp(dir);
        t.base = made ? made : "/tmp";
    }
    return t.base + "/" + name;
}

// Writing the same name again truncates the earlier file, so every RecordReader overwrites the one
// "records.dat".
std::string writeFile(const char* name, const std::string& text) {
    std::string path = tempPath(name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // EXPECT rather than ASSERT lets the helper still return the path; a failed open is simply not
    // recorded for removal.
    EXPECT_NE(f, nullptr);
    if (f) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        tempFolder().files.push_back(path);
    }
    return path;
}

class RemoveTempFolder : public testing::Environment {
public:
    // Files go before the folder because rmdir only removes an empty directory; the "/tmp"
    // fallback is never removed.
    void TearDown() override {
        TempFolder& t = tempFolder();
        for (const std::string& f : t.files) std::remove(f.c_str());
        if (t.base != "/tmp" && !t.base.empty()) rmdir(t.base.c_str());
    }
};
// The namespace-scope initializer registers the environment before the tests run, and gtest takes
// ownership of the object.
testing::Environment* const kRemoveTempFolder = testing::AddGlobalTestEnvironment(new RemoveTempFolder);

// Reads records from a text, one after another, with one shared cursor.
struct RecordReader {
    std::FILE* f = nullptr;
    AtlasCursor cursor{};
    // The cursor is zeroed once and then shared by every read, so a directive met while reading
    // one record keeps its effect on all later records.
    explicit RecordReader(const std::string& text) {
        f = std::fopen(writeFile("records.dat", text).c_str(), "rb");
        std::memset(&cursor, 0, sizeof cursor);
    }
    ~RecordReader() {
        if (f) std::fclose(f);
    }
    // Zeroing and then initPiece gives each read a fresh piece. Fields a record never reaches,
    // such as value and hasFront, therefore hold initPiece's values rather than the previous
    // record's.
    bool read(Piece& p) {
        std::memset(&p, 0, sizeof p);
        initPiece(p);
        return readRecord(p, f, cursor);
    }
};

// The smallest whole file: 62 records and 41 texts, with the given entries
// 10, 12 and 13.
std::string wholeFile(const char* score = "%d%d%d%d%d%d%d%d%d", const char* waiting = "w%s",
                      const char* failure = "%s:%s") {
    std::string s;
    // 62 records, each at cell 0,0. The loader places numbers 0 to 17 in pieces, 18 to 39 in
    // cards, 40 to 55 in regions and 56 to 61 in buttons.
    for (int i = 0; i < 62; ++i) s += "R" + std::to_string(i) + "|d|1|0,0;\n";
    // 41 texts, entries 0 to 40. Entries 10, 12 and 13 are format strings the loader checks, so
    // their defaults carry exactly nine %d, one %s and two %s.
    for (int i = 0; i < 41; ++i) {
        if (i == 10) s += score;
        else if (i == 12) s += waiting;
        else if (i == 13) s += failure;
        else s += "T" + std::to_string(i);
        s += ";\n";
    }
    return s;
}

// Board and texts sit behind unique_ptr so a Loaded can be returned from load and reassigned by
// later loads in the same test.
struct Loaded {
    int result;
    std::string out;
    std::unique_ptr<Board> board;
    std::unique_ptr<GameText> texts;
};

Loaded load(const std::string& text, const char* name = "whole.dat") {
    Loaded l;
    l.board = std::make_unique<Board>();
    l.texts = std::make_unique<GameText>();
    std::memset(l.board.get(), 0, sizeof(Board));
    std::memset(l.texts.get(), 0, sizeof(GameText));
    constructBoard(*l.board);
    std::string path = writeFile(name, text);
    // Capture starts before loadDataFile so every message the loader prints lands in out.
    testing::internal::CaptureStdout();
    l.result = loadDataFile(path.c_str(), *l.board, *l.texts);
    l.out = testing::internal::GetCapturedStdout();
    return l;
}

int countOf(const std::string& s, const std::string& what) {
    int n = 0;
    // The search restarts one character past each hit, so overlapping occurrences are counted too.
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

// Printed once for each record or required text that the file ends before.
const char* kEarlyEnd = "Unexpected end of file! Use \";\"\n";

}  // namespace

TEST(DataFile, ARecordGivesNameDescriptionValueAndCell) {
    RecordReader r("\\text:0,0,64,64,64,64;\nScout|A fast runner|3|2,1;");
    Piece p;
    ASSERT_TRUE(r.read(p));
    EXPECT_STREQ(p.name, "Scout");
    EXPECT_STREQ(p.description, "A fast runner");
    EXPECT_EQ(p.value, 3);
    EXPECT_TRUE(p.hasFront);
    EXPECT_FALSE(p.hasBack);
    // With layout 0,0,64,64,64,64, cell 2,1 starts at x = 2*64 = 128 and y = 64. uMaxX takes the
    // left edge plus half a pixel, 128.5. uMinX takes the right edge, 128+63+0.5 = 191.5, so uMinX
    // holds the larger value.
    EXPECT_DOUBLE_EQ(p.front.uMaxX, 128.5 * kPx);
    EXPECT_DOUBLE_EQ(p.front.uMinX, 191.5 * kPx);
    EXPECT_DOUBLE_EQ(p.front.vMaxY, 64.5 * kPx);
    EXPECT_DOUBLE_EQ(p.front.vMinY, 127.5 * kPx);
    EXPECT_EQ(p.lineCount, 1);
}

TEST(DataFile, DirectivesSetTheAtlasCursor) {
    RecordReader r(
        "\\text:-100,-1,10,20,8,16;\n\\TEXT:3;\n"
        "A|a|1|1,1;\n"
        "\\text:0,0,64,64,64,64;   \n\n B|b|2|0,0;");
    Piece p;
    ASSERT_TRUE(r.read(p));
    // The \text layout reads originX, originY, cellWidth, cellHeight, faceWidth, faceHeight, so
    // this one gives cells of 10 by 20 and faces of 8 by 16. \TEXT:3 sets the texture that the
    // next record takes.
    EXPECT_EQ(r.cursor.originX, 924);
    EXPECT_EQ(r.cursor.originY, 1023);
    EXPECT_EQ(r.cursor.texture, 3);
    EXPECT_EQ(p.texture, 3);
    // Cell 1,1 lies at x = 924+10 = 934 and y = 1023+20 = 1043. The right edge adds the face width
    // of 8 less one.
    EXPECT_DOUBLE_EQ(p.front.uMaxX, (934 + 0.5) * kPx);
    EXPECT_DOUBLE_EQ(p.front.uMinX, (934 + 7 + 0.5) * kPx);
    EXPECT_DOUBLE_EQ(p.front.vMaxY, (1043 + 0.5) * kPx);
    // The directive's line feed skips the blank lines and blanks after it.
    ASSERT_TRUE(r.read(p));
    EXPECT_STREQ(p.name, "B");
    // The second \text, met before B, resets the origin to 0.
    EXPECT_EQ(r.cursor.originX, 0);
}

TEST(DataFile, BlanksLineFeedsAndValues) {
    RecordReader r(
        "  Iron  Gate|  A gate\nof iron,\n\nvery old |  1 2 | 3, 4 ;\n"
        "Scout|x|12|;\n"
        "a b c d e f g;\n"
        "Short|only a description;\n");
    Piece p;
    ASSERT_TRUE(r.read(p));
    // Leading blanks are dropped, while blanks inside the name are kept.
    EXPECT_STREQ(p.name, "Iron  Gate");
    EXPECT_EQ(p.lineCount, 3);
    // Each blank in the name starts a line, and a run of two counts twice. Blanks at index 4 and 5
    // of "Iron  Gate" give starts 4 and 5 after the first line's -1.
    EXPECT_EQ(p.lineStarts[0], -1);
    EXPECT_EQ(p.lineStarts[1], 4);
    EXPECT_EQ(p.lineStarts[2], 5);
    // Line feeds vanish without a blank in their place, leading blanks go, and the trailing blank
    // stays.
    EXPECT_STREQ(p.description, "A gateof iron,very old ");
    EXPECT_EQ(p.value, 2);  // the last character of the value field counts
    EXPECT_TRUE(p.hasFront);

    ASSERT_TRUE(r.read(p));
    // "12" ends in 2. The empty field after the third bar gives no cell.
    EXPECT_EQ(p.value, 2);
    EXPECT_FALSE(p.hasFront);  // no cell after the third separator

    ASSERT_TRUE(r.read(p));
    // "a b c d e f g" has six blanks at 1, 3, 5, 7, 9 and 11, but recording stops at five lines,
    // the fifth starting at blank 7.
    EXPECT_EQ(p.lineCount, 5);
    EXPECT_EQ(p.lineStarts[4], 7);

    // A record that ends early keeps the fields seen so far.
    ASSERT_TRUE(r.read(p));
    EXPECT_STREQ(p.name, "Short");
    EXPECT_STREQ(p.description, "only a description");
    // The record ends after its description, so value and cell keep what initPiece gave them.
    EXPECT_EQ(p.value, 0);
    EXPECT_FALSE(p.hasFront);
}

TEST(DataFile, CarriageReturnsBeforeLineFeedsAreDropped) {
    RecordReader r("\\text:0,0,64,64,64,64;\r\nTwo\r\nLines|desc\r\nmore|5|1,0;\r\nCR\rInside|x|1|0,0;");
    Piece p;
    ASSERT_TRUE(r.read(p));
    EXPECT_STREQ(p.name, "TwoLines");
    EXPECT_STREQ(p.description, "descmore");
    EXPECT_EQ(p.value, 5);
    // The directive's own CRLF is dropped as well. Cell 1,0 under 64-pixel cells starts at 64.5.
    EXPECT_DOUBLE_EQ(p.front.uMaxX, 64.5 * kPx);
    ASSERT_TRUE(r.read(p));
    EXPECT_STREQ(p.name, "CR\rInside");  // a lone carriage return is a character
}

TEST(DataFile, BackDirectiveAppliesUntilTheNextOne) {
    RecordReader r(
        "\\text:0,0,64,64,64,64;\n"
        "\\back:-1;\nA|a|1|0,0;\n"
        "\\back:3,0;\nB|b|1|1,0;\n"
        "\\text:500,500,10,10,10,10;\nC|c|1|0,0;\n"
        "D|d|1;\n"
        "\\back:-1;\nE|e|1|0,0;\n");
    Piece p;
    ASSERT_TRUE(r.read(p));
    // In "\back:-1;" the semicolon closes the directive rather than a record, so the first record
    // read is A.
    EXPECT_STREQ(p.name, "A");  // the short form's ";" belongs to the directive
    EXPECT_FALSE(p.hasBack);

    ASSERT_TRUE(r.read(p));
    EXPECT_STREQ(p.name, "B");
    EXPECT_TRUE(p.hasBack);
    // \back:3,0 under 64-pixel cells gives x = 192. The right edge is 192+63 = 255.
    EXPECT_DOUBLE_EQ(p.back.uMaxX, 192.5 * kPx);
    EXPECT_DOUBLE_EQ(p.back.uMinX, 255.5 * kPx);
    AtlasRect firstBack = p.back;

    ASSERT_TRUE(r.read(p));
    EXPECT_STREQ(p.name, "C");
    EXPECT_TRUE(p.hasBack);
    // The back rectangle is stored when \back is read, so the later \text leaves it unchanged even
    // though the front moves.
    EXPECT_EQ(std::memcmp(&p.back, &firstBack, sizeof firstBack), 0);  // computed when \back was read
    EXPECT_DOUBLE_EQ(p.front.uMaxX, 500.5 * kPx);

    ASSERT_TRUE(r.read(p));
    // D has no cell. Without a front there is no back, even though the back directive still holds.
    EXPECT_FALSE(p.hasBack);  // no cell, no pictures

    ASSERT_TRUE(r.read(p));
    EXPECT_STREQ(p.name, "E");
    EXPECT_TRUE(p.hasFront);
    EXPECT_FALSE(p.hasBack);
}

TEST(DataFile, MalformedDirectivesAndCellsChangeNothing) {
    RecordReader r(
        "\\text:0,0,64,64,64,64;\n\\back:1,1;\n"
        "\\text:5,5,x;\n"        // broken off: the two origins count, the sizes stay
        "\\back:;\n"             // no numbers: the back stays
        "\\TEXT:;\n"
        "\\qanything\n"          // unknown directive: backslash and letter dropped
        "A|a|1|1,0;\n"
        "B|b|1|x,y;\n"           // a cell that cannot be read is no cell
        "C|c|1|3;\n"
        "D\\TEXT:2;E|d|4|0,0;\n"  // a directive inside a name
        "\\text:1,2\nF|f|1|0,0;\n"  // a directive without its ";" keeps the record after it
        "G|g|1| 1 ,0;\n");          // a blank before the comma breaks the cell
    Piece p;
    ASSERT_TRUE(r.read(p));
    // "\text:5,5,x;" stops at the x after taking both origins, so the cell and face sizes stay at
    // 64.
    EXPECT_EQ(r.cursor.originX, 5);
    EXPECT_EQ(r.cursor.originY, 5);
    EXPECT_EQ(r.cursor.cellWidth, 64);
    EXPECT_EQ(r.cursor.cellHeight, 64);
    EXPECT_EQ(r.cursor.faceWidth, 64);
    EXPECT_EQ(r.cursor.faceHeight, 64);
    // "\TEXT:;" gives no number and leaves texture 0.
    EXPECT_EQ(r.cursor.texture, 0);
    // "\back:;" gives no numbers and leaves the back set by \back:1,1 in place.
    EXPECT_TRUE(r.cursor.backActive);
    // The unknown "\q" is dropped. The rest, "anything", runs into A's name, and its line feed is
    // removed like any other.
    EXPECT_STREQ(p.name, "anythingA");  // the rest of a broken directive is skipped
    // Cell 1,0 from origin 5,5: x = 5+64 = 69 gives 69.5, the right edge is 69+63, and the top is
    // 5.5.
    EXPECT_DOUBLE_EQ(p.front.uMaxX, 69.5 * kPx);
    EXPECT_DOUBLE_EQ(p.front.uMinX, (69 + 63 + 0.5) * kPx);
    EXPECT_DOUBLE_EQ(p.front.vMaxY, 5.5 * kPx);
    // The back was computed from \back:1,1 under the zero-origin layout: 64+0.5 in both
    // directions.
    EXPECT_DOUBLE_EQ(p.back.uMaxX, 64.5 * kPx);  // computed before the broken layout
    EXPECT_DOUBLE_EQ(p.back.vMaxY, 64.5 * kPx);

    ASSERT_TRUE(r.read(p));
    EXPECT_STREQ(p.name, "B");
    // An unreadable cell gives neither front nor back.
    EXPECT_FALSE(p.hasFront);
    EXPECT_FALSE(p.hasBack);

    ASSERT_TRUE(r.read(p));
    EXPECT_STREQ(p.name, "C");
    EXPECT_FALSE(p.hasFront);

    ASSERT_TRUE(r.read(p));
    // A directive met in mid-name applies to this record, and its text is removed from the name.
    EXPECT_STREQ(p.name, "DE");
    EXPECT_EQ(p.texture, 2);
    EXPECT_EQ(p.value, 4);

    ASSERT_TRUE(r.read(p));
    EXPECT_STREQ(p.name, "F");
    // The \text without ";" takes 1 and 2, stops at the line feed and keeps the 64 sizes. F at
    // cell 0,0 then lies at 1.5 and 2.5.
    EXPECT_EQ(r.cursor.originX, 1);
    EXPECT_EQ(r.cursor.originY, 2);
    EXPECT_EQ(r.cursor.cellWidth, 64);
    EXPECT_TRUE(p.hasFront);
    EXPECT_DOUBLE_EQ(p.front.uMaxX, 1.5 * kPx);
    EXPECT_DOUBLE_EQ(p.front.vMaxY, 2.5 * kPx);

    ASSERT_TRUE(r.read(p));
    EXPECT_STREQ(p.name, "G");
    EXPECT_FALSE(p.hasFront);
}

TEST(DataFile, ALayoutDirectiveThatBreaksOffKeepsTheNumbersItGave) {
    RecordReader r(
        "\\text:0,0,64,64,64,64;\n"
        "\\text:-100,-2,32;\n"   // three numbers, then the ";" where a comma belongs
        "A|a|1|1,1;\n"
        "\\text:7;\n"
        "B|b|1|0,0;\n");
    Piece p;
    ASSERT_TRUE(r.read(p));
    EXPECT_STREQ(p.name, "A");
    // The three numbers -100, -2 and 32 are kept and the remaining sizes stay 64. Cell 1,1 then
    // starts at 924+32 and 1022+64.
    EXPECT_EQ(r.cursor.originX, 924);   // negative origins still count from the far edge
    EXPECT_EQ(r.cursor.originY, 1022);
    EXPECT_EQ(r.cursor.cellWidth, 32);
    EXPECT_EQ(r.cursor.cellHeight, 64);
    EXPECT_EQ(r.cursor.faceWidth, 64);
    EXPECT_EQ(r.cursor.faceHeight, 64);
    EXPECT_DOUBLE_EQ(p.front.uMaxX, (924 + 32 + 0.5) * kPx);
    EXPECT_DOUBLE_EQ(p.front.uMinX, (924 + 32 + 63 + 0.5) * kPx);
    EXPECT_DOUBLE_EQ(p.front.vMaxY, (1022 + 64 + 0.5) * kPx);

    ASSERT_TRUE(r.read(p));
    EXPECT_STREQ(p.name, "B");
    // "\text:7;" changes only originX and leaves originY at 1022.
    EXPECT_EQ(r.cursor.originX, 7);
    EXPECT_EQ(r.cursor.originY, 1022);
    EXPECT_DOUBLE_EQ(p.front.uMaxX, 7.5 * kPx);
}

TEST(DataFile, AFourthSeparatorFailsAndReadingGoesOn) {
    RecordReader r("A|b|1|0,0|junk|Next|n|2;");
    Piece p;
    testing::internal::CaptureStdout();
    // The read stops at the fourth bar with A already filled in. The next read starts right after
    // that bar, so "junk" becomes a name.
    EXPECT_FALSE(r.read(p));
    EXPECT_STREQ(p.name, "A");
    ASSERT_TRUE(r.read(p));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // no message for this failure
    EXPECT_STREQ(p.name, "junk");
    EXPECT_STREQ(p.description, "Next");
}

TEST(DataFile, OverLongTextsAreCut) {
    std::string longName(300, 'N');
    std::string longDescription(1500, 'D');
    RecordReader r(longName + "  tail|" + longDescription + "|7|0,0;After|a;");
    Piece p;
    ASSERT_TRUE(r.read(p));
    // The name holds 199 characters plus a NUL, and the description 999.
    EXPECT_EQ(std::strlen(p.name), 199u);
    EXPECT_EQ(std::string(p.name), std::string(199, 'N'));
    EXPECT_EQ(std::strlen(p.description), 999u);
    EXPECT_EQ(p.value, 7);
    // The two blanks after the 300 N's fall beyond the cut, so they open no lines.
    EXPECT_EQ(p.lineCount, 1);  // the blanks beyond the cut are not part of the name
    ASSERT_TRUE(r.read(p));
    EXPECT_STREQ(p.name, "After");
}

TEST(DataFile, AWholeFileLoads) {
    Loaded l = load(wholeFile());
    EXPECT_EQ(l.result, 0) << l.out;
    EXPECT_EQ(l.out, "");
    EXPECT_STREQ(l.board->pieces[0].name, "R0");
    EXPECT_STREQ(l.board->pieces[17].name, "R17");
    // Cards start at record 18, right after the 18 pieces.
    EXPECT_STREQ(l.board->cards[0].name, "R18");
    EXPECT_STREQ(l.board->cards[21].name, "R39");
    EXPECT_STREQ(l.board->regions[0].name, "R40");
    EXPECT_STREQ(l.board->regions[15].name, "R55");
    EXPECT_STREQ(l.board->buttons[0].name, "R56");
    EXPECT_STREQ(l.board->buttons[5].name, "R61");
    EXPECT_STREQ(gameText(*l.texts, 0), "T0");
    EXPECT_STREQ(gameText(*l.texts, 16), "T16");
    EXPECT_STREQ(gameText(*l.texts, 17), "T17");
    EXPECT_STREQ(gameText(*l.texts, 40), "T40");
    // Index 41 holds no text when the file stops at entry 40, and -1 is out of range. Both read
    // back as "".
    EXPECT_STREQ(gameText(*l.texts, 41), "");
    EXPECT_STREQ(gameText(*l.texts, -1), "");
    // Region kinds come from constructBoard, not from the file.
    EXPECT_EQ(l.board->regions[3].kind, kKindRegion);  // the loader leaves the kinds alone
    EXPECT_FALSE(l.board->buttons[0].visible);
}

TEST(DataFile, TextsKeepBlanksSeparatorsAndBackslashesButNoLineFeeds) {
    std::string s = wholeFile();
    // Replace entry 0 and entry 1 with special texts.
    size_t at = s.find("T0;\nT1;\n");
    ASSERT_NE(at, std::string::npos);
    // The replaced text is the 8 characters "T0;\nT1;\n". A text ends only at ";", so its leading
    // blank, its bar and the backslash stay literal. CRLF inside a text is dropped.
    s.replace(at, 8, " lead|and \\back:1,1;\nT1\r\nsplit;\n");
    Loaded l = load(s);
    EXPECT_EQ(l.result, 0) << l.out;
    EXPECT_STREQ(gameText(*l.texts, 0), " lead|and \\back:1,1");
    EXPECT_STREQ(gameText(*l.texts, 1), "T1split");
    EXPECT_STREQ(gameText(*l.texts, 2), "T2");
}

TEST(DataFile, LongTextsKeepTheirCapacity) {
    std::string s = wholeFile();
    size_t at = s.find("T0;");
    // 300 characters each into entry 0 and entry 17. Entry 17 keeps one character fewer than entry
    // 0, and the cuts leave the neighbouring entries whole.
    s.replace(at, 3, std::string(300, 'a') + ";");
    at = s.find("T17;");
    s.replace(at, 4, std::string(300, 'b') + ";");
    Loaded l = load(s);
    EXPECT_EQ(l.result, 0) << l.out;
    EXPECT_EQ(std::string(gameText(*l.texts, 0)), std::string(255, 'a'));
    EXPECT_EQ(std::string(gameText(*l.texts, 17)), std::string(254, 'b'));
    EXPECT_STREQ(gameText(*l.texts, 1), "T1");
    EXPECT_STREQ(gameText(*l.texts, 18), "T18");
}

TEST(DataFile, AFileThatEndsAmongTheRecordsReportsEachMissingRecord) {
    std::string s;
    // 60 full records and a 61st cut off after its description. That partial record lands in
    // buttons[4], index 60 less the 56 records before the buttons. The cut record and the absent
    // 62nd each print one message.
    for (int i = 0; i < 60; ++i) s += "R|d|1|0,0;\n";
    s += "Half|d";
    Loaded l = load(s);
    EXPECT_EQ(l.result, -5);
    EXPECT_EQ(countOf(l.out, kEarlyEnd), 2);
    EXPECT_EQ(l.out.size(), 2 * std::strlen(kEarlyEnd));
    EXPECT_STREQ(l.board->buttons[4].name, "Half");

    // An empty file prints the message once for each of the 62 records.
    l = load("");
    EXPECT_EQ(l.result, -5);
    EXPECT_EQ(countOf(l.out, kEarlyEnd), 62);
}

TEST(DataFile, TextsAfterEntry40AreTakenWhenThereAndEmptyWhenNot) {
    // A file of today: the later entries follow the phase texts.
    Loaded l = load(wholeFile() + "T41;\nT42;\n");
    EXPECT_EQ(l.result, 0) << l.out;
    EXPECT_STREQ(gameText(*l.texts, 41), "T41");
    EXPECT_STREQ(gameText(*l.texts, 42), "T42");
    EXPECT_STREQ(gameText(*l.texts, 43), "");
    // A last text cut off by the end of the file is not taken, and nothing is reported.
    l = load(wholeFile() + "T41;\nT4");
    EXPECT_EQ(l.result, 0);
    EXPECT_EQ(l.out, "");
    EXPECT_STREQ(gameText(*l.texts, 41), "T41");
    EXPECT_STREQ(gameText(*l.texts, 42), "");
    // More entries than the table holds: the rest are ignored.
    std::string many = wholeFile();
    // Entries with format rules get conforming text, so only the overflow past kGameTextCount is
    // under test.
    for (int i = kExtraTextFirst; i < kGameTextCount + 5; ++i) {
        std::string text = "T" + std::to_string(i);
        if (i == kTextServerAddress || i == kTextListenFailed) text = "%s%s";
        if (i == kTextLinkWaiting) text = "%d";
        many += text + ";";
    }
    l = load(many);
    EXPECT_EQ(l.result, 0);
    EXPECT_STREQ(gameText(*l.texts, kGameTextCount - 1), ("T" + std::to_string(kGameTextCount - 1)).c_str());
    EXPECT_STREQ(gameText(*l.texts, kGameTextCount), "");
}

TEST(DataFile, AFileThatEndsAmongTheTextsFailsWithMinusSix) {
    std::string s;
    for (int i = 0; i < 62; ++i) s += "R|d|1|0,0;\n";
    Loaded l = load(s);
    // All records are complete and all 41 texts are missing, yet only one message is printed and
    // the load gives -6.
    EXPECT_EQ(l.result, -6);
    EXPECT_EQ(l.out, kEarlyEnd);

    std::string w = wholeFile();
    // Cutting at the last "T40;" and appending "T40" leaves the final required text without its
    // ";".
    w.resize(w.rfind("T40;"));
    w += "T40";
    l = load(w);
    EXPECT_EQ(l.result, -6);
    EXPECT_EQ(l.out, kEarlyEnd);
    EXPECT_STREQ(gameText(*l.texts, 39), "T39");

    // A fourth separator in a record fails without a message.
    std::string four = wholeFile();
    // "R5|d|1|0,0;" is 11 characters. Swapping in a fourth bar fails that record silently, and the
    // load gives -5.
    four.replace(four.find("R5|d|1|0,0;"), 11, "R5|d|1|0,0|x");
    l = load(four);
    EXPECT_EQ(l.result, -5);
}

TEST(DataFile, AMissingFileIsReportedByName) {
    Board* b = new Board();
    GameText* t = new GameText();
    constructBoard(*b);
    std::string path = tempPath("no-such-file.dat");
    testing::internal::CaptureStdout();
    EXPECT_EQ(loadDataFile(path.c_str(), *b, *t), -5);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("no-such-file.dat"), std::string::npos);
    // Exactly one line is printed, and it names the file.
    EXPECT_EQ(countOf(out, "\n"), 1);
    testing::internal::CaptureStdout();
    // A null path also gives -5. Its captured output is read only to end the capture.
    EXPECT_EQ(loadDataFile(nullptr, *b, *t), -5);
    testing::internal::GetCapturedStdout();
    delete b;
    delete t;
}

TEST(DataFile, AFileBeyondOneMegabyteIsRefusedLikeAMalformedOne) {
    // Up to the limit anything after the last text is ignored, as always.
    std::string whole = wholeFile();
    // The file is padded with 'x' to exactly kDataFileLimit bytes. Bytes after the 41st text are
    // not read as entries.
    std::string padded = whole + std::string(kDataFileLimit - whole.size(), 'x');
    ASSERT_EQ(padded.size(), static_cast<size_t>(kDataFileLimit));
    Loaded l = load(padded, "at_limit.dat");
    EXPECT_EQ(l.result, 0) << l.out;
    EXPECT_STREQ(l.texts->single[14], "T14");

    // One byte more, and the whole file is refused before any record is read.
    l = load(padded + "x", "over_limit.dat");
    EXPECT_EQ(l.result, -5);
    EXPECT_EQ(l.out, "The data file \"" + tempPath("over_limit.dat") + "\" is larger than 1 MB (1048576 bytes)\n");
    // A refused file leaves the board as constructBoard made it.
    EXPECT_STREQ(l.board->pieces[0].name, "") << "nothing was read";

    // A file that never ends is cut off at the limit, at once.
    for (const char* device : {"/dev/zero", "/dev/urandom"}) {
        std::string link = tempPath("endless.dat");
        // symlink fails when the name already exists, and the loop reuses the name, so the old
        // link is removed first.
        std::remove(link.c_str());
        ASSERT_EQ(symlink(device, link.c_str()), 0);
        // Recording the link lets TearDown remove it.
        tempFolder().files.push_back(link);
        Board* b = new Board();
        GameText* t = new GameText();
        constructBoard(*b);
        testing::internal::CaptureStdout();
        auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(loadDataFile(link.c_str(), *b, *t), -5) << device;
        auto took = std::chrono::steady_clock::now() - t0;
        std::string out = testing::internal::GetCapturedStdout();
        // These devices never end. The five-second bound shows that reading stops at the limit
        // rather than running on.
        EXPECT_LT(took, std::chrono::seconds(5)) << device;
        EXPECT_EQ(out, "The data file \"" + link + "\" is larger than 1 MB (1048576 bytes)\n") << device;
        delete b;
        delete t;
    }

    // A folder opens but cannot be read.
    Board* b = new Board();
    GameText* t = new GameText();
    testing::internal::CaptureStdout();
    // With the usual C library on Linux, fopen succeeds on a directory but reading from it fails,
    // which gives the second message.
    EXPECT_EQ(loadDataFile("/tmp", *b, *t), -5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not read the data file \"/tmp\"\n");
    delete b;
    delete t;
}

TEST(DataFile, UnsafeFormatEntriesAreRefused) {
    struct Case {
        const char* score;
        const char* waiting;
        const char* failure;
        bool ok;
        int entry;  // the entry the message must name
    };
    // Flags, widths, precisions and "%%" pass. A wrong conversion count, a wrong conversion
    // letter, a length modifier, "*", "%n", a trailing "%" and "$" positions fail. In "%s %%s %s"
    // the middle "%%s" is a literal, so only two %s count.
    const Case cases[] = {
        {"%d %i %d %d %d %d %d %d %d 100%%", "%s", "%s %s", true, 0},
        {"%5d%-3d%+d% d%#d%03d%.2d%d%i", "%.3s", "%-10s%s", true, 0},
        {"%d%d%d%d%d%d%d%d", "%s", "%s%s", false, 10},          // eight
        {"%d%d%d%d%d%d%d%d%d%d", "%s", "%s%s", false, 10},      // ten
        {"%d%d%d%d%d%d%d%d%s", "%s", "%s%s", false, 10},        // a string where an int goes
        {"%d%d%d%d%d%d%d%d%ld", "%s", "%s%s", false, 10},       // a length modifier
        {"%*d%d%d%d%d%d%d%d%d", "%s", "%s%s", false, 10},       // a star width
        {"%d%d%d%d%d%d%d%d%n", "%s", "%s%s", false, 10},
        {"%d%d%d%d%d%d%d%d%d%", "%s", "%s%s", false, 10},       // a lone percent at the end
        {"%1$d%d%d%d%d%d%d%d%d", "%s", "%s%s", false, 10},
        {"%d%d%d%d%d%d%d%d%d", "no dots", "%s%s", false, 12},
        {"%d%d%d%d%d%d%d%d%d", "%s%s", "%s%s", false, 12},
        {"%d%d%d%d%d%d%d%d%d", "%d", "%s%s", false, 12},
        {"%d%d%d%d%d%d%d%d%d", "%.*s", "%s%s", false, 12},
        {"%d%d%d%d%d%d%d%d%d", "%s", "%s", false, 13},
        {"%d%d%d%d%d%d%d%d%d", "%s", "%s%s%s", false, 13},
        {"%d%d%d%d%d%d%d%d%d", "%s", "%s%x", false, 13},
        {"%d%d%d%d%d%d%d%d%d", "%s", "%s %%s %s", true, 0},
    };
    for (const Case& c : cases) {
        Loaded l = load(wholeFile(c.score, c.waiting, c.failure));
        std::string what = std::string(c.score) + " | " + c.waiting + " | " + c.failure;
        if (c.ok) {
            EXPECT_EQ(l.result, 0) << what << "\n" << l.out;
            EXPECT_EQ(l.out, "") << what;
        } else {
            // Each refusal gives -6 and one line that names the offending entry.
            EXPECT_EQ(l.result, -6) << what;
            EXPECT_EQ(countOf(l.out, "\n"), 1) << what << "\n" << l.out;
            EXPECT_NE(l.out.find(std::to_string(c.entry)), std::string::npos) << what << "\n" << l.out;
        }
    }
}

// The server's address line and its line for a port that cannot be opened
// are optional (older files end before them), but a file that has one must
// give it the two strings the screen passes.
TEST(DataFile, TheServerScreensTwoStringLinesAreOptionalButMustTakeTwoStrings) {
    for (int entry : {int(kTextServerAddress), int(kTextListenFailed)}) {
        // Entries from kExtraTextFirst up to the one under test get conforming text, so no earlier
        // check can fail first and only the added line decides the result.
        auto withLine = [entry](const char* line) {
            std::string s = wholeFile();
            for (int i = kExtraTextFirst; i < entry; ++i) {
                if (i == kTextServerAddress) s += "%s %s;\n";
                else if (i == kTextLinkWaiting) s += "%d;\n";
                else s += "X" + std::to_string(i) + ";\n";
            }
            return s + line + ";\n";
        };
        Loaded without = load(wholeFile());
        EXPECT_EQ(without.result, 0) << without.out;
        EXPECT_STREQ(gameText(*without.texts, entry), "");

        Loaded ok = load(withLine("Connect to %s on %s"));
        EXPECT_EQ(ok.result, 0) << entry << ok.out;
        EXPECT_STREQ(gameText(*ok.texts, entry), "Connect to %s on %s");

        // Too few %s, a %d, too many %s, a %n, and no conversion at all are each refused.
        for (const char* bad : {"Connect to %s", "Connect to %s port %d", "%s %s %s", "%s %n", "no conversion"}) {
            Loaded l = load(withLine(bad));
            EXPECT_EQ(l.result, -6) << entry << bad;
            EXPECT_NE(l.out.find(std::to_string(entry)), std::string::npos) << bad << "\n" << l.out;
        }
    }
}

TEST(DataFile, DamagedCopiesOfTheShippedFileNeverBreakTheRecords) {
    std::FILE* f = std::fopen((std::string(WB_SOURCE_DIR) + "/assets/saga.dat").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string original;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) original.append(buf, n);
    std::fclose(f);

    // A fixed stream of damage: flipped bytes, the format's own special
    // characters dropped in, cuts, long runs without a ";".
    unsigned state = 12345;
    // A fixed-seed linear congruential step makes every run apply the same damage. The shift
    // discards the low bits, which repeat with short periods in this kind of generator.
    auto next = [&state](unsigned bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % bound;
    };
    // sizeof counts all 13 elements, including the explicit '\0', so NUL bytes are dropped in as
    // well.
    const char specials[] = {'\\', ';', '|', '\n', '\r', ' ', 't', 'T', 'b', '%', '-', ',', '\0'};
    const char* longRun = std::getenv("WB_LONG_TESTS");
    // Setting WB_LONG_TESTS to 1 raises the run from 150 to 5000 rounds.
    const int rounds = longRun && longRun[0] == '1' ? 5000 : 150;
    for (int round = 0; round < rounds; ++round) {
        std::string s = original;
        int edits = 1 + static_cast<int>(next(6));
        for (int k = 0; k < edits; ++k) {
            // at is always below s.size(), because s is never empty when this runs.
            size_t at = next(static_cast<unsigned>(s.size()));
            switch (next(5)) {
                case 0: s[at] = static_cast<char>(next(256)); break;
                case 1: s[at] = specials[next(sizeof specials)]; break;
                case 2: s.insert(at, 1, specials[next(sizeof specials)]); break;
                // Cutting at 0 empties the string.
                case 3: s.resize(at); break;
                // Inserts a run of up to 2999 copies of one letter, with no ";".
                default: s.insert(at, std::string(next(3000), static_cast<char>('a' + next(26)))); break;
            }
            // Keeping s non-empty means the next next(s.size()) never takes a remainder by zero.
            if (s.empty()) s = "x";
        }
        Loaded l = load(s, "damaged.dat");
        EXPECT_TRUE(l.result == 0 || l.result == -5 || l.result == -6) << round;
        const Board& b = *l.board;
        // Every name and description must hold a NUL inside its array, and lineCount must stay
        // between 1 and kMaxNameLines, whatever the file held.
        auto terminated = [](const BoardObject& o) {
            return std::memchr(o.name, 0, sizeof o.name) && std::memchr(o.description, 0, sizeof o.description) &&
                   o.lineCount >= 1 && o.lineCount <= kMaxNameLines;
        };
        for (const Piece& p : b.pieces) EXPECT_TRUE(terminated(p)) << round;
        for (const Card& c : b.cards) EXPECT_TRUE(terminated(c)) << round;
        for (const Region& r : b.regions) {
            EXPECT_TRUE(terminated(r)) << round;
            // The loader never touches pieceCount or kind, so constructBoard's values survive any
            // damage.
            EXPECT_EQ(r.pieceCount, 0) << round;
            EXPECT_EQ(r.kind, kKindRegion) << round;
        }
        for (const Button& bt : b.buttons) EXPECT_TRUE(terminated(bt)) << round;
        for (int i = 0; i < kGameTextCount; ++i) {
            // Phase texts have their own capacity, so the NUL is searched for within
            // kPhaseTextSize and not kSingleTextSize.
            const bool phaseText = i >= kSingleTextCount && i < kExtraTextFirst;
            size_t cap = phaseText ? kPhaseTextSize : kSingleTextSize;
            EXPECT_NE(std::memchr(gameText(*l.texts, i), 0, cap), nullptr) << round << " text " << i;
        }
        // A file that loads is safe to format with.
        if (l.result == 0) {
            // Any file that loads must also pass checkTextFormats, so its format texts can be
            // handed to printf.
            EXPECT_TRUE(checkTextFormats(*l.texts));
        }
    }
}

namespace {

// The shipped data file as it was before the log told the match: its texts
// end with the computer player's refusal of an undo.
std::string shippedFileBeforeTheMatchLog() {
    std::FILE* f = std::fopen(sourcePath("assets/saga.dat").c_str(), "rb");
    EXPECT_NE(f, nullptr);
    std::string s;
    if (!f) return s;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) s.append(buffer, n);
    std::fclose(f);
    // The cut point is the last occurrence of that text followed by ";\n". rfind keeps an earlier
    // equal text from cutting the file short.
    const std::string last = std::string(gameText(shippedTexts(), kTextComputerNoUndo)) + ";\n";
    const size_t at = s.rfind(last);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) s.resize(at + last.size());
    return s;
}

}  // namespace

TEST(DataFile, AnOlderFileWithoutTheMatchLogLoadsAndTheLogTellsNothingNew) {
    Loaded l = load(shippedFileBeforeTheMatchLog(), "older.dat");
    ASSERT_EQ(l.result, 0) << l.out;
    EXPECT_STREQ(gameText(*l.texts, kTextComputerNoUndo), gameText(shippedTexts(), kTextComputerNoUndo));
    // Entries the older file lacks read back empty.
    for (int entry = kTextComputerNoUndo + 1; entry < kTextEntriesInUse; ++entry)
        EXPECT_STREQ(gameText(*l.texts, entry), "") << entry;

    // Two ends with those texts play a side choice, a move and a fight.
    using namespace harness;
    using namespace harness::scenes;
    TwoEnds h;
    for (int i = 0; i < 2; ++i) h.end(i).texts = l.texts.get();
    // The log heads of both consoles. Unchanged heads after a step mean nothing was logged for it.
    auto heads = [&] { return std::vector<int>{h.server().console.log.head, h.client().console.log.head}; };
    const std::vector<int> start = heads();
    startMatch(h, 1, 0);
    EXPECT_EQ(start, heads()) << "no side is told";
    char turn[64];
    EXPECT_EQ(0, statusTurnText(h.server(), turn, sizeof turn));
    ASSERT_TRUE(h.clickPiece(kServer, 2));
    ASSERT_TRUE(h.clickRegion(kServer, 6));
    h.settle();
    EXPECT_EQ(start, heads()) << "no move is told";
    teleport(h, 17, 7);
    ASSERT_TRUE(h.clickPiece(kClient, 17));
    ASSERT_TRUE(h.clickRegion(kClient, 11));
    h.settle();
    ASSERT_EQ(kPhaseCombatCards, h.server().game.phase);
    ASSERT_TRUE(h.clickCard(kServer, 1));
    ASSERT_TRUE(h.clickCard(kClient, 11));
    h.settle();
    EXPECT_EQ(kPhaseAcknowledge, h.server().game.phase);
    EXPECT_EQ(start, heads()) << "no fight is told";
    // The lines the older file has are still written.
    ASSERT_TRUE(h.command(kClient, "concede"));
    h.settle();
    // The concede texts exist in the older file, so those lines are still logged.
    EXPECT_STREQ(logLineBack(h.client().console, 0), gameText(*l.texts, kTextYouConceded));
    EXPECT_STREQ(logLineBack(h.server().console, 0), gameText(*l.texts, kTextOpponentConceded));
    // gtest streams the message only on failure, so front() is called only when problems is
    // non-empty.
    EXPECT_TRUE(h.problems.empty()) << h.problems.front();
}

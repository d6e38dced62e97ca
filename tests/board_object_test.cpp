// Tests of the board object records: defaults, colours, name lines and region piece lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "app/random.h"
#include "objects/board_object.h"

namespace {

// Each call builds a separate zeroed board: pieces 0 to 8 belong to side 0 and 9 upward to side 1,
// and every piece starts off the board. The tests below rely on this split. For example, pieces 10
// and 11 make region 4 side 1's, and putting piece 3 in front makes it side 0's.
std::unique_ptr<Board> freshBoard() {
    auto b = std::make_unique<Board>();
    // Zeroing first means every field that constructBoard leaves alone starts at zero. That lets
    // the later memcmp checks compare whole Region records byte for byte.
    std::memset(b.get(), 0, sizeof(Board));
    constructBoard(*b);
    for (int i = 0; i < kPieceCount; ++i) {
        b->pieces[i].index = i;
        b->pieces[i].side = i < 9 ? 0 : 1;
        // A region of -1 means the piece lies on no region; slotOf treats it as off the board.
        b->pieces[i].region = -1;
    }
    return b;
}

// The count is asserted first, so the loop never reads past the list when the lengths differ. The
// slot printed is i - 1 because i has already been incremented inside the comparison.
void expectList(const Region& r, std::initializer_list<int> want) {
    ASSERT_EQ(r.pieceCount, static_cast<int>(want.size()));
    int i = 0;
    for (int p : want) EXPECT_EQ(r.pieces[i++], p) << "slot " << (i - 1);
}

// snprintf cuts the name to the buffer and always terminates it. breakLines has to run after every
// new name, because the line breaks are stored apart from the text.
void setName(BoardObject& o, const char* name) {
    std::snprintf(o.name, sizeof o.name, "%s", name);
    breakLines(o);
}

}  // namespace

TEST(BoardObject, FreshRecordsAreVisibleIdleFaceUpAtTheOrigin) {
    auto b = freshBoard();
    const Piece& p = b->pieces[3];
    EXPECT_EQ(p.kind, kKindPiece);
    EXPECT_TRUE(p.visible);
    EXPECT_EQ(p.keyCount, 0);
    EXPECT_EQ(p.target.x, 0);
    EXPECT_EQ(p.target.y, 0);
    EXPECT_EQ(p.target.z, 0);
    EXPECT_EQ(p.target.flip, 0);
    EXPECT_EQ(p.target.scale, 1.0);
    EXPECT_EQ(p.target.brightness, 1.0);
    EXPECT_EQ(p.target.overlay, 0);
    EXPECT_EQ(p.width, 80);
    EXPECT_EQ(p.height, 40);
    EXPECT_EQ(p.opponent, -1);
    EXPECT_FALSE(p.hasFront);
    EXPECT_FALSE(p.hasBack);
    EXPECT_EQ(p.colour[0], 0.3);
    EXPECT_EQ(p.textColour[2], 0.8);

    const Region& r = b->regions[5];
    EXPECT_EQ(r.kind, kKindRegion);
    EXPECT_EQ(r.width, 140);
    EXPECT_EQ(r.height, 70);
    EXPECT_EQ(r.pieceCount, 0);
    EXPECT_EQ(r.colour[1], 0.7);
    EXPECT_EQ(r.textColour[1], 1.0);

    const Card& c = b->cards[21];
    EXPECT_EQ(c.kind, kKindCard);
    EXPECT_EQ(c.width, 44);
    EXPECT_EQ(c.height, 66);
    EXPECT_EQ(b->faceDownCard.kind, kKindCard);
    EXPECT_EQ(b->roster[17].kind, kKindPiece);
    EXPECT_EQ(b->undoFlash.kind, kKindPiece);
    EXPECT_EQ(b->undoFlash.target.brightness, 1.0);

    // Buttons stay hidden and pressed until the rules show them; their size
    // is left to the rules.
    const Button& bt = b->buttons[2];
    EXPECT_EQ(bt.kind, kKindButton);
    EXPECT_FALSE(bt.visible);
    EXPECT_TRUE(bt.pressed);
    EXPECT_EQ(bt.width, 0);
    EXPECT_EQ(bt.colour[0], 0.5);
    EXPECT_EQ(bt.textColour[0], 0.0);
}

TEST(BoardObject, ResetClearsTheDataFileFieldsAndKeepsSizeAndColour) {
    Piece p;
    std::memset(&p, 0, sizeof p);
    initPiece(p);
    std::snprintf(p.name, sizeof p.name, "Old name");
    p.value = 7;
    p.hasFront = true;
    p.target.z = -70;
    p.keyCount = 3;
    // The fill colour is set before the reset so the test can show that resetObject keeps it,
    // along with the width from initPiece.
    setColour(p, 1, 0, 1);
    resetObject(p);
    EXPECT_STREQ(p.name, "");
    EXPECT_EQ(p.value, 0);
    EXPECT_FALSE(p.hasFront);
    EXPECT_EQ(p.target.z, 0);
    EXPECT_EQ(p.keyCount, 0);
    EXPECT_EQ(p.kind, kKindUntyped);
    EXPECT_EQ(p.width, 80);
    EXPECT_EQ(p.colour[2], 1.0);
}

TEST(BoardObject, ColoursPositionAndEndTime) {
    Card c;
    std::memset(&c, 0, sizeof c);
    initCard(c);
    setColour(c, 0.1, 0.2, 0.3);
    setTextColour(c, 0.4, 0.5, 0.6);
    // After the swap the fill colour is (0.4, 0.5, 0.6) and the text colour is (0.1, 0.2, 0.3).
    swapColours(c);
    EXPECT_EQ(c.colour[0], 0.4);
    EXPECT_EQ(c.colour[2], 0.6);
    EXPECT_EQ(c.textColour[1], 0.2);
    setPosition(c, 12.5, -3);
    c.target.time = 4.25;
    EXPECT_EQ(c.target.x, 12.5);
    EXPECT_EQ(c.target.y, -3);
    EXPECT_EQ(c.target.z, 0);
    // endTime reports the time set on the target, here 4.25.
    EXPECT_EQ(endTime(c), 4.25);
}

TEST(BoardObject, NamesBreakAtBlanksIntoAtMostFiveLines) {
    Piece p;
    std::memset(&p, 0, sizeof p);
    initPiece(p);

    setName(p, "Scout");
    EXPECT_EQ(p.lineCount, 1);
    // lineStarts holds the position of the blank before each line, with -1 standing for the start
    // of the name.
    EXPECT_EQ(p.lineStarts[0], -1);

    setName(p, "Iron  Gate");
    EXPECT_EQ(p.lineCount, 3);
    // In "Iron  Gate" the blanks sit at 4 and 5, so the middle of the three lines is empty.
    EXPECT_EQ(p.lineStarts[1], 4);
    EXPECT_EQ(p.lineStarts[2], 5);

    // Six blanks: the fifth line runs from the fourth blank to the end.
    setName(p, "a b c d e f g");
    // The blanks sit at 1, 3, 5, 7, 9 and 11. Only the first four become breaks, so the last line
    // begins after position 7 and holds "e f g".
    EXPECT_EQ(p.lineCount, 5);
    EXPECT_EQ(p.lineStarts[0], -1);
    EXPECT_EQ(p.lineStarts[1], 1);
    EXPECT_EQ(p.lineStarts[4], 7);

    // A shorter name later forgets the old breaks.
    setName(p, "Two words");
    EXPECT_EQ(p.lineCount, 2);
    // The single blank of "Two words" is at 3; lineCount drops back to 2.
    EXPECT_EQ(p.lineStarts[1], 3);
}

TEST(BoardObject, RegionListsInsertAppendRemoveAndSwap) {
    auto b = freshBoard();
    EXPECT_EQ(regionOwner(*b, 4), -1);  // empty: nobody owns it

    EXPECT_TRUE(regionAppend(*b, 4, 10));
    EXPECT_TRUE(regionAppend(*b, 4, 11));
    EXPECT_EQ(regionOwner(*b, 4), 1);
    // A slot beyond the count is lowered to the end of the list.
    EXPECT_TRUE(regionInsertAt(*b, 4, 2, 7));
    expectList(b->regions[4], {10, 11, 2});
    EXPECT_TRUE(regionInsertAt(*b, 4, 3, 0));
    expectList(b->regions[4], {3, 10, 11, 2});
    EXPECT_EQ(regionOwner(*b, 4), 0);
    EXPECT_TRUE(regionInsertAt(*b, 4, 12, 2));
    expectList(b->regions[4], {3, 10, 12, 11, 2});

    // Removal closes the gap and keeps the order of the remaining pieces.
    EXPECT_TRUE(regionRemove(*b, 4, 12));
    expectList(b->regions[4], {3, 10, 11, 2});
    EXPECT_TRUE(regionRemove(*b, 4, 3));
    expectList(b->regions[4], {10, 11, 2});
    // The swap exchanges the slots of pieces 10 and 2, turning {10, 11, 2} into {2, 11, 10}.
    EXPECT_TRUE(regionSwap(*b, 4, 10, 2));
    expectList(b->regions[4], {2, 11, 10});

    // slotOf looks up the region named in the piece's own record. It returns 0 both for slot 0 and
    // whenever the piece is missing or out of range.
    for (int p : {2, 11, 10}) b->pieces[p].region = 4;
    EXPECT_EQ(slotOf(*b, 2), 0);
    EXPECT_EQ(slotOf(*b, 10), 2);
    b->pieces[10].region = -1;
    EXPECT_EQ(slotOf(*b, 10), 0);  // off the board
    b->pieces[5].region = 4;
    EXPECT_EQ(slotOf(*b, 5), 0);  // not in the list
    EXPECT_EQ(slotOf(*b, -1), 0);
    EXPECT_EQ(slotOf(*b, kPieceCount), 0);
}

TEST(BoardObject, MissingPiecesAreReportedAndChangeNothing) {
    auto b = freshBoard();
    regionAppend(*b, 7, 1);
    regionAppend(*b, 7, 2);

    // The diagnostic line goes to stdout, so it is captured and compared exactly.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(regionRemove(*b, 7, 5));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Oh No!!!\n");
    expectList(b->regions[7], {1, 2});

    testing::internal::CaptureStdout();
    // A missing piece in either position refuses the swap, and each refusal prints its own line.
    EXPECT_FALSE(regionSwap(*b, 7, 1, 5));
    EXPECT_FALSE(regionSwap(*b, 7, 6, 2));
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "oh No!\noh No!\n");
    expectList(b->regions[7], {1, 2});

    // A piece index that lies in a stale slot beyond the count is not found.
    b->regions[7].pieces[2] = 9;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(regionRemove(*b, 7, 9));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Oh No!!!\n");
    expectList(b->regions[7], {1, 2});
}

TEST(BoardObject, ASixthEntryAndBadIndicesAreRefused) {
    auto b = freshBoard();
    Random rng;
    seedRandom(rng, 3);
    // Five entries fill region 15; the sixth call on any path must fail.
    for (int p = 0; p < 5; ++p) ASSERT_TRUE(regionAppend(*b, 15, p));
    // Region 15, region 14 and the generator state are copied so the test can show that the
    // refused calls change none of them.
    Region before = b->regions[15];
    Region next = b->regions[14];
    Random rngBefore = rng;

    testing::internal::CaptureStdout();
    EXPECT_FALSE(regionAppend(*b, 15, 5));
    EXPECT_FALSE(regionInsertAt(*b, 15, 5, 0));
    EXPECT_FALSE(regionInsertRandom(*b, 15, 5, rng));
    std::string out = testing::internal::GetCapturedStdout();
    // One diagnostic line per refusal, and the refused random insert draws nothing.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out;
    // The refused random insert is turned away before anything is drawn: no "Rand..." line appears
    // and the state is unchanged.
    EXPECT_EQ(out.find("Rand..."), std::string::npos);
    EXPECT_EQ(rng.state, rngBefore.state);
    EXPECT_EQ(std::memcmp(&before, &b->regions[15], sizeof before), 0);
    EXPECT_EQ(std::memcmp(&next, &b->regions[14], sizeof next), 0);

    // Out-of-range region and piece indices are refused; the printed lines are captured only to
    // keep them out of the test output.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(regionAppend(*b, -1, 3));
    EXPECT_FALSE(regionAppend(*b, kRegionCount, 3));
    EXPECT_FALSE(regionInsertAt(*b, 2, -1, 0));
    EXPECT_FALSE(regionInsertAt(*b, 2, kPieceCount, 0));
    EXPECT_FALSE(regionRemove(*b, kRegionCount, 0));
    EXPECT_FALSE(regionSwap(*b, -3, 0, 1));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(b->regions[2].pieceCount, 0);
    EXPECT_EQ(regionOwner(*b, -1), -1);
    EXPECT_EQ(regionOwner(*b, kRegionCount), -1);
}

TEST(BoardObject, RandomInsertIsTheSameOnBothEnds) {
    auto a = freshBoard();
    auto c = freshBoard();
    Random ra;
    Random rc;
    testing::internal::CaptureStdout();
    // Two generators with the same seed must give both ends the same list, which is why the whole
    // Region records are compared.
    seedRandom(ra, 811);
    seedRandom(rc, 811);
    for (int p = 9; p < 13; ++p) {
        ASSERT_TRUE(regionInsertRandom(*a, 0, p, ra));
        ASSERT_TRUE(regionInsertRandom(*c, 0, p, rc));
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::memcmp(&a->regions[0], &c->regions[0], sizeof(Region)), 0);
    // The bounds drawn follow the growing list: 1, 2, 3, 4.
    EXPECT_NE(out.find("(1)\n"), std::string::npos);
    EXPECT_NE(out.find("(4)\n"), std::string::npos);
    // Every piece is in the list exactly once.
    for (int p = 9; p < 13; ++p) {
        int seen = 0;
        for (int i = 0; i < a->regions[0].pieceCount; ++i) seen += a->regions[0].pieces[i] == p;
        EXPECT_EQ(seen, 1) << p;
    }
}

// The board graph and the placement, move, retreat and side-step tests, including the special pieces.
#include <gtest/gtest.h>

#include <memory>

#include "objects/legality.h"

namespace {

// A board built from the region table with every piece off the board.
std::unique_ptr<Board> emptyBoard() {
    auto b = std::make_unique<Board>();
    constructBoard(*b);
    applyRegionTable(*b);
    for (int i = 0; i < kPieceCount; ++i) {
        b->pieces[i].index = i;
        b->pieces[i].side = i < 9 ? 0 : 1;
        b->pieces[i].region = -1;
    }
    return b;
}

void put(Board& b, int piece, int region) {
    ASSERT_TRUE(regionAppend(b, region, piece));
    b.pieces[piece].region = region;
}

TEST(BoardGraph, TableGivesPositionsHalvesAndQuotas) {
    auto b = emptyBoard();
    const Region* r = b->regions;
    EXPECT_EQ(r[0].target.x, 219);
    EXPECT_EQ(r[0].target.y, 0);
    EXPECT_EQ(r[6].target.x, 0);
    EXPECT_EQ(r[6].target.y, 228);
    EXPECT_EQ(r[9].target.x, 438);
    EXPECT_EQ(r[15].target.x, 219);
    EXPECT_EQ(r[15].target.y, 456);
    EXPECT_EQ(r[12].target.x, 365);
    for (int i = 0; i < kRegionCount; ++i) {
        EXPECT_EQ(r[i].index, i);
        EXPECT_EQ(r[i].upperHalf, i <= 9) << i;
    }
    EXPECT_EQ(r[4].nextRow[2], 11);
    EXPECT_EQ(r[11].nextRow[2], 10);
    EXPECT_EQ(r[12].nextRow[2], 11);
    EXPECT_EQ(r[0].capacity, 4);
    EXPECT_EQ(r[7].capacity, 1);
    EXPECT_EQ(r[13].capacity, 2);

    // Every two-way link is seen from both ends.
    for (int i = 0; i < kRegionCount; ++i) {
        for (int k = 0; k < 2; ++k) {
            int n = r[i].nextRow[k];
            if (n >= 0) {
                EXPECT_TRUE(r[n].prevRow[0] == i || r[n].prevRow[1] == i) << i << "->" << n;
            }
            int s = r[i].sameRow[k];
            if (s >= 0) {
                EXPECT_TRUE(r[s].sameRow[0] == i || r[s].sameRow[1] == i) << i << "-" << s;
            }
        }
    }

    int total[2] = {0, 0};
    for (int side = 0; side < 2; ++side)
        for (int i = 0; i < kRegionCount; ++i) total[side] += setupQuota(i, side);
    EXPECT_EQ(total[0], 9);
    EXPECT_EQ(total[1], 9);
    EXPECT_EQ(setupQuota(15, 0), 4);
    EXPECT_EQ(setupQuota(12, 0), 1);
    EXPECT_EQ(setupQuota(9, 0), 0);
    EXPECT_EQ(setupQuota(0, 1), 4);
    EXPECT_EQ(setupQuota(5, 1), 1);
    EXPECT_EQ(setupQuota(15, 1), 0);
    EXPECT_EQ(setupQuota(-1, 0), 0);
    EXPECT_EQ(setupQuota(3, 2), 0);
}

TEST(PlacementTest, OwnHalfOnlyAndOnePieceOverCapacity) {
    auto b = emptyBoard();
    for (int t = 0; t < kRegionCount; ++t) {
        EXPECT_EQ(canPlace(*b, 0, t), t >= 10) << t;
        EXPECT_EQ(canPlace(*b, 9, t), t <= 5) << t;
    }
    // Region 12 holds two: a third side-0 piece may still come, a fourth not.
    put(*b, 1, 12);
    put(*b, 2, 12);
    EXPECT_TRUE(canPlace(*b, 3, 12));
    put(*b, 3, 12);
    EXPECT_FALSE(canPlace(*b, 4, 12));
    // The home region takes a fifth piece, never a sixth.
    for (int p = 9; p < 14; ++p) {
        EXPECT_TRUE(canPlace(*b, 14, 0));
        put(*b, p, 0);
    }
    EXPECT_FALSE(canPlace(*b, 14, 0));
    for (int bad : {-1, -5, 16, 100}) {
        EXPECT_FALSE(canPlace(*b, 0, bad));
        EXPECT_FALSE(canPlace(*b, 9, bad));
    }
    EXPECT_FALSE(canPlace(*b, -1, 12));
    EXPECT_FALSE(canPlace(*b, kPieceCount, 12));
}

TEST(MoveTests, OrdinaryStepsFollowTheOneWayLinks) {
    auto b = emptyBoard();
    put(*b, 12, 4);  // side 1
    for (int t = 0; t < kRegionCount; ++t) EXPECT_EQ(canMove(*b, 12, t), t == 7 || t == 8 || t == 11) << t;

    put(*b, 1, 11);  // side 0
    b->regions[4].pieceCount = 0;
    b->pieces[12].region = -1;
    for (int t = 0; t < kRegionCount; ++t) EXPECT_EQ(canMove(*b, 1, t), t == 7 || t == 8) << t;

    // Side 1 in region 11: the third link goes to 10; 12 only by side-step.
    auto c = emptyBoard();
    put(*c, 13, 11);
    EXPECT_TRUE(canMove(*c, 13, 10));
    EXPECT_TRUE(canMove(*c, 13, 13));
    EXPECT_TRUE(canMove(*c, 13, 14));
    EXPECT_FALSE(canMove(*c, 13, 12));
    EXPECT_TRUE(canSidestep(*c, 13, 10));
    EXPECT_TRUE(canSidestep(*c, 13, 12));
    // Region 12's one-way link leads left to 11 while it has room.
    put(*c, 14, 12);
    EXPECT_TRUE(canMove(*c, 14, 11));
    put(*c, 15, 11);
    EXPECT_FALSE(canMove(*c, 14, 11));
}

TEST(MoveTests, CapacityBindsOwnPiecesButNotAttackers) {
    auto b = emptyBoard();
    put(*b, 0, 7);   // side 0 holds region 7 (capacity 1)
    put(*b, 1, 10);
    EXPECT_FALSE(canMove(*b, 1, 7));  // full for a second own piece
    EXPECT_TRUE(canMove(*b, 1, 6));
    put(*b, 9, 3);
    EXPECT_TRUE(canMove(*b, 9, 7));  // open to an attack
    put(*b, 10, 4);
    EXPECT_TRUE(canMove(*b, 10, 7));
    put(*b, 11, 4);
    EXPECT_FALSE(canMove(*b, 10, 4));  // not into its own region
    EXPECT_FALSE(canMove(*b, 11, 3));  // side-step is not an ordinary move

    // Own region 13 full, 14 free.
    auto c = emptyBoard();
    put(*c, 0, 15);
    put(*c, 1, 13);
    put(*c, 2, 13);
    EXPECT_FALSE(canMove(*c, 0, 13));
    EXPECT_TRUE(canMove(*c, 0, 14));
    // An attacker joins a region with four defenders, but a list never takes
    // a sixth entry.
    auto d = emptyBoard();
    for (int p = 9; p < 13; ++p) put(*d, p, 0);
    put(*d, 0, 1);
    put(*d, 1, 2);
    EXPECT_TRUE(canMove(*d, 0, 0));
    put(*d, 2, 0);
    EXPECT_FALSE(canMove(*d, 1, 0));
}

TEST(MoveTests, RunnerChargesThroughPassableRegionsOnly) {
    auto b = emptyBoard();
    put(*b, 6, 13);
    put(*b, 9, 3);
    EXPECT_TRUE(canMove(*b, 6, 3));  // 13 -> 10 -> 6 -> 3
    // An ordinary piece in the same place cannot.
    put(*b, 3, 14);
    EXPECT_FALSE(canMove(*b, 3, 3));
    // Own pieces filling 6 and 7 close every path.
    put(*b, 0, 6);
    put(*b, 1, 7);
    EXPECT_FALSE(canMove(*b, 6, 3));
    // An enemy in 6 blocks too, but 7 free opens 10 -> 7 -> 3.
    regionRemove(*b, 6, 0);
    b->pieces[0].region = -1;
    put(*b, 10, 6);
    EXPECT_FALSE(canMove(*b, 6, 3));
    regionRemove(*b, 7, 1);
    b->pieces[1].region = -1;
    EXPECT_TRUE(canMove(*b, 6, 3));
    // The charge ends at an enemy region, never an empty or own one.
    EXPECT_FALSE(canMove(*b, 6, 1));
    EXPECT_TRUE(canMove(*b, 6, 6));  // the enemy in 6 is on the way
    put(*b, 11, 0);
    EXPECT_TRUE(canMove(*b, 6, 0));  // 3 is held by the enemy: 13 -> 11 -> 8 -> 4 -> 1 -> 0
    put(*b, 12, 4);
    put(*b, 13, 5);
    EXPECT_FALSE(canMove(*b, 6, 0));  // 4 and 5 held by the enemy, 3 too: no way to row 1
    // A full own region on the way is not passable, but the piece's own
    // region need not have room.
    auto c = emptyBoard();
    put(*c, 6, 10);
    put(*c, 0, 10);
    put(*c, 9, 2);
    EXPECT_TRUE(canMove(*c, 6, 2));  // 10 -> 7 -> 4 -> 2
    put(*c, 1, 7);
    put(*c, 2, 6);
    EXPECT_FALSE(canMove(*c, 6, 2));
}

TEST(MoveTests, LoneTargetStrikerFlankerAndSide1Rearguard) {
    auto b = emptyBoard();
    put(*b, 5, 15);
    put(*b, 9, 0);
    EXPECT_TRUE(canMove(*b, 5, 0));  // a lone enemy anywhere
    put(*b, 10, 0);
    EXPECT_FALSE(canMove(*b, 5, 0));
    put(*b, 0, 9);
    EXPECT_FALSE(canMove(*b, 5, 9));  // a lone own piece is no target
    EXPECT_FALSE(canMove(*b, 5, 8));  // nor an empty region
    put(*b, 11, 2);
    EXPECT_TRUE(canMove(*b, 5, 2));

    // Piece 4 attacks sideways, only into the enemy.
    auto c = emptyBoard();
    put(*c, 4, 11);
    EXPECT_FALSE(canMove(*c, 4, 10));
    put(*c, 9, 10);
    EXPECT_TRUE(canMove(*c, 4, 10));
    put(*c, 10, 13);
    EXPECT_FALSE(canMove(*c, 4, 13));

    // Piece 17 attacks sideways or one row back, through the two-way links
    // only.
    auto d = emptyBoard();
    put(*d, 17, 4);
    put(*d, 0, 3);
    put(*d, 1, 1);
    put(*d, 2, 2);
    EXPECT_TRUE(canMove(*d, 17, 3));
    EXPECT_TRUE(canMove(*d, 17, 1));
    EXPECT_TRUE(canMove(*d, 17, 2));
    EXPECT_FALSE(canMove(*d, 17, 5));  // empty
    put(*d, 16, 5);  // own piece in 5
    EXPECT_FALSE(canMove(*d, 17, 5));
    auto e = emptyBoard();
    put(*e, 17, 11);
    put(*e, 0, 4);  // 11 is only 4's third (one-way) link
    EXPECT_FALSE(canMove(*e, 17, 4));
    put(*e, 1, 7);
    EXPECT_TRUE(canMove(*e, 17, 7));
}

TEST(Retreats, OneRowBackOrSidewaysIntoFreeGround) {
    auto b = emptyBoard();
    put(*b, 0, 10);
    EXPECT_TRUE(canRetreat(*b, 0, 13));
    EXPECT_FALSE(canRetreat(*b, 0, 6));
    EXPECT_FALSE(canRetreat(*b, 0, 11));
    put(*b, 12, 13);
    EXPECT_FALSE(canRetreat(*b, 0, 13));  // enemy-held
    EXPECT_FALSE(canRetreatAnywhere(*b, 0));
    EXPECT_TRUE(canSidestep(*b, 0, 11));
    EXPECT_TRUE(canSidestepAnywhere(*b, 0));
    put(*b, 13, 11);
    EXPECT_FALSE(canSidestep(*b, 0, 11));
    EXPECT_FALSE(canSidestepAnywhere(*b, 0));

    // Side 1 retreats toward row 0 through the first two links only.
    auto c = emptyBoard();
    put(*c, 9, 11);
    EXPECT_TRUE(canRetreat(*c, 9, 7));
    EXPECT_TRUE(canRetreat(*c, 9, 8));
    EXPECT_FALSE(canRetreat(*c, 9, 4));  // 4 -> 11 is a one-way link
    EXPECT_FALSE(canRetreat(*c, 9, 12));
    put(*c, 10, 7);
    EXPECT_FALSE(canRetreat(*c, 9, 7));  // own but full
    EXPECT_TRUE(canRetreatAnywhere(*c, 9));
    put(*c, 0, 8);
    EXPECT_FALSE(canRetreatAnywhere(*c, 9));
    // Region 11's second side-step link is tried when the first is full.
    put(*c, 11, 10);
    put(*c, 12, 10);
    EXPECT_TRUE(canSidestepAnywhere(*c, 9));
    put(*c, 1, 12);
    EXPECT_FALSE(canSidestepAnywhere(*c, 9));
    // The middle row has no side-steps, the home region no retreat.
    auto d = emptyBoard();
    put(*d, 0, 6);
    put(*d, 1, 15);
    EXPECT_FALSE(canSidestepAnywhere(*d, 0));
    EXPECT_FALSE(canRetreatAnywhere(*d, 1));
    put(*d, 9, 0);
    EXPECT_FALSE(canRetreatAnywhere(*d, 9));
}

TEST(AfterMove, SafetyAndTargetChoice) {
    auto b = emptyBoard();
    put(*b, 0, 4);
    EXPECT_TRUE(regionIsSafe(*b, 0));
    EXPECT_FALSE(mustChooseTarget(*b, 0));
    put(*b, 9, 7);
    put(*b, 1, 7);  // attacks one defender
    EXPECT_FALSE(regionIsSafe(*b, 1));
    EXPECT_FALSE(mustChooseTarget(*b, 1));
    put(*b, 10, 0);
    put(*b, 11, 0);
    put(*b, 2, 0);  // attacks two defenders
    EXPECT_FALSE(regionIsSafe(*b, 2));
    EXPECT_TRUE(mustChooseTarget(*b, 2));
    EXPECT_TRUE(regionIsSafe(*b, 10));  // the defenders hold the region
    EXPECT_FALSE(mustChooseTarget(*b, 10));
}

TEST(MoveGuards, BadIndicesAndPiecesOffTheBoardAreNeverLegal) {
    auto b = emptyBoard();
    put(*b, 0, 10);
    put(*b, 9, 5);
    for (int bad : {-1, -2, -100, 16, 17, 1000}) {
        EXPECT_FALSE(canMove(*b, 0, bad));
        EXPECT_FALSE(canMove(*b, 9, bad));
        EXPECT_FALSE(canRetreat(*b, 0, bad));
        EXPECT_FALSE(canSidestep(*b, 9, bad));
    }
    for (int badPiece : {-1, kPieceCount, 500}) {
        for (int t = 0; t < kRegionCount; ++t) {
            EXPECT_FALSE(canMove(*b, badPiece, t));
            EXPECT_FALSE(canRetreat(*b, badPiece, t));
            EXPECT_FALSE(canSidestep(*b, badPiece, t));
        }
        EXPECT_FALSE(canSidestepAnywhere(*b, badPiece));
        EXPECT_FALSE(canRetreatAnywhere(*b, badPiece));
        EXPECT_FALSE(regionIsSafe(*b, badPiece));
        EXPECT_FALSE(mustChooseTarget(*b, badPiece));
    }
    // Pieces off the board (6 and the special 5) and one with a wild region.
    put(*b, 10, 1);
    b->pieces[3].region = 40;
    for (int piece : {5, 6, 3}) {
        for (int t = 0; t < kRegionCount; ++t) {
            EXPECT_FALSE(canMove(*b, piece, t)) << piece << "->" << t;
            EXPECT_FALSE(canRetreat(*b, piece, t));
            EXPECT_FALSE(canSidestep(*b, piece, t));
        }
        EXPECT_FALSE(regionIsSafe(*b, piece));
        EXPECT_FALSE(mustChooseTarget(*b, piece));
        EXPECT_FALSE(canRetreatAnywhere(*b, piece));
    }
}

}  // namespace

// Slot positions inside a region and the piece moves that keep region lists and pieces in step.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "app/clock.h"
#include "objects/legality.h"
#include "objects/region_slots.h"
#include "objects/tracks.h"

namespace {

// clockUpdate takes whole milliseconds. Adding 0.5 rounds to the nearest one, so at(5.61) gives
// 5610 even if 5.61 * 1000 falls just below that in floating point.
void at(double seconds) { clockUpdate(static_cast<uint32_t>(seconds * 1000 + 0.5)); }

std::unique_ptr<Board> emptyBoard() {
    auto b = std::make_unique<Board>();
    constructBoard(*b);
    applyRegionTable(*b);
    // Pieces below 9 belong to side 0 and the rest to side 1, and all of them start off the board
    // with region -1.
    for (int i = 0; i < kPieceCount; ++i) {
        b->pieces[i].index = i;
        b->pieces[i].side = i < 9 ? 0 : 1;
        b->pieces[i].region = -1;
        b->roster[i].index = i;
        b->roster[i].side = b->pieces[i].side;
        // Roster copies start unlit, so placeDirect lighting one (brightness 0 to 1) can be seen.
        b->roster[i].target.brightness = 0;
    }
    return b;
}

// Puts a piece straight into a list, as the set-up does, without animation.
void put(Board& b, int piece, int region) {
    // A failing ASSERT in this void helper returns only from the helper, not from the calling
    // test. The list entry comes first and the piece's region after; no positions or keys change
    // until a layout call.
    ASSERT_TRUE(regionAppend(b, region, piece));
    b.pieces[piece].region = region;
}

// Every piece standing in region r is listed there exactly once, and no list
// names a piece that stands elsewhere.
std::string consistencyFault(const Board& b) {
    char buf[160];
    for (int r = 0; r < kRegionCount; ++r) {
        const Region& reg = b.regions[r];
        // A count must lie between 0 and kRegionSlots before the list entries are read.
        if (reg.pieceCount < 0 || reg.pieceCount > kRegionSlots) {
            std::snprintf(buf, sizeof buf, "region %d counts %d", r, reg.pieceCount);
            return buf;
        }
        for (int k = 0; k < reg.pieceCount; ++k) {
            int p = reg.pieces[k];
            // A listed piece must be a valid index whose region names r; -9 is printed instead of
            // reading past the array.
            if (p < 0 || p >= kPieceCount || b.pieces[p].region != r) {
                std::snprintf(buf, sizeof buf, "region %d lists piece %d standing in %d", r, p,
                              p >= 0 && p < kPieceCount ? b.pieces[p].region : -9);
                return buf;
            }
        }
    }
    // The second pass checks the other direction: each on-board piece must appear exactly once in
    // its own region's list, which also catches duplicates.
    for (int p = 0; p < kPieceCount; ++p) {
        int r = b.pieces[p].region;
        if (r == -1) continue;
        if (r < 0 || r >= kRegionCount) return "piece in a region off the board";
        int seen = 0;
        for (int k = 0; k < b.regions[r].pieceCount; ++k) seen += b.regions[r].pieces[k] == p;
        if (seen != 1) {
            std::snprintf(buf, sizeof buf, "piece %d listed %d times in region %d", p, seen, r);
            return buf;
        }
    }
    // The empty string means consistent; the tests compare against "".
    return "";
}

struct Offset {
    double dx, dy;
};

TEST(Slots, PositionsForEveryCountInBothHalves) {
    // Row n-1 holds the offsets from the region centre for n pieces, and column k holds slot k.
    // For n = 2, slot 0 is (+19, -17) and slot 1 is (-19, +17).
    const Offset lower[5][5] = {
        {{0, 0}},
        {{19, -17}, {-19, 17}},
        {{38, -17}, {-38, -19}, {0, 17}},
        {{53, -17}, {-53, -17}, {-38, 19}, {38, 17}},
        {{76, -17}, {0, -19}, {-76, -17}, {-38, 19}, {38, 17}},
    };
    // The upper-half table matches the lower one for one and two pieces and differs from three
    // pieces on.
    const Offset upper[5][5] = {
        {{0, 0}},
        {{19, -17}, {-19, 17}},
        {{0, -17}, {-38, 17}, {38, 19}},
        {{38, -19}, {-38, -17}, {-53, 17}, {53, 17}},
        {{38, -19}, {-38, -17}, {-76, 17}, {0, 19}, {76, 17}},
    };
    for (int region : {12, 4}) {  // lower half, then upper half
        auto b = emptyBoard();
        const Region& r = b->regions[region];
        bool up = region == 4;
        EXPECT_EQ(r.upperHalf, up);
        // Side 1 fills the upper region. side * 9 + n - 1 adds one new piece per round, so the
        // list grows from one piece to five in append order.
        int side = up ? 1 : 0;
        for (int n = 1; n <= 5; ++n) {
            put(*b, side * 9 + n - 1, region);
            // z is set beforehand so that the check below shows layout leaves it alone.
            for (Piece& p : b->pieces) p.target.z = -33;
            // Without animation the targets are set at once and no key is pushed, hence keyCount
            // 0.
            layoutRegion(*b, region, false);
            for (int k = 0; k < n; ++k) {
                const Offset& want = up ? upper[n - 1][k] : lower[n - 1][k];
                const Piece& p = b->pieces[r.pieces[k]];
                EXPECT_EQ(p.target.x, r.target.x + want.dx) << region << " n=" << n << " k=" << k;
                EXPECT_EQ(p.target.y, r.target.y + want.dy) << region << " n=" << n << " k=" << k;
                EXPECT_EQ(p.target.z, -33);  // slots set only x and y
                EXPECT_EQ(p.keyCount, 0);
                double dx, dy;
                // slotOffset must give the same numbers layoutRegion used.
                ASSERT_TRUE(slotOffset(n, up, k, dx, dy));
                EXPECT_EQ(dx, want.dx);
                EXPECT_EQ(dy, want.dy);
            }
        }
    }
    // The 7s are sentinels. For a count of 0 or 6, or for slot 3 or -1 of three, slotOffset
    // returns false and leaves its outputs untouched.
    double dx = 7, dy = 7;
    EXPECT_FALSE(slotOffset(0, false, 0, dx, dy));
    EXPECT_FALSE(slotOffset(6, false, 0, dx, dy));
    EXPECT_FALSE(slotOffset(3, true, 3, dx, dy));
    EXPECT_FALSE(slotOffset(3, true, -1, dx, dy));
    EXPECT_EQ(dx, 7);

    // Animated layout pushes 0.2 s on every piece; gathering stacks them.
    auto b = emptyBoard();
    put(*b, 0, 13);
    put(*b, 1, 13);
    at(1.0);
    // Animated at 1.0 s, the layout ends at 1.2.
    layoutRegion(*b, 13, true);
    EXPECT_DOUBLE_EQ(b->pieces[1].target.time, 1.2);
    // The 0.3 s gather starts where the layout ends, so both pieces reach the centre at 1.2 + 0.3
    // = 1.5.
    gatherRegion(*b, 13, 0.3);
    for (int p : {0, 1}) {
        EXPECT_EQ(b->pieces[p].target.x, b->regions[13].target.x);
        EXPECT_EQ(b->pieces[p].target.y, b->regions[13].target.y);
        EXPECT_DOUBLE_EQ(b->pieces[p].target.time, 1.5);
    }
    gatherRegion(*b, 13, 0);
    EXPECT_EQ(b->pieces[0].keyCount, 2);
    // Nothing is checked after these three calls: the empty region and the indices -1 and 16 pass
    // if the calls simply return.
    layoutRegion(*b, 14, true);  // empty: nothing happens
    layoutRegion(*b, -1, true);
    layoutRegion(*b, 16, true);
}

TEST(RegionMoves, OwnMoveShiftsTheResidentAndTheMoverArrivesLater) {
    auto b = emptyBoard();
    put(*b, 0, 13);
    put(*b, 1, 15);
    put(*b, 2, 15);
    layoutRegion(*b, 13, false);
    layoutRegion(*b, 15, false);
    at(2.0);
    // Piece 1 is side 0 and is watched by side 0, so this is an own move; slot 9 exceeds the count
    // and appends.
    moveToRegion(*b, 1, 13, 9, 0);
    const Region& r = b->regions[13];
    ASSERT_EQ(r.pieceCount, 2);
    EXPECT_EQ(r.pieces[0], 0);
    EXPECT_EQ(r.pieces[1], 1);
    EXPECT_EQ(b->pieces[1].region, 13);
    // The resident reaches two-piece slot 0 by 2.2, and the mover reaches slot 1 later, by 2.4.
    EXPECT_EQ(b->pieces[0].target.x, r.target.x + 19);
    EXPECT_EQ(b->pieces[0].target.y, r.target.y - 17);
    EXPECT_DOUBLE_EQ(b->pieces[0].target.time, 2.2);
    EXPECT_EQ(b->pieces[1].target.x, r.target.x - 19);
    EXPECT_EQ(b->pieces[1].target.y, r.target.y + 17);
    EXPECT_DOUBLE_EQ(b->pieces[1].target.time, 2.4);
    EXPECT_EQ(b->pieces[1].opponent, -1);
    // The region left behind closes up.
    EXPECT_EQ(b->regions[15].pieceCount, 1);
    // Region 15 re-lays its last piece, 2, on the centre by 2.2.
    EXPECT_EQ(b->pieces[2].target.x, b->regions[15].target.x);
    EXPECT_DOUBLE_EQ(b->pieces[2].target.time, 2.2);

    // Slot 0 puts the mover first, so it decides the region's owner.
    at(3.0);
    moveToRegion(*b, 2, 13, 0, 0);
    EXPECT_EQ(r.pieces[0], 2);
    EXPECT_EQ(b->regions[15].pieceCount, 0);
    EXPECT_EQ(consistencyFault(*b), "");
}

TEST(RegionMoves, OpponentsMoveGathersTurnsTheMoverDownAndSpreads) {
    auto b = emptyBoard();
    put(*b, 9, 4);
    put(*b, 10, 8);
    layoutRegion(*b, 4, false);
    layoutRegion(*b, 8, false);
    const Region& r = b->regions[8];
    at(5.0);
    // Pieces 9 and 10 are both side 1, so region 8 holds no foreign piece. The mover is turned
    // face down for the side-0 viewer, and both pieces end at 5.6.
    moveToRegion(*b, 9, 8, 5, 0);  // watched by side 0
    const Piece& mover = b->pieces[9];
    const Piece& resident = b->pieces[10];
    EXPECT_EQ(mover.region, 8);
    EXPECT_EQ(mover.target.flip, 180);
    EXPECT_DOUBLE_EQ(mover.target.time, 5.6);
    EXPECT_DOUBLE_EQ(resident.target.time, 5.6);
    at(5.3);
    // Copies are evaluated so the board's pieces keep their keys for the later checks.
    Piece m = mover;
    evaluate(m);
    EXPECT_GT(m.current.flip, 0);  // turning face down in the last 0.2 s of the gathering
    EXPECT_LT(m.current.flip, 180);
    // By 5.4 the gathering has ended: both pieces stand on the centre and the mover is fully face
    // down. The spread then runs to 5.6.
    at(5.4);
    m = mover;
    Piece res = resident;
    evaluate(m);
    evaluate(res);
    EXPECT_NEAR(m.current.x, r.target.x, 1e-6);  // both on the centre
    EXPECT_NEAR(res.current.x, r.target.x, 1e-6);
    EXPECT_NEAR(m.current.flip, 180, 1e-6);
    at(5.61);
    m = mover;
    evaluate(m);
    // Just past the end, the mover stands in two-piece slot 1 at -19, with z 0.
    EXPECT_EQ(m.current.x, r.target.x - 19);
    EXPECT_EQ(m.current.z, 0);
    // A mover already face down does not turn again.
    put(*b, 11, 1);
    b->pieces[11].target.flip = 180;
    at(6.0);
    moveToRegion(*b, 11, 3, 0, 0);
    EXPECT_EQ(b->pieces[11].keyCount, 2);  // the gather and the spread only
    EXPECT_EQ(consistencyFault(*b), "");
}

TEST(RegionMoves, AttacksFaceOneDefenderOrWaitAtTheEdge) {
    auto b = emptyBoard();
    put(*b, 9, 7);
    put(*b, 0, 10);
    layoutRegion(*b, 7, false);
    layoutRegion(*b, 10, false);
    at(7.0);
    // Piece 9 (side 1) defends region 7, and piece 0 (side 0) attacks it from region 10 as seen by
    // side 0.
    moveToRegion(*b, 0, 7, 0, 0);  // own attacker, foreign defender
    const Region& r = b->regions[7];
    ASSERT_EQ(r.pieceCount, 2);
    EXPECT_EQ(r.pieces[0], 9);  // the attacker joins at the end
    EXPECT_EQ(r.pieces[1], 0);
    EXPECT_EQ(b->pieces[0].region, 7);
    EXPECT_EQ(b->pieces[0].opponent, 9);
    EXPECT_EQ(b->pieces[0].target.x, r.target.x);
    // The attacker stops 40 * 1.27 = 50.8 further along y from the centre by 7.5, 0.5 s after the
    // start.
    EXPECT_NEAR(b->pieces[0].target.y, r.target.y + 40 * 1.27, 1e-9);
    EXPECT_DOUBLE_EQ(b->pieces[0].target.time, 7.5);
    // The foreign defender rises to z -70 and turns face up, ending at 8.15.
    EXPECT_EQ(b->pieces[9].target.z, -70);
    EXPECT_EQ(b->pieces[9].target.flip, 0);
    EXPECT_DOUBLE_EQ(b->pieces[9].target.time, 8.15);
    EXPECT_FALSE(regionIsSafe(*b, 0));

    // Seen from side 1: the attacker is foreign and rises too.
    auto c = emptyBoard();
    put(*c, 9, 7);
    put(*c, 0, 10);
    // Piece 0 starts face down, as side 1 would see a foreign piece.
    c->pieces[0].target.flip = 180;
    at(7.0);
    moveToRegion(*c, 0, 7, 0, 1);
    EXPECT_EQ(c->pieces[0].target.z, -70);
    EXPECT_EQ(c->pieces[0].target.flip, 0);
    // Now the attacker is the foreign piece: it rises and turns up, ending at 8.25, while the own
    // defender has risen by 7.5.
    EXPECT_DOUBLE_EQ(c->pieces[0].target.time, 8.25);
    EXPECT_EQ(c->pieces[9].target.z, -70);
    EXPECT_DOUBLE_EQ(c->pieces[9].target.time, 7.5);

    // Two defenders: the side-1 attacker waits at the region's upper edge.
    auto d = emptyBoard();
    put(*d, 0, 11);
    put(*d, 1, 11);
    put(*d, 9, 4);
    at(9.0);
    // With two defenders in region 11 no opponent is set. The attacker waits at the centre's x, 35
    // less in y, and must choose a target.
    moveToRegion(*d, 9, 11, 0, 0);
    EXPECT_EQ(d->regions[11].pieceCount, 3);
    EXPECT_EQ(d->pieces[9].opponent, -1);
    EXPECT_EQ(d->pieces[9].target.x, d->regions[11].target.x);
    EXPECT_EQ(d->pieces[9].target.y, d->regions[11].target.y - 35);
    EXPECT_TRUE(mustChooseTarget(*d, 9));
    // Once one defender has gone, approaching faces the other.
    d->pieces[1].region = -1;
    regionRemove(*d, 11, 1);
    // approachRegion pairs the waiting attacker with the one defender left.
    approachRegion(*d, 9, 0);
    EXPECT_EQ(d->pieces[9].opponent, 0);
    approachRegion(*d, 0, 0);  // own region: only the opponent is cleared
    EXPECT_EQ(d->pieces[0].opponent, -1);
    EXPECT_EQ(consistencyFault(*d), "");
}

TEST(Cycling, OwnRegionReLaysAndTheOpponentsShuffleShowsOncePerTurn) {
    auto b = emptyBoard();
    put(*b, 0, 15);
    put(*b, 1, 15);
    put(*b, 2, 15);
    layoutRegion(*b, 15, false);
    at(10.0);
    // An own cycle (side 0 pieces, viewer 0) rotates the list: the first piece goes to the end,
    // giving 1, 2, 0.
    cycleRegion(*b, 15, 0);
    const Region& r = b->regions[15];
    EXPECT_EQ(r.pieces[0], 1);
    EXPECT_EQ(r.pieces[1], 2);
    EXPECT_EQ(r.pieces[2], 0);
    EXPECT_EQ(b->pieces[0].target.x, r.target.x);
    // Piece 0 now takes three-piece slot 2, (0, +17) in the lower table, by 10.2, and no shuffle
    // is shown.
    EXPECT_EQ(b->pieces[0].target.y, r.target.y + 17);
    EXPECT_DOUBLE_EQ(b->pieces[0].target.time, 10.2);
    EXPECT_FALSE(r.shuffled);

    // The same cycle watched by side 1: merge, spread, merge, spread.
    auto c = emptyBoard();
    put(*c, 0, 15);
    put(*c, 1, 15);
    put(*c, 2, 15);
    layoutRegion(*c, 15, false);
    at(10.0);
    cycleRegion(*c, 15, 1);
    const Region& s = c->regions[15];
    // For side 1 this is the opponent's cycle: the region is marked shuffled, and each piece gets
    // four keys ending at 10.75, 0.75 s after the start.
    EXPECT_TRUE(s.shuffled);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(c->pieces[p].keyCount, 4);
        EXPECT_DOUBLE_EQ(c->pieces[p].target.time, 10.75);
        EXPECT_EQ(c->pieces[p].keys[1].x, s.target.x);  // on the centre after 0.15 s
    }
    at(11.0);
    // Evaluating at 11.0, after every key has ended at 10.75, brings the board up to date before
    // the second cycle.
    for (Piece& p : c->pieces) evaluate(p);
    cycleRegion(*c, 15, 1);  // the second cycle of the turn re-places at once
    EXPECT_EQ(c->pieces[0].keyCount, 0);
    // The list rotates again, to 2, 0, 1, and piece 2 goes straight to slot 0 at +38.
    EXPECT_EQ(s.pieces[0], 2);
    EXPECT_EQ(c->pieces[2].target.x, s.target.x + 38);

    cycleRegion(*c, 14, 1);  // empty
    EXPECT_FALSE(c->regions[14].shuffled);
    EXPECT_EQ(consistencyFault(*c), "");
}

TEST(RegionMoves, SetupPlacementDirectReturnAndReveal) {
    auto b = emptyBoard();
    at(12.0);
    b->pieces[3].target.brightness = 0.4;
    b->pieces[3].target.z = -20;
    // setupMove lights the piece, sets it to z 0 and places it first in region 12 by 12.4, 0.4 s
    // later.
    setupMove(*b, 3, 12, 0);
    EXPECT_EQ(b->pieces[3].region, 12);
    EXPECT_EQ(b->regions[12].pieces[0], 3);
    EXPECT_EQ(b->pieces[3].target.brightness, 1);
    EXPECT_EQ(b->pieces[3].target.z, 0);
    EXPECT_DOUBLE_EQ(b->pieces[3].target.time, 12.4);
    setupMove(*b, 4, 12, 0);
    // Leaving region 12 re-lays piece 4 on its centre.
    setupMove(*b, 3, 13, 5);  // re-placed: leaves 12 first
    EXPECT_EQ(b->regions[12].pieceCount, 1);
    EXPECT_EQ(b->regions[13].pieceCount, 1);
    EXPECT_EQ(b->pieces[4].target.x, b->regions[12].target.x);

    // A returning piece stands first in the list at once; its roster copy lights up.
    put(*b, 9, 0);
    b->pieces[7].target.marks = 1;
    b->pieces[7].target.flip = 180;
    // This gives placeDirect a pending key to drop, along with the marks and the face-down flip.
    pushKey(b->pieces[7], 0.5);
    placeDirect(*b, 7, 13);
    EXPECT_EQ(b->regions[13].pieces[0], 7);
    // Piece 7 goes before piece 3, which was already there, and takes its place at once, without
    // keys.
    EXPECT_EQ(b->regions[13].pieces[1], 3);
    EXPECT_EQ(b->pieces[7].region, 13);
    EXPECT_EQ(b->pieces[7].keyCount, 0);
    EXPECT_EQ(b->pieces[7].target.marks, 0);
    EXPECT_EQ(b->pieces[7].target.flip, 0);
    EXPECT_EQ(b->pieces[7].target.x, b->regions[13].target.x);
    EXPECT_EQ(b->roster[7].target.brightness, 1);
    // The roster copy fades in from brightness 0 at key 0 to 1 by 13.0, one second after 12.0.
    EXPECT_EQ(b->roster[7].keys[0].brightness, 0);
    EXPECT_DOUBLE_EQ(b->roster[7].target.time, 13.0);

    // Revealing one's own region spins the pieces; another's turns them up.
    put(*b, 10, 0);
    b->pieces[9].target.flip = 180;
    b->pieces[10].target.flip = 180;
    // Pieces 9 and 10 are side 1, the revealing side. Piece 9 spins through 360 to 0, and piece
    // 10's reveal ends at 12.6.
    revealRegion(*b, 0, 1);
    EXPECT_EQ(b->pieces[9].keys[0].flip, 360);
    EXPECT_EQ(b->pieces[9].target.flip, 0);
    EXPECT_EQ(b->pieces[9].target.spin, 15);
    EXPECT_DOUBLE_EQ(b->pieces[10].target.time, 12.6);
    // Region 13 holds side-0 pieces, which are foreign to side 1; they end face up with no spin.
    revealRegion(*b, 13, 1);
    EXPECT_EQ(b->pieces[3].target.flip, 0);
    EXPECT_EQ(b->pieces[3].target.spin, 0);
    EXPECT_EQ(consistencyFault(*b), "");
}

TEST(RegionMoves, AFullRegionNeverTakesASixthPiece) {
    auto b = emptyBoard();
    // Pieces 9 to 12 fill four slots of region 0, so piece 0 becomes the fifth.
    for (int p = 9; p < 13; ++p) put(*b, p, 0);
    put(*b, 0, 1);
    put(*b, 1, 2);
    at(14.0);
    EXPECT_TRUE(moveToRegion(*b, 0, 0, 0, 0));  // the fifth: an attacker
    ASSERT_EQ(b->regions[0].pieceCount, 5);
    testing::internal::CaptureStdout();
    // Each refusal below returns false and changes nothing: a sixth piece by any of the three
    // calls, a region of -1 or kRegionCount, and a piece index of kPieceCount or -1.
    EXPECT_FALSE(moveToRegion(*b, 1, 0, 0, 0));
    EXPECT_FALSE(placeDirect(*b, 2, 0));
    EXPECT_FALSE(setupMove(*b, 13, 0, 2));
    EXPECT_FALSE(moveToRegion(*b, 1, -1, 0, 0));
    EXPECT_FALSE(moveToRegion(*b, 1, kRegionCount, 0, 0));
    EXPECT_FALSE(moveToRegion(*b, kPieceCount, 3, 0, 0));
    EXPECT_FALSE(placeDirect(*b, -1, 3));
    // stdout is flushed so that buffered printf output is in the capture before it is read.
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Region 0 is full"), std::string::npos);
    EXPECT_EQ(out.find("Oh No!!!"), std::string::npos);
    EXPECT_EQ(b->regions[0].pieceCount, 5);
    EXPECT_EQ(b->pieces[1].region, 2);
    EXPECT_EQ(b->regions[2].pieceCount, 1);
    EXPECT_EQ(b->pieces[2].region, -1);
    EXPECT_EQ(b->pieces[13].region, -1);
    // The refused placeDirect never started lighting roster copy 2.
    EXPECT_EQ(b->roster[2].keyCount, 0);
    EXPECT_EQ(consistencyFault(*b), "");
    // Moving within the full region is fine: it leaves before it re-enters.
    EXPECT_TRUE(setupMove(*b, 10, 0, 4));
    EXPECT_EQ(b->regions[0].pieces[4], 10);
    EXPECT_EQ(consistencyFault(*b), "");
}

// Thousands of random moves, attacks, cycles, placements and eliminations,
// legal or not: after every step the lists and the pieces' regions agree and
// nothing is reported missing.
TEST(RegionMoves, ListsAndRegionsStayConsistentThroughLongRandomPlay) {
    // Setting WB_LONG_TESTS gives a 400000-step run, and the fixed seed makes every run repeat the
    // same steps.
    int steps = std::getenv("WB_LONG_TESTS") ? 400000 : 20000;
    std::mt19937 rng(12345);
    auto b = emptyBoard();
    // pick(n) returns a value from 0 to n - 1.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    double now = 100.0;
    testing::internal::CaptureStdout();
    std::string fault;
    int step = 0;
    long battles = 0, fullRegions = 0, onBoard = 0;
    for (; step < steps && fault.empty(); ++step) {
        // The clock advances 0 to 0.299 s per step, so new animations often start before older
        // ones finish.
        now += pick(300) / 1000.0;
        at(now);
        int piece = pick(kPieceCount);
        int region = pick(kRegionCount);
        int local = pick(2);
        Piece& p = b->pieces[piece];
        // Cases 0 and 1 share the checked move, which makes it twice as likely as any other case.
        switch (pick(9)) {
            case 0:
            case 1:
                if (p.region >= 0 && canMove(*b, piece, region)) moveToRegion(*b, piece, region, pick(7), local);
                break;
            case 2:
                // This move goes unchecked and uses slots -1 to 5, so illegal moves and
                // out-of-range slots are exercised too.
                if (p.region >= 0) moveToRegion(*b, piece, region, pick(7) - 1, local);
                break;
            case 3:
                cycleRegion(*b, region, local);
                // One cycle in four clears every shuffled flag, as at a new turn, so the
                // opponent's shuffle is shown again.
                if (pick(4) == 0)
                    for (Region& r : b->regions) r.shuffled = false;
                break;
            case 4:
                // Off-board pieces are set up unconditionally, on-board ones only where canPlace
                // allows.
                if (p.region < 0 || canPlace(*b, piece, region)) setupMove(*b, piece, region, pick(6));
                break;
            case 5:
                if (p.region < 0) placeDirect(*b, piece, region);
                break;
            case 6:
                eliminate(*b, piece, local, pick(2) == 0);
                break;
            case 7:
                if (p.region >= 0) approachRegion(*b, piece, local);
                revealRegion(*b, region, local);
                break;
            default:
                // Retreats and sidesteps append with slot 9; otherwise the region is gathered for
                // 0.2 s.
                if (p.region >= 0 && (canRetreat(*b, piece, region) || canSidestep(*b, piece, region)))
                    moveToRegion(*b, piece, region, 9, local);
                else
                    gatherRegion(*b, region, 0.2);
                break;
        }
        // Evaluating every piece at each step keeps the current values in step with the advancing
        // clock.
        for (Piece& q : b->pieces) evaluate(q);
        fault = consistencyFault(*b);
        for (const Region& r : b->regions) {
            // A region of two or more pieces whose owner differs from its last listed piece's side
            // holds both sides and counts as a battle.
            if (r.pieceCount >= 2 && regionOwner(*b, r.index) != b->pieces[r.pieces[r.pieceCount - 1]].side)
                ++battles;
            if (r.pieceCount == kRegionSlots) ++fullRegions;
        }
        for (const Piece& q : b->pieces) onBoard += q.region >= 0;
    }
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(fault, "") << "after step " << step;
    EXPECT_EQ(out.find("Oh No!!!"), std::string::npos);
    EXPECT_EQ(out.find("oh No!"), std::string::npos);
    // Refusals of a sixth piece are the only lines written.
    for (size_t line = 0; line < out.size();) {
        size_t end = out.find('\n', line);
        if (end == std::string::npos) end = out.size();
        // Every captured line must begin with "Region ", the start of the full-region refusal.
        EXPECT_EQ(out.compare(line, 7, "Region "), 0) << out.substr(line, end - line);
        line = end + 1;
    }
    for (const Region& r : b->regions) EXPECT_LE(r.pieceCount, kRegionSlots);
    // The run really mixed the sides, filled lists and kept pieces in play.
    EXPECT_GT(battles, steps / 20);
    EXPECT_GT(fullRegions, 0);
    EXPECT_GT(onBoard, static_cast<long>(steps) * 3);
    // This is printed after the capture has ended, so the summary appears in the test log.
    std::printf("%d steps: %ld region-steps with both sides, %ld with a full list, %ld piece-steps on the board\n",
                steps, battles, fullRegions, onBoard);
}

}  // namespace

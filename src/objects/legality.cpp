// The board graph of sixteen regions and the tests of where a piece may be placed or go.
#include "objects/legality.h"

namespace {

// One row of the board graph. The third nextRow entry carries side 1's
// one-way links (4 down to 11, and leftward 11 to 10 and 12 to 11).
struct RegionLinks {
    int next[3];
    int prev[2];
    int same[2];
    int capacity;
    int row;
    int column;  // in quarter steps of a region's width
};

constexpr RegionLinks kRegionTable[kRegionCount] = {
    {{1, 2, -1}, {-1, -1}, {-1, -1}, 4, 0, 6},    // 0: side 1's home
    {{3, 4, -1}, {0, -1}, {2, -1}, 2, 1, 4},      // 1
    {{4, 5, -1}, {0, -1}, {1, -1}, 2, 1, 8},      // 2
    {{6, 7, -1}, {1, -1}, {4, -1}, 2, 2, 2},      // 3
    {{7, 8, 11}, {1, 2}, {3, 5}, 2, 2, 6},        // 4
    {{8, 9, -1}, {2, -1}, {4, -1}, 2, 2, 10},     // 5
    {{10, -1, -1}, {3, -1}, {-1, -1}, 1, 3, 0},   // 6
    {{10, 11, -1}, {3, 4}, {-1, -1}, 1, 3, 4},    // 7
    {{11, 12, -1}, {4, 5}, {-1, -1}, 1, 3, 8},    // 8
    {{12, -1, -1}, {5, -1}, {-1, -1}, 1, 3, 12},  // 9
    {{13, -1, -1}, {6, 7}, {11, -1}, 2, 4, 2},    // 10
    {{13, 14, 10}, {7, 8}, {10, 12}, 2, 4, 6},    // 11
    {{14, -1, 11}, {8, 9}, {11, -1}, 2, 4, 10},   // 12
    {{15, -1, -1}, {10, 11}, {14, -1}, 2, 5, 4},  // 13
    {{15, -1, -1}, {11, 12}, {13, -1}, 2, 5, 8},  // 14
    {{-1, -1, -1}, {13, 14}, {-1, -1}, 4, 6, 6},  // 15: side 0's home
};

// The special pieces, by index: each has a move of its own beyond the
// ordinary step forward.
constexpr int kPieceStrikesLone = 5;   // attacks a lone enemy anywhere
constexpr int kPieceRunsForward = 6;   // charges through open ground
constexpr int kPieceFallsBack = 17;    // attacks sideways or backward
constexpr int kPieceFlanks = 4;        // attacks sideways

bool validRegion(int r) { return r >= 0 && r < kRegionCount; }

// The region a piece stands in, or -1 when the piece index is not a piece or
// the piece is off the board; every test is false then.
int standingRegion(const Board& b, int piece) {
    if (piece < 0 || piece >= kPieceCount) return -1;
    int r = b.pieces[piece].region;
    return validRegion(r) ? r : -1;
}

int countOf(const Board& b, int region) { return b.regions[region].pieceCount; }

bool enemyHeld(const Board& b, int region, int side) { return regionOwner(b, region) == 1 - side; }

// A list holds five pieces; no move may bring a sixth, whatever the rules
// would otherwise allow (an attack into a region that somehow holds five).
bool listHasSpace(const Board& b, int region) { return countOf(b, region) < kRegionSlots; }

bool hasRoom(const Board& b, int region) {
    return countOf(b, region) < b.regions[region].capacity && listHasSpace(b, region);
}

bool linkedIn(const int* links, int n, int target) {
    for (int i = 0; i < n; ++i) {
        if (validRegion(links[i]) && links[i] == target) return true;
    }
    return false;
}

// The ordinary move: one step forward into an empty region, an own region
// with room, or an enemy region (an attack, which ignores capacity).
bool ordinaryMove(const Board& b, int side, int from, int to) {
    const Region& t = b.regions[to];
    if (t.pieceCount > 0) {
        int owner = regionOwner(b, to);
        if (owner == 1 - side) {
            if (!listHasSpace(b, to)) return false;
        } else if (!hasRoom(b, to)) {
            return false;
        }
    }
    const Region& r = b.regions[from];
    if (side == 0) return linkedIn(r.prevRow, 2, to);
    return linkedIn(r.nextRow, 3, to);
}

// Piece 6's charge: forward (toward row 0) through regions that it could
// stand in, to an enemy region at the end of the path. Passes go over the
// regions in index order until one marks nothing new.
bool chargeReaches(const Board& b, int side, int from, int to) {
    bool marked[kRegionCount] = {};
    marked[from] = true;
    bool grew = true;
    while (grew) {
        grew = false;
        for (int m = 0; m < kRegionCount; ++m) {
            if (!marked[m]) continue;
            for (int link : b.regions[m].prevRow) {
                if (link == to && validRegion(link)) return true;
                if (!validRegion(link) || marked[link]) continue;
                if (!hasRoom(b, link) || enemyHeld(b, link, side)) continue;
                marked[link] = true;
                grew = true;
            }
        }
    }
    return false;
}

bool specialMove(const Board& b, int piece, int side, int from, int to) {
    const Region& r = b.regions[from];
    const Region& t = b.regions[to];
    int owner = regionOwner(b, to);
    if (!listHasSpace(b, to)) return false;
    switch (piece) {
        case kPieceStrikesLone:
            return owner == 1 && t.pieceCount == 1;
        case kPieceRunsForward:
            return owner == 1 && chargeReaches(b, side, from, to);
        case kPieceFallsBack:
            return owner == 0 && (linkedIn(r.sameRow, 2, to) || linkedIn(t.nextRow, 2, from));
        case kPieceFlanks:
            return owner == 1 && linkedIn(r.sameRow, 2, to);
        default:
            return false;
    }
}

}  // namespace

void setRegion(Region& r, int next0, int next1, int next2, int prev0, int prev1,
               int same0, int same1, int capacity, int row, int column) {
    r.nextRow[0] = next0;
    r.nextRow[1] = next1;
    r.nextRow[2] = next2;
    r.prevRow[0] = prev0;
    r.prevRow[1] = prev1;
    r.sameRow[0] = same0;
    r.sameRow[1] = same1;
    r.capacity = capacity;
    r.upperHalf = row <= 3;
    // Regions sit a quarter width apart per column with a small gap, so the
    // diamond's rows interlock.
    r.target.x = (r.width + 6) * 0.25 * column;
    r.target.y = (r.height + 6) * row;
}

void applyRegionTable(Board& b) {
    for (int i = 0; i < kRegionCount; ++i) {
        const RegionLinks& l = kRegionTable[i];
        Region& r = b.regions[i];
        r.index = i;
        setRegion(r, l.next[0], l.next[1], l.next[2], l.prev[0], l.prev[1], l.same[0], l.same[1],
                  l.capacity, l.row, l.column);
    }
}

int regionRow(int region) {
    if (region < 0 || region >= kRegionCount) return -1;
    return kRegionTable[region].row;
}

int setupQuota(int region, int side) {
    if (side == 0) {
        if (region == 15) return 4;
        if (region >= 10 && region <= 14) return 1;
    } else if (side == 1) {
        if (region == 0) return 4;
        if (region >= 1 && region <= 5) return 1;
    }
    return 0;
}

bool canPlace(const Board& b, int piece, int region) {
    // The piece being placed is usually still off the board, so only its
    // side is read.
    if (piece < 0 || piece >= kPieceCount || !validRegion(region)) return false;
    int side = b.pieces[piece].side;
    bool home = side == 0 ? (region == 15 || region >= 10) : (region == 0 || region <= 5);
    if (!home) return false;
    // One piece beyond capacity is accepted for a while; the set-up check
    // keeps the match from starting until it is moved on.
    return countOf(b, region) <= b.regions[region].capacity && listHasSpace(b, region);
}

bool canMove(const Board& b, int piece, int region) {
    int from = standingRegion(b, piece);
    if (from < 0 || !validRegion(region) || region == from) return false;
    int side = b.pieces[piece].side;
    if (ordinaryMove(b, side, from, region)) return true;
    return specialMove(b, piece, side, from, region);
}

bool canRetreat(const Board& b, int piece, int region) {
    int from = standingRegion(b, piece);
    if (from < 0 || !validRegion(region)) return false;
    int side = b.pieces[piece].side;
    if (enemyHeld(b, region, side) || !hasRoom(b, region)) return false;
    const Region& t = b.regions[region];
    if (side == 0) return linkedIn(t.prevRow, 2, from);
    return linkedIn(t.nextRow, 2, from);
}

bool canSidestep(const Board& b, int piece, int region) {
    int from = standingRegion(b, piece);
    if (from < 0 || !validRegion(region)) return false;
    int side = b.pieces[piece].side;
    if (enemyHeld(b, region, side) || !hasRoom(b, region)) return false;
    return linkedIn(b.regions[from].sameRow, 2, region);
}

bool canSidestepAnywhere(const Board& b, int piece) {
    int from = standingRegion(b, piece);
    if (from < 0) return false;
    for (int link : b.regions[from].sameRow) {
        if (validRegion(link) && canSidestep(b, piece, link)) return true;
    }
    return false;
}

bool canRetreatAnywhere(const Board& b, int piece) {
    for (int r = 0; r < kRegionCount; ++r) {
        if (canRetreat(b, piece, r)) return true;
    }
    return false;
}

bool regionIsSafe(const Board& b, int piece) {
    int from = standingRegion(b, piece);
    if (from < 0) return false;
    return !enemyHeld(b, from, b.pieces[piece].side);
}

bool mustChooseTarget(const Board& b, int piece) {
    int from = standingRegion(b, piece);
    if (from < 0) return false;
    return regionOwner(b, from) != b.pieces[piece].side && countOf(b, from) > 2;
}

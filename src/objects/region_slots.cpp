// Where pieces stand inside a region, and the animated moves of pieces between regions.
#include "objects/region_slots.h"

#include <cstdio>

#include "objects/tracks.h"

namespace {

struct SlotOffset {
    double dx, dy;
};

// Slot k of a region holding n pieces, for the lower half (rows 4 to 6) and
// the upper half (rows 0 to 3). The two halves mirror each other's pattern so
// the front rows of both armies face the middle of the board; a few slots sit
// two units further out so that overlapping pieces stay readable.
constexpr SlotOffset kLowerSlots[kRegionSlots][kRegionSlots] = {
    {{0, 0}},
    {{19, -17}, {-19, 17}},
    {{38, -17}, {-38, -19}, {0, 17}},
    {{53, -17}, {-53, -17}, {-38, 19}, {38, 17}},
    {{76, -17}, {0, -19}, {-76, -17}, {-38, 19}, {38, 17}},
};
constexpr SlotOffset kUpperSlots[kRegionSlots][kRegionSlots] = {
    {{0, 0}},
    {{19, -17}, {-19, 17}},
    {{0, -17}, {-38, 17}, {38, 19}},
    {{38, -19}, {-38, -17}, {-53, 17}, {53, 17}},
    {{38, -19}, {-38, -17}, {-76, 17}, {0, 19}, {76, 17}},
};

constexpr double kLifted = -70;
constexpr double kFaceDown = 180;

bool validRegion(int r) { return r >= 0 && r < kRegionCount; }
bool validPiece(int p) { return p >= 0 && p < kPieceCount; }

// The number of list entries that may be read: a corrupt count never lets a
// loop run past the list.
int listedCount(const Region& r) {
    if (r.pieceCount < 0) return 0;
    return r.pieceCount < kRegionSlots ? r.pieceCount : kRegionSlots;
}

// The piece in slot k, or null when the entry does not name a piece.
Piece* pieceInSlot(Board& b, const Region& r, int k) {
    int p = r.pieces[k];
    return validPiece(p) ? &b.pieces[p] : nullptr;
}

bool isListed(const Board& b, int region, int piece) {
    if (!validRegion(region)) return false;
    const Region& r = b.regions[region];
    for (int k = 0; k < listedCount(r); ++k) {
        if (r.pieces[k] == piece) return true;
    }
    return false;
}

// Every piece of the region, in slot order, moves to the region's centre;
// with a positive duration the move is animated.
void toCentre(Board& b, int region, double duration) {
    if (drawingSkipped()) return;
    Region& r = b.regions[region];
    for (int k = 0; k < listedCount(r); ++k) {
        Piece* p = pieceInSlot(b, r, k);
        if (!p) continue;
        if (duration > 0) pushKey(*p, duration);
        p->target.x = r.target.x;
        p->target.y = r.target.y;
    }
}

// A piece that attacks a crowded region waits at the edge facing its own
// side's end of the board until the rules let it pick a target.
void waitAtEdge(Piece& p, const Region& r) {
    pushKey(p, 0.3);
    p.target.x = r.target.x;
    p.target.y = r.target.y + (p.side == 0 ? r.height / 2 : -r.height / 2);
}

// Would the region still have a list entry free for the piece once the piece
// has left the region it stands in now? A sixth entry would overrun the list,
// so such a move leaves the piece where it is.
bool roomFor(const Board& b, int piece, int region) {
    int count = b.regions[region].pieceCount;
    if (b.pieces[piece].region == region && isListed(b, region, piece)) count -= 1;
    if (count < kRegionSlots) return true;
    std::printf("Region %d is full: piece %d stays where it is\n", region, piece);
    return false;
}

// Takes a piece out of the list of the region it stands in, reporting a list
// that does not hold it; returns the slot it had (-1 when none), so a refused
// insertion can put it back.
int takeOut(Board& b, int piece) {
    int from = b.pieces[piece].region;
    if (!validRegion(from)) return -1;
    int slot = -1;
    const Region& r = b.regions[from];
    for (int k = 0; k < listedCount(r); ++k) {
        if (r.pieces[k] == piece) slot = k;
    }
    regionRemove(b, from, piece);  // "Oh No!!!" when it was not listed
    return slot;
}

// Inserts the piece after it was taken out of its old region; when the list
// refuses (it reports why), the piece goes back to its old place so that its
// region field and the lists still agree.
bool putInto(Board& b, int piece, int region, int slot, int oldSlot) {
    if (regionInsertAt(b, region, piece, slot)) return true;
    int from = b.pieces[piece].region;
    if (oldSlot >= 0 && validRegion(from)) regionInsertAt(b, from, piece, oldSlot);
    return false;
}

}  // namespace

bool slotOffset(int count, bool upperHalf, int slot, double& dx, double& dy) {
    if (count < 1 || count > kRegionSlots || slot < 0 || slot >= count) return false;
    const SlotOffset& o = upperHalf ? kUpperSlots[count - 1][slot] : kLowerSlots[count - 1][slot];
    dx = o.dx;
    dy = o.dy;
    return true;
}

void layoutRegion(Board& b, int region, bool animate) {
    if (!validRegion(region) || drawingSkipped()) return;
    Region& r = b.regions[region];
    int count = listedCount(r);
    for (int k = 0; k < count; ++k) {
        Piece* p = pieceInSlot(b, r, k);
        if (!p) continue;
        if (animate) pushKey(*p, 0.2);
        double dx = 0, dy = 0;
        slotOffset(count, r.upperHalf, k, dx, dy);
        p->target.x = r.target.x + dx;
        p->target.y = r.target.y + dy;
    }
}

void gatherRegion(Board& b, int region, double duration) {
    if (!validRegion(region)) return;
    toCentre(b, region, duration);
}

void cycleRegion(Board& b, int region, int localSide) {
    if (!validRegion(region)) return;
    Region& r = b.regions[region];
    int count = listedCount(r);
    if (count == 0) return;
    int first = r.pieces[0];
    for (int k = 0; k + 1 < count; ++k) r.pieces[k] = r.pieces[k + 1];
    r.pieces[count - 1] = first;

    if (regionOwner(b, region) == localSide) {
        layoutRegion(b, region, true);
        return;
    }
    // The opponent's pieces are face down here: the first cycle of a turn
    // merges and spreads them twice so the watcher cannot tell which piece
    // went where; later cycles of the turn just re-place them.
    if (!r.shuffled) {
        toCentre(b, region, 0.15);
        layoutRegion(b, region, true);
        toCentre(b, region, 0.2);
        layoutRegion(b, region, true);
    } else {
        layoutRegion(b, region, false);
    }
    r.shuffled = true;
}

bool moveToRegion(Board& b, int piece, int region, int slot, int localSide) {
    if (!validPiece(piece) || !validRegion(region)) return false;
    if (!roomFor(b, piece, region)) return false;
    Piece& p = b.pieces[piece];
    Region& t = b.regions[region];

    int from = p.region;
    int oldSlot = takeOut(b, piece);
    if (validRegion(from)) layoutRegion(b, from, true);

    if (regionOwner(b, region) != 1 - p.side) {
        p.opponent = -1;
        if (!putInto(b, piece, region, slot, oldSlot)) {
            if (validRegion(from)) layoutRegion(b, from, true);
            return false;
        }
        if (p.side == localSide) {
            layoutRegion(b, region, true);
            p.region = region;
            // The mover takes twice as long as the residents making room.
            p.target.time += 0.2;
            return true;
        }
        // The opponent's piece: the region's pieces gather on the centre
        // while the mover turns face down, so the watcher cannot follow it
        // once they spread out again.
        toCentre(b, region, 0.4);
        if (p.target.flip != kFaceDown) {
            p.target.time -= 0.2;
            pushKey(p, 0.2);
            p.target.flip = kFaceDown;
        }
        p.target.z = 0;
        layoutRegion(b, region, true);
        p.region = region;
        return true;
    }

    // An attack: the attacker joins the enemy's list at its end.
    if (!regionAppend(b, region, piece)) {
        if (validRegion(from) && oldSlot >= 0) {
            regionInsertAt(b, from, piece, oldSlot);
            layoutRegion(b, from, true);
        }
        return false;
    }
    p.opponent = -1;
    p.region = region;
    if (t.pieceCount == 2) {
        faceOff(b, piece, t.pieces[0], localSide);
    } else {
        waitAtEdge(p, t);
    }
    return true;
}

bool setupMove(Board& b, int piece, int region, int slot) {
    if (!validPiece(piece) || !validRegion(region)) return false;
    if (!roomFor(b, piece, region)) return false;
    Piece& p = b.pieces[piece];
    int from = p.region;
    int oldSlot = takeOut(b, piece);
    if (validRegion(from)) layoutRegion(b, from, true);
    if (!putInto(b, piece, region, slot, oldSlot)) {
        if (validRegion(from)) layoutRegion(b, from, true);
        return false;
    }
    layoutRegion(b, region, true);
    p.region = region;
    p.target.time += 0.2;
    p.target.brightness = 1;
    p.target.z = 0;
    return true;
}

void approachRegion(Board& b, int piece, int localSide) {
    if (!validPiece(piece)) return;
    Piece& p = b.pieces[piece];
    p.opponent = -1;
    if (!validRegion(p.region)) return;
    Region& r = b.regions[p.region];
    if (regionOwner(b, p.region) == p.side) return;
    if (r.pieceCount == 2) {
        faceOff(b, piece, r.pieces[0], localSide);
    } else {
        waitAtEdge(p, r);
    }
}

void faceOff(Board& b, int attacker, int defender, int localSide) {
    if (!validPiece(attacker) || !validPiece(defender) || attacker == defender) return;
    Piece& a = b.pieces[attacker];
    Piece& d = b.pieces[defender];

    // The attacker steps up to the defender from its own side of the board.
    pushKey(a, 0.5);
    double reach = d.target.scale * d.height * 1.27;
    a.target.x = d.target.x;
    a.target.y = d.target.y + (a.side == 0 ? reach : -reach);

    if (d.side == localSide) {
        pushKey(d, 0.5);
        d.target.z = kLifted;
    } else {
        // A hidden defender waits for the attacker to arrive, then rises and
        // shows its face.
        pushKey(d, 0.9);
        pushKey(d, 0.25);
        d.target.z = kLifted;
        d.target.flip = 0;
    }
    d.target.spin = 0;
    d.target.scale = 1;

    if (a.side != localSide) {
        // Lifting before the push bends the approach into a rise.
        a.target.z = kLifted;
        pushKey(a, 0.5);
        pushKey(a, 0.25);
        a.target.flip = 0;
        a.target.spin = 0;
    }
    a.opponent = defender;
}

bool placeDirect(Board& b, int piece, int region) {
    if (!validPiece(piece) || !validRegion(region)) return false;
    if (!roomFor(b, piece, region)) return false;
    Piece& p = b.pieces[piece];
    // The piece normally returns from off the board; one that still stands
    // somewhere leaves that list first so it is never listed twice.
    int from = p.region;
    int oldSlot = takeOut(b, piece);
    if (!putInto(b, piece, region, 0, oldSlot)) return false;
    if (validRegion(from) && from != region) layoutRegion(b, from, true);

    Piece& copy = b.roster[piece];
    pushKey(copy, 1.0);
    copy.target.brightness = 1;

    p.target.marks = 0;
    p.target.z = 0;
    p.target.flip = 0;
    p.target.spin = 0;
    p.target.x = b.regions[region].target.x;
    p.target.y = b.regions[region].target.y;
    p.region = region;
    p.visible = true;
    p.keyCount = 0;
    p.target.brightness = 1;
    return true;
}

void revealRegion(Board& b, int region, int side) {
    if (!validRegion(region)) return;
    Region& r = b.regions[region];
    bool spinReveal = regionOwner(b, region) == side;
    for (int k = 0; k < listedCount(r); ++k) {
        Piece* p = pieceInSlot(b, r, k);
        if (!p) continue;
        if (spinReveal) {
            // Shown tilted at once, then one full turn about its own axis.
            p->target.flip = 360;
            p->target.spin = 15;
            pushKey(*p, 0.6);
            p->target.flip = 0;
        } else {
            pushKey(*p, 0.2);
            p->target.flip = 0;
        }
    }
}

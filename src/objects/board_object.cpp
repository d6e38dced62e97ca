// The board object records: their initialisers, colours, name lines and region piece lists.
#include "objects/board_object.h"

#include <cstdio>

#include "app/random.h"

namespace {

void setRgb(double* dst, double r, double g, double b) {
    dst[0] = r;
    dst[1] = g;
    dst[2] = b;
}

// x, y and time are left as they are, so a reset object keeps its place and its end time.
void resetPose(Pose& p) {
    p.z = 0;
    p.flip = 0;
    p.spin = 0;
    p.marks = 0;
    p.overlay = 0;
    p.scale = 1.0;
    p.brightness = 1.0;
}

// The region a list operation names, or null (with one line of report) when
// the index lies outside the board. A caller that names a missing region is
// confused; refusing keeps the arrays intact.
Region* regionAt(Board& b, int region, const char* what) {
    if (region < 0 || region >= kRegionCount) {
        std::printf("%s: no region %d\n", what, region);
        return nullptr;
    }
    return &b.regions[region];
}

bool validPiece(int piece, const char* what) {
    if (piece < 0 || piece >= kPieceCount) {
        std::printf("%s: no piece %d\n", what, piece);
        return false;
    }
    return true;
}

// A region's list holds five entries. Capacities stay at four and the one
// extra placement or attacker brings it to five; a sixth entry would run past
// the list into the next fields of the record, so it is refused.
bool hasRoom(const Region& r, int region, const char* what) {
    // A negative count is refused as well. With kRegionSlots 5, a count of 4 takes one more entry
    // at slot 4, and a count of 5 is refused.
    if (r.pieceCount >= kRegionSlots || r.pieceCount < 0) {
        std::printf("%s: region %d is full (%d pieces)\n", what, region, r.pieceCount);
        return false;
    }
    return true;
}

int findEntry(const Region& r, int piece) {
    // The scan is capped at five entries, so a count above kRegionSlots never reads past the list.
    int count = r.pieceCount < kRegionSlots ? r.pieceCount : kRegionSlots;
    for (int i = 0; i < count; ++i) {
        if (r.pieces[i] == piece) return i;
    }
    return -1;
}

// Callers check hasRoom first: this writes pieces[pieceCount] and trusts it to lie inside the
// list. The slot is clamped into 0..pieceCount; with three entries a slot of 9 becomes 3, an
// append. Later entries move one step right, from the end down.
void insertChecked(Region& r, int piece, int slot) {
    if (slot > r.pieceCount) slot = r.pieceCount;
    if (slot < 0) slot = 0;
    for (int i = r.pieceCount; i > slot; --i) r.pieces[i] = r.pieces[i - 1];
    r.pieces[slot] = piece;
    r.pieceCount += 1;
}

}  // namespace

void resetObject(BoardObject& o) {
    o.name[0] = '\0';
    o.description[0] = '\0';
    o.value = 0;
    o.kind = kKindUntyped;
    resetPose(o.target);
    resetPose(o.current);
    o.keyCount = 0;
    o.visible = true;
    o.drawn = false;
    o.hasFront = false;
    o.hasBack = false;
    // A fresh name has one (empty) line.
    o.lineStarts[0] = -1;
    o.lineCount = 1;
}

void initPiece(Piece& p) {
    resetObject(p);
    p.kind = kKindPiece;
    p.width = 80;
    p.height = 40;
    setRgb(p.colour, 0.3, 0.3, 0);
    setRgb(p.textColour, 0.8, 0.8, 0.8);
    p.opponent = -1;
}

void initRegion(Region& r) {
    resetObject(r);
    r.kind = kKindRegion;
    r.width = 140;
    r.height = 70;
    setRgb(r.colour, 0.3, 0.7, 0);
    setRgb(r.textColour, 0.3, 1.0, 0);
    r.pieceCount = 0;
}

void initCard(Card& c) {
    resetObject(c);
    c.kind = kKindCard;
    c.width = 44;
    c.height = 66;
    setRgb(c.colour, 0.3, 0.3, 0);
    setRgb(c.textColour, 0.8, 0.8, 0.8);
}

void initButton(Button& b) {
    resetObject(b);
    b.kind = kKindButton;
    setRgb(b.colour, 0.5, 0.5, 0.5);
    setRgb(b.textColour, 0, 0, 0);
    // Buttons appear only when the rules show them.
    b.visible = false;
    b.pressed = true;
}

// Only the kind defaults are written here; a region's links, capacity and place are not set, and
// every list starts with zero pieces.
void constructBoard(Board& b) {
    for (Piece& p : b.pieces) initPiece(p);
    for (Region& r : b.regions) initRegion(r);
    for (Card& c : b.cards) initCard(c);
    for (Piece& p : b.roster) initPiece(p);
    for (Button& bt : b.buttons) initButton(bt);
    initCard(b.faceDownCard);
    initPiece(b.undoFlash);
}

void setColour(BoardObject& o, double r, double g, double b) { setRgb(o.colour, r, g, b); }

void setTextColour(BoardObject& o, double r, double g, double b) { setRgb(o.textColour, r, g, b); }

// Swapping twice gives back the first colours.
void swapColours(BoardObject& o) {
    for (int i = 0; i < 3; ++i) {
        double t = o.colour[i];
        o.colour[i] = o.textColour[i];
        o.textColour[i] = t;
    }
}

void setPosition(BoardObject& o, double x, double y) {
    o.target.x = x;
    o.target.y = y;
}

double endTime(const BoardObject& o) { return o.target.time; }

// Each space starts a new line: "Old Town Guard" gives lineStarts -1, 3, 8 and lineCount 3. Once
// five lines exist, later spaces stay inside the fifth line, and the scan stops at kNameSize even
// without a terminator.
void breakLines(BoardObject& o) {
    o.lineStarts[0] = -1;
    o.lineCount = 1;
    for (int i = 0; i < kNameSize && o.name[i] != '\0'; ++i) {
        if (o.lineCount >= kMaxNameLines) break;
        if (o.name[i] == ' ') {
            o.lineStarts[o.lineCount] = i;
            o.lineCount += 1;
        }
    }
}

// The owner is the side of the list's first entry. It is -1 for a bad region index, an empty list
// or a first entry that is not a piece.
int regionOwner(const Board& b, int region) {
    if (region < 0 || region >= kRegionCount) return -1;
    const Region& r = b.regions[region];
    if (r.pieceCount <= 0) return -1;
    int first = r.pieces[0];
    if (first < 0 || first >= kPieceCount) return -1;
    return b.pieces[first].side;
}

bool regionInsertAt(Board& b, int region, int piece, int slot) {
    Region* r = regionAt(b, region, "insert");
    if (!r || !validPiece(piece, "insert") || !hasRoom(*r, region, "insert")) return false;
    insertChecked(*r, piece, slot);
    return true;
}

bool regionAppend(Board& b, int region, int piece) {
    Region* r = regionAt(b, region, "append");
    if (!r || !validPiece(piece, "append") || !hasRoom(*r, region, "append")) return false;
    insertChecked(*r, piece, r->pieceCount);
    return true;
}

bool regionInsertRandom(Board& b, int region, int piece, Random& rng, bool quiet) {
    Region* r = regionAt(b, region, "insert");
    // Refused before the draw, so a refusal leaves the generator where it was.
    if (!r || !validPiece(piece, "insert") || !hasRoom(*r, region, "insert")) return false;
    // The bound is pieceCount + 1, so the end of the list is among the choices; with two entries
    // there are three possible slots.
    int slot = randomBelow(rng, r->pieceCount + 1, quiet);
    insertChecked(*r, piece, slot);
    return true;
}

bool regionRemove(Board& b, int region, int piece) {
    if (region < 0 || region >= kRegionCount) {
        std::printf("Oh No!!!\n");
        return false;
    }
    Region& r = b.regions[region];
    int at = findEntry(r, piece);
    if (at < 0) {
        std::printf("Oh No!!!\n");
        return false;
    }
    // Later entries move left by one, and the slot bound keeps reads inside the list. Removing 7
    // from 3, 7, 9 leaves 3, 9 with a count of 2; the old last value stays in slot 2, past the
    // count.
    for (int i = at; i + 1 < r.pieceCount && i + 1 < kRegionSlots; ++i) r.pieces[i] = r.pieces[i + 1];
    r.pieceCount -= 1;
    return true;
}

bool regionSwap(Board& b, int region, int pieceA, int pieceB) {
    if (region < 0 || region >= kRegionCount) {
        std::printf("oh No!\n");
        return false;
    }
    Region& r = b.regions[region];
    int a = findEntry(r, pieceA);
    int c = findEntry(r, pieceB);
    if (a < 0 || c < 0) {
        std::printf("oh No!\n");
        return false;
    }
    // Naming the same piece twice finds one slot for both, so the list is left as it was.
    r.pieces[a] = pieceB;
    r.pieces[c] = pieceA;
    return true;
}

// Slot 0 is also the answer for a piece that is missing, so a caller cannot tell a first entry
// from an absent one.
int slotOf(const Board& b, int piece) {
    if (piece < 0 || piece >= kPieceCount) return 0;
    int region = b.pieces[piece].region;
    if (region < 0 || region >= kRegionCount) return 0;
    int at = findEntry(b.regions[region], piece);
    return at < 0 ? 0 : at;
}

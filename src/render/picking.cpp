// Which object lies under the mouse, from the rectangles the last frame recorded.
//
// Picking needs no geometry of its own: the scene stores in every object the
// window rectangle and depth at which it last appeared, and a click is judged
// by what the player saw. Every pick starts with a best depth of 1000, so an
// object pushed further away than that can never be picked.
#include "render/picking.h"

namespace {

// The last piece of the array that is hit; every hit lowers the best depth,
// so a later piece wins only when it lies as near to the viewer or nearer.
template <typename Object>
int lastHit(const Object (&objects)[kPieceCount], int x, int y) {
    int best = kPickStartDepth;
    int found = -1;
    for (int i = 0; i < kPieceCount; ++i) {
        if (hitTest(objects[i], x, y, best)) found = i;
    }
    return found;
}

int firstCardHit(const Game& g, int x, int y, bool special) {
    int best = kPickStartDepth;
    for (int i = 0; i < kCardCount; ++i) {
        const Card& c = g.cards[i];
        // A card of the other kind is not a candidate at all, so it cannot
        // hide a card of the wanted kind that lies behind it.
        bool isSpecial = c.number % 11 >= 9;
        if (isSpecial != special) continue;
        if (hitTest(c, x, y, best)) return i;
    }
    return -1;
}

// A piece lying face down (the opponent's hidden pieces) tells the watcher
// nothing, so the hover panel does not describe it.
bool faceDown(const Piece& p) { return p.target.flip != 0 && p.target.overlay == 0; }

}  // namespace

bool hitTest(const BoardObject& o, int x, int y, int& bestDepth) {
    if (!o.drawn || !o.visible) return false;
    if (o.screenDepth > bestDepth) return false;
    if (x < o.screenLeft || x > o.screenRight) return false;
    if (y < o.screenTop || y > o.screenBottom) return false;
    bestDepth = o.screenDepth;
    return true;
}

bool hitTestRegion(const End& e, const Region& r, int x, int y, int& bestDepth, int& half) {
    if (!hitTest(r, x, y, bestDepth)) return false;
    half = y <= (r.screenTop + r.screenBottom) / 2 ? 1 : 0;
    // Side 0 looks at the board from the other end, so its upper half is the
    // region's far half.
    if (e.localSide == 0) half = 1 - half;
    return true;
}

int pickPiece(const End& e, int x, int y) { return lastHit(e.game.pieces, x, y); }

int pickBoardPiece(const End& e, int x, int y) {
    int best = kPickStartDepth;
    int found = -1;
    for (int i = 0; i < kPieceCount; ++i) {
        // The depth test comes first: a piece off the board that lies in
        // front still hides a board piece behind it.
        if (hitTest(e.game.pieces[i], x, y, best) && e.game.pieces[i].region != -1) found = i;
    }
    return found;
}

int pickButton(const End& e, int x, int y) {
    int best = kPickStartDepth;
    for (int i = 0; i < kButtonCount; ++i) {
        if (hitTest(e.game.buttons[i], x, y, best)) return i;
    }
    return -1;
}

int pickCombatCard(const End& e, int x, int y) { return firstCardHit(e.game, x, y, false); }

int pickSpecialCard(const End& e, int x, int y) { return firstCardHit(e.game, x, y, true); }

int pickRegion(const End& e, int x, int y, int* half) {
    int best = kPickStartDepth;
    for (int i = 0; i < kRegionCount; ++i) {
        int h = 0;
        if (hitTestRegion(e, e.game.regions[i], x, y, best, h)) {
            if (half) *half = h;
            return i;
        }
    }
    return -1;
}

bool updateHover(End& e, int x, int y) {
    Game& g = e.game;
    int index = -1;
    int kind = kHoverNone;

    int piece = pickPiece(e, x, y);
    if (piece != -1 && !faceDown(g.pieces[piece])) {
        index = piece;
        kind = kHoverPiece;
    }
    if (kind == kHoverNone) {
        int r = lastHit(g.roster, x, y);
        // A roster copy that has faded out belongs to a piece that is back
        // on the board or not yet lost; it is not there to be described.
        if (r != -1 && g.roster[r].target.brightness != 0) {
            index = g.roster[r].index;
            kind = kHoverPiece;
        }
    }
    if (kind == kHoverNone) {
        int r = pickRegion(e, x, y, nullptr);
        if (r != -1) {
            index = r;
            kind = kHoverRegion;
        }
    }
    if (kind == kHoverNone) {
        int best = kPickStartDepth;
        for (int i = 0; i < kCardCount; ++i) {
            if (hitTest(g.cards[i], x, y, best)) {
                if (g.cards[i].target.flip == 0) {
                    index = i;
                    kind = kHoverCard;
                }
                break;
            }
        }
    }
    if (kind == kHoverNone) {
        int b = pickButton(e, x, y);
        if (b != -1) {
            index = b;
            kind = kHoverButton;
        }
    }
    bool changed = index != g.hoverIndex || kind != g.hoverKind;
    g.hoverIndex = index;
    g.hoverKind = kind;
    return changed;
}

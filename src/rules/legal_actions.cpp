// Every legal action of a side in the current position, from the one legality check.
#include "rules/legal_actions.h"

#include "rules/action_rules.h"

namespace {

struct Collector {
    const End& e;
    int side;
    Action* out;
    int max;
    int count = 0;

    // A candidate is kept only when checkAction gives no refusal (null); count keeps rising past
    // max while out stops filling, and listLegalActions clamps its result back to max.
    void offer(char letter, int a = 0, int b = 0, int c = 0) {
        Action x = makeAction(letter, a, b, c);
        if (checkAction(e, side, x) != nullptr) return;
        if (count < max) out[count] = x;
        ++count;
    }
};

int firstPieceOf(int side) { return side == 0 ? 0 : 9; }
int firstCardOf(int side) { return side == 0 ? 0 : 11; }

}  // namespace

int listLegalActions(const End& e, int side, Action* out, int max) {
    Collector c{e, side, out, max};
    if (side != 0 && side != 1) return 0;
    const Game& g = e.game;
    const int p0 = firstPieceOf(side);
    const int c0 = firstCardOf(side);

    for (int p = p0; p < p0 + 9; ++p) {
        for (int r = 0; r < kRegionCount; ++r) {
            // A second slot only where it can mean another place in the list.
            const int others = g.regions[r].pieceCount - (g.pieces[p].region == r ? 1 : 0);
            const int slots = others > 0 ? 2 : 1;
            for (int slot = 0; slot < slots; ++slot) {
                c.offer('M', p, r, slot);
                c.offer('E', p, r, slot);
                c.offer('W', p, r, slot);
            }
        }
        for (int q = p + 1; q < p0 + 9; ++q) c.offer('W', p, q, kSwapMarker);
    }
    // Attacks name the match's current attacker, not one of this side's pieces, and are tried
    // against every piece; checkAction sorts out which stand.
    for (int d = 0; d < kPieceCount; ++d) c.offer('A', g.attacker, d);
    // A C with -1 is the choice of playing no card.
    c.offer('C', -1);
    for (int k = c0; k < c0 + 9; ++k) c.offer('C', k);
    for (int k = c0 + 9; k < c0 + 11; ++k) c.offer('S', k);
    for (int r = 0; r < kRegionCount; ++r) {
        c.offer('X', r);
        c.offer('s', r);
    }
    for (int b = 0; b < kSideButtonCount; ++b) c.offer('P', b);
    if (e.isServer && side == e.localSide) c.offer('G', e.remoteSide, g.matchSeed);
    c.offer('R', side == 0 ? kReadyButtonSide0 : kReadyButtonSide1);
    // Each letter that takes no arguments is tried once.
    for (const char* l = "cKkHVuU"; *l; ++l) c.offer(*l);
    return c.count < max ? c.count : max;
}

// The regions a selected piece of the local player may go to, taken from the list of legal actions.
//
// Nothing here knows a rule: the one list of legal actions says what the
// local player may do, and the destinations are the regions its actions for
// one piece name. A region is shown when any slot of it is legal.
#include "rules/legal_targets.h"

#include "rules/end.h"

namespace {

// The letters that send a piece to a region: n[0] the piece, n[1] the region.
bool sendsToRegion(const Action& a) {
    if (a.letter == 'M' || a.letter == 'E') return true;
    // A swap in the set-up names a second piece, not a region.
    return a.letter == 'W' && a.n[2] != kSwapMarker;
}

}  // namespace

int targetPiece(const End& e, const Action* list, int count) {
    // A fighter that gives way was not chosen by a click but by the fight,
    // and while it may go, no other piece can.
    for (int i = 0; i < count; ++i)
        if (list[i].letter == 'E') return list[i].n[0];
    const int s = e.selected;
    if (isPieceIndex(s) && pieceSide(s) == e.localSide) return s;
    return -1;
}

int findLegalTargets(const End& e, Action* scratch, int max, LegalTargets& out) {
    out.piece = -1;
    out.count = 0;
    for (uint8_t& r : out.regions) r = 0;
    const int n = listLegalActions(e, e.localSide, scratch, max);
    const int piece = targetPiece(e, scratch, n);
    if (!isPieceIndex(piece)) return n;
    out.piece = piece;
    for (int i = 0; i < n; ++i) {
        const Action& a = scratch[i];
        if (!sendsToRegion(a) || a.n[0] != piece || !isRegionIndex(a.n[1])) continue;
        if (!out.regions[a.n[1]]) ++out.count;
        out.regions[a.n[1]] = 1;
    }
    return n;
}

const LegalTargets& currentLegalTargets(const End& e, LegalTargetCache& c, bool* changed) {
    const bool same = c.valid && c.matchVersion == e.matchVersion && c.selected == e.selected &&
                      c.phase == e.game.phase && c.localSide == e.localSide;
    if (changed) *changed = !same;
    if (same) return c.targets;
    c.listed = findLegalTargets(e, c.scratch, kMaxLegalActions, c.targets);
    c.valid = true;
    c.matchVersion = e.matchVersion;
    c.selected = e.selected;
    c.phase = e.game.phase;
    c.localSide = e.localSide;
    ++c.computations;
    return c.targets;
}

// What one player may know of a match: his own pieces and cards, the opponent's as tokens, every reveal he saw.
#include "ai/observation.h"

#include <cmath>
#include <cstring>

#include "rules/phases.h"

namespace {

bool faceUpOnScreen(const Piece& p) {
    double f = std::fmod(p.target.flip, 360.0);
    return p.visible && std::fabs(f) < 1.0;
}

bool inSetUpOrChoice(int phase) {
    return phase == kPhaseSetup || phase == kPhaseChooseSide || phase == kPhaseWaitForStart;
}

}  // namespace

void observerReset(ObserverMemory& m) { std::memset(&m, 0, sizeof m); }

void observe(const End& e, ObserverMemory& memory, Observation& out) {
    const Game& g = e.game;
    const int me = e.localSide;
    const int them = 1 - me;
    std::memset(&out, 0, sizeof out);

    // A new match: nothing of the opponent has been seen yet.
    if (inSetUpOrChoice(g.phase)) observerReset(memory);
    for (int p = 0; p < kPieceCount; ++p) {
        const Piece& piece = g.pieces[p];
        if (pieceSide(p) != them || piece.region < 0) continue;
        if (faceUpOnScreen(piece)) {
            memory.seen[p] = true;
        } else if (g.regions[piece.region].shuffled) {
            // The opponent shuffled that region before this player's eyes:
            // the tokens there cannot be followed.
            memory.seen[p] = false;
        }
    }

    auto known = [&](int p) { return pieceSide(p) == me || memory.seen[p] || g.pieces[p].region < 0; };
    // A piece as this player may name it: itself, or its token's place.
    auto ref = [&](int p) -> int32_t {
        if (!isPieceIndex(p)) return -1;
        if (known(p)) return p;
        int r = g.pieces[p].region;
        return tokenRef(r, slotOf(g, p));
    };

    out.mySide = me;
    out.phase = g.phase;
    out.currentSide = g.currentSide;
    out.pauseReason = g.pauseReason;
    out.extraMovePending = g.extraMovePending;
    out.cardRechoice = g.cardRechoice;
    out.piece7Ready = g.piece7Ready;
    out.substituted = g.substituted;
    out.undoOffer = g.undoOffer;
    for (int s = 0; s < kSideCount; ++s) {
        out.done[s] = g.done[s];
        out.retreatPending[s] = g.retreatPending[s];
        out.discardedChoice[s] = g.discardedChoice[s];
        out.piecesToPlace[s] = g.piecesToPlace[s];
        out.cardChoice[s] = g.cardChoice[s];
    }
    // The opponent's card is face down until it is turned over on this screen.
    if (isPlaying(g) && g.cardChoice[them] >= 0 && g.faceDownShown) out.cardChoice[them] = kHiddenCard;
    if (!isPlaying(g)) out.cardChoice[0] = out.cardChoice[1] = -1;
    out.opponentSideRequest = g.phase == kPhaseChooseSide ? e.remoteSideRequest : -1;

    out.ambushedPiece = ref(g.ambushedPiece);
    out.attacker = ref(g.attacker);
    out.defender = ref(g.defender);
    out.side0Fighter = ref(g.side0Fighter);
    out.side1Fighter = ref(g.side1Fighter);
    out.combatRegion = g.combatRegion;

    for (int r = 0; r < kRegionCount; ++r) {
        const Region& region = g.regions[r];
        out.regionCount[r] = region.pieceCount;
        for (int k = 0; k < kRegionSlots; ++k) {
            int p = k < region.pieceCount ? region.pieces[k] : -1;
            out.regionPieces[r][k] = p < 0 ? -1 : (known(p) ? p : kHiddenPiece);
        }
    }
    for (int p = 0; p < kPieceCount; ++p) {
        const Piece& piece = g.pieces[p];
        bool isKnown = known(p);
        out.pieceRegion[p] = isKnown ? piece.region : kHiddenPiece;
        out.pieceOpponent[p] = isKnown ? ref(piece.opponent) : -1;
        // The roster shows every fallen piece by name; in the set-up the
        // opponent's pieces off the board are only waiting.
        out.eliminated[p] = piece.region < 0 && !inSetUpOrChoice(g.phase);
        if (!isKnown) out.unseen[out.unseenCount++] = p;
    }
    // Where an unseen piece waits beside the board in the set-up, its
    // place is as unknown as its name.
    if (inSetUpOrChoice(g.phase)) {
        out.unseenCount = 0;
        for (int p = them * 9; p < them * 9 + 9; ++p) {
            out.pieceRegion[p] = kHiddenPiece;
            out.pieceOpponent[p] = -1;
            out.unseen[out.unseenCount++] = p;
        }
        for (int r = 0; r < kRegionCount; ++r)
            for (int k = 0; k < kRegionSlots; ++k)
                if (out.regionPieces[r][k] >= 0 && pieceSide(out.regionPieces[r][k]) == them)
                    out.regionPieces[r][k] = kHiddenPiece;
    }
    for (int c = 0; c < kCardCount; ++c) out.cardPlayed[c] = g.cards[c].played;
}

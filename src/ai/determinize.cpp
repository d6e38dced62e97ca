// One full match consistent with an observation: the hidden identities and the face-down card drawn at random.
#include "ai/determinize.h"

#include <cstring>

#include "rules/rule_copy.h"

namespace {

int resolve(int32_t ref, const int (&tokenIdentity)[kRegionCount][kRegionSlots]) {
    if (ref < 0) return -1;
    if (!isTokenRef(ref)) return ref;
    int r = tokenRegion(ref), k = tokenSlot(ref);
    if (r < 0 || r >= kRegionCount || k < 0 || k >= kRegionSlots) return -1;
    return tokenIdentity[r][k];
}

}  // namespace

void determinize(const Observation& obs, const End& blank, SearchRandom& rng, End& out) {
    // Only the rule state is written afresh: out was made from blank once
    // (prepareSearchEnd), and what only the drawing reads stays as it was.
    copyRuleState(out.game, blank.game);
    out.localSide = obs.mySide;
    out.remoteSide = 1 - obs.mySide;
    out.isServer = blank.isServer;
    out.selected = -1;
    out.texts = blank.texts;
    out.hooks = EndHooks{};
    out.quietLog = true;
    out.order.ordered = false;
    out.order.digests = false;
    out.checkpointEvents = 0;
    // The search's own stream for the draws of the rules.
    out.rng.state = rng.next();

    // The unseen identities, shuffled, go to the hidden tokens in board order.
    int pool[9];
    int poolCount = obs.unseenCount;
    for (int i = 0; i < poolCount; ++i) pool[i] = obs.unseen[i];
    for (int i = poolCount - 1; i > 0; --i) {
        int j = rng.below(i + 1);
        int t = pool[i];
        pool[i] = pool[j];
        pool[j] = t;
    }
    int used = 0;
    int tokenIdentity[kRegionCount][kRegionSlots];
    Game& g = out.game;
    for (int p = 0; p < kPieceCount; ++p) {
        g.pieces[p].region = -1;
        g.pieces[p].opponent = -1;
    }
    for (int r = 0; r < kRegionCount; ++r) {
        Region& region = g.regions[r];
        region.pieceCount = obs.regionCount[r];
        region.shuffled = false;
        for (int k = 0; k < kRegionSlots; ++k) {
            int p = k < obs.regionCount[r] ? obs.regionPieces[r][k] : -1;
            if (p == kHiddenPiece) p = used < poolCount ? pool[used++] : -1;
            tokenIdentity[r][k] = p;
            region.pieces[k] = p < 0 ? 0 : p;
            if (p >= 0) g.pieces[p].region = r;
        }
    }
    for (int p = 0; p < kPieceCount; ++p) {
        if (obs.pieceRegion[p] != kHiddenPiece && g.pieces[p].region < 0 && obs.pieceRegion[p] >= 0)
            g.pieces[p].region = obs.pieceRegion[p];
        g.pieces[p].opponent = resolve(obs.pieceOpponent[p], tokenIdentity);
        g.pieces[p].visible = g.pieces[p].region >= 0;
    }
    // A token fighting an own piece faces it in turn.
    for (int p = 0; p < kPieceCount; ++p) {
        int o = g.pieces[p].opponent;
        if (isPieceIndex(o) && g.pieces[o].opponent < 0) g.pieces[o].opponent = p;
    }

    g.phase = obs.phase;
    g.currentSide = obs.currentSide;
    g.pauseReason = obs.pauseReason;
    g.extraMovePending = obs.extraMovePending;
    g.cardRechoice = obs.cardRechoice;
    g.piece7Ready = obs.piece7Ready;
    g.substituted = obs.substituted;
    g.undoOffer = 0;
    g.undoAllowed = 0;
    g.hoverIndex = -1;
    g.hoverKind = kHoverNone;
    g.faceDownShown = 0;
    g.ambushWatcher = -1;
    g.matchSeed = rng.below(1024);
    for (int s = 0; s < kSideCount; ++s) {
        g.done[s] = obs.done[s];
        g.retreatPending[s] = obs.retreatPending[s];
        g.discardedChoice[s] = obs.discardedChoice[s];
        g.piecesToPlace[s] = obs.piecesToPlace[s];
        g.cardChoice[s] = obs.cardChoice[s];
        g.gamesWon[s] = 0;
        g.gamesLost[s] = 0;
    }
    for (int c = 0; c < kCardCount; ++c) g.cards[c].played = obs.cardPlayed[c] != 0;
    // The card laid face down: one the opponent could have chosen.
    const int them = 1 - obs.mySide;
    if (obs.cardChoice[them] == kHiddenCard) {
        int choices[9];
        int n = 0;
        for (int c = them * 11; c < them * 11 + 9; ++c)
            if (g.cards[c].played == (g.cardRechoice != 0)) choices[n++] = c;
        g.cardChoice[them] = n > 0 ? choices[rng.below(n)] : -1;
    }
    g.ambushedPiece = resolve(obs.ambushedPiece, tokenIdentity);
    g.attacker = resolve(obs.attacker, tokenIdentity);
    g.defender = resolve(obs.defender, tokenIdentity);
    g.side0Fighter = resolve(obs.side0Fighter, tokenIdentity);
    g.side1Fighter = resolve(obs.side1Fighter, tokenIdentity);
    g.combatRegion = obs.combatRegion;
    // The snapshots serve undo only, which a search never asks for.
}

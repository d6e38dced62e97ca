// The one legality check and the one application of an action, for either side.
//
// Whether an action comes from this end's own player (a click, a console
// command) or from the peer's line, it is judged here, by the side that takes
// it, against the match as it stands. Nothing else decides what a player may
// do: the click handler, the dispatcher and the list of legal actions all ask
// checkAction, and applyAction is the only code that carries an action out.
#include "rules/action_rules.h"

#include "app/console.h"
#include "objects/legality.h"
#include "objects/region_slots.h"
#include "objects/tracks.h"
#include "rules/cards.h"
#include "rules/combat.h"
#include "rules/match_log.h"
#include "rules/phases.h"
#include "rules/setup.h"

namespace {

constexpr int kAmbushPiece = 1;
constexpr int kAmbushWatchRegion = 7;
constexpr const char* kRange = "out of range";
constexpr const char* kNotNow = "not possible now";

bool onBoard(const Game& g, int piece) { return isPieceIndex(piece) && g.pieces[piece].region >= 0; }
bool isSlot(int slot) { return slot >= 0 && slot <= kSlotAtEnd; }

bool setupComplete(const Game& g, int side) {
    for (int r = 0; r < kRegionCount; ++r) {
        int quota = setupQuota(r, side);
        if (quota > 0 && g.regions[r].pieceCount != quota) return false;
    }
    return true;
}

bool toMove(const Game& g, int side, int phase) { return g.phase == phase && g.currentSide == side; }

// Side 1's options before the fight: in Phase Side1Choice, or in Phase
// CombatCards while side 1 has not chosen and no re-choice runs.
bool side1OptionsOpen(const Game& g, int side) {
    if (side != 1) return false;
    if (g.phase == kPhaseSide1Choice) return true;
    return g.phase == kPhaseCombatCards && g.cardChoice[1] == -1 && !g.cardRechoice;
}

const char* checkMove(const Game& g, int s, const Action& a) {
    int p = a.n[0], r = a.n[1], slot = a.n[2];
    if (!isPieceIndex(p) || !isRegionIndex(r) || !isSlot(slot)) return kRange;
    if (pieceSide(p) != s || !onBoard(g, p)) return kNotNow;
    if (toMove(g, s, kPhaseMove)) return canMove(g, p, r) ? nullptr : kNotNow;
    // Card 10 calls one of side 0's pieces straight home.
    if (toMove(g, s, kPhaseCardMoveHome) && s == 0 && r == kHomeSide0 && slot == 0) return nullptr;
    return kNotNow;
}

const char* checkCard(const Game& g, int s, const Action& a) {
    int c = a.n[0];
    if (c != -1 && !isCardIndex(c)) return kRange;
    if (c == -1) {
        if (s == 0) {
            // Piece 0 fights without cards.
            bool open = g.phase == kPhaseCombatCards && g.side0Fighter == 0 && g.cardChoice[0] == -1 &&
                        !g.cardRechoice;
            return open ? nullptr : kNotNow;
        }
        // Side 1 meets the attack without a card.
        return g.phase == kPhaseSide1Choice ? nullptr : kNotNow;
    }
    if (!isCombatCard(c) || cardSide(c) != s) return kRange;
    if (g.phase != kPhaseCombatCards && !(g.phase == kPhaseSide1Choice && s == 1)) return kNotNow;
    if (g.cardChoice[s] != -1) return kNotNow;
    // Piece 16 lays its card only after side 0's.
    if (s == 1 && side1CardWaitsForSide0(g)) return kNotNow;
    // An unplayed card normally, a spent one while the side chooses again.
    if (g.cards[c].played != (g.cardRechoice != 0)) return kNotNow;
    return nullptr;
}

const char* checkRetreat(const Game& g, int s, const Action& a) {
    int p = a.n[0], r = a.n[1], slot = a.n[2];
    if (!isPieceIndex(p) || !isRegionIndex(r) || !isSlot(slot)) return kRange;
    if (pieceSide(p) != s || !onBoard(g, p)) return kNotNow;
    if (g.phase == kPhaseRetreat) {
        if (!g.retreatPending[s]) return kNotNow;
        if (s == 0) return p == g.side0Fighter && canSidestep(g, p, r) ? nullptr : kNotNow;
        return p == g.side1Fighter && canRetreat(g, p, r) ? nullptr : kNotNow;
    }
    if (!side1OptionsOpen(g, s)) return kNotNow;
    if (p == 11 && g.attacker == 11 && g.defender != 8 && canRetreat(g, p, r)) return nullptr;
    if (p == 9 && g.defender == 9 && g.attacker != 8 && canSidestep(g, p, r)) return nullptr;
    return kNotNow;
}

const char* checkSetup(const Game& g, int s, const Action& a) {
    if (!isPieceIndex(a.n[0])) return kRange;
    bool swap = a.n[2] == kSwapMarker;
    if (swap ? !isPieceIndex(a.n[1]) : (!isRegionIndex(a.n[1]) || !isSlot(a.n[2]))) return kRange;
    if (g.phase != kPhaseSetup || g.done[s]) return kNotNow;
    if (pieceSide(a.n[0]) != s) return kNotNow;
    if (swap) {
        int b = a.n[1];
        if (pieceSide(b) != s || b == a.n[0] || !onBoard(g, a.n[0]) || !onBoard(g, b)) return kNotNow;
        return nullptr;
    }
    int p = a.n[0], r = a.n[1];
    if (!canPlace(g, p, r)) return kNotNow;
    // The region may take one piece over its quota, never more than its list holds.
    if (g.pieces[p].region != r && g.regions[r].pieceCount >= kRegionSlots) return kNotNow;
    return nullptr;
}

}  // namespace

const char* checkAction(const End& e, int s, const Action& a) {
    const Game& g = e.game;
    if (s != 0 && s != 1) return kRange;
    const int o = 1 - s;
    switch (a.letter) {
    case 'A': {
        int at = a.n[0], d = a.n[1];
        if (!isPieceIndex(at) || !isPieceIndex(d)) return kRange;
        if (!toMove(g, s, kPhaseChooseTarget) || at != g.attacker) return kNotNow;
        if (pieceSide(at) != s || pieceSide(d) == s) return kNotNow;
        if (!onBoard(g, at) || g.pieces[d].region != g.pieces[at].region) return kNotNow;
        return nullptr;
    }
    case 'M': return checkMove(g, s, a);
    case 'C': return checkCard(g, s, a);
    case 'S': {
        int c = a.n[0];
        if (!isSpecialCard(c) || cardSide(c) != s) return kRange;
        if (!toMove(g, s, kPhaseMove) || g.cards[c].played) return kNotNow;
        return canPlaySpecialCard(e, c) ? nullptr : kNotNow;
    }
    case 'c':
        if (g.phase != kPhaseAcknowledge) return kNotNow;
        // Once a player has clicked, a second click while the opponent has not
        // would tell nothing new. With both flags set (the pause after piece
        // 2's forced move) the next click of either player goes on.
        return g.done[s] && !g.done[o] ? kNotNow : nullptr;
    case 'E': return checkRetreat(g, s, a);
    case 'X': {
        int r = a.n[0];
        if (!isRegionIndex(r)) return kRange;
        if (!toMove(g, s, kPhaseMove) || regionOwner(g, r) != s) return kNotNow;
        return nullptr;
    }
    case 'K':
        if (s != 0 || !onBoard(g, g.ambushedPiece) || g.pieces[kAmbushPiece].region != kAmbushWatchRegion)
            return kNotNow;
        if (g.phase == kPhaseAmbushChoice || toMove(g, 0, kPhaseMove)) return nullptr;
        return kNotNow;
    case 's': {
        int r = a.n[0];
        if (!isRegionIndex(r)) return kRange;
        if (!toMove(g, s, kPhaseCardRegion) || r == 0 || regionOwner(g, r) != 1) return kNotNow;
        return nullptr;
    }
    case 'k': return g.phase == kPhaseAmbushChoice && s == 0 ? nullptr : kNotNow;
    case 'H':
        if (!side1OptionsOpen(g, s) || !canSubstitute(g) || g.attacker == 8) return kNotNow;
        return g.defender == 9 || g.defender == 10 ? nullptr : kNotNow;
    case 'P': {
        if (a.n[0] < 0 || a.n[0] >= kSideButtonCount) return kRange;
        // Until the sides are settled each end keeps its own player's button
        // in element 1 and the peer's in element 0.
        int who = s == e.localSide ? 1 : 0;
        return g.phase == kPhaseChooseSide && g.cardChoice[who] == -1 ? nullptr : kNotNow;
    }
    case 'G': {
        if (a.n[0] < 0 || a.n[0] >= kSideCount || a.n[1] < 0 || a.n[1] > kMaxMatchSeed) return kRange;
        if (g.phase != kPhaseWaitForStart) return kNotNow;
        // Only the server starts a match: its own start, or the one a client waits for.
        bool byServer = (s == e.localSide) == e.isServer;
        if (!byServer) return kNotNow;
        if (e.isServer && (a.n[0] != e.remoteSide || a.n[1] != g.matchSeed)) return kNotNow;
        return nullptr;
    }
    case 'W': return checkSetup(g, s, a);
    case 'R': {
        int own = s == 0 ? kReadyButtonSide0 : kReadyButtonSide1;
        if (a.n[0] != kReadyButtonSide0 && a.n[0] != kReadyButtonSide1) return kRange;
        if (a.n[0] != own || g.phase != kPhaseSetup || g.done[s]) return kNotNow;
        return setupComplete(g, s) ? nullptr : kNotNow;
    }
    case 'V': return isPlaying(g) && !isMatchOver(g) ? nullptr : kNotNow;
    case 'u':
        // The grant would take the match back to this side's snapshot, so the
        // request needs a snapshot this match has really taken.
        return undoAvailable(e, s) ? nullptr : kNotNow;
    case 'U':
        // A grant answers the request just made: after any other action it
        // has lapsed.
        if (g.undoOffer != 1 + o) return kNotNow;
        return undoAvailable(e, o) ? nullptr : kNotNow;
    default: return kRange;
    }
}

void applyAction(End& e, int s, const Action& a) {
    const SkipDrawing drawing(e.lean);
    Game& g = e.game;
    ++e.matchVersion;
    const bool local = s == e.localSide;
    // A search's copy tells nothing; an own action applied again after a
    // crossing tells only what has changed (see logReplay).
    const bool logs = !e.lean && (!e.quietLog || e.logReplay);
    LogBefore before;
    if (logs) logBeforeAction(e, before);
    const int* n = a.n;
    switch (a.letter) {
    case 'A': attackPiece(e, n[0], n[1]); break;
    case 'M':
        // The fallen are cleared away on the receiving end before the peer's
        // move; the mover's own end still shows them falling.
        if (!local) hideLostPieces(e);
        movePiece(e, n[0], n[1], n[2]);
        break;
    case 'C':
        if (!local) hideLostPieces(e);
        if (n[0] == -1 && s == 0)
            skipCombatCards(e);
        else
            chooseCombatCard(e, s, n[0]);
        break;
    case 'S': playSpecialCard(e, n[0]); break;
    case 'c': acknowledge(e, s); break;
    case 'E': retreatPiece(e, n[0], n[1], n[2]); break;
    case 'X': cycleRegion(e.game, n[0], e.localSide); break;
    case 'K': ambushStrike(e); break;
    case 's': claimRegion(e, n[0]); break;
    case 'k': ambushDecline(e); break;
    case 'H': substitutePiece(e); break;
    case 'P': chooseSide(e, local ? 1 : 0, n[0]); break;
    case 'G':
        if (!local) {
            g.matchSeed = n[1];
            e.localSide = n[0];
            e.remoteSide = 1 - n[0];
        }
        reseedMatch(e, 0);
        startNewGame(e);
        break;
    case 'W':
        if (n[2] == kSwapMarker)
            swapPieces(e, n[0], n[1]);
        else
            placePiece(e, n[0], n[1], n[2]);
        checkSetupDone(e, pieceSide(n[0]));
        break;
    case 'R': pressReady(e, n[0]); break;
    case 'V': concede(e, local ? e.remoteSide : e.localSide); break;
    case 'u':
        if (local) {
            // An offer this player had been shown lapses with his own request.
            e.game.buttons[kUndoButton].visible = false;
        } else {
            offerUndo(e);
        }
        break;
    case 'U': restoreSnapshot(e, local ? e.remoteSide : e.localSide); break;
    default: return;
    }
    // A request stays open only until the next action of either player.
    if (a.letter == 'u') {
        e.game.undoOffer = static_cast<uint8_t>(1 + s);
    } else {
        e.game.undoOffer = 0;
        e.game.buttons[kUndoButton].visible = false;
    }
    if (logs) logAppliedAction(e, s, a, before);
}

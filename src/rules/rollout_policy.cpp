// A fast random player for searches: cheap guesses at an action, each one judged by checkAction.
//
// A playout must not list every legal action at every step: that asks the
// legality check about a thousand candidates, most of them in the wrong
// phase. Here each phase guesses the kind of action it waits for, and the
// one legality check decides; the full list is the fallback when the
// guesses keep missing, so the policy never knows a rule of its own.
#include "rules/rollout_policy.h"

#include "objects/legality.h"
#include "rules/action_rules.h"
#include "rules/legal_actions.h"
#include "rules/phases.h"

namespace {

constexpr int kPiecesPerSide = 9;
constexpr int kCombatCardsPerSide = 9;
constexpr int kCardsPerSide = 11;
constexpr int kLinks = 7;             // nextRow, prevRow and sameRow of a region
constexpr int kGuesses = 48;          // guesses before the full list is asked
constexpr int kMovesCompared = 4;     // legal moves looked at for an attack
constexpr uint32_t kStateWhenZero = 0x9e3779b9u;

int firstPiece(int side) { return side * kPiecesPerSide; }
int firstCard(int side) { return side * kCardsPerSide; }

int below(uint32_t& state, int n) {
    return n <= 1 ? 0 : static_cast<int>(rolloutRandom(state) % static_cast<uint32_t>(n));
}

bool legal(const End& e, int side, const Action& a) { return checkAction(e, side, a) == nullptr; }

// The own pieces standing on the board.
int ownPiecesOnBoard(const Game& g, int side, int (&out)[kPiecesPerSide]) {
    int n = 0;
    for (int p = firstPiece(side); p < firstPiece(side) + kPiecesPerSide; ++p)
        if (isRegionIndex(g.pieces[p].region)) out[n++] = p;
    return n;
}

// A region for a piece to go to: usually one the board links to the region
// it stands in, now and then any region (the pieces whose moves reach
// further than one step).
int guessRegion(const Game& g, int piece, uint32_t& rng) {
    const int from = g.pieces[piece].region;
    if (isRegionIndex(from) && below(rng, 4) != 0) {
        const Region& r = g.regions[from];
        const int links[kLinks] = {r.nextRow[0], r.nextRow[1], r.nextRow[2], r.prevRow[0],
                                   r.prevRow[1], r.sameRow[0], r.sameRow[1]};
        const int to = links[below(rng, kLinks)];
        if (isRegionIndex(to)) return to;
    }
    return below(rng, kRegionCount);
}

bool guessMove(const End& e, int side, uint32_t& rng, Action& out) {
    const Game& g = e.game;
    if (side == 0 && below(rng, 4) != 0 && legal(e, side, makeAction('K'))) {
        out = makeAction('K');
        return true;
    }
    if (below(rng, 16) == 0) {
        const Action s = makeAction('S', firstCard(side) + kCombatCardsPerSide + below(rng, 2));
        if (legal(e, side, s)) {
            out = s;
            return true;
        }
    }
    int pieces[kPiecesPerSide];
    const int count = ownPiecesOnBoard(g, side, pieces);
    if (count == 0) return false;
    bool found = false;
    int seen = 0;
    for (int guess = 0; guess < kGuesses && seen < kMovesCompared; ++guess) {
        const int p = pieces[below(rng, count)];
        const int r = guessRegion(g, p, rng);
        const Action m = makeAction('M', p, r, below(rng, 2));
        if (!legal(e, side, m)) continue;
        if (regionOwner(g, r) == 1 - side) {
            out = m;
            return true;
        }
        if (!found) out = m;
        found = true;
        ++seen;
    }
    return found;
}

bool guessTarget(const End& e, int side, uint32_t& rng, Action& out) {
    const Game& g = e.game;
    if (!isPieceIndex(g.attacker) || !isRegionIndex(g.pieces[g.attacker].region)) return false;
    const Region& r = g.regions[g.pieces[g.attacker].region];
    const int count = r.pieceCount < kRegionSlots ? r.pieceCount : kRegionSlots;
    for (int guess = 0; guess < kGuesses && count > 0; ++guess) {
        const Action a = makeAction('A', g.attacker, r.pieces[below(rng, count)]);
        if (legal(e, side, a)) {
            out = a;
            return true;
        }
    }
    return false;
}

// A card for the fight, or one of side 1's ways out of it before the cards.
bool guessFight(const End& e, int side, uint32_t& rng, Action& out) {
    const Game& g = e.game;
    for (int guess = 0; guess < kGuesses; ++guess) {
        Action a;
        switch (below(rng, 16)) {
        case 0: a = makeAction('C', -1); break;
        case 1: a = makeAction('H'); break;
        case 2: {
            const int p = side == 0 ? g.side0Fighter : g.side1Fighter;
            if (!isPieceIndex(p)) continue;
            a = makeAction('E', p, guessRegion(g, p, rng), 0);
            break;
        }
        default: a = makeAction('C', firstCard(side) + below(rng, kCombatCardsPerSide)); break;
        }
        if (legal(e, side, a)) {
            out = a;
            return true;
        }
    }
    return false;
}

bool guessRetreat(const End& e, int side, uint32_t& rng, Action& out) {
    const Game& g = e.game;
    const int p = side == 0 ? g.side0Fighter : g.side1Fighter;
    if (!isPieceIndex(p)) return false;
    for (int guess = 0; guess < kGuesses; ++guess) {
        const Action a = makeAction('E', p, guessRegion(g, p, rng), 0);
        if (legal(e, side, a)) {
            out = a;
            return true;
        }
    }
    return false;
}

bool guessSetup(const End& e, int side, uint32_t& rng, Action& out) {
    const Game& g = e.game;
    const Action ready = makeAction('R', side == 0 ? kReadyButtonSide0 : kReadyButtonSide1);
    if (legal(e, side, ready)) {
        out = ready;
        return true;
    }
    // A region short of its quota takes a piece still beside the board, or
    // else one from a region over its quota: random placements alone would
    // seldom hit every quota at once.
    int shortOf[kRegionCount];
    int shortCount = 0;
    bool over[kRegionCount] = {};
    for (int r = 0; r < kRegionCount; ++r) {
        const int quota = setupQuota(r, side);
        if (quota == 0) continue;
        if (g.regions[r].pieceCount < quota) shortOf[shortCount++] = r;
        over[r] = g.regions[r].pieceCount > quota;
    }
    int movable[kPiecesPerSide];
    int count = 0;
    for (int p = firstPiece(side); p < firstPiece(side) + kPiecesPerSide; ++p)
        if (g.pieces[p].region < 0) movable[count++] = p;
    if (count == 0)
        for (int p = firstPiece(side); p < firstPiece(side) + kPiecesPerSide; ++p)
            if (isRegionIndex(g.pieces[p].region) && over[g.pieces[p].region]) movable[count++] = p;
    for (int guess = 0; guess < kGuesses && shortCount > 0; ++guess) {
        const int p = count > 0 ? movable[below(rng, count)] : firstPiece(side) + below(rng, kPiecesPerSide);
        const Action a = makeAction('W', p, shortOf[below(rng, shortCount)], below(rng, 2));
        if (legal(e, side, a)) {
            out = a;
            return true;
        }
    }
    return false;
}

Action guessOne(const End& e, int side, uint32_t& rng) {
    const Game& g = e.game;
    switch (g.phase) {
    case kPhaseAcknowledge: return makeAction('c');
    case kPhaseAmbushChoice: return makeAction(below(rng, 4) != 0 ? 'K' : 'k');
    case kPhaseCardRegion: return makeAction('s', 1 + below(rng, kRegionCount - 1));
    case kPhaseChooseSide: return makeAction('P', below(rng, kSideButtonCount));
    case kPhaseWaitForStart:
        return e.isServer ? makeAction('G', e.remoteSide, g.matchSeed)
                          : makeAction('G', below(rng, kSideCount), below(rng, kMaxMatchSeed + 1));
    case kPhaseCardMoveHome: {
        int pieces[kPiecesPerSide];
        const int count = ownPiecesOnBoard(g, side, pieces);
        return makeAction('M', count > 0 ? pieces[below(rng, count)] : 0, kHomeSide0, 0);
    }
    default: return makeAction('?');
    }
}

bool guessOther(const End& e, int side, uint32_t& rng, Action& out) {
    for (int guess = 0; guess < kGuesses; ++guess) {
        const Action a = guessOne(e, side, rng);
        if (legal(e, side, a)) {
            out = a;
            return true;
        }
    }
    return false;
}

bool guess(const End& e, int side, uint32_t& rng, Action& out) {
    switch (e.game.phase) {
    case kPhaseMove: return guessMove(e, side, rng, out);
    case kPhaseChooseTarget: return guessTarget(e, side, rng, out);
    case kPhaseCombatCards:
    case kPhaseSide1Choice: return guessFight(e, side, rng, out);
    case kPhaseRetreat: return guessRetreat(e, side, rng, out);
    case kPhaseSetup: return guessSetup(e, side, rng, out);
    default: return guessOther(e, side, rng, out);
    }
}

// How welcome an action of the full list is in a playout: the actions that
// move the match on first, then conceding, then undo, cycling last. A side
// that can only cycle its regions can never move the match on again, so it
// gives the match up.
int rank(const Action& a) {
    switch (a.letter) {
    case 'V': return 1;
    case 'X': return 3;
    case 'u':
    case 'U': return 2;
    default: return 0;
    }
}

bool drawFromList(const End& e, int side, uint32_t& rng, Action& out) {
    Action all[kMaxLegalActions];
    const int n = listLegalActions(e, side, all, kMaxLegalActions);
    if (n <= 0) return false;
    int best = rank(all[0]);
    for (int i = 1; i < n; ++i)
        if (rank(all[i]) < best) best = rank(all[i]);
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (rank(all[i]) == best) all[count++] = all[i];
    out = all[below(rng, count)];
    return true;
}

}  // namespace

uint32_t rolloutRandom(uint32_t& state) {
    uint32_t x = state != 0 ? state : kStateWhenZero;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state = x;
    return x;
}

int sideToAct(const End& e) {
    const Game& g = e.game;
    switch (g.phase) {
    case kPhaseMove:
    case kPhaseChooseTarget:
    case kPhaseCardMoveHome:
    case kPhaseCardRegion:
        return g.currentSide == 0 || g.currentSide == 1 ? g.currentSide : -1;
    case kPhaseCombatCards:
        if (g.cardChoice[0] == -1) return 0;
        if (g.cardChoice[1] == -1 && !side1CardWaitsForSide0(g)) return 1;
        return -1;
    case kPhaseAcknowledge:
        // With both clicks given (the pause after piece 2's forced fall) the
        // next click of either player goes on.
        return g.done[0] && !g.done[1] ? 1 : 0;
    case kPhaseRetreat:
        if (g.retreatPending[0]) return 0;
        return g.retreatPending[1] ? 1 : -1;
    case kPhaseAmbushChoice: return 0;
    case kPhaseSide1Choice: return 1;
    case kPhaseSetup:
        if (!g.done[0]) return 0;
        return g.done[1] ? -1 : 1;
    case kPhaseChooseSide:
        // Until the sides are settled element 1 holds this end's own button.
        for (int s = 0; s < kSideCount; ++s)
            if (g.cardChoice[s == e.localSide ? 1 : 0] == -1) return s;
        return -1;
    case kPhaseWaitForStart: return e.isServer ? e.localSide : e.remoteSide;
    default: return -1;
    }
}

bool sampleAction(const End& e, int side, uint32_t& rngState, Action& out) {
    if (side != 0 && side != 1) return false;
    Action a;
    if (guess(e, side, rngState, a) && legal(e, side, a)) {
        out = a;
        return true;
    }
    return drawFromList(e, side, rngState, out);
}

// Moves and combat: one attacker against one defender, and the pieces with rules of their own.
#include "rules/combat.h"

#include <cstdio>

#include "objects/legality.h"
#include "objects/region_slots.h"
#include "objects/tracks.h"
#include "rules/phases.h"

namespace {

// Pieces that bend the rules of a fight, by their place in the pieces array.
constexpr int kPieceCardless = 0;     // side 0: may fight without cards; its attacks open side 1's options
constexpr int kPieceAmbusher = 1;     // side 0: lies in wait at region 7
constexpr int kPieceHomeward = 2;     // side 0: falls back to region 13 after a win
constexpr int kPieceUnaided = 3;      // side 0: its side's card counts for nothing
constexpr int kPieceFears12 = 4;      // side 0: falls at once before piece 12
constexpr int kPieceFears13 = 5;      // side 0: falls at once before piece 13
constexpr int kPieceStriker = 7;      // side 0: its first attack of a turn fells the defender at once
constexpr int kPieceSteadfast = 8;    // side 0: no immediate outcome and no escape against it
constexpr int kPieceKeystone = 9;     // side 1: decides the match; may side-step
constexpr int kPieceGuard = 10;       // side 1: may take the keystone's place
constexpr int kPieceSkirmisher = 11;  // side 1: may fall back after attacking
constexpr int kPieceSlayer4 = 12;
constexpr int kPieceSlayer5 = 13;
constexpr int kPieceSlayer7 = 14;
constexpr int kPieceMutual = 15;      // side 1: both fighters fall at once

constexpr int kCardSidestep = 6;      // side 0's fighter side-steps
constexpr int kCardWard = 7;          // cancels the effects of cards 16, 17 and 19
constexpr int kCardRechoose0 = 8;     // side 0 chooses again from its spent cards
constexpr int kCardExtraMove = 20;    // side 1 moves twice
constexpr int kCardBothFall = 16;     // both fighters fall
constexpr int kCardFallBack = 17;     // side 1's fighter retreats
constexpr int kCardNullify = 18;      // side 0's card adds nothing
constexpr int kCardRechoose1 = 19;    // side 1 chooses again from its spent cards

constexpr int kAmbushFromRegion = 4;
constexpr int kAmbushRegion = 7;
constexpr int kAmbushEntryRegion = 11;
constexpr int kHomewardRegion = 13;

constexpr double kLifted = -70.0;

bool onBoard(const Game& g, int p) { return isPieceIndex(p) && isRegionIndex(g.pieces[p].region); }

void enterCombatPause(Game& g) {
    g.done[0] = g.done[1] = 0;
    g.phase = kPhaseAcknowledge;
    g.pauseReason = kPauseCombat;
}

void untilt(BoardObject& o) {
    if (o.target.spin == 0) return;
    pushKey(o, 0.3);
    o.target.spin = 0;
}

bool hasSpentCombatCard(const Game& g, int side) {
    for (int k = 0; k < 9; ++k)
        if (g.cards[side * 11 + k].played) return true;
    return false;
}

bool anyCombatCardInHand(const Game& g) {
    for (int c = 0; c < kCardCount; ++c)
        if (isCombatCard(c) && !g.cards[c].played) return true;
    return false;
}

// Cards 8 and 19: the card springs back toward its owner and the side picks
// again among the cards it has already spent.
void beginRechoice(Game& g, int side, int card) {
    recoil(g.cards[card]);
    g.phase = kPhaseCombatCards;
    g.discardedChoice[side] = card;
    g.cardChoice[side] = -1;
    g.cardRechoice = 1;
}

// The opponent's real card takes the place of the back shown for it, and
// turns over.
void revealHiddenChoice(End& e) {
    Game& g = e.game;
    if (!g.faceDownShown) return;
    Card& back = g.faceDownCard;
    const int c = g.cardChoice[e.remoteSide];
    if (isCardIndex(c)) {
        Card& real = g.cards[c];
        real.keyCount = 0;
        real.target = back.target;
        real.visible = true;
        turnFaceUp(real);
    }
    back.visible = false;
    back.target.brightness = 0;
    g.faceDownShown = 0;
}

// Before the fight, side 1 may have something better to do than choose a card.
bool side1HasOption(const Game& g) {
    const int a = g.attacker;
    const int d = g.defender;
    if (g.side0Fighter == kPieceCardless && a == kPieceSkirmisher) return true;
    const bool strikerReady = a == kPieceStriker && g.piece7Ready;
    if (a != kPieceCardless && !strikerReady) return false;
    const int held = g.regions[g.combatRegion].pieceCount;
    if (d == kPieceKeystone &&
        (canSidestepAnywhere(g, kPieceKeystone) || (held >= 3 && onBoard(g, kPieceGuard))))
        return true;
    return d == kPieceGuard && held >= 3 && a == kPieceCardless;
}

// Lays out every piece of a region but the last one, which is the attacker
// standing face to face with its defender.
void layoutAllButAttacker(Game& g, int region) {
    Region& reg = g.regions[region];
    const int count = reg.pieceCount;
    for (int k = 0; k + 1 < count && k < kRegionSlots; ++k) {
        const int p = reg.pieces[k];
        if (!isPieceIndex(p)) continue;
        double dx = 0, dy = 0;
        if (!slotOffset(count, reg.upperHalf, k, dx, dy)) continue;
        Piece& piece = g.pieces[p];
        pushKey(piece, 0.2);
        piece.target.x = reg.target.x + dx;
        piece.target.y = reg.target.y + dy;
    }
}

void clearShuffled(Game& g) {
    for (Region& r : g.regions) r.shuffled = false;
}

// Piece 2 after a fight in which its side-1 opponent fell. Returns false when
// piece 2 itself fell because region 13 was closed to it; the game then waits
// for one more click.
bool sendHomewardBack(End& e) {
    Game& g = e.game;
    const int s1 = g.side1Fighter;
    if (!isPieceIndex(s1) || onBoard(g, s1)) return true;
    if (g.side0Fighter != kPieceHomeward || !onBoard(g, kPieceHomeward)) return true;
    Piece& two = g.pieces[kPieceHomeward];
    if (two.region == kHomewardRegion) return true;
    Region& home = g.regions[kHomewardRegion];
    if (regionOwner(g, kHomewardRegion) == 1 || home.pieceCount >= home.capacity ||
        home.pieceCount >= kRegionSlots) {
        pushKey(two, 0.4);
        two.target.x = home.target.x;
        two.target.y = home.target.y - home.height / 2.1;
        eliminate(g, kPieceHomeward, e.localSide, false);
        endNote(e, kNotePrize, kPieceHomeward, kHomewardRegion, 0);
        g.side1Fighter = -1;
        g.phase = kPhaseAcknowledge;
        g.pauseReason = kPauseCombat;
        g.done[0] = g.done[1] = 1;  // the next click of either player goes on
        updateCursor(e);
        return false;
    }
    const int from = two.region;
    regionRemove(g, from, kPieceHomeward);
    layoutRegion(g, from, true);
    // The place is drawn from the shared stream as the start of play left it
    // (restarted from the match seed, ten draws thrown away); both ends make
    // the same draws from then on, so they agree without a restart here.
    two.opponent = -1;
    regionInsertRandom(g, kHomewardRegion, kPieceHomeward, e.rng, e.lean);
    two.region = kHomewardRegion;
    if (e.localSide != 0) {
        // Back among its own pieces it turns face down, so the watcher cannot
        // tell it from the others there.
        two.target.flip = 180;
        two.target.z = 0;
    }
    gatherRegion(g, kHomewardRegion, 0.3);
    layoutRegion(g, kHomewardRegion, true);
    endNote(e, kNotePrize, kPieceHomeward, kHomewardRegion, 1);
    return true;
}

// The end of a fight, once it is over: spending the cards, the rules that act
// after a fight, and the next fight or the end of the turn.
void finishCombat(End& e) {
    Game& g = e.game;
    hideLostPieces(e);
    if (checkVictory(e)) return;

    const int spent[4] = {g.cardChoice[1], g.cardChoice[0], g.discardedChoice[1], g.discardedChoice[0]};
    for (int c : spent)
        if (isCardIndex(c)) spendCard(g.cards[c]);
    g.cardChoice[0] = g.cardChoice[1] = -1;
    g.discardedChoice[0] = g.discardedChoice[1] = -1;
    // A re-choice belongs to the fight that asked for it; left set it would
    // make the next fight's players pick among spent cards.
    g.cardRechoice = 0;
    Card& back = g.faceDownCard;
    back.visible = false;
    back.target.brightness = 0;
    cardToHandNow(back);
    g.faceDownShown = 0;

    if (!anyCombatCardInHand(g))
        for (int c = 0; c < kCardCount; ++c)
            if (isCombatCard(c)) restoreCard(g.cards[c]);

    if (!onBoard(g, g.attacker) || !onBoard(g, g.defender)) g.piece7Ready = 0;

    if (!sendHomewardBack(e)) return;
    clearShuffled(g);

    if (onBoard(g, g.attacker)) {
        // The attacker stays where it fought: a further enemy there is the
        // next fight, from a clean phase as after any move.
        g.combatRegion = g.pieces[g.attacker].region;
        g.phase = kPhaseMove;
        movePiece(e, g.attacker, g.combatRegion, 0);
        return;
    }
    if (isRegionIndex(g.combatRegion)) layoutRegion(g, g.combatRegion, true);
    endTurn(e);
}

}  // namespace

bool movePiece(End& e, int p, int r, int slot) {
    Game& g = e.game;
    if (!onBoard(g, p) || !isRegionIndex(r)) {
        std::printf("movePiece: no move of piece %d to region %d\n", p, r);
        return false;
    }
    const int from = g.pieces[p].region;
    if (r != from && g.regions[r].pieceCount >= kRegionSlots) {
        std::printf("movePiece: region %d has no room\n", r);
        return false;
    }

    // A side-1 piece slipping from region 4 to region 11 passes under the eyes
    // of side 0 in region 7. Side 0's own pieces take the same road unseen:
    // piece 1 lies in wait for the enemy, not for its own side.
    if (pieceSide(p) == 1 && r == kAmbushEntryRegion && from == kAmbushFromRegion &&
        regionOwner(g, kAmbushRegion) == 0 && onBoard(g, kPieceAmbusher)) {
        g.ambushedPiece = p;
        g.ambushWatcher = g.regions[kAmbushRegion].pieces[0];
    } else {
        g.ambushedPiece = -1;
        g.ambushWatcher = -1;
    }

    if (r == from)
        approachRegion(g, p, e.localSide);
    else
        moveToRegion(g, p, r, slot, e.localSide);

    if (checkVictory(e)) return false;

    if (regionIsSafe(g, p)) {
        if (g.extraMovePending)
            g.pieces[p].target.z = kLifted;  // it moves again at once
        else if (r == from)
            layoutRegion(g, r, true);
        endTurn(e);
        return false;
    }

    if (g.extraMovePending) {
        // An attack forfeits the extra move; the card goes back unspent.
        g.extraMovePending = 0;
        cardToHand(g.cards[kCardExtraMove]);
    }

    if (g.ambushedPiece < 0) {
        if (mustChooseTarget(g, p)) {
            g.phase = kPhaseChooseTarget;
            g.attacker = p;
            g.combatRegion = g.pieces[p].region;
            updateCursor(e);
            return true;
        }
        startCombat(e, p);
        return false;
    }

    // Side 0 may strike before the fight: the fighters stay hidden meanwhile.
    g.phase = kPhaseAmbushChoice;
    coverForeign(g.pieces[p], e.localSide);
    const int opp = g.pieces[p].opponent;
    if (isPieceIndex(opp)) coverForeign(g.pieces[opp], e.localSide);
    g.attacker = p;
    if (e.localSide == 0 && isPieceIndex(g.ambushWatcher)) {
        Piece& w = g.pieces[g.ambushWatcher];
        pushKey(w, 0.3);
        w.target.spin = 30;
    }
    updateCursor(e);
    return false;
}

void attackPiece(End& e, int a, int d) {
    Game& g = e.game;
    if (!onBoard(g, a) || !onBoard(g, d) || g.pieces[a].region != g.pieces[d].region ||
        pieceSide(a) == pieceSide(d)) {
        std::printf("attackPiece: piece %d cannot attack piece %d\n", a, d);
        return;
    }
    faceOff(g, a, d, e.localSide);
    startCombat(e, a);
}

void startCombat(End& e, int p) {
    Game& g = e.game;
    const int d = onBoard(g, p) ? g.pieces[p].opponent : -1;
    if (!onBoard(g, d) || g.pieces[d].region != g.pieces[p].region || pieceSide(p) == pieceSide(d)) {
        std::printf("startCombat: piece %d has no opponent to fight\n", p);
        updateCursor(e);
        return;
    }
    // A fight that starts over (piece 7's, after side 1 let its options go)
    // is no new attack.
    if (g.phase != kPhaseCombatCards) endNote(e, kNoteAttack, p, d, g.pieces[p].region);
    g.attacker = p;
    g.defender = d;
    g.combatRegion = g.pieces[p].region;
    g.side0Fighter = pieceSide(p) == 0 ? p : d;
    g.side1Fighter = pieceSide(p) == 0 ? d : p;
    g.cardRechoice = 0;

    if (g.phase != kPhaseCombatCards && side1HasOption(g)) {
        g.phase = kPhaseSide1Choice;
        updateCursor(e);
        return;
    }

    const int s0 = g.side0Fighter;
    const int s1 = g.side1Fighter;
    if (s0 != kPieceSteadfast) {
        if (s1 == kPieceSlayer5 && s0 == kPieceFears13) eliminate(g, s0, e.localSide, false);
        if (s1 == kPieceSlayer4 && s0 == kPieceFears12) eliminate(g, s0, e.localSide, false);
        if (s1 == kPieceSlayer7 && s0 == kPieceStriker) eliminate(g, s0, e.localSide, false);
        if (s1 == kPieceMutual) {
            eliminate(g, g.attacker, e.localSide, false);
            eliminate(g, g.defender, e.localSide, false);
        }
    }
    if (s0 == kPieceStriker && onBoard(g, kPieceStriker) && g.attacker == kPieceStriker && g.piece7Ready)
        eliminate(g, s1, e.localSide, false);

    if (!onBoard(g, s0) || !onBoard(g, s1)) {
        endNote(e, kNoteAtOnce, s0, s1);
        enterCombatPause(g);
    } else {
        g.phase = kPhaseCombatCards;
        g.cardRechoice = 0;
        g.cardChoice[0] = g.cardChoice[1] = -1;
        g.discardedChoice[0] = g.discardedChoice[1] = -1;
    }
    updateCursor(e);
}

void ambushDecline(End& e) {
    Game& g = e.game;
    if (isPieceIndex(g.ambushWatcher)) untilt(g.pieces[g.ambushWatcher]);
    const int a = g.attacker;
    if (!onBoard(g, a)) {
        updateCursor(e);
        return;
    }
    if (mustChooseTarget(g, a)) {
        g.phase = kPhaseChooseTarget;
        g.combatRegion = g.pieces[a].region;
        updateCursor(e);
        return;
    }
    const int d = g.pieces[a].opponent;
    if (onBoard(g, d)) {
        liftAttacker(g.pieces[a], e.localSide, true);
        liftDefender(g.pieces[d], e.localSide, true);
        startCombat(e, a);
        return;
    }
    // Nobody to fight where the mover stands: the move simply ends the turn
    // rather than leaving both players waiting on a choice that means nothing.
    if (regionIsSafe(g, a)) {
        endTurn(e);
        return;
    }
    updateCursor(e);
}

void ambushStrike(End& e) {
    Game& g = e.game;
    const int a = g.ambushedPiece;
    if (!onBoard(g, a) || !onBoard(g, kPieceAmbusher) || g.pieces[kPieceAmbusher].region != kAmbushRegion) {
        std::printf("ambushStrike: nothing to strike\n");
        return;
    }
    const int region = g.pieces[a].region;
    eliminate(g, a, e.localSide, true);
    turnFaceUp(g.pieces[a]);
    Piece& ambusher = g.pieces[kPieceAmbusher];
    turnFaceUp(ambusher);
    untilt(ambusher);
    // Whoever stood against the struck mover steps back into line.
    for (int k = 0; k < g.regions[region].pieceCount && k < kRegionSlots; ++k) {
        const int q = g.regions[region].pieces[k];
        if (isPieceIndex(q)) deselect(g.pieces[q]);
    }
    layoutRegion(g, region, true);
    // The strike is a fight like any other: felling piece 9 ends the match.
    if (checkVictory(e)) return;
    g.done[0] = g.done[1] = 0;
    g.currentSide = 1;
    g.phase = kPhaseAcknowledge;
    g.pauseReason = kPauseAmbush;
    updateCursor(e);
}

bool canSubstitute(const Game& g) {
    return onBoard(g, kPieceKeystone) && onBoard(g, kPieceGuard) &&
           g.pieces[kPieceKeystone].region == g.pieces[kPieceGuard].region;
}

void substitutePiece(End& e) {
    Game& g = e.game;
    if (!canSubstitute(g) || (g.defender != kPieceKeystone && g.defender != kPieceGuard)) {
        std::printf("substitutePiece: no substitution possible\n");
        return;
    }
    Piece& guard = g.pieces[kPieceGuard];
    Piece& keystone = g.pieces[kPieceKeystone];
    turnFaceUp(guard);
    g.substituted = 1;
    g.phase = kPhaseCombatCards;
    if (g.defender == kPieceKeystone) {
        g.defender = kPieceGuard;
        g.side1Fighter = kPieceGuard;
        const int region = keystone.region;
        regionSwap(g, region, kPieceKeystone, kPieceGuard);
        const double z = keystone.target.z;
        keystone.target.z = guard.target.z;
        guard.target.z = z;
        layoutAllButAttacker(g, region);
        if (onBoard(g, g.attacker)) g.pieces[g.attacker].opponent = kPieceGuard;
        if (g.attacker == kPieceStriker && g.piece7Ready) {
            eliminate(g, kPieceGuard, e.localSide, false);
            endNote(e, kNoteAtOnce, kPieceStriker, kPieceGuard);
            enterCombatPause(g);
        }
    } else {
        // Piece 10 was attacked itself: standing with piece 9 gives it away.
        if (e.localSide == 1) keystone.target.flip = 360;
        turnFaceUp(keystone);
        if (e.localSide == 1) keystone.target.time += 0.2;
    }
    updateCursor(e);
}

void retreatPiece(End& e, int p, int r, int slot) {
    Game& g = e.game;
    if (!onBoard(g, p) || !isRegionIndex(r) || r == g.pieces[p].region ||
        g.regions[r].pieceCount >= kRegionSlots || (p != g.side0Fighter && p != g.side1Fighter)) {
        std::printf("retreatPiece: piece %d cannot withdraw to region %d\n", p, r);
        return;
    }
    const int s = pieceSide(p);
    const int o = 1 - s;
    if (g.cardChoice[s] < 0 && g.cardChoice[o] >= 0) {
        // The fight is off: the card already chosen against it goes back unspent.
        if (isCardIndex(g.cardChoice[o])) cardToHand(g.cards[g.cardChoice[o]]);
        g.cardChoice[0] = g.cardChoice[1] = -1;
    }
    moveToRegion(g, p, r, slot, e.localSide);
    g.retreatPending[s] = 0;
    clearShuffled(g);
    if (g.retreatPending[o]) {
        updateCursor(e);
        return;
    }
    finishCombat(e);
}

void resolveCombat(End& e) {
    Game& g = e.game;
    const int s0 = g.side0Fighter;
    const int s1 = g.side1Fighter;
    if (!onBoard(g, s0) || !onBoard(g, s1)) {
        std::printf("resolveCombat: no fight to resolve\n");
        updateCursor(e);
        return;
    }
    g.phase = kPhaseMove;
    revealHiddenChoice(e);

    const int c0 = g.cardChoice[0];
    const int c1 = g.cardChoice[1];
    const bool unaided = s0 == kPieceUnaided;
    const bool wardInForce = c0 == kCardWard && !unaided;
    int strength0 = g.pieces[s0].value;
    int strength1 = g.pieces[s1].value;

    if (c1 == kCardRechoose1 && !wardInForce && hasSpentCombatCard(g, 1)) {
        beginRechoice(g, 1, kCardRechoose1);
        endNote(e, kNoteRechoice, 1, kCardRechoose1);
    }
    if (g.defender == kPieceGuard && g.substituted) strength1 += kGuardBonus;
    if (c0 == kCardRechoose0 && !unaided && hasSpentCombatCard(g, 0)) {
        beginRechoice(g, 0, kCardRechoose0);
        endNote(e, kNoteRechoice, 0, kCardRechoose0);
    }
    if (g.phase == kPhaseCombatCards) {
        updateCursor(e);
        return;
    }

    if (isCardIndex(c0) && g.cards[c0].value > 0 && c1 != kCardNullify && !unaided) strength0 += g.cards[c0].value;
    if (isCardIndex(c1) && g.cards[c1].value > 0) strength1 += g.cards[c1].value;

    g.retreatPending[0] = g.retreatPending[1] = 0;
    if (c1 == kCardFallBack && !wardInForce && canRetreatAnywhere(g, s1)) {
        g.retreatPending[1] = 1;
        g.phase = kPhaseRetreat;
    }
    // With card 17 met by card 7 side 0 holds card 7, so neither card 6 nor
    // card 16 can be in play below: the strengths decide.
    if (c0 == kCardSidestep && !unaided && canSidestepAnywhere(g, s0)) {
        g.retreatPending[0] = 1;
        g.phase = kPhaseRetreat;
    }
    if (c1 == kCardBothFall && !wardInForce && g.phase != kPhaseRetreat) {
        eliminate(g, s0, e.localSide, false);
        eliminate(g, s1, e.localSide, false);
    }
    if (!e.lean) {
        int effects = 0;
        if (wardInForce && (c1 == kCardBothFall || c1 == kCardFallBack || c1 == kCardRechoose1)) effects |= kFightWard;
        if (c1 == kCardNullify && isCardIndex(c0) && g.cards[c0].value > 0 && !unaided) effects |= kFightNullified;
        if (unaided && isCardIndex(c0)) effects |= kFightUnaided;
        if (c1 == kCardBothFall && !wardInForce && g.phase != kPhaseRetreat) effects |= kFightBothFall;
        if (g.retreatPending[0]) effects |= kFightGiveWay0;
        if (g.retreatPending[1]) effects |= kFightGiveWay1;
        endNote(e, kNoteFight, s0, s1, c0, c1, strength0, strength1, effects);
    }
    if (g.phase != kPhaseRetreat) {
        // eliminate leaves a piece that is already off the board alone.
        if (strength0 <= strength1) eliminate(g, s0, e.localSide, false);
        if (strength0 >= strength1) eliminate(g, s1, e.localSide, false);
        enterCombatPause(g);
    }
    updateCursor(e);
}

void afterCombat(End& e) {
    // Only a fight waiting in its pause goes on. A click that reaches an end
    // after the pause already ended there (both players clicking at once
    // after piece 2's fall) must not run the end of the fight a second time.
    if (e.game.phase != kPhaseAcknowledge || e.game.pauseReason != kPauseCombat) return;
    finishCombat(e);
}

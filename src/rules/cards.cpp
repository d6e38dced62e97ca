// Combat cards chosen in secret and revealed together, and the four special cards.
#include "rules/cards.h"

#include <cstdio>
#include <cstring>

#include "objects/legality.h"
#include "objects/region_slots.h"
#include "objects/tracks.h"
#include "rules/combat.h"
#include "rules/phases.h"
#include "rules/rule_copy.h"

namespace {

constexpr int kPieceUnaided = 3;     // side 0: its card counts for nothing
constexpr int kPieceStriker = 7;     // side 0: its ready ability settles the fight before any card
constexpr int kPieceSteadfast = 8;   // side 0: gives piece 16 no advantage
constexpr int kPieceSeer = 16;       // side 1: chooses after seeing side 0's card

constexpr int kCardRevealRegion = 9;  // side 0: look into one side-1 region
constexpr int kCardMoveHome = 10;     // side 0: one piece goes straight home
constexpr int kCardExtraMove = 20;    // side 1: move twice
constexpr int kCardReturnSeer = 21;   // side 1: piece 16 comes back

constexpr int kSeerReturnRegion = 11;
constexpr double kLifted = -70.0;

bool onBoard(const Game& g, int p) { return isPieceIndex(p) && isRegionIndex(g.pieces[p].region); }

bool hasRoom(const Region& r) { return r.pieceCount < r.capacity && r.pieceCount < kRegionSlots; }

// The back shown for the opponent's hidden card goes home and fades out:
// there is no longer a hidden choice for it to stand for.
void withdrawBack(Game& g) {
    if (!g.faceDownShown) return;
    cardToHand(g.faceDownCard);
    g.faceDownCard.target.brightness = 0;
    g.faceDownShown = 0;
}

// What this end's player sees of a card just chosen.
void showChoice(End& e, int side, int card) {
    Game& g = e.game;
    const bool otherChose = g.cardChoice[1 - side] >= 0;
    if (otherChose || side == e.localSide) {
        showCard(g.cards[card]);
        if (side != e.localSide) g.faceDownShown = 0;
        return;
    }
    if (e.localSide == 1 && g.side1Fighter == kPieceSeer && g.side0Fighter != kPieceSteadfast) {
        // Piece 16 sees side 0's card the moment it is laid down.
        showCard(g.cards[card]);
        return;
    }
    // The opponent chose first: only the back of a card is shown.
    Card& back = g.faceDownCard;
    cardToHandNow(back);
    back.target.brightness = 0;
    showCard(back);
    g.faceDownShown = 1;
    back.visible = true;
    back.target.brightness = 1;
}

}  // namespace

void chooseCombatCard(End& e, int s, int c) {
    Game& g = e.game;
    if ((s != 0 && s != 1) || (c != -1 && (!isCombatCard(c) || cardSide(c) != s))) {
        std::printf("chooseCombatCard: side %d cannot choose card %d\n", s, c);
        return;
    }
    const int o = 1 - s;
    // Undo goes back to the moment before the first card of this fight.
    const Game& undoTo = g.cardChoice[o] < 0 ? g : e.snapshots[o];
    if (e.lean)
        copyRuleState(e.snapshots[s], undoTo);
    else
        std::memcpy(&e.snapshots[s], &undoTo, sizeof(Game));

    if (g.phase == kPhaseSide1Choice) {
        g.phase = kPhaseCombatCards;
        g.cardChoice[0] = g.cardChoice[1] = -1;
        if (g.attacker == kPieceStriker) {
            // Side 1 let its chance go: piece 7's fight starts over without
            // the options, and the card is not kept.
            startCombat(e, kPieceStriker);
            return;
        }
        if (c < 0) {
            updateCursor(e);
            return;
        }
    }

    const int earlier = g.cardChoice[s];
    if (isCardIndex(earlier) && earlier != c) cardToHand(g.cards[earlier]);
    g.cardChoice[s] = c;
    if (c >= 0) showChoice(e, s, c);

    if (s == 0 && isCardIndex(g.cardChoice[1]) && !g.cardRechoice && g.side1Fighter == kPieceSeer &&
        g.side0Fighter != kPieceSteadfast && g.side0Fighter != kPieceUnaided) {
        // Piece 16 chooses after side 0: a card side 1 laid down first is
        // taken back, and side 1 chooses again.
        withdrawBack(g);
        cardToHand(g.cards[g.cardChoice[1]]);
        g.cardChoice[1] = -1;
    }

    if (g.cardChoice[o] >= 0) {
        resolveCombat(e);
        return;
    }
    updateCursor(e);
}

void skipCombatCards(End& e) {
    Game& g = e.game;
    const int c0 = g.cardChoice[0];
    const int c1 = g.cardChoice[1];
    if (g.faceDownShown) {
        withdrawBack(g);
        if (isCardIndex(c1)) cardToHandNow(g.cards[c1]);
    } else if (isCardIndex(c1)) {
        cardToHand(g.cards[c1]);
    }
    if (isCardIndex(c0)) cardToHand(g.cards[c0]);
    g.cardChoice[0] = g.cardChoice[1] = -1;
    resolveCombat(e);
}

bool canPlaySpecialCard(const End& e, int card) {
    const Game& g = e.game;
    if (!isSpecialCard(card) || g.cards[card].played) return false;
    switch (card) {
    case kCardRevealRegion:
        for (int p = 9; p < kPieceCount; ++p)
            if (onBoard(g, p) && g.pieces[p].region != kHomeSide1) return true;
        return false;
    case kCardMoveHome:
        return hasRoom(g.regions[kHomeSide0]) && regionOwner(g, kHomeSide0) != 1;
    case kCardExtraMove:
        return true;
    case kCardReturnSeer:
        return !onBoard(g, kPieceSeer) && hasRoom(g.regions[kSeerReturnRegion]) &&
               regionOwner(g, kSeerReturnRegion) != 0;
    default:
        return false;
    }
}

void playSpecialCard(End& e, int card) {
    Game& g = e.game;
    if (!isSpecialCard(card) || g.cards[card].played ||
        (card == kCardReturnSeer && !canPlaySpecialCard(e, card))) {
        // Piece 16 cannot come back twice, nor into a region that has no
        // place for it.
        std::printf("playSpecialCard: card %d cannot be played\n", card);
        return;
    }
    showCard(g.cards[card]);
    switch (card) {
    case kCardMoveHome:
        g.phase = kPhaseCardMoveHome;
        break;
    case kCardRevealRegion:
        g.phase = kPhaseCardRegion;
        break;
    case kCardExtraMove:
        g.extraMovePending = 1;
        break;
    case kCardReturnSeer: {
        Piece& seer = g.pieces[kPieceSeer];
        placeDirect(g, kPieceSeer, kSeerReturnRegion);
        seer.target.scale = 0;
        gatherRegion(g, kSeerReturnRegion, 0);
        pushKey(seer, 0.5);
        seer.target.scale = 1;
        seer.target.z = kLifted;
        gatherRegion(g, kSeerReturnRegion, 0.2);
        layoutRegion(g, kSeerReturnRegion, true);
        endTurn(e);
        spendCard(g.cards[kCardReturnSeer]);
        return;
    }
    }
    updateCursor(e);
}

void claimRegion(End& e, int region) {
    Game& g = e.game;
    if (!isRegionIndex(region)) {
        std::printf("claimRegion: no region %d\n", region);
        return;
    }
    revealRegion(g, region, e.localSide);
    g.phase = kPhaseMove;
    spendCard(g.cards[kCardRevealRegion]);
    updateCursor(e);
}

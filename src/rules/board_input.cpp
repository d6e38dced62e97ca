// Mouse clicks on the board turned into rule operations and message lines.
//
// A click means something only for the player whose action it is: every rule
// below checks the phase and the local side first, applies the legality test
// on this end (the peer trusts it and does not test again), applies the
// operation to the local match and sends the same operation as one line, in
// the order that keeps both ends equal. A click that matches nothing does
// nothing and sends nothing.
#include "rules/board_input.h"

#include "net/messages.h"
#include "objects/legality.h"
#include "objects/region_slots.h"
#include "objects/tracks.h"
#include "render/picking.h"
#include "rules/cards.h"
#include "rules/combat.h"
#include "rules/phases.h"
#include "rules/setup.h"

namespace {

constexpr int kButtonLeft = 1;
constexpr int kButtonMiddle = 2;
constexpr int kButtonRight = 3;
constexpr int kWheelUp = 4;
constexpr int kWheelDown = 5;

// A move made by clicking an enemy piece puts the mover at the end of the
// region's list.
constexpr int kSlotAtEnd = 10;

// The piece that lies in wait by region 7, and the regions of the ambush.
constexpr int kAmbushPiece = 1;
constexpr int kAmbushWatchRegion = 7;
constexpr int kAmbushTargetRegion = 11;

const char kUndoGrantedLine[] = "[you conceded an undo]";

// The selection as far as it can still mean something: one of the local
// player's own pieces. A selection left over from an earlier match (when the
// sides may have changed) or from a piece that has since fallen is dropped.
int ownSelection(End& e, bool mustBeOnBoard) {
    int s = e.selected;
    if (!isPieceIndex(s)) {
        e.selected = -1;
        return -1;
    }
    const Piece& p = e.game.pieces[s];
    if (p.side != e.localSide || (mustBeOnBoard && p.region == -1)) {
        deselect(e.game.pieces[s]);
        e.selected = -1;
        return -1;
    }
    return s;
}

void selectPiece(End& e, int piece) {
    e.selected = piece;
    select(e.game.pieces[piece]);
}

bool localToMove(const End& e) { return e.game.currentSide == e.localSide; }

// The side buttons. The press is sent before it is applied, because
// the server's chooseSide may send the G line, which must follow the P.
void clickChooseSide(End& e, int x, int y) {
    int b = pickButton(e, x, y);
    // Only the three side buttons choose a side; another button that happens
    // to be on screen (an undo offer the peer sent out of play) must not turn
    // into a side choice the peer would refuse.
    if (b < 0 || b >= kSideButtonCount) return;
    if (e.game.cardChoice[1] != -1) return;
    sendSideChoice(e, b);
    chooseSide(e, 1, b);
}

// The second and third buttons cycle the pieces of an own region.
void clickCycle(End& e, int x, int y) {
    if (e.game.phase != kPhaseMove || !localToMove(e)) return;
    int r = pickRegion(e, x, y, nullptr);
    if (r == -1 || regionOwner(e.game, r) != e.localSide) return;
    cycleRegion(e.game, r, e.localSide);
    sendCycleRegion(e, r);
}

// Granting the opponent's undo request.
bool clickUndoButton(End& e, int x, int y) {
    if (pickButton(e, x, y) != kUndoButton) return false;
    // The opponent's snapshot must be one he may return to; an offer that
    // arrived outside play would otherwise overwrite the match with a
    // snapshot that was never taken.
    if (!undoAvailable(e, e.remoteSide)) return true;
    addLogLine(e.console, kUndoGrantedLine, kLogSystem);
    sendUndoGrant(e);
    restoreSnapshot(e, e.remoteSide);
    return true;
}

// Placing, exchanging and readying in the set-up phase.
void clickSetup(End& e, int x, int y) {
    Game& g = e.game;
    int selected = ownSelection(e, false);
    int p = pickPiece(e, x, y);
    if (p != -1) {
        if (g.pieces[p].side != e.localSide) return;
        if (selected == -1) {
            selectPiece(e, p);
            return;
        }
        deselect(g.pieces[selected]);
        if (p == selected) {
            e.selected = -1;
            return;
        }
        if (g.pieces[selected].region == -1 || g.pieces[p].region == -1) {
            selectPiece(e, p);
            return;
        }
        int owner = g.pieces[selected].side;
        swapPieces(e, selected, p);
        checkSetupDone(e, owner);
        sendSwap(e, selected, p);
        e.selected = -1;
        return;
    }
    if (selected != -1) {
        int slot = 0;
        int r = pickRegion(e, x, y, &slot);
        if (r != -1 && canPlace(g, selected, r)) {
            int owner = g.pieces[selected].side;
            sendPlace(e, selected, r, slot);
            placePiece(e, selected, r, slot);
            checkSetupDone(e, owner);
            e.selected = -1;
        }
        return;
    }
    int b = pickButton(e, x, y);
    if ((b == kReadyButtonSide1 && e.localSide == 1) || (b == kReadyButtonSide0 && e.localSide == 0)) {
        sendReady(e, b);
        pressReady(e, b);
    }
}

// The fighter whose retreat is pending picks where it goes. True when
// the click was used.
bool clickRetreat(End& e, int x, int y) {
    Game& g = e.game;
    int slot = 0;
    int r = pickRegion(e, x, y, &slot);
    if (r == -1) return false;
    int piece = -1;
    if (e.localSide == 0 && g.retreatPending[0] && isPieceIndex(g.side0Fighter) &&
        canSidestep(g, g.side0Fighter, r)) {
        piece = g.side0Fighter;
    } else if (e.localSide == 1 && g.retreatPending[1] && isPieceIndex(g.side1Fighter) &&
               canRetreat(g, g.side1Fighter, r)) {
        piece = g.side1Fighter;
    }
    if (piece == -1) return false;
    sendRetreat(e, piece, r, slot);
    retreatPiece(e, piece, r, slot);
    return true;
}

// The click to continue after a pause.
void clickAcknowledge(End& e) {
    const Game& g = e.game;
    // Once this player has clicked, a further click while the opponent has
    // not would only repeat what the peer already knows; and if the peer has
    // meanwhile clicked and gone on, the repeated line would arrive after the
    // pause and end the next one in his copy alone. With both flags set (the
    // pause after piece 2's forced move) the click is what goes on, and is
    // sent.
    if (g.done[e.localSide] && !g.done[e.remoteSide]) return;
    sendAcknowledge(e);
    acknowledge(e, e.localSide);
}

// Side 0 lets the ambushed mover pass.
void clickAmbushDecline(End& e, int x, int y) {
    Game& g = e.game;
    if (g.phase != kPhaseAmbushChoice || e.localSide != 0) return;
    if (g.pieces[kAmbushPiece].region == kAmbushWatchRegion) {
        bool onTarget = pickRegion(e, x, y, nullptr) == kAmbushTargetRegion;
        bool onMover = isPieceIndex(g.attacker) && pickPiece(e, x, y) == g.attacker;
        if (!onTarget && !onMover) return;
    }
    ambushDecline(e);
    sendAmbushDecline(e);
}

// Piece 1 strikes the mover from region 7. True when it struck.
bool clickAmbushStrike(End& e, int x, int y) {
    Game& g = e.game;
    // A mover that has fallen since it passed is no longer there to strike.
    if (!isPieceIndex(g.ambushedPiece) || g.pieces[g.ambushedPiece].region == -1 || e.localSide != 0) return false;
    bool choice = g.phase == kPhaseAmbushChoice;
    bool laterTurn = g.phase == kPhaseMove && localToMove(e) && e.selected == kAmbushPiece;
    if (!choice && !laterTurn) return false;
    if (pickPiece(e, x, y) != kAmbushPiece || g.pieces[kAmbushPiece].region != kAmbushWatchRegion) return false;
    ambushStrike(e);
    sendAmbushStrike(e);
    return true;
}

// Piece 16 fights with side 0's card in view, so side 1 lays its card down
// after side 0's; a card laid down first would only be taken back when side
// 0's arrives. Worse, when both players lay their cards at the same moment,
// each end would apply the two choices in the other order, take the card back
// on one end only, and the two matches would part ways. So side 1's card waits.
bool waitsForSide0Card(const End& e) { return e.localSide == 1 && side1CardWaitsForSide0(e.game); }

// Choosing a combat card, or fighting without cards. True when used.
bool clickCombatCard(End& e, int x, int y) {
    Game& g = e.game;
    bool cardsPhase = g.phase == kPhaseCombatCards || (g.phase == kPhaseSide1Choice && e.localSide == 1);
    if (!cardsPhase) return false;
    int c = pickCombatCard(e, x, y);
    if (c != -1 && !waitsForSide0Card(e)) {
        const Card& card = g.cards[c];
        int owner = card.side;
        if (owner == e.localSide && g.cardChoice[owner] == -1 && card.played == (g.cardRechoice != 0)) {
            chooseCombatCard(e, owner, c);
            sendCombatCard(e, c);
            return true;
        }
    }
    if (pickPiece(e, x, y) == 0 && g.pieces[0].side == e.localSide && g.side0Fighter == 0 &&
        g.cardChoice[0] == -1 && !g.cardRechoice) {
        sendSkipCards(e);
        skipCombatCards(e);
        return true;
    }
    return false;
}

// Side 1's escapes and the substitution of piece 10. True when the
// click ended in an escape.
bool clickSide1Options(End& e, int x, int y) {
    Game& g = e.game;
    if (e.localSide != 1) return false;
    bool open = g.phase == kPhaseSide1Choice ||
                (g.phase == kPhaseCombatCards && g.cardChoice[1] == -1 && !g.cardRechoice);
    if (!open) return false;

    if (g.attacker == 11 && g.defender != 8) {
        int slot = 0;
        int r = pickRegion(e, x, y, &slot);
        if (r != -1 && canRetreat(g, 11, r)) {
            sendRetreat(e, 11, r, slot);
            retreatPiece(e, 11, r, slot);
            return true;
        }
    }
    if (g.defender == 9 && g.attacker != 8) {
        int slot = 0;
        int r = pickRegion(e, x, y, &slot);
        if (r != -1 && canSidestep(g, 9, r)) {
            sendRetreat(e, 9, r, slot);
            retreatPiece(e, 9, r, slot);
            return true;
        }
        if (pickBoardPiece(e, x, y) == 10 && canSubstitute(g)) {
            // Piece 10 steps into piece 9's place; the same click then
            // shows piece 9 by the rule below.
            sendSubstitute(e);
            substitutePiece(e);
        }
    }
    if (g.defender == 10 && g.attacker != 8 && canSubstitute(g)) {
        int p = pickBoardPiece(e, x, y);
        if (p == 9 || p == 10) {
            sendSubstitute(e);
            substitutePiece(e);
        }
    }
    return false;
}

// The mover chooses which of the enemies in the region it attacks.
bool clickChooseTarget(End& e, int x, int y) {
    Game& g = e.game;
    if (g.phase != kPhaseChooseTarget || !localToMove(e)) return false;
    int p = pickBoardPiece(e, x, y);
    if (p == -1 || g.pieces[p].side != e.remoteSide || g.pieces[p].region != g.combatRegion) return false;
    if (!isPieceIndex(g.attacker)) return false;
    int attacker = g.attacker;
    attackPiece(e, attacker, p);
    sendAttack(e, attacker, p);
    return true;
}

// Special card 9 reveals a region held by side 1.
bool clickCardRegion(End& e, int x, int y) {
    Game& g = e.game;
    if (g.phase != kPhaseCardRegion || !localToMove(e)) return false;
    int r = pickRegion(e, x, y, nullptr);
    if (r <= 0 || regionOwner(g, r) != 1) return false;
    sendClaimRegion(e, r);
    claimRegion(e, r);
    return true;
}

// Special card 10 brings a side-0 piece straight home.
bool clickCardMoveHome(End& e, int x, int y) {
    Game& g = e.game;
    if (g.phase != kPhaseCardMoveHome || !localToMove(e)) return false;
    int p = pickBoardPiece(e, x, y);
    if (p == -1 || g.pieces[p].side != 0) return false;
    movePiece(e, p, kHomeSide0, 0);
    sendMove(e, p, kHomeSide0, 0);
    return true;
}

// The ordinary turn: a special card, a selection or a move.
void clickMove(End& e, int x, int y) {
    Game& g = e.game;
    if (g.phase != kPhaseMove || !localToMove(e)) return;

    int c = pickSpecialCard(e, x, y);
    if (c != -1 && g.cards[c].side == e.localSide && !g.cards[c].played && canPlaySpecialCard(e, c)) {
        playSpecialCard(e, c);
        sendSpecialCard(e, c);
        return;
    }

    int selected = ownSelection(e, true);
    int p = pickBoardPiece(e, x, y);
    if (p != -1 && g.pieces[p].side == e.localSide && p != selected) {
        if (selected != -1) deselect(g.pieces[selected]);
        selectPiece(e, p);
        return;
    }
    if (p != -1 && (g.pieces[p].side == e.remoteSide || p == selected)) {
        if (selected == -1) return;
        int r = g.pieces[p].region;
        if (canMove(g, selected, r)) {
            sendMove(e, selected, r, kSlotAtEnd);
            bool chooseTarget = movePiece(e, selected, r, kSlotAtEnd);
            // The player pointed at one enemy among several: that one is
            // the target.
            if (chooseTarget && g.pieces[p].side == e.remoteSide && g.pieces[p].region == r) {
                attackPiece(e, selected, p);
                sendAttack(e, selected, p);
            }
            return;
        }
    }
    if (selected == -1) return;
    int slot = 0;
    int r = pickRegion(e, x, y, &slot);
    if (r != -1 && canMove(g, selected, r)) {
        sendMove(e, selected, r, slot);
        movePiece(e, selected, r, slot);
    }
}

// The general steps, each tested against the phase it belongs to.
void clickGeneral(End& e, int x, int y) {
    clickAmbushDecline(e, x, y);
    if (clickAmbushStrike(e, x, y)) return;

    Game& g = e.game;
    if (g.phase == kPhaseSide1Choice && e.localSide == 1 && isPieceIndex(g.side0Fighter) &&
        pickBoardPiece(e, x, y) == g.side0Fighter) {
        chooseCombatCard(e, 1, -1);
        sendCombatCard(e, -1);
        return;
    }
    if (clickCombatCard(e, x, y)) return;
    if (clickSide1Options(e, x, y)) return;
    if (clickChooseTarget(e, x, y)) return;
    if (clickCardRegion(e, x, y)) return;
    if (clickCardMoveHome(e, x, y)) return;
    clickMove(e, x, y);
}

}  // namespace

void handleMouseButton(End& e, int button, int eventType, int x, int y) {
    endRequestRedraw(e);
    if (eventType != kMouseButtonDownEvent) return;

    if (button == kWheelUp) {
        scrollOlder(e.console);
        return;
    }
    if (button == kWheelDown) {
        scrollNewer(e.console);
        return;
    }

    Game& g = e.game;
    if (g.phase == kPhaseChooseSide) {
        clickChooseSide(e, x, y);
        return;
    }
    if (button != kButtonLeft) {
        if (button == kButtonMiddle || button == kButtonRight) clickCycle(e, x, y);
        return;
    }
    if (clickUndoButton(e, x, y)) return;

    if (g.phase == kPhaseSetup && !g.done[e.localSide]) {
        clickSetup(e, x, y);
        return;
    }
    if (g.phase == kPhaseRetreat && clickRetreat(e, x, y)) return;
    if (g.phase == kPhaseAcknowledge) clickAcknowledge(e);
    clickGeneral(e, x, y);
}

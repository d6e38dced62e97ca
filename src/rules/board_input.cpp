// Mouse clicks on the board turned into actions by picking.
//
// A click means what lies under the cursor in the current phase: picking
// alone turns it into an action (a move, a card, a continue click...), and
// that action goes the one way every action goes: checked for the local side
// by the same function that judges the peer's lines, applied to the local
// match and sent. A click whose action is not legal does nothing and sends
// nothing, and the player is told why (once a second at most) when the click
// meant an action: a ship sent where she cannot sail, a card that cannot be
// played, a click while the opponent is to act. Only the selection of a
// piece, which is this end's own business, is handled here.
#include "rules/board_input.h"

#include "net/action_order.h"
#include "objects/tracks.h"
#include "render/picking.h"
#include "rules/action.h"
#include "rules/click_reasons.h"
#include "rules/phases.h"

namespace {

constexpr int kButtonLeft = 1;
constexpr int kButtonMiddle = 2;
constexpr int kButtonRight = 3;
constexpr int kWheelUp = 4;
constexpr int kWheelDown = 5;

// The piece that lies in wait by region 7, and the regions of the ambush.
constexpr int kAmbushPiece = 1;
constexpr int kAmbushWatchRegion = 7;
constexpr int kAmbushTargetRegion = 11;

// What the click in hand has done so far: whether an action went through,
// and the last action it meant that was refused.
struct ClickNote {
    bool acted;
    bool refused;
    Action action;
};
ClickNote gClick;

// An action the click may mean, tried among others: a refusal says nothing
// about what the player wanted.
bool act(End& e, char letter, int a = 0, int b = 0, int c = 0) {
    if (!submitAction(e, makeAction(letter, a, b, c))) return false;
    gClick.acted = true;
    return true;
}

// The action the click clearly means: when it is refused, the player is told why.
bool intend(End& e, char letter, int a = 0, int b = 0, int c = 0) {
    const Action x = makeAction(letter, a, b, c);
    if (submitAction(e, x)) {
        gClick.acted = true;
        return true;
    }
    gClick.refused = true;
    gClick.action = x;
    return false;
}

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

// The side buttons: only the three side buttons choose a side; another
// button that happens to be on screen is no choice.
void clickChooseSide(End& e, int x, int y) {
    int b = pickButton(e, x, y);
    if (b >= 0 && b < kSideButtonCount) intend(e, 'P', b);
}

// The second and third buttons cycle the pieces of an own region.
void clickCycle(End& e, int x, int y) {
    int r = pickRegion(e, x, y, nullptr);
    if (r != -1) act(e, 'X', r);
}

// Granting the opponent's undo request. True when the undo button was hit.
bool clickUndoButton(End& e, int x, int y) {
    if (pickButton(e, x, y) != kUndoButton) return false;
    act(e, 'U');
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
        intend(e, 'W', selected, p, kSwapMarker);
        e.selected = -1;
        return;
    }
    if (selected != -1) {
        int slot = 0;
        int r = pickRegion(e, x, y, &slot);
        if (r != -1 && intend(e, 'W', selected, r, slot)) e.selected = -1;
        return;
    }
    int b = pickButton(e, x, y);
    if (b == kReadyButtonSide0 || b == kReadyButtonSide1) intend(e, 'R', b);
}

// The fighter whose retreat is pending picks where it goes. True when
// the click was used.
bool clickRetreat(End& e, int x, int y) {
    const Game& g = e.game;
    int slot = 0;
    int r = pickRegion(e, x, y, &slot);
    if (r == -1) return false;
    int fighter = e.localSide == 0 ? g.side0Fighter : g.side1Fighter;
    if (!isPieceIndex(fighter)) return false;
    // The fighter of the other side gives way on the other screen.
    if (!g.retreatPending[e.localSide]) return act(e, 'E', fighter, r, slot);
    return intend(e, 'E', fighter, r, slot);
}

// Side 0 lets the ambushed mover pass: with piece 1 lying in wait by a click
// on region 11 or on the mover, otherwise by any click.
void clickAmbushDecline(End& e, int x, int y) {
    const Game& g = e.game;
    if (g.phase != kPhaseAmbushChoice) return;
    if (g.pieces[kAmbushPiece].region == kAmbushWatchRegion) {
        bool onTarget = pickRegion(e, x, y, nullptr) == kAmbushTargetRegion;
        bool onMover = isPieceIndex(g.attacker) && pickPiece(e, x, y) == g.attacker;
        if (!onTarget && !onMover) return;
    }
    act(e, 'k');
}

// Piece 1 strikes the mover from region 7: a click on piece 1 while the
// ambush is offered, or on piece 1 selected in a later move. True when it struck.
bool clickAmbushStrike(End& e, int x, int y) {
    const Game& g = e.game;
    bool choice = g.phase == kPhaseAmbushChoice;
    bool laterTurn = g.phase == kPhaseMove && e.selected == kAmbushPiece;
    if (!choice && !laterTurn) return false;
    if (pickPiece(e, x, y) != kAmbushPiece) return false;
    return act(e, 'K');
}

// Choosing a combat card, or fighting with piece 0 without cards. True when used.
bool clickCombatCard(End& e, int x, int y) {
    const Game& g = e.game;
    int c = pickCombatCard(e, x, y);
    // An own card clicked in a fight is meant as the choice.
    const bool fight = g.phase == kPhaseCombatCards || (g.phase == kPhaseSide1Choice && e.localSide == 1);
    if (c != -1 && fight && g.cards[c].side == e.localSide) {
        if (intend(e, 'C', c)) return true;
    } else if (c != -1 && act(e, 'C', c)) {
        return true;
    }
    return e.localSide == 0 && pickPiece(e, x, y) == 0 && act(e, 'C', -1);
}

// Side 1's escapes and the substitution of piece 10. True when the
// click ended in an escape.
bool clickSide1Options(End& e, int x, int y) {
    const Game& g = e.game;
    if (e.localSide != 1) return false;
    int slot = 0;
    int r = pickRegion(e, x, y, &slot);
    if (r != -1 && (act(e, 'E', 11, r, slot) || act(e, 'E', 9, r, slot))) return true;
    int p = pickBoardPiece(e, x, y);
    // Piece 10 steps into piece 9's place; the same click then shows piece 9
    // by the second substitution.
    if (g.defender == 9 && p == 10) act(e, 'H');
    if (g.defender == 10 && (p == 9 || p == 10)) act(e, 'H');
    return false;
}

// The mover chooses which of the enemies in the region it attacks.
bool clickChooseTarget(End& e, int x, int y) {
    const Game& g = e.game;
    if (g.phase != kPhaseChooseTarget) return false;
    if (g.currentSide != e.localSide) return false;
    int p = pickBoardPiece(e, x, y);
    if (p == -1 || pieceSide(p) == e.localSide) return false;
    return intend(e, 'A', g.attacker, p);
}

// Special card 9 reveals a region held by side 1.
bool clickCardRegion(End& e, int x, int y) {
    if (e.game.phase != kPhaseCardRegion) return false;
    int r = pickRegion(e, x, y, nullptr);
    if (r == -1) return false;
    return e.game.currentSide == e.localSide ? intend(e, 's', r) : act(e, 's', r);
}

// Special card 10 brings a side-0 piece straight home.
bool clickCardMoveHome(End& e, int x, int y) {
    if (e.game.phase != kPhaseCardMoveHome) return false;
    int p = pickBoardPiece(e, x, y);
    return p != -1 && act(e, 'M', p, kHomeSide0, 0);
}

// The ordinary turn: a special card, a selection or a move.
void clickMove(End& e, int x, int y) {
    Game& g = e.game;
    if (g.phase != kPhaseMove || !localToMove(e)) return;

    // An own played card falls through to the rules below.
    int c = pickSpecialCard(e, x, y);
    if (c != -1 && g.cards[c].side == e.localSide) {
        if (intend(e, 'S', c)) return;
    } else if (c != -1 && act(e, 'S', c)) {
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
        if (act(e, 'M', selected, r, kSlotAtEnd)) {
            // The player pointed at one enemy among several: that one is
            // the target.
            if (g.phase == kPhaseChooseTarget && g.pieces[p].side == e.remoteSide && g.pieces[p].region == r)
                act(e, 'A', selected, p);
            return;
        }
    }
    if (selected == -1) return;
    int slot = 0;
    int r = pickRegion(e, x, y, &slot);
    if (r == -1) return;
    // A click on the selected piece's own region means no move.
    if (r == g.pieces[selected].region) return;
    intend(e, 'M', selected, r, slot);
}

// The general steps, each tested against the phase it belongs to.
void clickGeneral(End& e, int x, int y) {
    clickAmbushDecline(e, x, y);
    if (clickAmbushStrike(e, x, y)) return;

    const Game& g = e.game;
    // Side 1 meets the attack without a card by clicking the attacker.
    if (g.phase == kPhaseSide1Choice && e.localSide == 1 && isPieceIndex(g.side0Fighter) &&
        pickBoardPiece(e, x, y) == g.side0Fighter && act(e, 'C', -1))
        return;
    if (clickCombatCard(e, x, y)) return;
    if (clickSide1Options(e, x, y)) return;
    if (clickChooseTarget(e, x, y)) return;
    if (clickCardRegion(e, x, y)) return;
    if (clickCardMoveHome(e, x, y)) return;
    clickMove(e, x, y);
}

// Whether the click touched something the player could mean to use: one of
// his pieces or cards, or a region of the board.
bool touchesOwn(End& e, int x, int y) {
    const Game& g = e.game;
    int p = pickPiece(e, x, y);
    if (p != -1) return pieceSide(p) == e.localSide;
    int c = pickCombatCard(e, x, y);
    if (c == -1) c = pickSpecialCard(e, x, y);
    if (c != -1) return g.cards[c].side == e.localSide;
    return pickRegion(e, x, y, nullptr) != -1;
}

// The click has been handled: when it did nothing although it meant
// something, the player learns why.
void explainClick(End& e, int selectedBefore, int x, int y) {
    if (gClick.acted || e.selected != selectedBefore) return;
    if (gClick.refused) {
        tellRefusal(e, gClick.action);
        return;
    }
    const Game& g = e.game;
    const bool matchOn = isPlaying(g) || g.phase == kPhaseSetup;
    if (matchOn && !isMyAction(e) && touchesOwn(e, x, y)) tellNotYourTurn(e);
}

// A left click in any phase but the side choice.
void handleLeftClick(End& e, int x, int y) {
    Game& g = e.game;
    if (clickUndoButton(e, x, y)) return;

    if (g.phase == kPhaseSetup && !g.done[e.localSide]) {
        clickSetup(e, x, y);
        return;
    }
    if (g.phase == kPhaseRetreat && clickRetreat(e, x, y)) return;
    // A continue click is not used up: a click that ends a pause may also
    // select a piece in the turn that follows.
    if (g.phase == kPhaseAcknowledge) act(e, 'c');
    clickGeneral(e, x, y);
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

    gClick = ClickNote{};
    const int selectedBefore = e.selected;
    if (e.game.phase == kPhaseChooseSide) {
        clickChooseSide(e, x, y);
    } else if (button == kButtonLeft) {
        handleLeftClick(e, x, y);
    } else {
        if (button == kButtonMiddle || button == kButtonRight) clickCycle(e, x, y);
        return;
    }
    explainClick(e, selectedBefore, x, y);
}

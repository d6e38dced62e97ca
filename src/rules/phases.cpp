// The phase machine: whose action it is, turn changes, pauses, the side choice, the end of a match and undo.
#include "rules/phases.h"

#include <cstdio>
#include <cstring>

#include "app/random.h"
#include "objects/region_slots.h"
#include "objects/tracks.h"
#include "rules/combat.h"
#include "rules/rule_copy.h"
#include "rules/setup.h"

namespace {

constexpr int kScoreNumbers = 9;
constexpr double kFaceTurnTime = 0.25;
constexpr double kMatchEndPause = 0.5;
constexpr double kRosterFadeTime = 0.3;
constexpr double kUndoFlashFade = 0.6;

bool validSide(int side) { return side == 0 || side == 1; }

// Turns the opponent's pieces face down and straightens the own ones, so that
// whatever revealed an enemy piece during a turn is forgotten at its end.
void coverRemotePieces(End& e) {
    if (e.lean) return;
    Game& g = e.game;
    for (int i = 0; i < kPieceCount; ++i) {
        Piece& p = g.pieces[i];
        if (pieceSide(i) == e.remoteSide) {
            if (p.target.flip != 180) pushKey(p, kFaceTurnTime);
            p.target.flip = 180;
            p.target.z = 0;
            p.target.spin = 0;
            p.target.overlay = 0;
        } else if (p.target.spin != 0) {
            pushKey(p, kFaceTurnTime);
            p.target.spin = 0;
        }
    }
}

void deselectBoardPieces(Game& g) {
    for (Piece& p : g.pieces)
        if (p.region >= 0) deselect(p);
}

// One conversion of the score format: flags, width and precision, then d or i.
// Returns the length of the conversion at fmt (which points at '%'), or 0.
size_t intConversionLength(const char* fmt) {
    size_t n = 1;
    while (fmt[n] && std::strchr("-+ #0", fmt[n])) ++n;
    while (fmt[n] >= '0' && fmt[n] <= '9') ++n;
    if (fmt[n] == '.') {
        ++n;
        while (fmt[n] >= '0' && fmt[n] <= '9') ++n;
    }
    if (fmt[n] == 'd' || fmt[n] == 'i') return n + 1;
    return 0;
}

// The score line comes from the data file: it is filled conversion by
// conversion, so that a format asking for anything but ints (or for more
// numbers than there are) prints its text instead of reading past them.
void formatScore(char* out, size_t size, const char* fmt, const int (&numbers)[kScoreNumbers]) {
    size_t len = 0;
    int used = 0;
    out[0] = '\0';
    for (const char* f = fmt; *f && len + 1 < size;) {
        if (f[0] == '%' && f[1] == '%') {
            out[len++] = '%';
            f += 2;
            continue;
        }
        size_t conv = f[0] == '%' ? intConversionLength(f) : 0;
        if (conv > 0 && conv < 32 && used < kScoreNumbers) {
            char conversion[32];
            std::memcpy(conversion, f, conv);
            conversion[conv] = '\0';
            int wrote = std::snprintf(out + len, size - len, conversion, numbers[used++]);
            if (wrote > 0) len += static_cast<size_t>(wrote);
            if (len >= size) len = size - 1;
            f += conv;
            continue;
        }
        out[len++] = *f++;
    }
    out[len] = '\0';
}

// The winner's pieces come to rest in their regions during the pause that
// opens the end: a fighter that stood lifted face to face with its enemy, or
// a selected piece, is lowered and every region is laid out again, so the
// end of a match shows the fleet at anchor rather than a piece hanging
// between two regions. Only poses change; the rule state stays as the fight
// left it.
void settleSurvivors(End& e) {
    if (e.lean) return;
    Game& g = e.game;
    clearSelection(e);
    for (Piece& p : g.pieces) {
        if (p.region < 0) continue;
        p.target.z = 0;
        p.target.scale = 1;
        p.target.spin = 0;
    }
    for (int r = 0; r < kRegionCount; ++r) layoutRegion(g, r, false);
}

// The end of a match, by victory or concession: the loser's pieces fall, every
// hidden piece is shown, and this end counts the result for the side it played.
void endMatch(End& e, int winner, int rule) {
    Game& g = e.game;
    ++e.checkpointEvents;
    e.matchWinner = winner;
    e.matchEndRule = rule;
    int loser = 1 - winner;
    for (Piece& p : g.pieces) pushKey(p, kMatchEndPause);
    for (int i = 0; i < kPieceCount; ++i)
        if (pieceSide(i) == loser) eliminate(g, i, e.localSide, false);
    settleSurvivors(e);
    for (int i = 0; i < kPieceCount; ++i)
        if (pieceSide(i) != e.localSide) turnFaceUp(g.pieces[i]);
    g.done[0] = 0;
    g.done[1] = 0;
    g.phase = kPhaseAcknowledge;
    g.pauseReason = kPauseMatchEnd;
    if (winner == e.localSide)
        ++g.gamesWon[e.localSide];
    else
        ++g.gamesLost[e.localSide];
    updateCursor(e);
}

}  // namespace

int matchEndEntry(const End& e) {
    if (e.matchWinner != 0 && e.matchWinner != 1) return -1;
    switch (e.matchEndRule) {
    case kEndFourInHome: return kTextEndFourInHome;
    case kEndSide0Gone: return kTextEndSide0Gone;
    case kEndKeystoneHome: return kTextEndKeystoneHome;
    case kEndKeystoneLost: return kTextEndKeystoneLost;
    // The loser conceded.
    case kEndConceded: return e.matchWinner == 1 ? kTextEndSide0Conceded : kTextEndSide1Conceded;
    default: return -1;
    }
}

bool side1CardWaitsForSide0(const Game& g) {
    return g.phase == kPhaseCombatCards && g.side1Fighter == 16 && g.side0Fighter != 8 &&
           g.side0Fighter != 3 && !g.cardRechoice && g.cardChoice[0] == -1;
}

bool isMyAction(const End& e) {
    const Game& g = e.game;
    int me = e.localSide;
    switch (g.phase) {
    case kPhaseMove:
    case kPhaseChooseTarget:
    case kPhaseCardMoveHome:
    case kPhaseCardRegion:
        return g.currentSide == me;
    case kPhaseCombatCards:
        return g.cardChoice[me] == -1 && !(me == 1 && side1CardWaitsForSide0(g));
    case kPhaseAcknowledge:
    case kPhaseSetup:
        return !g.done[me];
    case kPhaseRetreat:
        return g.retreatPending[me] != 0;
    case kPhaseAmbushChoice:
        return me == 0;
    case kPhaseSide1Choice:
        return me == 1;
    case kPhaseChooseSide:
        return g.cardChoice[1] == -1;
    case kPhaseWaitForStart:
        return true;
    default:
        return false;
    }
}

void updateCursor(End& e) {
    if (e.lean) return;
    bool mine = isMyAction(e);
    int kind;
    if (e.game.phase == kPhaseAcknowledge)
        kind = mine ? kCursorContinue : kCursorContinueWaiting;
    else
        kind = mine ? kCursorAct : kCursorWaiting;
    endSetCursor(e, kind);
    // An offered undo lapses as soon as anything happens.
    e.game.buttons[kUndoButton].visible = false;
}

const char* statusText(const End& e) {
    const Game& g = e.game;
    int phase = g.phase;
    if (phase < 0 || phase >= kPhaseCount) return "";
    const bool mine = isMyAction(e);
    // After the re-choice card its owner picks among the spent cards, not
    // from the hand the ordinary text speaks of.
    if (mine && phase == kPhaseCombatCards && g.cardRechoice && g.discardedChoice[e.localSide] >= 0) {
        const char* again = endText(e, kTextPhaseRechoice);
        if (again[0]) return again;
    }
    return endText(e, kTextPhaseFirst + 2 * phase + (mine ? 0 : 1));
}

const char* scoreText(End& e) {
    const Game& g = e.game;
    int w0 = g.gamesWon[0], w1 = g.gamesWon[1];
    int l0 = g.gamesLost[0], l1 = g.gamesLost[1];
    const int numbers[kScoreNumbers] = {w0 + w1, l0 + l1, w0 + w1 + l0 + l1, w0, l0, w0 + l0, w1, l1, w1 + l1};
    formatScore(e.scoreBuffer, sizeof e.scoreBuffer, endText(e, kTextScoreFormat), numbers);
    return e.scoreBuffer;
}

bool isPlaying(const Game& g) {
    return g.phase != kPhaseSetup && g.phase != kPhaseChooseSide && g.phase != kPhaseWaitForStart;
}

bool isMatchOver(const Game& g) { return g.phase == kPhaseAcknowledge && g.pauseReason == kPauseMatchEnd; }

bool undoAvailable(const End& e, int side) {
    if (!validSide(side)) return false;
    return isPlaying(e.game) && e.snapshots[side].undoAllowed != 0;
}

void clearSelection(End& e) {
    if (isPieceIndex(e.selected)) deselect(e.game.pieces[e.selected]);
    e.selected = -1;
}

void hideLostPieces(End& e) {
    if (e.lean) return;
    Game& g = e.game;
    for (int i = 0; i < kPieceCount; ++i) {
        if (g.pieces[i].region != -1) continue;
        g.pieces[i].visible = false;
        Piece& r = g.roster[i];
        pushKey(r, kRosterFadeTime);
        r.target.brightness = 0;
    }
}

void endTurn(End& e) {
    Game& g = e.game;
    ++e.checkpointEvents;
    if (!g.extraMovePending) {
        g.currentSide = 1 - g.currentSide;
        clearSelection(e);
        coverRemotePieces(e);
        if (!e.lean) deselectBoardPieces(g);
    } else {
        // The extra move of card 20 has been made: the same side moves again.
        spendCard(g.cards[20]);
    }
    g.extraMovePending = 0;
    hideLostPieces(e);
    if (g.phase == kPhaseCardMoveHome) spendCard(g.cards[10]);
    g.phase = kPhaseMove;
    for (int s = 0; s < kSideCount; ++s) {
        g.cardChoice[s] = -1;
        g.discardedChoice[s] = -1;
    }
    g.substituted = 0;
    g.piece7Ready = 1;
    for (Region& r : g.regions) r.shuffled = false;
    if (validSide(g.currentSide)) {
        if (e.lean)
            copyRuleState(e.snapshots[g.currentSide], g);
        else
            e.snapshots[g.currentSide] = g;
    }
    updateCursor(e);
}

void acknowledge(End& e, int side) {
    Game& g = e.game;
    // A click that arrives after the pause is over belongs to no pause; taking
    // it would run the end of a combat or a match a second time.
    if (!validSide(side) || g.phase != kPhaseAcknowledge) return;
    g.done[side] = 1;
    if (!g.done[0] || !g.done[1]) {
        updateCursor(e);
        return;
    }
    switch (g.pauseReason) {
    case kPauseCombat:
        afterCombat(e);
        break;
    case kPauseAmbush:
        if (e.localSide == 1 && !e.lean) {
            coverRemotePieces(e);
            deselectBoardPieces(g);
        }
        hideLostPieces(e);
        g.ambushedPiece = -1;
        g.phase = kPhaseMove;
        g.currentSide = 0;
        break;
    case kPauseMatchEnd:
        enterChooseSide(e);
        break;
    default:
        break;
    }
    updateCursor(e);
}

void enterChooseSide(End& e) {
    Game& g = e.game;
    g.phase = kPhaseChooseSide;
    // The board's objects are gone from the screen: nothing of it is
    // described until the mouse points at something again.
    g.hoverIndex = -1;
    g.hoverKind = kHoverNone;
    for (int k = 0; k < kSideButtonCount; ++k) {
        Button& b = g.buttons[k];
        b.visible = false;
        // The three buttons fade in one after the other.
        showButton(b, 0.15 * k + 0.05);
    }
    g.cardChoice[0] = -1;
    g.cardChoice[1] = -1;
    e.remoteSideRequest = -1;
    updateCursor(e);
}

void chooseSide(End& e, int who, int button) {
    Game& g = e.game;
    if (!validSide(who) || button < 0 || button >= kSideButtonCount) {
        std::printf("chooseSide: no side button %d\n", button);
        return;
    }
    // The choices share their field with the combat cards: a press that
    // arrives outside the side choice must not pose as a card.
    if (g.phase != kPhaseChooseSide) {
        std::printf("chooseSide: sides are not being chosen\n");
        return;
    }
    g.cardChoice[who] = button;
    if (who == 0) e.remoteSideRequest = button;
    releaseButton(g.buttons[button], false);
    int mine = g.cardChoice[1];
    int theirs = g.cardChoice[0];
    if (mine == -1 || theirs == -1) {
        updateCursor(e);
        return;
    }
    // Button 0 asks for side 1 and button 1 for side 0; two presses of
    // button 2 leave it to chance. Every other pair is asked again.
    int local;
    if (mine == 0 && theirs == 1)
        local = 1;
    else if (mine == 1 && theirs == 0)
        local = 0;
    else if (mine == 2 && theirs == 2)
        local = randomBelow(e.rng, 2, e.lean);
    else {
        g.cardChoice[0] = -1;
        g.cardChoice[1] = -1;
        for (int k = 0; k < kSideButtonCount; ++k) pressButton(g.buttons[k], false);
        updateCursor(e);
        return;
    }
    e.localSide = local;
    e.remoteSide = 1 - local;
    // Both ends now wait for the start of the match: the server's chance has
    // decided and it starts the match at once (its G line, which carries the
    // sides and the seed the client follows).
    g.phase = kPhaseWaitForStart;
    updateCursor(e);
}

bool checkVictory(End& e) {
    const Game& g = e.game;
    int winner = -1;
    int rule = -1;
    const Region& top = g.regions[kHomeSide1];
    if (regionOwner(g, kHomeSide1) == 0 && top.pieceCount == 4) {
        winner = 0;
        rule = kEndFourInHome;
    }
    bool side0Left = false;
    for (int i = 0; i < kPieceCount; ++i)
        if (pieceSide(i) == 0 && g.pieces[i].region >= 0) side0Left = true;
    if (!side0Left) {
        winner = 1;
        rule = kEndSide0Gone;
    }
    if (g.pieces[9].region == kHomeSide0) {
        winner = 1;
        rule = kEndKeystoneHome;
    }
    if (g.pieces[9].region == -1) {
        winner = 0;
        rule = kEndKeystoneLost;
    }
    if (winner < 0) return false;
    endNote(e, kNoteVictory, winner, rule);
    endMatch(e, winner, rule);
    return true;
}

void concede(End& e, int winner) {
    Game& g = e.game;
    if (!validSide(winner)) return;
    // A match that is not being played, or is already over, has no one left
    // to concede; counting it again would score one match twice.
    if (!isPlaying(g) || isMatchOver(g)) {
        std::printf("concede: no match to concede\n");
        return;
    }
    endNote(e, kNoteVictory, winner, kEndConceded);
    endMatch(e, winner, kEndConceded);
}

void restoreSnapshot(End& e, int side) {
    if (!validSide(side)) return;
    Game& snapshot = e.snapshots[side];
    // A snapshot that was never taken holds no board at all, and a match
    // that is not being played has nothing to take back.
    if (snapshot.pieces[0].kind != kKindPiece || !isPlaying(e.game)) {
        std::printf("restoreSnapshot: no position to restore for side %d\n", side);
        return;
    }
    if (e.lean) {
        copyRuleState(e.game, snapshot);
        e.snapshots[1 - side].undoAllowed = 0;
        e.selected = -1;
        return;
    }
    e.game = snapshot;
    // The granting player cannot ask for his own undo before his next turn.
    e.snapshots[1 - side].undoAllowed = 0;
    updateCursor(e);
    // The restored position has its own poses: nothing is lowered here.
    e.selected = -1;
    Piece& flash = e.game.undoFlash;
    flash.keyCount = 0;
    flash.target.brightness = 1;
    pushKey(flash, kUndoFlashFade);
    flash.target.brightness = 0;
    e.game.buttons[kUndoButton].visible = false;
}

void offerUndo(End& e) {
    Button& b = e.game.buttons[kUndoButton];
    showButton(b, 0);
    b.pressed = true;
}

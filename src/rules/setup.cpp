// Building a match: the board, the pieces at home, the cards, the set-up placement and the start of play.
#include "rules/setup.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "app/random.h"
#include "objects/board_geometry.h"
#include "objects/legality.h"
#include "objects/region_slots.h"
#include "objects/tracks.h"
#include "rules/layout_places.h"
#include "rules/phases.h"

namespace {

constexpr int kPiecesPerSide = 9;
constexpr int kHomeQuota = 4;

// The fixed rows of the board table: region 6 to 9 form the narrow middle row.
constexpr int kMiddleRowFirst = 6;
constexpr int kMiddleRowLast = 9;

int homeRegion(int side) { return side == 0 ? kHomeSide0 : kHomeSide1; }
int firstPiece(int side) { return side * kPiecesPerSide; }

bool validSide(int side) { return side == 0 || side == 1; }

// Every region of the side's half holds exactly its quota.
bool setupComplete(const Game& g, int side) {
    if (!validSide(side)) return false;
    for (int r = 0; r < kRegionCount; ++r) {
        int quota = setupQuota(r, side);
        if (quota > 0 && g.regions[r].pieceCount != quota) return false;
    }
    return true;
}

}  // namespace

void reseedMatch(End& e, int discardedDraws) {
    seedRandom(e.rng, e.game.matchSeed, e.lean);
    for (int i = 0; i < discardedDraws; ++i) randomBelow(e.rng, 10, e.lean);
}

void initGame(End& e) {
    Game& g = e.game;
    g.hoverIndex = -1;
    g.hoverKind = kHoverNone;
    g.currentSide = 0;
    g.phase = kPhaseMove;
    g.pauseReason = kPauseCombat;
    g.extraMovePending = 0;
    g.cardRechoice = 0;
    g.ambushedPiece = -1;
    g.piece7Ready = 1;
    g.substituted = 0;
    g.side1Fighter = -1;
    g.side0Fighter = -1;
    g.attacker = -1;
    g.defender = -1;
    g.combatRegion = -1;
    g.faceDownShown = 0;
    g.undoAllowed = 0;
    g.ambushWatcher = -1;
    for (int s = 0; s < kSideCount; ++s) {
        g.done[s] = 0;
        g.cardChoice[s] = -1;
        g.retreatPending[s] = 0;
        g.piecesToPlace[s] = kPiecesPerSide;
        g.discardedChoice[s] = -1;
        g.gamesWon[s] = 0;
        g.gamesLost[s] = 0;
    }
    // Drawn from this end's own stream: only the server's value is ever used,
    // and it reaches the client with the start of every match.
    g.matchSeed = randomBelow(e.rng, 1024, e.lean);
    // No white flash over the window until an undo is granted.
    g.undoFlash.keyCount = 0;
    g.undoFlash.target.brightness = 0;
}

void buildBoard(End& e) {
    Game& g = e.game;
    applyRegionTable(g);
    if (e.lean) return;
    for (int r = 0; r < kRegionCount; ++r) layoutRegion(g, r, false);
    for (int r = kMiddleRowFirst; r <= kMiddleRowLast; ++r) setColour(g.regions[r], 0.1, 0.6, 0.0);
}

void placeAtHome(End& e) {
    Game& g = e.game;
    for (int i = 0; i < kPieceCount; ++i) {
        Piece& p = g.pieces[i];
        p.index = i;
        p.visible = true;
        p.keyCount = 0;
        p.target.z = 0;
        p.target.flip = 0;
        p.target.spin = 0;
        p.target.scale = 1;
        p.target.marks = 0;
        p.target.brightness = 1;
        p.target.overlay = 0;
        p.opponent = -1;
        p.side = pieceSide(i);
        // Only the piece's own idea of where it stands; the region lists stay
        // empty until the players place their pieces.
        p.region = p.side == 0 ? kHomeSide0 : kHomeSide1;
        if (!e.piecesRecoloured && p.side == 1) swapColours(p);
    }
    // The colours belong to the pieces for the life of the program: swapping
    // them again at the next match would turn them back.
    e.piecesRecoloured = true;
}

void layoutCards(End& e) {
    Game& g = e.game;
    for (int i = 0; i < kCardCount; ++i) {
        Card& c = g.cards[i];
        c.number = i;
        c.side = cardSide(i);
        c.visible = true;
        c.target.flip = 0;
        c.target.marks = 0;
        c.target.z = 0;
        c.target.scale = 1;
        double x, y;
        handPlace(g, e.localSide, i, x, y);
        c.handX = x;
        c.handY = y;
        setPosition(c, x, y);
        playPlace(g, e.localSide, i, c.playX, c.playY);
        if (!e.cardsRecoloured && c.side == 1) swapColours(c);
    }
    e.cardsRecoloured = true;
    // The back of one of the opponent's cards stands in for a hidden choice.
    g.faceDownCard = g.cards[e.localSide == 0 ? 16 : 5];
    g.faceDownCard.keyCount = 0;
    g.faceDownCard.visible = false;
    g.faceDownCard.target.brightness = 0;
    g.faceDownCard.target.flip = 180;
}

void resetCards(End& e) {
    Game& g = e.game;
    for (int i = 0; i < kCardCount; ++i) {
        Card& c = g.cards[i];
        c.visible = true;
        c.played = false;
        c.keyCount = 0;
        c.target.brightness = 1;
        c.target.flip = 0;
        c.target.spin = 0;
        c.target.marks = 0;
        // A short pause at nothing, then the card grows into view.
        c.target.scale = 0;
        pushKey(c, 0.2);
        pushKey(c, 0.5);
        c.target.scale = 1;
    }
    g.faceDownCard.visible = false;
    g.faceDownCard.target.brightness = 0;
    g.faceDownCard.target.flip = 180;
}

void layoutRoster(End& e) {
    Game& g = e.game;
    for (int i = 0; i < kPieceCount; ++i) {
        Piece& r = g.roster[i];
        r = g.pieces[i];
        r.keyCount = 0;
        r.target.brightness = 1;
        int side = pieceSide(i);
        if (side == e.localSide) {
            // A player knows his own pieces; only the opponent's are listed.
            r.visible = false;
            continue;
        }
        r.visible = true;
        double x, y;
        rosterPlace(g, e.localSide, i, x, y);
        setPosition(r, x, y);
    }
}

void layoutSetupArea(End& e) {
    Game& g = e.game;
    for (int i = 0; i < kPieceCount; ++i) {
        Piece& p = g.pieces[i];
        p.region = -1;
        p.keyCount = 0;
        p.target.z = 0;
        p.target.spin = 0;
        p.target.marks = 0;
        p.target.overlay = 0;
        if (pieceSide(i) == e.localSide) {
            p.target.flip = 0;
            p.target.brightness = 1;
        } else {
            // The opponent's pieces wait unseen until he places them.
            p.target.flip = 180;
            p.target.brightness = 0;
        }
        double x, y;
        setupPlace(g, e.localSide, i, p.target.scale, x, y);
        setPosition(p, x, y);
    }
    for (int r = 0; r < kRegionCount; ++r) g.regions[r].pieceCount = 0;
    for (int s = 0; s < kSideCount; ++s) g.piecesToPlace[s] = kPiecesPerSide;

    Button& ready0 = g.buttons[kReadyButtonSide0];
    Button& ready1 = g.buttons[kReadyButtonSide1];
    Button& undo = g.buttons[kUndoButton];
    for (Button* b : {&ready0, &ready1}) {
        double x, y;
        readyButtonPlace(g, e.localSide, b == &ready0 ? kReadyButtonSide0 : kReadyButtonSide1, x, y);
        setPosition(*b, x, y);
        b->width = kSetupButtonSize;
        b->height = kSetupButtonSize;
        b->hoverable = true;
    }
    undo.width = kSetupButtonSize;
    undo.height = kSetupButtonSize;
    undo.hoverable = false;
    double ux, uy;
    undoButtonPlace(g, e.localSide, ux, uy);
    setPosition(undo, ux, uy);
}

void resetSideButtons(End& e) {
    Game& g = e.game;
    for (int k = 0; k < kSideButtonCount; ++k) {
        Button& b = g.buttons[k];
        b.width = kSideButtonWidth;
        b.height = kSideButtonHeight;
        b.hoverable = false;
        double x, y;
        sideButtonPlace(g, e.localSide, k, x, y);
        setPosition(b, x, y);
        showButton(b, 0.1 * k);
    }
}

void resetBoard(End& e) {
    buildBoard(e);
    placeAtHome(e);
    buildBoard(e);
    layoutCards(e);
    resetSideButtons(e);
}

void startNewGame(End& e) {
    Game& g = e.game;
    g.phase = kPhaseSetup;
    g.hoverIndex = -1;
    g.hoverKind = kHoverNone;
    // A match that ended by a concession may have stopped in the middle of a
    // combat; nothing of it may leak into the next one.
    g.pauseReason = kPauseCombat;
    g.extraMovePending = 0;
    g.cardRechoice = 0;
    g.ambushedPiece = -1;
    g.ambushWatcher = -1;
    g.substituted = 0;
    g.faceDownShown = 0;
    for (int s = 0; s < kSideCount; ++s) {
        g.retreatPending[s] = 0;
        g.discardedChoice[s] = -1;
    }
    // Nothing of the match before but the score carries into this one: the
    // fight fields and both turn-start snapshots start empty, as in the
    // program's first match. A match is then rebuilt exactly from its seed,
    // its sides and the score (a record's replay does that), and the digests
    // of its first checkpoints do not depend on how the last match ended.
    g.side1Fighter = -1;
    g.side0Fighter = -1;
    g.attacker = -1;
    g.defender = -1;
    g.combatRegion = -1;
    g.piece7Ready = 1;
    g.undoAllowed = 0;
    std::memset(static_cast<void*>(e.snapshots), 0, sizeof e.snapshots);
    clearSelection(e);
    buildBoard(e);
    placeAtHome(e);
    buildBoard(e);
    layoutCards(e);
    if (!e.lean) {
        resetSideButtons(e);
        for (int i = 0; i < kCardCount; ++i) g.cards[i].visible = false;
        g.faceDownCard.visible = false;
        for (int i = 0; i < kButtonCount; ++i) g.buttons[i].visible = false;
        layoutRoster(e);
    }
    layoutSetupArea(e);
    g.done[0] = 0;
    g.done[1] = 0;
    updateCursor(e);
}

bool isAnimating(const Game& g) {
    // An object that is not drawn is never evaluated, so its track would never
    // be seen to end; only tracks that can still change the picture count.
    auto running = [](const BoardObject& o) { return o.visible && isTrackRunning(o); };
    for (const Piece& p : g.pieces)
        if (running(p)) return true;
    for (const Piece& p : g.roster)
        if (running(p)) return true;
    for (const Card& c : g.cards)
        if (running(c)) return true;
    for (const Button& b : g.buttons)
        if (running(b)) return true;
    if (running(g.faceDownCard)) return true;
    // The flash is evaluated every frame whether or not it is marked visible.
    return isTrackRunning(g.undoFlash);
}

void placePiece(End& e, int piece, int region, int slot) {
    Game& g = e.game;
    if (!isPieceIndex(piece) || !isRegionIndex(region)) {
        std::printf("placePiece: no piece %d or region %d\n", piece, region);
        return;
    }
    Piece& p = g.pieces[piece];
    int side = pieceSide(piece);
    setupMove(g, piece, region, slot);
    if (p.region != region) {
        std::printf("placePiece: region %d has no room for piece %d\n", region, piece);
        return;
    }
    // Every placement uses one up, also the re-placing of a piece that was
    // already on the board. Below nothing the count means nothing more: the
    // completion below needs at least two left.
    if (g.piecesToPlace[side] > 0) --g.piecesToPlace[side];

    // The home region fills itself only when the placements left, the pieces
    // still beside the board and the free home places are one number: after
    // a re-placement fewer placements are left than pieces wait, and moving
    // them all home would push more into it than it can take.
    int home = homeRegion(side);
    int atHome = g.regions[home].pieceCount;
    int freeAtHome = kHomeQuota - atHome;
    int waiting = 0;
    for (int i = firstPiece(side); i < firstPiece(side) + kPiecesPerSide; ++i)
        if (g.pieces[i].region < 0) ++waiting;
    if (atHome >= 3 || g.piecesToPlace[side] != freeAtHome || waiting != freeAtHome) return;

    // The rest go home by themselves. Both ends draw the same order because
    // they restart from the match seed; side 1 skips five draws so that the
    // two sides are not shuffled alike.
    reseedMatch(e, side * 5);
    for (int i = firstPiece(side); i < firstPiece(side) + kPiecesPerSide; ++i) {
        Piece& q = g.pieces[i];
        if (q.region >= 0) continue;
        if (!regionInsertRandom(g, home, i, e.rng, e.lean)) continue;
        q.region = home;
        if (g.piecesToPlace[side] > 0) --g.piecesToPlace[side];
    }
    layoutRegion(g, home, true);
    Region& h = g.regions[home];
    for (int k = 0; k < h.pieceCount; ++k) {
        Piece& q = g.pieces[h.pieces[k]];
        q.target.brightness = 1;
        q.target.z = 0;
        q.target.time += 0.2;
    }
}

void swapPieces(End& e, int a, int b) {
    Game& g = e.game;
    if (!isPieceIndex(a) || !isPieceIndex(b) || a == b) {
        std::printf("swapPieces: cannot swap %d and %d\n", a, b);
        return;
    }
    Piece& pa = g.pieces[a];
    Piece& pb = g.pieces[b];
    int ra = pa.region;
    int rb = pb.region;
    if (!isRegionIndex(ra) || !isRegionIndex(rb)) {
        std::printf("swapPieces: piece %d or %d is not on the board\n", a, b);
        return;
    }
    if (ra == rb) {
        if (!regionSwap(g, ra, a, b)) return;
        layoutRegion(g, ra, true);
    } else {
        Region& A = g.regions[ra];
        Region& B = g.regions[rb];
        int sa = -1, sb = -1;
        for (int k = 0; k < A.pieceCount; ++k)
            if (A.pieces[k] == a) sa = k;
        for (int k = 0; k < B.pieceCount; ++k)
            if (B.pieces[k] == b) sb = k;
        if (sa < 0 || sb < 0) {
            std::printf("oh No!\n");
            return;
        }
        A.pieces[sa] = b;
        B.pieces[sb] = a;
        pa.region = rb;
        pb.region = ra;
        layoutRegion(g, ra, true);
        layoutRegion(g, rb, true);
    }
    pa.target.time += 0.3;
    pb.target.time += 0.3;
}

void checkSetupDone(End& e, int side) {
    Game& g = e.game;
    if (!validSide(side)) return;
    Button& ready = g.buttons[side == 0 ? kReadyButtonSide0 : kReadyButtonSide1];
    if (setupComplete(g, side)) {
        // Only the player of the side may declare it ready.
        if (side == e.localSide && !ready.visible) showButtonPressed(ready, 0.35);
    } else {
        ready.visible = false;
    }
}

void pressReady(End& e, int button) {
    Game& g = e.game;
    if (button != kReadyButtonSide0 && button != kReadyButtonSide1) {
        std::printf("pressReady: no ready button %d\n", button);
        return;
    }
    int side = button - kReadyButtonSide0;
    // A side that has not placed all its pieces cannot start the match, and
    // a late ready must not restart a match already being played.
    if (g.phase != kPhaseSetup || !setupComplete(g, side)) {
        std::printf("pressReady: side %d is not ready to play\n", side);
        return;
    }
    Button& b = g.buttons[button];
    releaseButton(b, true);
    showButton(b, 0);
    g.done[side] = 1;
    if (g.done[0] && g.done[1])
        beginPlay(e);
    else
        updateCursor(e);
}

void beginPlay(End& e) {
    Game& g = e.game;
    for (int i = 0; i < kButtonCount; ++i) g.buttons[i].visible = false;
    layoutCards(e);
    resetCards(e);
    g.extraMovePending = 0;
    g.currentSide = 1;
    reseedMatch(e, 10);
    // Each side may ask for an undo from the start of its own first turn on.
    e.snapshots[0].undoAllowed = 0;
    e.snapshots[1].undoAllowed = 0;
    g.undoAllowed = 1;
    endTurn(e);
    if (e.lean) return;
    int cx, cy;
    boardCentre(g, cx, cy);
    std::printf("%d %d %d\n", cx, cy, boardSize(g));
    // Logs of the two ends are compared line by line while play goes on.
    std::fflush(stdout);
}

// Where the layout sets things beside the board: hands, play spots, roster, set-up area and buttons.
#include "rules/layout_places.h"

#include "objects/board_geometry.h"

namespace {

constexpr int kPiecesPerSide = 9;
constexpr int kCardsPerSide = 11;

// The 4-3-2 grid in which a side's nine pieces are set out beside the board.
constexpr int kGridColumn[kPiecesPerSide] = {0, 0, 0, 0, 1, 1, 1, 2, 2};
constexpr int kGridRow[kPiecesPerSide] = {0, 1, 2, 3, 0, 1, 2, 0, 1};

// Hand layout of a side's eleven cards, by card number modulo 11.
constexpr int kHandColumn[kCardsPerSide] = {0, 0, 0, 1, 1, 1, 2, 2, 3, 3, 4};
constexpr int kHandRow[kCardsPerSide] = {0, 1, 2, 0, 1, 2, 0, 1, 1, 0, 0};

constexpr double kSideButtonSpacing = 168;

int gridIndex(int piece) { return piece - pieceSide(piece) * kPiecesPerSide; }

}  // namespace

void handPlace(const Board& b, int localSide, int card, double& x, double& y) {
    x = y = 0;
    if (!isCardIndex(card)) return;
    const Card& c = b.cards[card];
    const int k = card % kCardsPerSide;
    x = (c.width + 5) * kHandColumn[k] - 110;
    y = 498 - (c.height + 4) * kHandRow[k];
    if (isSpecialCard(card)) {
        x += 10;
        y += 4;
    }
    if (cardSide(card) == 1) y = mirrorY(b, y);
    if (localSide == 1) x = mirrorX(b, x);
}

void playPlace(const Board& b, int localSide, int card, double& x, double& y) {
    x = y = 0;
    if (!isCardIndex(card)) return;
    const Card& c = b.cards[card];
    if (isSpecialCard(card)) {
        handPlace(b, localSide, card, x, y);
        y += cardSide(card) == 1 ? 10 : -10;
        return;
    }
    int cx, cy;
    boardCentre(b, cx, cy);
    // The play spot does not grow with a card that is shown enlarged.
    x = (c.width + 10) * 0.1 - 100;
    y = (c.height + 10) * 0.6 + cy;
    if (localSide == 1) x = mirrorX(b, x);
    if (cardSide(card) == 1) y = mirrorY(b, y);
}

void rosterPlace(const Board& b, int localSide, int piece, double& x, double& y) {
    x = y = 0;
    if (!isPieceIndex(piece)) return;
    const Piece& r = b.roster[piece];
    const int k = gridIndex(piece);
    x = kGridColumn[k] * (r.width + 6) - 100;
    y = 512 - kGridRow[k] * (r.height + 6);
    if (localSide == 0) mirrorPoint(b, x, y, x, y);
}

void setupPlace(const Board& b, int localSide, int piece, double scale, double& x, double& y) {
    x = y = 0;
    if (!isPieceIndex(piece)) return;
    const int side = pieceSide(piece);
    if (side != localSide) {
        hiddenSetupPlace(b, piece, scale, x, y);
        return;
    }
    const Piece& p = b.pieces[piece];
    const int k = gridIndex(piece);
    x = kGridColumn[k] * scale * (p.width + 10) - 100;
    y = 500 - kGridRow[k] * scale * (p.height + 10) + 5;
    if (side == 1) mirrorPoint(b, x, y, x, y);
}

void hiddenSetupPlace(const Board& b, int piece, double scale, double& x, double& y) {
    x = y = 0;
    if (!isPieceIndex(piece)) return;
    const Piece& p = b.pieces[piece];
    x = scale * (p.width + 10) - 100;
    y = 500 - scale * (p.height + 10) + 5;
    if (pieceSide(piece) == 1) mirrorPoint(b, x, y, x, y);
}

void readyButtonPlace(const Board& b, int localSide, int button, double& x, double& y) {
    // Beside the fifth piece of the side's grid; the opponent's button is
    // moved across the board, where his own set-up area would lie.
    const int side = button == kReadyButtonSide1 ? 1 : 0;
    const int piece = side == 0 ? 5 : 14;
    setupPlace(b, localSide, piece, b.pieces[piece].target.scale, x, y);
    x += side == 0 ? -20 : 20;
    if (side != localSide) x = mirrorX(b, x);
}

void undoButtonPlace(const Board& b, int localSide, double& x, double& y) {
    x = -30;
    y = -10;
    if (localSide == 0) mirrorPoint(b, x, y, x, y);
}

void sideButtonPlace(const Board& b, int localSide, int button, double& x, double& y) {
    int cx, cy;
    boardCentre(b, cx, cy);
    const double offset = (button - 1) * kSideButtonSpacing;
    x = cx;
    y = localSide == 0 ? cy - offset : cy + offset;
}

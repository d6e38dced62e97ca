// Picking: which object a click or the mouse pointer finds in the last frame.
#include <gtest/gtest.h>

#include <memory>

#include "render/picking.h"

namespace {

// An end whose objects were all left undrawn, as before the first frame.
std::unique_ptr<End> blankEnd(int localSide) {
    // The flag passed to endInit says whether the local side is 1, and the two sides are then set
    // as opposites, so blankEnd(1) has remote side 0 and blankEnd(0) has remote side 1.
    auto e = std::make_unique<End>();
    endInit(*e, localSide == 1);
    e->localSide = localSide;
    e->remoteSide = 1 - localSide;
    // Region -1 marks a piece as off the board: pickBoardPiece skips such pieces, while pickPiece
    // still finds them.
    for (auto& p : e->game.pieces) p.region = -1;
    // Each card's number equals its slot, so its combat or special kind follows the slot until a
    // test overwrites the number.
    for (int i = 0; i < kCardCount; ++i) e->game.cards[i].number = i;
    for (int i = 0; i < kPieceCount; ++i) e->game.roster[i].index = i;
    // Index -1 with kHoverNone is also what updateHover reports when the pointer is over nothing.
    e->game.hoverIndex = -1;
    e->game.hoverKind = kHoverNone;
    return e;
}

// What the scene records for an object it has drawn.
void drawnAt(BoardObject& o, int left, int right, int top, int bottom, int depth = 0) {
    // hitTest needs both flags set; clearing either one makes a drawn rectangle miss.
    o.visible = true;
    o.drawn = true;
    // All four bounds are inclusive, so left 10 and right 20 cover eleven columns.
    o.screenLeft = left;
    o.screenRight = right;
    o.screenTop = top;
    o.screenBottom = bottom;
    // A smaller depth is nearer the viewer; a lifted piece uses -70 against 0 for the pieces lying
    // on the board.
    o.screenDepth = depth;
}

TEST(Picking, RectangleEdgesCountAndDepthOnlyImproves) {
    Piece p{};
    initPiece(p);
    drawnAt(p, 10, 20, 30, 40, 5);
    for (int x : {10, 15, 20}) {
        for (int y : {30, 40}) {
            // Every probe starts a fresh search, and a hit lowers best from kPickStartDepth to the
            // object's depth, 5.
            int best = kPickStartDepth;
            EXPECT_TRUE(hitTest(p, x, y, best)) << x << "," << y;
            EXPECT_EQ(5, best);
        }
    }
    int best = kPickStartDepth;
    EXPECT_FALSE(hitTest(p, 9, 35, best));
    EXPECT_FALSE(hitTest(p, 21, 35, best));
    EXPECT_FALSE(hitTest(p, 15, 29, best));
    EXPECT_FALSE(hitTest(p, 15, 41, best));
    EXPECT_EQ(kPickStartDepth, best);

    // The comparison is depth <= best, so 5 against 5 hits and 5 against 4 misses without writing
    // best.
    best = 5;
    EXPECT_TRUE(hitTest(p, 15, 35, best)) << "an equal depth still hits";
    best = 4;
    EXPECT_FALSE(hitTest(p, 15, 35, best)) << "something nearer was already hit";
    EXPECT_EQ(4, best);

    // A depth of 1001 lies beyond kPickStartDepth, so not even a fresh search can hit it.
    p.screenDepth = 1001;
    best = kPickStartDepth;
    EXPECT_FALSE(hitTest(p, 15, 35, best)) << "beyond the start depth nothing is picked";

    p.screenDepth = 0;
    p.drawn = false;
    best = kPickStartDepth;
    EXPECT_FALSE(hitTest(p, 15, 35, best)) << "an object skipped by the last frame";
    p.drawn = true;
    // best is still kPickStartDepth here because the miss above left it alone.
    p.visible = false;
    EXPECT_FALSE(hitTest(p, 15, 35, best)) << "an object hidden since the last frame";
}

TEST(Picking, PiecesNearestFirstThenHighestIndex) {
    auto e = blankEnd(1);
    Game& g = e->game;
    drawnAt(g.pieces[3], 0, 100, 0, 100, 0);
    drawnAt(g.pieces[7], 50, 150, 0, 100, 0);
    drawnAt(g.pieces[2], 0, 100, 0, 100, -70);    // lifted toward the viewer
    drawnAt(g.pieces[15], 0, 100, 0, 100, 0);      // behind the lifted one
    g.pieces[3].region = 4;
    g.pieces[7].region = 4;
    g.pieces[2].region = -1;
    g.pieces[15].region = 5;

    // At (20,20) pieces 3, 2 and 15 overlap, and depth -70 beats the two at 0.
    EXPECT_EQ(2, pickPiece(*e, 20, 20)) << "the lifted piece is nearest";
    EXPECT_EQ(2, pickPiece(*e, 75, 50));
    // Only piece 7 spans x = 120 (50 to 150); x = 200 lies past every rectangle.
    EXPECT_EQ(7, pickPiece(*e, 120, 50));
    EXPECT_EQ(-1, pickPiece(*e, 200, 50));

    // The off-board piece in front hides the board pieces behind it.
    EXPECT_EQ(-1, pickBoardPiece(*e, 20, 20));
    // At x = 120 no off-board piece covers the point, so board piece 7 is found.
    EXPECT_EQ(7, pickBoardPiece(*e, 120, 50));

    g.pieces[2].drawn = false;
    // With piece 2 gone, pieces 3 and 15 tie at depth 0, and 15 wins on its index.
    EXPECT_EQ(15, pickPiece(*e, 20, 20)) << "equal depth: the higher index wins";
    EXPECT_EQ(15, pickBoardPiece(*e, 75, 50));
    g.pieces[15].region = -1;
    EXPECT_EQ(15, pickPiece(*e, 20, 20));
    // An off-board piece at an equal depth does not hide the board pieces, whereas the nearer
    // lifted piece 2 did.
    EXPECT_EQ(3, pickBoardPiece(*e, 20, 20)) << "piece 15 is off the board now: the board piece under it";

    // Once a piece is not drawn (brightness 0 in the last frame), its old
    // rectangle no longer catches clicks.
    g.pieces[7].drawn = false;
    EXPECT_EQ(-1, pickPiece(*e, 120, 50));
}

TEST(Picking, ButtonsCardsAndRegionsTakeTheFirstHit) {
    auto e = blankEnd(1);
    Game& g = e->game;
    drawnAt(g.buttons[1], 0, 50, 0, 50, 0);
    drawnAt(g.buttons[4], 0, 50, 0, 50, -10);
    // Button 4 is nearer at -10, yet button 1 is returned.
    EXPECT_EQ(1, pickButton(*e, 10, 10)) << "first in index order, whatever the depth";
    g.buttons[1].visible = false;
    EXPECT_EQ(4, pickButton(*e, 10, 10));

    drawnAt(g.cards[2], 100, 140, 0, 60, 0);
    drawnAt(g.cards[9], 100, 140, 0, 60, -45);    // a special card over a combat card
    drawnAt(g.cards[20], 100, 140, 0, 60, 0);
    drawnAt(g.cards[13], 100, 140, 0, 60, 0);
    // With numbers equal to slots, cards 2 and 13 are combat cards and 9 and 20 special: the
    // combat pick below skips 9 and the special pick skips 13.
    EXPECT_EQ(2, pickCombatCard(*e, 120, 30));
    EXPECT_EQ(9, pickSpecialCard(*e, 120, 30));
    g.cards[2].drawn = false;
    EXPECT_EQ(13, pickCombatCard(*e, 120, 30)) << "a special card is no combat card";
    g.cards[9].drawn = false;
    EXPECT_EQ(20, pickSpecialCard(*e, 120, 30));
    g.cards[13].number = 9;  // the card's number decides its kind, not its slot
    // Card 13 is now special and comes before 20 in index order.
    EXPECT_EQ(13, pickSpecialCard(*e, 120, 30));

    drawnAt(g.regions[5], 200, 340, 100, 170, 0);
    drawnAt(g.regions[8], 300, 440, 100, 170, 0);
    // Regions 5 and 8 both span x = 300 to 340; index 5 comes first.
    EXPECT_EQ(5, pickRegion(*e, 320, 120, nullptr));
    EXPECT_EQ(8, pickRegion(*e, 400, 120, nullptr));
    EXPECT_EQ(-1, pickRegion(*e, 199, 120, nullptr));
}

TEST(Picking, RegionHalfDependsOnTheLocalSide) {
    auto one = blankEnd(1);
    auto zero = blankEnd(0);
    // Both ends get the same region rectangle, so only localSide differs.
    for (End* e : {one.get(), zero.get()}) drawnAt(e->game.regions[6], 0, 140, 100, 171, 0);
    // The middle row, (100 + 171) / 2 = 135, still belongs to the upper half.
    int half = -5;
    // With local side 1, rows 100 to 135 report half 1 and rows 136 to 171 report half 0; with
    // local side 0 the two values swap.
    EXPECT_EQ(6, pickRegion(*one, 70, 100, &half));
    EXPECT_EQ(1, half);
    EXPECT_EQ(6, pickRegion(*one, 70, 135, &half));
    EXPECT_EQ(1, half);
    EXPECT_EQ(6, pickRegion(*one, 70, 136, &half));
    EXPECT_EQ(0, half);
    EXPECT_EQ(6, pickRegion(*zero, 70, 100, &half));
    EXPECT_EQ(0, half);
    // Row 171 is the inclusive bottom edge, so row 172 misses.
    EXPECT_EQ(6, pickRegion(*zero, 70, 171, &half));
    EXPECT_EQ(1, half);
    half = 7;
    EXPECT_EQ(-1, pickRegion(*zero, 70, 172, &half));
    EXPECT_EQ(7, half) << "a miss leaves the half alone";
}

TEST(Picking, HoverDescribesOnlyWhatThePlayerMaySee) {
    auto e = blankEnd(0);
    Game& g = e->game;
    drawnAt(g.regions[3], 0, 140, 0, 70);
    drawnAt(g.pieces[11], 30, 110, 15, 55);
    g.pieces[11].region = 3;
    g.pieces[11].target.flip = 180;  // the opponent's piece, face down

    // updateHover returns true only when the hovered kind or index changes; (51,31) finds the same
    // region and so gives false.
    EXPECT_TRUE(updateHover(*e, 50, 30));
    EXPECT_EQ(kHoverRegion, g.hoverKind) << "a face-down piece is not described; its region is";
    EXPECT_EQ(3, g.hoverIndex);
    EXPECT_FALSE(updateHover(*e, 51, 31)) << "nothing changed";

    // Only target fields change and nothing is evaluated, so updateHover decides from the target
    // state.
    g.pieces[11].target.overlay = 0.5;  // seen through its translucent face
    EXPECT_TRUE(updateHover(*e, 50, 30));
    EXPECT_EQ(kHoverPiece, g.hoverKind);
    EXPECT_EQ(11, g.hoverIndex);

    // The roster: a faded copy falls through to what lies behind it.
    drawnAt(g.roster[14], 300, 380, 0, 40);
    // Button 3 encloses roster copy 14, so whatever the copy lets through lands on the button.
    drawnAt(g.buttons[3], 290, 400, 0, 100);
    g.roster[14].target.brightness = 0;
    updateHover(*e, 320, 20);
    EXPECT_EQ(kHoverButton, g.hoverKind);
    EXPECT_EQ(3, g.hoverIndex);
    // Lit again, the copy reports kHoverPiece with its own index, which blankEnd set equal to its
    // piece's index.
    g.roster[14].target.brightness = 1;
    EXPECT_TRUE(updateHover(*e, 320, 20));
    EXPECT_EQ(kHoverPiece, g.hoverKind);
    EXPECT_EQ(14, g.hoverIndex) << "the roster copy stands for its piece";

    // Cards: a face-down card is not described.
    drawnAt(g.cards[16], 500, 544, 0, 66);
    drawnAt(g.buttons[5], 500, 620, 0, 120);
    // The face-down card lets button 5, which encloses it, be reported.
    g.cards[16].target.flip = 180;
    updateHover(*e, 520, 30);
    EXPECT_EQ(kHoverButton, g.hoverKind);
    EXPECT_EQ(5, g.hoverIndex);
    g.cards[16].target.flip = 0;
    updateHover(*e, 520, 30);
    // Face up, the card is chosen over the button around it.
    EXPECT_EQ(kHoverCard, g.hoverKind);
    EXPECT_EQ(16, g.hoverIndex);

    // (900,900) hits nothing, and the change from card to none returns true.
    EXPECT_TRUE(updateHover(*e, 900, 900));
    EXPECT_EQ(kHoverNone, g.hoverKind);
    EXPECT_EQ(-1, g.hoverIndex);
}

}  // namespace

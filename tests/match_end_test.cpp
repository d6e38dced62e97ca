// The end of a match: the rule that ended it, the banner's text for it, and the winners at rest in their regions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "objects/legality.h"
#include "objects/tracks.h"
#include "rules_fixture.h"

using namespace rules_fixture;

namespace {

// Where a region's layout puts each of its pieces: every piece still on the
// board stands there, on the board plane, at its own size, once the
// animations have run out.
void expectAtRest(End& e) {
    // Moves the clock 5000 past now so any animation has run out before the pieces are read;
    // evaluate then sets each piece's current pose from its animation at that time.
    clockUpdate(clockNow() + 5000);
    Game& g = e.game;
    for (int r = 0; r < kRegionCount; ++r) {
        const Region& reg = g.regions[r];
        for (int k = 0; k < reg.pieceCount; ++k) {
            Piece& p = g.pieces[reg.pieces[k]];
            evaluate(p);
            double dx = 0, dy = 0;
            // slotOffset gives the layout's offset for slot k of a region holding pieceCount
            // pieces, in its upper or lower half, and the test stops if it returns false.
            ASSERT_TRUE(slotOffset(reg.pieceCount, reg.upperHalf, k, dx, dy));
            SCOPED_TRACE(testing::Message() << "piece " << reg.pieces[k] << " in region " << r << " on the end of side "
                                            << e.localSide);
            EXPECT_DOUBLE_EQ(p.current.z, 0);
            EXPECT_DOUBLE_EQ(p.current.scale, 1);
            EXPECT_NEAR(p.current.x, reg.target.x + dx, 1e-9);
            EXPECT_NEAR(p.current.y, reg.target.y + dy, 1e-9);
        }
    }
    // The end of a match also clears the selection, even one set by hand before the winning move,
    // as in the Galleon test.
    EXPECT_EQ(e.selected, -1);
}

// Runs on both ends, so each must reach the same winner, rule and banner text by itself and leave
// its pieces at rest.
void expectEnded(Duel& d, int winner, int rule, const char* text) {
    for (int s = 0; s < kSideCount; ++s) {
        End& e = d.of(s);
        SCOPED_TRACE(testing::Message() << "end of side " << s);
        ASSERT_TRUE(isMatchOver(e.game));
        EXPECT_EQ(e.matchWinner, winner);
        EXPECT_EQ(e.matchEndRule, rule);
        EXPECT_STREQ(endText(e, matchEndEntry(e)), text);
        expectAtRest(e);
    }
}

// Indexed by piece, each value the region that piece starts in; used where both sides have ships
// out on the board.
const int kBothSidesOut[kPieceCount] = {15, 15, 13, 14, 10, 11, 12, 15, 6, 3, 0, 0, 1, 2, 4, 5, 0, 0};

// Applies the same layout on both ends, then starts play on each with sideToMove to move.
void layOut(Duel& d, const int (&layout)[kPieceCount], int sideToMove) {
    d.both([&](End& e) {
        // A negative entry leaves that piece off the board.
        for (int p = 0; p < kPieceCount; ++p)
            if (layout[p] >= 0) put(e, p, layout[p]);
        startPlay(e, sideToMove);
    });
}

}  // namespace

TEST(MatchEnd, SinkingTheGalleonEndsItAndTheWinnerAnchorsInsteadOfHangingBetweenRegions) {
    Duel d;
    layOut(d, kBothSidesOut, 0);
    // The Lodestar (piece 8) attacks the lone Crown Galleon (piece 9) in region 3.
    ASSERT_TRUE(canMove(d.of(0).game, 8, 3));
    // The selection is set on the end and on the piece before the move, so the check afterwards
    // shows that the end of the match drops it.
    d.of(0).selected = 8;
    select(d.of(0).game.pieces[8]);
    d.move(0, 8, 3, kSlotAtEnd);
    // The attack opens a card choice rather than settling the fight at once.
    ASSERT_EQ(d.of(0).game.phase, kPhaseCombatCards);
    d.choose(0, 5);    // Crossing the T, 6 + 4
    d.choose(1, 11);   // Chain Shot, 5 + 1
    // The Galleon is already off the board here; the ending is checked only after acknowledgeAll.
    ASSERT_FALSE(onBoard(d.of(0), 9));
    d.acknowledgeAll();
    expectEnded(d, 0, kEndKeystoneLost, "The Crown Galleon was sunk: the League wins.");
    // The winner stands in the region it attacked, which expectAtRest has already found at its
    // layout slot.
    EXPECT_EQ(d.of(0).game.pieces[8].region, 3);
}

TEST(MatchEnd, FourShipsInGreyhavenWin) {
    Duel d;
    const int layout[kPieceCount] = {0, 0, 0, 1, 15, 15, 13, 14, 10, 3, 3, 4, 4, 5, 5, 2, 2, 6};
    layOut(d, layout, 0);
    // Guards the layout: if piece 3 could not move to region 0, the ending check below would prove
    // nothing.
    ASSERT_TRUE(canMove(d.of(0).game, 3, 0));
    d.move(0, 3, 0, kSlotAtEnd);
    expectEnded(d, 0, kEndFourInHome, "The League brought four ships into Greyhaven.");
}

TEST(MatchEnd, TheGalleonInPortSorrelWins) {
    Duel d;
    const int layout[kPieceCount] = {10, 10, 11, 11, 12, 12, 6, 7, 8, 13, 0, 0, 0, 0, 1, 2, 3, 4};
    // Side 1 moves first here, since the winning move is its own.
    layOut(d, layout, 1);
    ASSERT_TRUE(canMove(d.of(1).game, 9, 15));
    d.move(1, 9, 15, kSlotAtEnd);
    expectEnded(d, 1, kEndKeystoneHome, "The Crown Galleon reached Port Sorrel: Harrowmere wins.");
}

TEST(MatchEnd, TheLastLeagueShipSunkWinsForHarrowmereAndTheDefenderSettles) {
    Duel d;
    // Only the Reef Lurker (piece 1) is left to the League.
    int layout[kPieceCount] = {-1, 6, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 1, 2, 4, 5, 0, 3};
    layOut(d, layout, 0);
    ASSERT_TRUE(canMove(d.of(0).game, 1, 3));
    d.move(0, 1, 3, kSlotAtEnd);
    ASSERT_EQ(d.of(0).game.phase, kPhaseCombatCards);
    d.choose(0, 0);    // Broadside, 2 + 1
    d.choose(1, 11);   // Chain Shot, 5 + 1
    d.acknowledgeAll();
    // The defender, piece 17, stays in region 3 after sinking side 0's last piece.
    expectEnded(d, 1, kEndSide0Gone, "Harrowmere sank every ship of the League.");
    EXPECT_EQ(d.of(1).game.pieces[17].region, 3);
}

TEST(MatchEnd, AConcessionNamesTheSideThatGaveUp) {
    for (int loser = 0; loser < kSideCount; ++loser) {
        Duel d;
        layOut(d, kBothSidesOut, 0);
        // concede is applied on both ends with 1 - loser, and the ending then expects 1 - loser as
        // winner, once for each loser.
        d.both([&](End& e) { concede(e, 1 - loser); });
        expectEnded(d, 1 - loser, kEndConceded,
                    loser == 0 ? "The League conceded the war: Harrowmere wins."
                               : "Harrowmere conceded the war: the League wins.");
    }
}

TEST(MatchEnd, NoRuleIsNamedBeforeAMatchHasEnded) {
    Duel d;
    layOut(d, kBothSidesOut, 0);
    // Before any ending the winner is -1 and matchEndEntry gives -1, so no banner text is picked.
    EXPECT_EQ(d.of(0).matchWinner, -1);
    EXPECT_EQ(matchEndEntry(d.of(0)), -1);
}

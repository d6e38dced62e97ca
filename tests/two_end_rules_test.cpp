// Two ends in one process play the same fights: they agree on the match while each shows only what its player may see.
#include <gtest/gtest.h>

#include "app/random.h"
#include "rules_fixture.h"

using namespace rules_fixture;

namespace {

// A card lies on its play place (where showCard puts it) or in the hand.
bool onPlayPlace(const Card& c) { return c.target.x == c.playX && c.target.y == c.playY; }
bool inHand(const Card& c) { return c.target.x == c.handX && c.target.y == c.handY; }

// Side 0's piece s0 (region 7) attacks side 1's piece s1 (region 4), on both ends.
void openFight(Duel& d, int s0, int s1, int v0 = 3, int v1 = 3) {
    d.both([&](End& e) {
        put(e, s0 == 8 ? 6 : 8, 15);
        put(e, 9, 0);
        put(e, s0, 7);
        put(e, s1, 4);
        startPlay(e);
        strength(e, s0, v0);
        strength(e, s1, v1);
        for (int c = 0; c < kCardCount; ++c) cardValue(e, c, 0);
    });
    d.move(0, s0, 4, 10);
}

}  // namespace

TEST(TwoEnds, TheFirstChoiceStaysHiddenUntilBothHaveChosen) {
    {
        SCOPED_TRACE("side 1 chooses first");
        Duel d;
        openFight(d, 6, 12, 4, 3);
        End& e0 = d.of(0);
        End& e1 = d.of(1);
        // Side 1 picks card 11 before side 0 has chosen, so side 0's end must show only a
        // face-down back for it.
        d.choose(1, 11);
        expectSameMatch(e0, e1);
        EXPECT_EQ(e0.game.cardChoice[1], 11);
        EXPECT_EQ(e0.game.faceDownShown, 1);
        EXPECT_TRUE(e0.game.faceDownCard.visible);
        // A flip of 180 shows the back of the card; flip 0, checked later, shows its face.
        EXPECT_EQ(e0.game.faceDownCard.target.flip, 180);
        EXPECT_TRUE(onPlayPlace(e0.game.faceDownCard));
        EXPECT_TRUE(inHand(e0.game.cards[11])) << "side 0 must not see which card it is";
        // Side 1's own end shows no back: its real card 11 goes straight to the play place.
        EXPECT_EQ(e1.game.faceDownShown, 0);
        EXPECT_TRUE(onPlayPlace(e1.game.cards[11]));

        // Side 0's choice completes the pair, so the phase moves on to acknowledgement and side
        // 0's end swaps the back for the real card 11.
        d.choose(0, 0);
        expectSameMatch(e0, e1);
        EXPECT_EQ(e0.game.phase, kPhaseAcknowledge);
        EXPECT_EQ(e0.game.faceDownShown, 0);
        EXPECT_FALSE(e0.game.faceDownCard.visible);
        EXPECT_TRUE(onPlayPlace(e0.game.cards[11])) << "the real card takes the back's place";
        EXPECT_EQ(e0.game.cards[11].target.flip, 0);
        EXPECT_TRUE(onPlayPlace(e1.game.cards[0]));
        // Piece 6 has strength 4 and piece 12 has strength 3, and every card is worth 0, so 4
        // against 3 takes piece 12 off the board.
        EXPECT_FALSE(onBoard(e0, 12));

        // Cards are marked played only after both sides acknowledge, and the turn then passes to
        // side 1.
        d.acknowledgeAll();
        expectSameMatch(e0, e1);
        EXPECT_EQ(e0.game.currentSide, 1);
        EXPECT_TRUE(e1.game.cards[0].played);
        EXPECT_TRUE(e1.game.cards[11].played);
    }
    {
        // In the mirror case side 1's end holds the back, and both pieces keep the default
        // strength of 3.
        SCOPED_TRACE("side 0 chooses first");
        Duel d;
        openFight(d, 6, 12);
        d.choose(0, 2);
        expectSameMatch(d.of(0), d.of(1));
        EXPECT_EQ(d.of(1).game.faceDownShown, 1);
        EXPECT_TRUE(inHand(d.of(1).game.cards[2]));
        EXPECT_EQ(d.of(0).game.faceDownShown, 0);
        d.choose(1, 13);
        expectSameMatch(d.of(0), d.of(1));
        EXPECT_TRUE(onPlayPlace(d.of(1).game.cards[2]));
        EXPECT_FALSE(d.of(1).game.faceDownCard.visible);
    }
}

TEST(TwoEnds, Piece16SeesSide0sCard) {
    {
        SCOPED_TRACE("against piece 5 side 1 sees the card, and its earlier choice is taken back");
        Duel d;
        openFight(d, 5, 16, 3, 3);
        End& e0 = d.of(0);
        End& e1 = d.of(1);
        // Side 1 chooses first here, so side 0's end first shows a back for card 14.
        d.choose(1, 14);
        EXPECT_EQ(e0.game.faceDownShown, 1);
        // Against piece 5, side 0's choice sends the fight back to card choosing rather than to
        // acknowledgement.
        d.choose(0, 1);
        expectSameMatch(e0, e1);
        EXPECT_EQ(e0.game.phase, kPhaseCombatCards);
        EXPECT_EQ(e0.game.cardChoice[1], -1) << "side 1 chooses again, after side 0";
        EXPECT_EQ(e0.game.cardChoice[0], 1);
        EXPECT_TRUE(inHand(e1.game.cards[14]));
        EXPECT_TRUE(onPlayPlace(e1.game.cards[1])) << "piece 16 sees side 0's card";
        EXPECT_EQ(e1.game.faceDownShown, 0);
        EXPECT_EQ(e0.game.faceDownShown, 0);
        // On side 0's end the back is dimmed to brightness 0 as well as being withdrawn.
        EXPECT_EQ(e0.game.faceDownCard.target.brightness, 0);
        EXPECT_FALSE(e0.game.cards[14].played);

        // Side 1's second pick, card 15, is the one that counts, and it completes the pair.
        d.choose(1, 15);
        expectSameMatch(e0, e1);
        EXPECT_EQ(e0.game.phase, kPhaseAcknowledge);
        EXPECT_TRUE(onPlayPlace(e0.game.cards[15]));
        d.acknowledgeAll();
        expectSameMatch(e0, e1);
        EXPECT_FALSE(e0.game.cards[14].played) << "the withdrawn card was not spent";
        EXPECT_TRUE(e0.game.cards[15].played);
    }
    {
        SCOPED_TRACE("side 0 chooses first: side 1's end shows the card at once");
        Duel d;
        openFight(d, 5, 16);
        d.choose(0, 3);
        expectSameMatch(d.of(0), d.of(1));
        EXPECT_EQ(d.of(1).game.faceDownShown, 0);
        EXPECT_TRUE(onPlayPlace(d.of(1).game.cards[3]));
        EXPECT_EQ(d.of(0).game.faceDownShown, 0);
    }
    {
        // With piece 8 as the attacker, neither order of choosing reveals a card early.
        SCOPED_TRACE("against piece 8 both choices stay secret");
        Duel d;
        openFight(d, 8, 16);
        d.choose(0, 3);
        EXPECT_EQ(d.of(1).game.faceDownShown, 1);
        EXPECT_TRUE(inHand(d.of(1).game.cards[3]));
        d.choose(1, 12);
        expectSameMatch(d.of(0), d.of(1));
        EXPECT_EQ(d.of(0).game.phase, kPhaseAcknowledge);

        // A fresh duel is used to try the other order of choosing against the same pieces.
        Duel f;
        openFight(f, 8, 16);
        f.choose(1, 12);
        f.choose(0, 3);
        expectSameMatch(f.of(0), f.of(1));
        EXPECT_EQ(f.of(0).game.phase, kPhaseAcknowledge) << "no withdrawal against piece 8";
    }
}

TEST(TwoEnds, Piece2TakesTheSamePlaceInRegion13OnBothEnds) {
    // Stray counts 0 through 5 make side 1's stream run ahead by different amounts before play
    // starts.
    for (int stray = 0; stray < 6; ++stray) {
        SCOPED_TRACE(testing::Message() << stray << " draws of its own on the server end");
        Duel d;
        d.both([](End& e) {
            put(e, 8, 15);
            put(e, 9, 0);
            put(e, 2, 7);
            put(e, 12, 4);
            put(e, 5, 13);
        });
        // Draws that only one end makes before play (its own seed, a side
        // chosen at random) must not put the two ends out of step: the start
        // of play restarts both streams, and piece 2 draws from there.
        for (int k = 0; k < stray; ++k) randomBelow(d.of(1).rng, 2);
        d.both([](End& e) {
            startPlay(e);
            // Strength 6 against 1 makes piece 2 win, whatever the cards are worth.
            strength(e, 2, 6);
            strength(e, 12, 1);
        });
        d.move(0, 2, 4, 10);
        d.choose(0, 0);
        d.choose(1, 11);
        d.acknowledgeAll();
        expectSameMatch(d.of(0), d.of(1));
        // Piece 2 must end in region 13, where piece 5 already stands, on every run whatever the
        // stray draws were.
        EXPECT_EQ(d.of(0).game.pieces[2].region, 13);
        EXPECT_EQ(d.of(1).game.pieces[2].target.flip, 180) << "side 1 cannot tell it from piece 5 any more";
        EXPECT_EQ(d.of(0).game.pieces[2].target.flip, 0);
    }
}

TEST(TwoEnds, AScriptedMatchStaysInStep) {
    Duel d;
    End& e0 = d.of(0);
    End& e1 = d.of(1);
    d.both([](End& e) {
        put(e, 0, 7);
        put(e, 1, 8);
        put(e, 2, 12);
        put(e, 7, 13);
        put(e, 8, 15);
        put(e, 6, 15);
        put(e, 9, 3);
        put(e, 10, 3);
        put(e, 11, 5);
        put(e, 12, 4);
        put(e, 15, 0);
        startPlay(e);
        // Strength p % 5 + 1 gives piece 0 strength 1 and piece 10 strength 1; value c % 3 gives
        // card 1 value 1 and card 11 value 2.
        for (int p = 0; p < kPieceCount; ++p) strength(e, p, p % 5 + 1);
        for (int c = 0; c < kCardCount; ++c) cardValue(e, c, c % 3);
    });

    SCOPED_TRACE("turn 1: piece 0 attacks piece 9, which piece 10 replaces");
    // Slot 10 marks the attacking moves in these tests; this one goes into region 3, where pieces
    // 9 and 10 stand.
    EXPECT_TRUE(d.move(0, 0, 3, 10));
    d.both([](End& e) { attackPiece(e, 0, 9); });
    expectSameMatch(e0, e1);
    EXPECT_EQ(e0.game.phase, kPhaseSide1Choice);
    // Piece 10 is the defender only after both substitute steps have run on both ends.
    d.both([](End& e) { substitutePiece(e); });
    d.both([](End& e) { substitutePiece(e); });
    expectSameMatch(e0, e1);
    EXPECT_EQ(e0.game.defender, 10);
    EXPECT_EQ(e0.game.pieces[9].target.flip, 0) << "side 0 now knows piece 9";
    d.choose(0, 1);
    d.choose(1, 11);
    expectSameMatch(e0, e1);
    // Piece 0 (1 + 1) against piece 10 (1 + 3 + 2): piece 0 falls.
    EXPECT_FALSE(onBoard(e0, 0));
    d.acknowledgeAll();
    expectSameMatch(e0, e1);
    EXPECT_EQ(e0.game.currentSide, 1);

    SCOPED_TRACE("turn 2: side 1 plays card 20, moves, and attacks on its second move");
    // Playing card 20 lets side 1 make two moves this turn: after the first move it is still side
    // 1's turn.
    d.both([](End& e) { playSpecialCard(e, 20); });
    d.move(1, 11, 9, 0);
    expectSameMatch(e0, e1);
    EXPECT_EQ(e0.game.currentSide, 1);
    EXPECT_TRUE(e0.game.cards[20].played);
    // Piece 11 attacks into region 12, where piece 2 stands, so piece 2 defends.
    d.move(1, 11, 12, 10);
    expectSameMatch(e0, e1);
    EXPECT_EQ(e0.game.phase, kPhaseCombatCards);
    EXPECT_EQ(e0.game.defender, 2);
    d.choose(1, 17);
    d.choose(0, 6);
    expectSameMatch(e0, e1);
    EXPECT_EQ(e0.game.phase, kPhaseRetreat);
    // Both pieces must fall back, piece 2 first; the turn passes only after piece 11 has retreated
    // too.
    d.both([](End& e) { retreatPiece(e, 2, 11, 0); });
    expectSameMatch(e0, e1);
    EXPECT_EQ(e0.game.phase, kPhaseRetreat) << "side 1 has yet to fall back";
    d.both([](End& e) { retreatPiece(e, 11, 9, 0); });
    expectSameMatch(e0, e1);
    EXPECT_EQ(e0.game.currentSide, 0);
    EXPECT_EQ(e0.game.phase, kPhaseMove);

    SCOPED_TRACE("turn 3: piece 7 strikes piece 12 at once");
    d.move(0, 7, 10, 0);
    expectSameMatch(e0, e1);
    d.move(1, 12, 7, 0);
    expectSameMatch(e0, e1);
    EXPECT_EQ(e0.game.currentSide, 0);
    // Piece 12 has just moved into region 7, and piece 7 attacks it there; it falls with no card
    // phase.
    d.move(0, 7, 7, 10);
    expectSameMatch(e0, e1);
    EXPECT_FALSE(onBoard(e0, 12));
    d.acknowledgeAll();
    expectSameMatch(e0, e1);
    EXPECT_EQ(e0.game.currentSide, 1);
    EXPECT_EQ(e0.game.pieces[12].visible, false);

    SCOPED_TRACE("turn 4: piece 7 goes for piece 9, which side-steps");
    d.move(1, 10, 6, 0);
    expectSameMatch(e0, e1);
    d.move(0, 7, 3, 10);
    expectSameMatch(e0, e1);
    EXPECT_EQ(e0.game.phase, kPhaseSide1Choice);
    // Piece 9 steps aside into region 4, which leaves piece 7 alone in region 3.
    d.both([](End& e) { retreatPiece(e, 9, 4, 0); });
    expectSameMatch(e0, e1);
    EXPECT_EQ(e0.game.currentSide, 1);
    EXPECT_EQ(listOf(e0.game, 3), "7 ");
    d.move(1, 9, 7, 0);
    expectSameMatch(e0, e1);

    SCOPED_TRACE("turn 5: piece 2 takes piece 9 after choosing again with card 8, and side 0 wins");
    // Both ends raise piece 2 to strength 9 together, so the ends still hold the same match.
    d.both([](End& e) { strength(e, 2, 9); });
    d.move(0, 2, 7, 10);
    expectSameMatch(e0, e1);
    EXPECT_EQ(e0.game.phase, kPhaseCombatCards);
    d.choose(0, 8);
    d.choose(1, 12);
    expectSameMatch(e0, e1);
    // The pair of cards 8 and 12 sends side 0 to choose again, so its choice is cleared to -1 and
    // it picks card 1.
    EXPECT_EQ(e0.game.cardRechoice, 1);
    EXPECT_EQ(e0.game.cardChoice[0], -1);
    d.choose(0, 1);
    expectSameMatch(e0, e1);
    EXPECT_FALSE(onBoard(e0, 9));
    d.acknowledgeAll();
    expectSameMatch(e0, e1);
    // Piece 9 was side 1's last piece to fall here, so the match ends with one game won for side 0
    // and one lost for side 1.
    EXPECT_EQ(e0.game.pauseReason, kPauseMatchEnd);
    EXPECT_EQ(e0.game.gamesWon[0], 1);
    EXPECT_EQ(e1.game.gamesLost[1], 1);
}

// Whatever sequence of operations arrives, as long as both ends apply it in
// the same order they hold the same match: nothing the rules decide may hang
// on which side an end plays. Nonsense among them (out of turn, twice, pieces
// that are elsewhere) must never tear the region lists apart.
TEST(TwoEnds, ArbitrarySequencesKeepBothEndsInStep) {
    int phasesSeen[kPhaseCount] = {};
    int fallen = 0;
    // runsOf gives the number of seeds to try; seeds start at 1.
    const int seeds = runsOf(30, 3000);
    for (int seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Duel d;
        // The layout places all kPieceCount pieces at once, several of them sharing a region.
        const int layout[kPieceCount] = {15, 15, 13, 14, 10, 11, 12, 7, 15, 0, 0, 1, 2, 3, 4, 5, 4, 8};
        d.both([&](End& e) {
            for (int p = 0; p < kPieceCount; ++p) put(e, p, layout[p]);
            startPlay(e);
        });
        // Each seed starts its own fixed stream, so a failing seed can be run again as it was.
        unsigned state = static_cast<unsigned>(seed) * 2654435761u;
        auto pick = [&](int lo, int hi) {  // lo .. hi, now and then one beyond either end
            // This is a linear congruential step; only the bits above bit 15 are used for the
            // result.
            state = state * 1103515245u + 12345u;
            // The span is two wider than the range, so pick(0, 1) returns -1, 0, 1 or 2, which
            // also tests values just outside the valid range.
            int span = hi - lo + 3;
            return lo - 1 + static_cast<int>((state >> 16) % static_cast<unsigned>(span));
        };
        for (int step = 0; step < 300; ++step) {
            int op = pick(0, 13);
            int a = pick(0, kPieceCount - 1), b = pick(0, kPieceCount - 1);
            int r = pick(0, kRegionCount - 1), slot = pick(0, 10);
            int side = pick(0, 1), card = pick(0, kCardCount - 1);
            switch (op) {
            // The move is made for the side that end 0 holds as current, so most moves are made in
            // turn.
            case 0: case 1: d.move(d.of(0).game.currentSide == 1 ? 1 : 0, a, r, slot); break;
            case 2: d.both([&](End& e) { attackPiece(e, a, b); }); break;
            case 3: d.both([](End& e) { ambushDecline(e); }); break;
            case 4: d.both([](End& e) { ambushStrike(e); }); break;
            case 5: d.both([](End& e) { substitutePiece(e); }); break;
            case 6: d.both([&](End& e) { retreatPiece(e, a, r, slot); }); break;
            case 7: case 8:
                // A side drawn as -1 or 2 chooses nothing, since only sides 0 and 1 can choose.
                if (side == 0 || side == 1) d.choose(side, card);
                break;
            case 9: d.skip(); break;
            case 10: d.both([&](End& e) { playSpecialCard(e, card); }); break;
            case 11: d.both([&](End& e) { claimRegion(e, r); }); break;
            default: d.both([&](End& e) { acknowledge(e, side); }); break;
            }
            expectSameMatch(d.of(0), d.of(1));
            expectBoardWhole(d.of(0).game);
            // The test stops at the first failure, so the messages show the step where the ends
            // first went apart.
            if (testing::Test::HasFailure()) return;
            const Game& g = d.of(0).game;
            // The bounds check keeps an out-of-range phase from writing outside phasesSeen.
            if (g.phase >= 0 && g.phase < kPhaseCount) ++phasesSeen[g.phase];
            // Reaching kPhaseChooseSide ends the run for this seed.
            if (g.phase == kPhaseChooseSide) break;
        }
        // Fallen pieces are counted over all seeds, from end 0's view only, since the ends were
        // just checked to agree.
        for (int p = 0; p < kPieceCount; ++p) fallen += !onBoard(d.of(0), p);
    }
    // The sequences must get into real fights for the comparison to mean much.
    for (int phase : {kPhaseChooseTarget, kPhaseCombatCards, kPhaseAcknowledge, kPhaseSide1Choice})
        EXPECT_GT(phasesSeen[phase], 0) << "phase " << phase;
    // More than 30 fallen pieces over all seeds shows that fights really did resolve.
    EXPECT_GT(fallen, 30);
}

// Moves and fights on one end: strengths, the pieces with rules of their own, the ambush, escapes and piece 2.
#include <gtest/gtest.h>

#include <cstring>

#include "objects/legality.h"
#include "objects/region_slots.h"
#include "rules_fixture.h"

using namespace rules_fixture;

namespace {

// Side 0 keeps a piece at home and side 1 keeps piece 9 in its home region,
// so that no fight below ends the match by accident.
void reserves(End& e, int side0Reserve = 8) {
    // The reserve goes to region 15 and defaults to piece 8. Tests in which piece 8 itself fights
    // pass piece 6 instead, so that the piece fighting is never also the reserve.
    put(e, side0Reserve, 15);
    put(e, 9, 0);
}

// Both combat cards add nothing unless a test says otherwise.
void plainCards(End& e, int c0, int c1) {
    // With both cards adding zero, the fight is decided by the strengths the test sets and nothing
    // else.
    cardValue(e, c0, 0);
    cardValue(e, c1, 0);
}

}  // namespace

TEST(Combat, StrengthsDecideAndEqualStrengthsFellBoth) {
    // Piece 6 of side 0 always attacks piece 12 of side 1. Each case gives both strengths and
    // which pieces should fall. The 4 against 4 case checks that a tie fells both.
    struct Case {
        int strength6, strength12;
        bool sixFalls, twelveFalls;
    } cases[] = {{5, 3, false, true}, {3, 5, true, false}, {4, 4, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.strength6 << " against " << c.strength12);
        auto e = emptyMatch(0);
        reserves(*e);
        put(*e, 6, 10);
        put(*e, 12, 7);
        startPlay(*e);
        strength(*e, 6, c.strength6);
        strength(*e, 12, c.strength12);
        // Both cards add the same 2, so the comparison only shifts. For example, 5+2 against 3+2
        // still fells piece 12, and 4+2 against 4+2 still fells both.
        cardValue(*e, 0, 2);
        cardValue(*e, 11, 2);

        // Region 7 holds a single enemy, so no target has to be chosen and movePiece returns
        // false. The two-enemy tests below expect true.
        EXPECT_FALSE(movePiece(*e, 6, 7, 10));
        EXPECT_EQ(e->game.phase, kPhaseCombatCards);
        EXPECT_EQ(e->game.attacker, 6);
        EXPECT_EQ(e->game.defender, 12);
        EXPECT_EQ(e->game.side0Fighter, 6);
        EXPECT_EQ(e->game.side1Fighter, 12);
        EXPECT_EQ(e->game.pieces[6].opponent, 12);

        // Side 0 choosing alone leaves the phase unchanged; only the second choice, by side 1,
        // resolves the fight.
        chooseCombatCard(*e, 0, 0);
        EXPECT_EQ(e->game.phase, kPhaseCombatCards);
        chooseCombatCard(*e, 1, 11);
        // The losers are off the board as soon as both cards are chosen, before anyone
        // acknowledges.
        EXPECT_EQ(e->game.phase, kPhaseAcknowledge);
        EXPECT_EQ(e->game.pauseReason, kPauseCombat);
        EXPECT_EQ(onBoard(*e, 6), !c.sixFalls);
        EXPECT_EQ(onBoard(*e, 12), !c.twelveFalls);

        // The combat pause needs an acknowledgement from each side before play goes on.
        acknowledge(*e, 0);
        EXPECT_EQ(e->game.phase, kPhaseAcknowledge) << "one click is not enough";
        acknowledge(*e, 1);
        // Both cards count as played only once the pause has ended, and both card choices are
        // reset to -1.
        EXPECT_TRUE(e->game.cards[0].played);
        EXPECT_TRUE(e->game.cards[11].played);
        EXPECT_EQ(e->game.phase, kPhaseMove);
        // The fight ends side 0's turn, so the move passes to side 1.
        EXPECT_EQ(e->game.currentSide, 1);
        EXPECT_EQ(e->game.cardChoice[0], -1);
        EXPECT_EQ(e->game.cardChoice[1], -1);
        // listOf writes each piece in the region followed by a space. In the 5 against 3 case
        // region 7 reads "6 ", and in the tie it is empty.
        EXPECT_EQ(listOf(e->game, 7), std::string(c.sixFalls ? "" : "6 ") + (c.twelveFalls ? "" : "12 "));
        EXPECT_EQ(e->game.pieces[6].visible, !c.sixFalls) << "a fallen piece is hidden";
    }
}

TEST(Combat, Piece15FellsBothUnlessItFacesPiece8) {
    {
        SCOPED_TRACE("piece 6 attacks piece 15");
        auto e = emptyMatch(0);
        reserves(*e);
        put(*e, 6, 10);
        put(*e, 15, 7);
        startPlay(*e);
        // No strengths or cards are set, so piece 15 fells both pieces no matter what they are
        // worth. The phase goes straight to the acknowledgement and skips the card choice.
        movePiece(*e, 6, 7, 10);
        EXPECT_FALSE(onBoard(*e, 6));
        EXPECT_FALSE(onBoard(*e, 15));
        EXPECT_EQ(e->game.phase, kPhaseAcknowledge);
        acknowledgeBoth(*e);
        // Every card is checked, because a piece 15 fight must not use up any card.
        for (int c = 0; c < kCardCount; ++c) EXPECT_FALSE(e->game.cards[c].played) << "no card is played";
        EXPECT_EQ(e->game.currentSide, 1);
    }
    {
        SCOPED_TRACE("piece 15 attacks piece 6");
        // The same rule holds when piece 15 is the attacker and side 1 moves first.
        auto e = emptyMatch(1);
        reserves(*e);
        put(*e, 6, 7);
        put(*e, 15, 4);
        startPlay(*e, 1);
        movePiece(*e, 15, 7, 10);
        EXPECT_FALSE(onBoard(*e, 6));
        EXPECT_FALSE(onBoard(*e, 15));
        EXPECT_EQ(e->game.phase, kPhaseAcknowledge);
    }
    {
        SCOPED_TRACE("piece 8 attacks piece 15");
        auto e = emptyMatch(0);
        // Piece 8 is fighting here, so piece 6 is kept in reserve at region 15 instead.
        reserves(*e, 6);
        put(*e, 8, 10);
        put(*e, 15, 7);
        startPlay(*e);
        // Against piece 8, piece 15 fights by strength: 5+0 against 3+0 leaves piece 8 standing
        // and fells piece 15.
        strength(*e, 8, 5);
        strength(*e, 15, 3);
        plainCards(*e, 0, 11);
        movePiece(*e, 8, 7, 10);
        EXPECT_EQ(e->game.phase, kPhaseCombatCards);
        EXPECT_TRUE(onBoard(*e, 8));
        EXPECT_TRUE(onBoard(*e, 15));
        // Side 1 chooses before side 0 here, which shows that the fight resolves whichever side
        // chooses last.
        chooseCombatCard(*e, 1, 11);
        chooseCombatCard(*e, 0, 0);
        EXPECT_TRUE(onBoard(*e, 8));
        EXPECT_FALSE(onBoard(*e, 15));
    }
}

TEST(Combat, SlayersFellTheirPreyAtOnce) {
    // Each pair is tested with the slayer attacking and with it being attacked, and the prey falls
    // at once either way. The last three rows pair pieces that are not prey for each other, so
    // those fights go to the card choice.
    struct Case {
        int side0, side1;
        bool side1Attacks;
        bool side0Falls;
    } cases[] = {
        {5, 13, false, true}, {5, 13, true, true},   // piece 13 fells piece 5
        {4, 12, false, true}, {4, 12, true, true},   // piece 12 fells piece 4
        {7, 14, false, true}, {7, 14, true, true},   // piece 14 fells piece 7 before its ability acts
        {4, 13, false, false}, {5, 12, false, false}, {6, 14, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.side0 << " against " << c.side1 << (c.side1Attacks ? " (attacked)" : ""));
        auto e = emptyMatch(0);
        reserves(*e);
        // When side 1 attacks, side 0's piece waits in region 7 and side 1's piece moves there
        // from region 4. Side 1 starts the play.
        if (c.side1Attacks) {
            put(*e, c.side0, 7);
            put(*e, c.side1, 4);
            startPlay(*e, 1);
            movePiece(*e, c.side1, 7, 10);
        } else {
            put(*e, c.side0, 10);
            put(*e, c.side1, 7);
            startPlay(*e);
            movePiece(*e, c.side0, 7, 10);
        }
        EXPECT_EQ(onBoard(*e, c.side0), !c.side0Falls);
        EXPECT_TRUE(onBoard(*e, c.side1));
        // A slaying skips the card choice and goes straight to the pause. Any other pairing waits
        // for cards.
        EXPECT_EQ(e->game.phase, c.side0Falls ? kPhaseAcknowledge : kPhaseCombatCards);
        if (c.side0Falls) {
            acknowledgeBoth(*e);
            EXPECT_EQ(e->game.phase, kPhaseMove);
            // After the pause the turn goes to the side that did not attack.
            EXPECT_EQ(e->game.currentSide, c.side1Attacks ? 0 : 1);
        }
    }
}

TEST(Combat, Piece7AbilityActsOncePerTurn) {
    auto e = emptyMatch(0);
    reserves(*e);
    put(*e, 7, 7);
    put(*e, 12, 4);
    put(*e, 13, 4);
    startPlay(*e);
    // Piece 7 has strength 1, below both defenders. Its ability beats piece 12's 9, but piece 13's
    // 3 beats it once the ability is spent.
    strength(*e, 7, 1);
    strength(*e, 12, 9);
    strength(*e, 13, 3);
    plainCards(*e, 0, 11);

    EXPECT_TRUE(movePiece(*e, 7, 4, 10)) << "two enemies: a target must be chosen";
    EXPECT_EQ(e->game.phase, kPhaseChooseTarget);
    // Piece 12 is named as the target, and the ready ability fells it without any card choice.
    attackPiece(*e, 7, 12);
    EXPECT_FALSE(onBoard(*e, 12)) << "the ready ability fells the strongest defender";
    EXPECT_EQ(e->game.phase, kPhaseAcknowledge);
    acknowledgeBoth(*e);
    // The ability is spent as soon as the first pause ends, while it is still side 0's turn.
    EXPECT_EQ(e->game.piece7Ready, 0);
    EXPECT_EQ(e->game.phase, kPhaseCombatCards) << "the second defender is fought at once";
    EXPECT_EQ(e->game.defender, 13);
    EXPECT_TRUE(onBoard(*e, 13));
    chooseCombatCard(*e, 0, 0);
    chooseCombatCard(*e, 1, 11);
    // Piece 7's 1+0 against piece 13's 3+0 fells piece 7.
    EXPECT_FALSE(onBoard(*e, 7)) << "without its ability piece 7 fights by strength";
    acknowledgeBoth(*e);
    EXPECT_EQ(e->game.currentSide, 1);
    EXPECT_EQ(e->game.piece7Ready, 1) << "ready again when the turn changes";
}

TEST(Combat, AmbushAtRegion7) {
    {
        SCOPED_TRACE("a mover into an empty region 11 can be struck at the start of side 0's turn");
        auto e = emptyMatch(0);
        reserves(*e);
        // Side 0's piece 1 in region 7 is the watcher, and piece 6 is an idle side 0 piece in
        // region 13. Side 1 moves first.
        put(*e, 1, 7);
        put(*e, 12, 4);
        put(*e, 6, 13);
        startPlay(*e, 1);
        // Piece 12 ends its move in an empty region 11. It is marked as ambushed, and the turn
        // passes to side 0 with the phase still at move.
        movePiece(*e, 12, 11, 0);
        EXPECT_EQ(e->game.ambushedPiece, 12);
        EXPECT_EQ(e->game.currentSide, 0);
        EXPECT_EQ(e->game.phase, kPhaseMove);
        // The strike is side 0's first act of the turn. During the ambush pause currentSide reads
        // 1, and after both acknowledgements it is side 0's turn again with the mark cleared.
        ambushStrike(*e);
        EXPECT_FALSE(onBoard(*e, 12));
        EXPECT_EQ(e->game.phase, kPhaseAcknowledge);
        EXPECT_EQ(e->game.pauseReason, kPauseAmbush);
        EXPECT_EQ(e->game.currentSide, 1);
        acknowledgeBoth(*e);
        EXPECT_EQ(e->game.phase, kPhaseMove);
        EXPECT_EQ(e->game.currentSide, 0);
        EXPECT_EQ(e->game.ambushedPiece, -1);
    }
    {
        SCOPED_TRACE("but not after side 0 has moved");
        auto e = emptyMatch(0);
        reserves(*e);
        put(*e, 1, 7);
        put(*e, 12, 4);
        put(*e, 6, 13);
        startPlay(*e, 1);
        movePiece(*e, 12, 11, 0);
        // Any ordinary move by side 0 clears the mark and passes the turn, so a later strike finds
        // nobody and changes nothing.
        movePiece(*e, 6, 10, 0);
        EXPECT_EQ(e->game.ambushedPiece, -1);
        EXPECT_EQ(e->game.currentSide, 1);
        ambushStrike(*e);
        EXPECT_TRUE(onBoard(*e, 12));
        EXPECT_EQ(e->game.phase, kPhaseMove);
    }
    {
        SCOPED_TRACE("a mover into a held region 11: side 0 may let it pass into the fight");
        auto e = emptyMatch(0);
        reserves(*e);
        put(*e, 1, 7);
        put(*e, 12, 4);
        put(*e, 6, 11);
        startPlay(*e, 1);
        // Region 11 holds side 0's piece 6, so instead of the fight starting, side 0 first decides
        // whether to ambush. Piece 1 is recorded as the watcher.
        movePiece(*e, 12, 11, 10);
        EXPECT_EQ(e->game.phase, kPhaseAmbushChoice);
        EXPECT_EQ(e->game.attacker, 12);
        EXPECT_EQ(e->game.ambushWatcher, 1);
        EXPECT_EQ(e->game.pieces[1].target.spin, 30) << "side 0 sees the threat";
        // Declining resets the watcher's spin and starts the fight, with piece 6 as the defender.
        ambushDecline(*e);
        EXPECT_EQ(e->game.pieces[1].target.spin, 0);
        EXPECT_EQ(e->game.phase, kPhaseCombatCards);
        EXPECT_EQ(e->game.defender, 6);
    }
    {
        SCOPED_TRACE("or strike it before the fight; striking piece 9 wins the match");
        auto e = emptyMatch(0);
        // Piece 9 is the mover here, so reserves() cannot be used, and only side 0's reserve is
        // placed by hand.
        put(*e, 8, 15);
        put(*e, 1, 7);
        put(*e, 9, 4);
        put(*e, 6, 11);
        startPlay(*e, 1);
        movePiece(*e, 9, 11, 10);
        EXPECT_EQ(e->game.phase, kPhaseAmbushChoice);
        // Striking piece 9 ends the match: the pause reason becomes match end and side 0 is
        // credited with a game won.
        ambushStrike(*e);
        EXPECT_FALSE(onBoard(*e, 9));
        EXPECT_EQ(e->game.phase, kPhaseAcknowledge);
        EXPECT_EQ(e->game.pauseReason, kPauseMatchEnd);
        EXPECT_EQ(e->game.gamesWon[0], 1);
    }
    {
        SCOPED_TRACE("no ambush without piece 1 on the board");
        auto e = emptyMatch(0);
        reserves(*e);
        // Region 7 holds piece 2 rather than piece 1, and the move into region 11 leaves nobody
        // marked.
        put(*e, 2, 7);
        put(*e, 12, 4);
        startPlay(*e, 1);
        movePiece(*e, 12, 11, 0);
        EXPECT_EQ(e->game.ambushedPiece, -1);
    }
}

TEST(Combat, AmbushThreatensOnlySideOneMovers) {
    // Both ends are tried, so the result does not depend on which side the local end plays.
    for (int local = 0; local < 2; ++local) {
        SCOPED_TRACE(testing::Message() << "end playing side " << local);
        {
            SCOPED_TRACE("side 0's piece into a held region 11 simply fights");
            auto e = emptyMatch(local);
            reserves(*e);
            put(*e, 1, 7);
            put(*e, 6, 4);
            put(*e, 12, 11);
            startPlay(*e);
            // Side 0's move into a held region 11 goes straight to the fight. movePiece returns
            // false and neither the mark nor the watcher is set.
            EXPECT_FALSE(movePiece(*e, 6, 11, 10));
            EXPECT_EQ(e->game.ambushedPiece, -1);
            EXPECT_EQ(e->game.ambushWatcher, -1);
            EXPECT_EQ(e->game.phase, kPhaseCombatCards);
            EXPECT_EQ(e->game.attacker, 6);
            EXPECT_EQ(e->game.defender, 12);
            EXPECT_EQ(e->game.pieces[1].target.spin, 0) << "nothing threatens side 0's own piece";
        }
        {
            SCOPED_TRACE("side 0's piece into an empty region 11 ends the turn unmarked");
            auto e = emptyMatch(local);
            reserves(*e);
            put(*e, 1, 7);
            put(*e, 5, 4);
            put(*e, 13, 2);
            startPlay(*e);
            // Side 0's move into an empty region 11 simply ends the turn and leaves no piece
            // marked.
            EXPECT_FALSE(movePiece(*e, 5, 11, 0));
            EXPECT_EQ(e->game.ambushedPiece, -1);
            EXPECT_EQ(e->game.phase, kPhaseMove);
            EXPECT_EQ(e->game.currentSide, 1);
            // Piece 1 has nobody to strike: its own side's piece stays.
            ambushStrike(*e);
            EXPECT_TRUE(onBoard(*e, 5));
            EXPECT_EQ(e->game.pieces[5].region, 11);
            EXPECT_EQ(e->game.phase, kPhaseMove);
        }
        {
            SCOPED_TRACE("a side-1 piece on the same road is still ambushed");
            auto e = emptyMatch(local);
            reserves(*e);
            put(*e, 1, 7);
            put(*e, 12, 4);
            put(*e, 6, 11);
            startPlay(*e, 1);
            // The same road taken by side 1's piece 12 still sets the mark and opens the ambush
            // choice.
            EXPECT_FALSE(movePiece(*e, 12, 11, 10));
            EXPECT_EQ(e->game.ambushedPiece, 12);
            EXPECT_EQ(e->game.phase, kPhaseAmbushChoice);
            EXPECT_EQ(e->game.attacker, 12);
        }
    }
}

TEST(Combat, MoverThatWinsFightsTheNextEnemy) {
    auto e = emptyMatch(0);
    reserves(*e);
    put(*e, 6, 7);
    put(*e, 12, 4);
    put(*e, 13, 4);
    startPlay(*e);
    // Piece 6 with strength 9 outweighs both defenders, 1 and 2, so it wins two fights in a row.
    strength(*e, 6, 9);
    strength(*e, 12, 1);
    strength(*e, 13, 2);
    plainCards(*e, 0, 11);
    // A second pair of zero cards is made ready, because the first pair is played by the first
    // fight.
    plainCards(*e, 1, 12);

    EXPECT_TRUE(movePiece(*e, 6, 4, 10));
    EXPECT_EQ(e->game.phase, kPhaseChooseTarget);
    EXPECT_EQ(e->game.combatRegion, 4);
    // Piece 13 is chosen first. When it has fallen, the fight against the remaining piece 12
    // begins straight after the pause, still in side 0's turn.
    attackPiece(*e, 6, 13);
    EXPECT_EQ(e->game.defender, 13);
    chooseCombatCard(*e, 0, 0);
    chooseCombatCard(*e, 1, 11);
    EXPECT_FALSE(onBoard(*e, 13));
    acknowledgeBoth(*e);
    EXPECT_EQ(e->game.phase, kPhaseCombatCards);
    EXPECT_EQ(e->game.attacker, 6);
    EXPECT_EQ(e->game.defender, 12);
    EXPECT_EQ(e->game.currentSide, 0);
    chooseCombatCard(*e, 1, 12);
    // The second fight uses cards 1 and 12, since cards 0 and 11 are already played. Only after it
    // does the turn pass.
    chooseCombatCard(*e, 0, 1);
    acknowledgeBoth(*e);
    EXPECT_EQ(listOf(e->game, 4), "6 ");
    EXPECT_EQ(e->game.currentSide, 1);
    EXPECT_EQ(e->game.phase, kPhaseMove);
}

TEST(Combat, Piece2FallsBackToRegion13OrFalls) {
    {
        SCOPED_TRACE("region 13 open");
        auto e = emptyMatch(0);
        reserves(*e);
        put(*e, 2, 10);
        put(*e, 12, 7);
        // Side 0's piece 5 already stands in region 13, which leaves one place for piece 2.
        put(*e, 5, 13);
        startPlay(*e);
        strength(*e, 2, 6);
        strength(*e, 12, 1);
        plainCards(*e, 0, 11);
        // Piece 2 wins, 6 against 1, and then falls back from region 7 to region 13, leaving
        // region 7 empty.
        movePiece(*e, 2, 7, 10);
        chooseCombatCard(*e, 0, 0);
        chooseCombatCard(*e, 1, 11);
        acknowledgeBoth(*e);
        EXPECT_EQ(e->game.pieces[2].region, 13);
        EXPECT_EQ(e->game.regions[13].pieceCount, 2);
        EXPECT_EQ(listOf(e->game, 7), "");
        EXPECT_EQ(e->game.currentSide, 1);
        EXPECT_EQ(e->game.phase, kPhaseMove);
    }
    {
        SCOPED_TRACE("region 13 held by side 1");
        auto e = emptyMatch(0);
        reserves(*e);
        put(*e, 2, 10);
        put(*e, 12, 7);
        // Side 1's piece 17 holds region 13, so piece 2 has nowhere to fall back to.
        put(*e, 17, 13);
        startPlay(*e);
        strength(*e, 2, 6);
        strength(*e, 12, 1);
        plainCards(*e, 0, 11);
        movePiece(*e, 2, 7, 10);
        chooseCombatCard(*e, 0, 0);
        chooseCombatCard(*e, 1, 11);
        // A second pause follows, in which piece 2 has fallen. side1Fighter is already cleared and
        // both done flags are set, yet the turn still belongs to side 0.
        acknowledgeBoth(*e);
        EXPECT_FALSE(onBoard(*e, 2));
        EXPECT_EQ(e->game.phase, kPhaseAcknowledge);
        EXPECT_EQ(e->game.side1Fighter, -1);
        EXPECT_TRUE(e->game.done[0] && e->game.done[1]);
        EXPECT_EQ(e->game.currentSide, 0);
        acknowledge(*e, 1);  // one more click of either player goes on
        EXPECT_EQ(e->game.phase, kPhaseMove);
        EXPECT_EQ(e->game.currentSide, 1);
        EXPECT_EQ(listOf(e->game, 13), "17 ");
        acknowledge(*e, 0);  // a late click of the other player changes nothing
        EXPECT_EQ(e->game.phase, kPhaseMove);
        EXPECT_EQ(e->game.currentSide, 1);
    }
    {
        SCOPED_TRACE("region 13 full of side 0's own pieces");
        auto e = emptyMatch(0);
        reserves(*e);
        put(*e, 2, 10);
        put(*e, 12, 7);
        // Pieces 5 and 6 fill region 13, so piece 2 falls and the region keeps its two pieces in
        // order.
        put(*e, 5, 13);
        put(*e, 6, 13);
        startPlay(*e);
        strength(*e, 2, 6);
        strength(*e, 12, 1);
        plainCards(*e, 0, 11);
        movePiece(*e, 2, 7, 10);
        chooseCombatCard(*e, 0, 0);
        chooseCombatCard(*e, 1, 11);
        acknowledgeBoth(*e);
        EXPECT_FALSE(onBoard(*e, 2));
        EXPECT_EQ(listOf(e->game, 13), "5 6 ");
    }
}

// Piece 2's place in region 13 is the next draw of the stream that the start
// of play restarted from the match seed, as on the other end of the match.
TEST(Combat, Piece2TakesItsPlaceFromTheStreamOfThePlay) {
    // These counters count the seeds that put piece 2 in front, the seeds that put it behind, and
    // the seeds on which a restart skipping fifteen draws would disagree.
    int atFront = 0, atBack = 0, restartWouldDiffer = 0;
    for (int seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE(testing::Message() << "match seed " << seed);
        auto e = emptyMatch(0);
        // The seed has to be set before startPlay, because the start of play restarts the stream
        // from it.
        e->game.matchSeed = seed;
        reserves(*e);
        put(*e, 2, 10);
        put(*e, 12, 7);
        put(*e, 5, 13);
        startPlay(*e);
        strength(*e, 2, 6);
        strength(*e, 12, 1);
        plainCards(*e, 0, 11);
        movePiece(*e, 2, 7, 10);
        chooseCombatCard(*e, 0, 0);
        chooseCombatCard(*e, 1, 11);
        acknowledgeBoth(*e);

        // The peer's stream: restarted with ten draws thrown away when play
        // began, nothing drawn since; the eleventh number is piece 2's draw.
        Random ref;
        seedRandom(ref, seed);
        int numbers[16];
        for (int& n : numbers) n = nextRandom(ref);
        // An even draw puts piece 2 in front of piece 5 and an odd draw puts it behind.
        const int slot = numbers[10] % 2;
        // A restart with fifteen draws thrown away would take the sixteenth.
        if (numbers[15] % 2 != slot) ++restartWouldDiffer;
        (slot == 0 ? atFront : atBack) += 1;
        // For slot 0 region 13 reads "2 5 ", and for slot 1 it reads "5 2 ".
        EXPECT_EQ(listOf(e->game, 13), slot == 0 ? "2 5 " : "5 2 ");
    }
    // The seeds cover both places, and seeds on which a fresh restart would
    // have put piece 2 elsewhere.
    EXPECT_GT(atFront, 0);
    EXPECT_GT(atBack, 0);
    // At least one seed has to tell the two restart counts apart, or the test could not notice the
    // wrong one.
    EXPECT_GT(restartWouldDiffer, 0);
}

TEST(Combat, EscapesReturnTheCardAlreadyChosen) {
    {
        SCOPED_TRACE("piece 11 falls back after attacking");
        auto e = emptyMatch(1);
        reserves(*e);
        put(*e, 6, 7);
        put(*e, 11, 4);
        startPlay(*e, 1);
        movePiece(*e, 11, 7, 10);
        EXPECT_EQ(e->game.phase, kPhaseCombatCards);
        // Side 0, the defender, locks in card 2 before the attacker escapes.
        chooseCombatCard(*e, 0, 2);
        EXPECT_EQ(e->game.cardChoice[0], 2);
        // The case stops here if no retreat from region 4 is offered.
        ASSERT_TRUE(canRetreat(e->game, 11, 4));
        // Piece 11 returns to region 4. Side 0's card is handed back unplayed and the turn passes
        // to side 0.
        retreatPiece(*e, 11, 4, 0);
        EXPECT_FALSE(e->game.cards[2].played);
        EXPECT_EQ(e->game.cardChoice[0], -1);
        EXPECT_EQ(e->game.pieces[11].region, 4);
        EXPECT_TRUE(onBoard(*e, 6));
        EXPECT_EQ(e->game.phase, kPhaseMove);
        EXPECT_EQ(e->game.currentSide, 0);
    }
    {
        SCOPED_TRACE("piece 9 side-steps when attacked");
        auto e = emptyMatch(0);
        // Piece 9 is the defender, so only side 0's reserve is placed by hand.
        put(*e, 8, 15);
        put(*e, 6, 7);
        put(*e, 9, 4);
        startPlay(*e);
        movePiece(*e, 6, 4, 10);
        EXPECT_EQ(e->game.phase, kPhaseCombatCards);
        chooseCombatCard(*e, 0, 3);
        // When attacked, piece 9 steps to region 3. Region 4 then keeps only the attacker, and
        // side 0's card 3 is returned.
        ASSERT_TRUE(canSidestep(e->game, 9, 3));
        retreatPiece(*e, 9, 3, 0);
        EXPECT_FALSE(e->game.cards[3].played);
        EXPECT_EQ(listOf(e->game, 4), "6 ");
        EXPECT_EQ(listOf(e->game, 3), "9 ");
        EXPECT_EQ(e->game.currentSide, 1);
    }
    {
        SCOPED_TRACE("piece 11 attacking piece 0 gives side 1 its choice first");
        auto e = emptyMatch(1);
        reserves(*e);
        put(*e, 0, 7);
        put(*e, 11, 4);
        startPlay(*e, 1);
        movePiece(*e, 11, 7, 10);
        // When piece 11 attacks piece 0, side 1 gets its own choice first. A choice of -1 passes
        // it without keeping a card.
        EXPECT_EQ(e->game.phase, kPhaseSide1Choice);
        chooseCombatCard(*e, 1, -1);
        EXPECT_EQ(e->game.phase, kPhaseCombatCards);
        EXPECT_EQ(e->game.cardChoice[1], -1);
        // The retreat can still be taken after that choice, and it gives the turn to side 0.
        retreatPiece(*e, 11, 4, 0);
        EXPECT_EQ(e->game.currentSide, 0);
    }
}

TEST(Combat, Piece10StandsInForPiece9) {
    {
        SCOPED_TRACE("piece 0 attacks piece 9; piece 10 takes its place and gains 3");
        auto e = emptyMatch(0);
        put(*e, 8, 15);
        put(*e, 0, 7);
        put(*e, 9, 4);
        put(*e, 10, 4);
        startPlay(*e);
        strength(*e, 0, 5);
        strength(*e, 10, 3);
        plainCards(*e, 0, 11);
        // Region 4 holds two enemies, so movePiece returns true and a target must be named.
        EXPECT_TRUE(movePiece(*e, 0, 4, 10));
        attackPiece(*e, 0, 9);
        EXPECT_EQ(e->game.phase, kPhaseSide1Choice);
        ASSERT_TRUE(canSubstitute(e->game));
        e->game.pieces[10].target.flip = 180;  // hidden from side 0 until now
        e->game.pieces[9].target.flip = 180;
        substitutePiece(*e);
        EXPECT_EQ(e->game.defender, 10);
        EXPECT_EQ(e->game.side1Fighter, 10);
        EXPECT_EQ(e->game.pieces[0].opponent, 10);
        EXPECT_EQ(listOf(e->game, 4), "10 9 0 ");
        EXPECT_EQ(e->game.phase, kPhaseCombatCards);
        EXPECT_EQ(e->game.pieces[10].target.flip, 0);
        substitutePiece(*e);  // the same click again: piece 9 shows itself
        EXPECT_EQ(e->game.pieces[9].target.flip, 0);
        EXPECT_EQ(e->game.defender, 10);
        chooseCombatCard(*e, 0, 0);
        chooseCombatCard(*e, 1, 11);
        EXPECT_FALSE(onBoard(*e, 0)) << "3 + 3 beats 5";
        EXPECT_TRUE(onBoard(*e, 10));
    }
    {
        SCOPED_TRACE("piece 0 attacks piece 10 beside piece 9: standing with it gives piece 9 away");
        auto e = emptyMatch(0);
        put(*e, 8, 15);
        // Region 0 is side 1's home, where pieces 9, 10 and 12 wait. Piece 0 attacks there from
        // region 1.
        put(*e, 0, 1);
        put(*e, 9, 0);
        put(*e, 10, 0);
        put(*e, 12, 0);
        startPlay(*e);
        strength(*e, 0, 5);
        strength(*e, 10, 3);
        plainCards(*e, 0, 11);
        EXPECT_TRUE(movePiece(*e, 0, 0, 10));
        attackPiece(*e, 0, 10);
        EXPECT_EQ(e->game.phase, kPhaseSide1Choice);
        EXPECT_EQ(e->game.pieces[9].target.flip, 180);
        substitutePiece(*e);
        EXPECT_EQ(e->game.defender, 10);
        // Piece 10 was already the defender. Substituting only records the stand and turns piece 9
        // face up, and the region order stays as it is.
        EXPECT_EQ(e->game.substituted, 1);
        EXPECT_EQ(e->game.pieces[9].target.flip, 0);
        EXPECT_EQ(listOf(e->game, 0), "9 10 12 0 ") << "nobody changes places";
        chooseCombatCard(*e, 0, 0);
        chooseCombatCard(*e, 1, 11);
        EXPECT_FALSE(onBoard(*e, 0)) << "3 + 3 beats 5";
    }
    {
        SCOPED_TRACE("against piece 7's ready ability the stand-in falls at once");
        auto e = emptyMatch(0);
        put(*e, 8, 15);
        put(*e, 7, 7);
        put(*e, 9, 4);
        put(*e, 10, 4);
        startPlay(*e);
        movePiece(*e, 7, 4, 10);
        attackPiece(*e, 7, 9);
        EXPECT_EQ(e->game.phase, kPhaseSide1Choice);
        // Standing in against the ready ability fells piece 10 at once, without cards. After the
        // pause piece 9 is fought by the card choice.
        substitutePiece(*e);
        EXPECT_FALSE(onBoard(*e, 10));
        EXPECT_EQ(e->game.phase, kPhaseAcknowledge);
        acknowledgeBoth(*e);
        EXPECT_EQ(e->game.phase, kPhaseCombatCards) << "piece 9 is fought normally now";
        EXPECT_EQ(e->game.defender, 9);
        EXPECT_TRUE(onBoard(*e, 9));
    }
    {
        SCOPED_TRACE("side 1 lets piece 7's chance go: its ability fells piece 9 and side 0 wins");
        auto e = emptyMatch(1);
        put(*e, 8, 15);
        put(*e, 7, 7);
        put(*e, 9, 4);
        startPlay(*e);
        movePiece(*e, 7, 4, 10);
        EXPECT_EQ(e->game.phase, kPhaseSide1Choice);
        // Side 1 answers its choice with card 13 instead of substituting. The card is not kept,
        // the ability fells piece 9, and side 1 loses the match.
        chooseCombatCard(*e, 1, 13);
        EXPECT_EQ(e->game.cardChoice[1], -1) << "the card is not kept";
        EXPECT_FALSE(onBoard(*e, 9));
        acknowledgeBoth(*e);
        EXPECT_EQ(e->game.pauseReason, kPauseMatchEnd);
        EXPECT_EQ(e->game.gamesLost[1], 1);
    }
    {
        SCOPED_TRACE("piece 8 gives piece 9 no way out");
        auto e = emptyMatch(0);
        // Piece 8 is the attacker here, so piece 6 is the reserve.
        put(*e, 6, 15);
        put(*e, 8, 7);
        put(*e, 9, 4);
        startPlay(*e);
        // Against piece 8, piece 9 gets no choice of its own, and the fight goes straight to the
        // cards.
        movePiece(*e, 8, 4, 10);
        EXPECT_EQ(e->game.phase, kPhaseCombatCards);
    }
}

TEST(Combat, ExtraMoveIsForfeitByAnAttack) {
    auto e = emptyMatch(1);
    reserves(*e);
    put(*e, 6, 7);
    put(*e, 12, 4);
    startPlay(*e, 1);
    strength(*e, 12, 9);
    strength(*e, 6, 1);
    plainCards(*e, 0, 11);
    // Side 1 plays card 20, which leaves one extra move pending.
    ASSERT_TRUE(canPlaySpecialCard(*e, 20));
    playSpecialCard(*e, 20);
    EXPECT_EQ(e->game.extraMovePending, 1);
    // Attacking with piece 12 drops the pending extra move, and card 20 is not marked as played.
    movePiece(*e, 12, 7, 10);
    EXPECT_EQ(e->game.extraMovePending, 0);
    EXPECT_FALSE(e->game.cards[20].played);
    EXPECT_EQ(e->game.phase, kPhaseCombatCards);
    chooseCombatCard(*e, 0, 0);
    chooseCombatCard(*e, 1, 11);
    acknowledgeBoth(*e);
    EXPECT_EQ(e->game.currentSide, 0) << "the turn ends after the fight";
    EXPECT_FALSE(e->game.cards[20].played) << "card 20 goes back unspent";
}

// Operations applied out of turn, twice, or with pieces that are not where
// they should be are refused without touching the match. (Long sequences of
// such operations run on two ends in two_end_rules_test.)
TEST(Combat, NonsenseIsRefusedAndChangesNothing) {
    auto e = emptyMatch(0);
    reserves(*e);
    put(*e, 6, 10);
    put(*e, 12, 7);
    put(*e, 16, 4);
    startPlay(*e);
    // The whole Game is copied byte for byte onto the heap. The memcmp at the end then requires
    // every byte to be unchanged by the refused calls.
    auto before = std::make_unique<Game>();
    std::memcpy(before.get(), &e->game, sizeof(Game));
    movePiece(*e, -1, 3, 0);
    movePiece(*e, 6, -1, 0);
    // Piece 6 is sent to region 16, and the call must be refused.
    movePiece(*e, 6, 16, 0);
    movePiece(*e, 3, 7, 0);       // off the board
    attackPiece(*e, 6, -1);
    attackPiece(*e, 6, 12);       // not in the same region
    attackPiece(*e, 12, 16);      // the same side
    startCombat(*e, 6);           // no opponent
    startCombat(*e, -1);
    retreatPiece(*e, -1, 3, 0);
    retreatPiece(*e, 6, 3, 0);    // not fighting
    substitutePiece(*e);          // pieces 9 and 10 are not together
    ambushStrike(*e);             // nobody is ambushed
    afterCombat(*e);              // no fight is waiting
    resolveCombat(*e);            // no fighters
    chooseCombatCard(*e, 0, 15);  // side 1's card
    // There is no side 2, so this choice must be refused.
    chooseCombatCard(*e, 2, 3);
    chooseCombatCard(*e, 0, 9);   // a special card
    chooseCombatCard(*e, 1, 22);
    playSpecialCard(*e, 5);       // not a special card
    playSpecialCard(*e, -1);
    playSpecialCard(*e, 21);      // piece 16 is on the board
    claimRegion(*e, 16);
    claimRegion(*e, -1);
    EXPECT_EQ(std::memcmp(before.get(), &e->game, sizeof(Game)), 0);
    // Besides being byte-identical, the board must also pass expectBoardWhole.
    expectBoardWhole(e->game);
}

// Combat cards with effects, re-choices, spending and restoring, and the four special cards.
#include <gtest/gtest.h>

#include <cstring>

#include "objects/legality.h"
#include "rules_fixture.h"

using namespace rules_fixture;

namespace {

// Piece s0 of side 0 (from region 7) attacks piece 12 in region 4; both have
// strength 3 and every card is worth nothing unless the test says otherwise.
std::unique_ptr<End> fightIn4(int localSide, int s0 = 6) {
    // The attacker's piece `s0` starts in region 7 and piece 12 in region 4, so the move at the
    // end is an attack. Piece 8 goes to region 15 and piece 9 to region 0, as in the other set-ups
    // of these tests. When the attacker is piece 8 itself, piece 5 takes region 15 instead, so no
    // piece is put twice.
    auto e = emptyMatch(localSide);
    put(*e, s0 == 8 ? 5 : 8, 15);
    put(*e, 9, 0);
    put(*e, s0, 7);
    put(*e, 12, 4);
    startPlay(*e);
    strength(*e, s0, 3);
    strength(*e, 12, 3);
    // Every card is worth 0, so a fight between strengths 3 and 3 ties unless a test raises a card
    // or a strength afterwards.
    for (int c = 0; c < kCardCount; ++c) cardValue(*e, c, 0);
    // Moving onto region 4, which piece 12 holds, opens the card choice. Each test starts from
    // that phase.
    movePiece(*e, s0, 4, 10);
    EXPECT_EQ(e->game.phase, kPhaseCombatCards);
    return e;
}

// Side 0 always chooses before side 1 here. A test that needs the other order calls
// `chooseCombatCard` directly.
void fight(End& e, int c0, int c1) {
    chooseCombatCard(e, 0, c0);
    chooseCombatCard(e, 1, c1);
}

}  // namespace

TEST(Cards, Card19ChoosesAgainFromSpentCards) {
    {
        SCOPED_TRACE("with a spent card side 1 chooses again, and the new card counts");
        auto e = fightIn4(0);
        // Card 11 is marked spent so that card 19 has a spent card to take back. It is worth 5 so
        // the re-chosen card visibly changes the result.
        e->game.cards[11].played = true;
        cardValue(*e, 11, 5);
        cardValue(*e, 0, 1);
        // Card 19 sends the phase back to card choice. Side 1's choice is cleared and 19 is parked
        // in `discardedChoice[1]`, while side 0's card 0 stands.
        fight(*e, 0, 19);
        EXPECT_EQ(e->game.phase, kPhaseCombatCards);
        EXPECT_EQ(e->game.cardRechoice, 1);
        EXPECT_EQ(e->game.discardedChoice[1], 19);
        EXPECT_EQ(e->game.cardChoice[1], -1);
        EXPECT_EQ(e->game.cardChoice[0], 0);
        EXPECT_TRUE(onBoard(*e, 6));
        // The re-chosen card 11 decides: 3 + 5 = 8 against 3 + 1 = 4, so attacker 6 falls and
        // defender 12 stays.
        chooseCombatCard(*e, 1, 11);
        EXPECT_EQ(e->game.phase, kPhaseAcknowledge);
        EXPECT_FALSE(onBoard(*e, 6)) << "3 + 5 beats 3 + 1";
        EXPECT_TRUE(onBoard(*e, 12));
        acknowledgeBoth(*e);
        // Acknowledging spends both the parked card 19 and side 0's card. It also resets
        // `discardedChoice` and `cardRechoice` for the next fight.
        EXPECT_TRUE(e->game.cards[19].played) << "the card taken back is spent with the fight";
        EXPECT_TRUE(e->game.cards[0].played);
        EXPECT_EQ(e->game.discardedChoice[1], -1);
        EXPECT_EQ(e->game.cardRechoice, 0);
    }
    {
        SCOPED_TRACE("without a spent card card 19 simply counts");
        auto e = fightIn4(0);
        // No card is spent, so 19 is an ordinary card worth 2: 3 + 2 beats 3 + 1 and the attacker
        // falls.
        cardValue(*e, 19, 2);
        cardValue(*e, 0, 1);
        fight(*e, 0, 19);
        EXPECT_EQ(e->game.phase, kPhaseAcknowledge);
        EXPECT_EQ(e->game.cardRechoice, 0);
        EXPECT_FALSE(onBoard(*e, 6));
        EXPECT_TRUE(onBoard(*e, 12));
    }
    {
        SCOPED_TRACE("card 7 cancels card 19's re-choice");
        auto e = fightIn4(0);
        e->game.cards[11].played = true;
        // Side 0's card 7 answers card 19, so although card 11 is spent, the fight goes straight
        // to acknowledging.
        fight(*e, 7, 19);
        EXPECT_EQ(e->game.phase, kPhaseAcknowledge);
        EXPECT_EQ(e->game.cardRechoice, 0);
    }
}

TEST(Cards, Cards8And19TogetherMakeBothChooseAgain) {
    auto e = fightIn4(0);
    e->game.cards[2].played = true;
    e->game.cards[13].played = true;
    cardValue(*e, 2, 4);
    cardValue(*e, 13, 1);
    // Card 8 (side 0) and card 19 (side 1), with cards 2 and 13 spent, make both sides choose
    // again. The phase stays in card choice until both new cards are in.
    fight(*e, 8, 19);
    EXPECT_EQ(e->game.phase, kPhaseCombatCards);
    EXPECT_EQ(e->game.cardChoice[0], -1);
    EXPECT_EQ(e->game.cardChoice[1], -1);
    EXPECT_EQ(e->game.discardedChoice[0], 8);
    EXPECT_EQ(e->game.discardedChoice[1], 19);
    // Side 1 re-chooses first here, and the phase waits for side 0. The outcome is 3 + 4 against 3
    // + 1, so defender 12 falls.
    chooseCombatCard(*e, 1, 13);
    EXPECT_EQ(e->game.phase, kPhaseCombatCards);
    chooseCombatCard(*e, 0, 2);
    EXPECT_EQ(e->game.phase, kPhaseAcknowledge);
    EXPECT_TRUE(onBoard(*e, 6)) << "3 + 4 beats 3 + 1";
    EXPECT_FALSE(onBoard(*e, 12));
    acknowledgeBoth(*e);
    for (int c : {2, 8, 13, 19}) EXPECT_TRUE(e->game.cards[c].played) << "card " << c;

    // This trace covers the rest of the test, the piece-3 match. With piece 3 as the attacker,
    // card 8 starts no re-choice even though card 2 is spent.
    SCOPED_TRACE("piece 3's card 8 asks for nothing");
    auto f = fightIn4(0, 3);
    f->game.cards[2].played = true;
    fight(*f, 8, 11);
    EXPECT_EQ(f->game.phase, kPhaseAcknowledge);
    EXPECT_EQ(f->game.cardRechoice, 0);
}

TEST(Cards, Card16FellsBothUnlessSide0SidestepsOrWards) {
    {
        auto e = fightIn4(0);
        // Strength 9 against 3 still loses piece 6: card 16 fells both pieces whatever the
        // strengths.
        strength(*e, 6, 9);
        fight(*e, 1, 16);
        EXPECT_FALSE(onBoard(*e, 6));
        EXPECT_FALSE(onBoard(*e, 12));
    }
    {
        SCOPED_TRACE("answered by card 6 with a side-step open: nobody falls");
        auto e = fightIn4(0);
        // The side-step must be possible for this case to test card 6's answer and not the
        // fallback.
        ASSERT_TRUE(canSidestepAnywhere(e->game, 6));
        fight(*e, 6, 16);
        EXPECT_EQ(e->game.phase, kPhaseRetreat);
        // Only side 0 owes a retreat. The fight waits in the retreat phase until piece 6 steps to
        // region 3, after which the turn passes to side 1 and both cards are spent.
        EXPECT_EQ(e->game.retreatPending[0], 1);
        EXPECT_EQ(e->game.retreatPending[1], 0);
        EXPECT_TRUE(onBoard(*e, 6));
        EXPECT_TRUE(onBoard(*e, 12));
        retreatPiece(*e, 6, 3, 0);
        EXPECT_EQ(listOf(e->game, 3), "6 ");
        EXPECT_EQ(listOf(e->game, 4), "12 ");
        EXPECT_EQ(e->game.phase, kPhaseMove);
        EXPECT_EQ(e->game.currentSide, 1);
        EXPECT_TRUE(e->game.cards[6].played);
        EXPECT_TRUE(e->game.cards[16].played);
    }
    {
        SCOPED_TRACE("card 6 with both side-steps closed: card 16 fells both");
        // This case is built by hand: pieces 13 and 14 stand in regions 3 and 5, the two places
        // the test treats as side-steps. Card 6 then cannot save piece 6.
        auto e = emptyMatch(0);
        put(*e, 8, 15);
        put(*e, 9, 0);
        put(*e, 6, 7);
        put(*e, 12, 4);
        put(*e, 13, 3);
        put(*e, 14, 5);
        startPlay(*e);
        movePiece(*e, 6, 4, 10);
        fight(*e, 6, 16);
        EXPECT_FALSE(onBoard(*e, 6));
        EXPECT_FALSE(onBoard(*e, 12));
    }
    {
        SCOPED_TRACE("card 7 cancels card 16: the strengths decide");
        auto e = fightIn4(0);
        // With card 16 cancelled by card 7, strength 4 beats 3, so only defender 12 falls.
        strength(*e, 6, 4);
        fight(*e, 7, 16);
        EXPECT_TRUE(onBoard(*e, 6));
        EXPECT_FALSE(onBoard(*e, 12));
    }
    {
        SCOPED_TRACE("piece 3's card 7 cancels nothing");
        auto e = fightIn4(0, 3);
        // Piece 3's card 7 cancels nothing, so card 16 fells both even though piece 3 is stronger.
        strength(*e, 3, 4);
        fight(*e, 7, 16);
        EXPECT_FALSE(onBoard(*e, 3));
        EXPECT_FALSE(onBoard(*e, 12));
    }
}

TEST(Cards, Card17RetreatsUnlessWarded) {
    {
        auto e = fightIn4(0);
        // Strength 9 would fell piece 12, but card 17 makes side 1 owe a retreat instead. Piece 12
        // stays on the board until it is moved.
        strength(*e, 6, 9);
        ASSERT_TRUE(canRetreatAnywhere(e->game, 12));
        fight(*e, 1, 17);
        EXPECT_EQ(e->game.phase, kPhaseRetreat);
        EXPECT_EQ(e->game.retreatPending[1], 1);
        EXPECT_TRUE(onBoard(*e, 12));
        ASSERT_TRUE(canRetreat(e->game, 12, 1));
        // Piece 12 withdraws to region 1. The attacker then holds region 4, the turn passes, and
        // card 17 is spent.
        retreatPiece(*e, 12, 1, 0);
        EXPECT_EQ(e->game.pieces[12].region, 1);
        EXPECT_EQ(e->game.currentSide, 1) << "the attacker holds region 4 and the turn ends";
        EXPECT_EQ(listOf(e->game, 4), "6 ");
        EXPECT_TRUE(e->game.cards[17].played);
    }
    {
        SCOPED_TRACE("answered by card 7: no retreat, the strengths decide");
        auto e = fightIn4(0);
        strength(*e, 6, 9);
        // Card 7 removes the retreat, so 9 against 3 decides and piece 12 falls.
        fight(*e, 7, 17);
        EXPECT_EQ(e->game.phase, kPhaseAcknowledge);
        EXPECT_FALSE(onBoard(*e, 12));
    }
    {
        SCOPED_TRACE("card 7 of piece 3 does not stop it");
        auto e = fightIn4(0, 3);
        fight(*e, 7, 17);
        EXPECT_EQ(e->game.phase, kPhaseRetreat);
    }
    {
        SCOPED_TRACE("cards 17 and 6 together: both withdraw, in either order");
        auto e = fightIn4(0);
        // Both sides owe a retreat. Side 1 withdraws first here, and the chosen cards stay in play
        // until the second retreat ends the fight.
        fight(*e, 6, 17);
        EXPECT_EQ(e->game.retreatPending[0], 1);
        EXPECT_EQ(e->game.retreatPending[1], 1);
        retreatPiece(*e, 12, 1, 0);
        EXPECT_EQ(e->game.phase, kPhaseRetreat) << "side 0 still has to withdraw";
        EXPECT_EQ(e->game.cardChoice[0], 6) << "both cards are still in play";
        retreatPiece(*e, 6, 3, 0);
        EXPECT_EQ(e->game.phase, kPhaseMove);
        EXPECT_EQ(e->game.currentSide, 1);
        EXPECT_TRUE(e->game.cards[6].played);
        EXPECT_TRUE(e->game.cards[17].played);
    }
}

TEST(Cards, Card18AndPiece3LeaveSide0sCardWorthless) {
    // Each row sets card 1 to 2 and fights against defender 12 with strength 3. Row one: 3 + 2
    // beats 3 + 0. Rows two and three: side 0's card adds 0, so 3 equals 3 and both fall. Piece 12
    // falls in every row.
    struct Case {
        int s0, c0, c1;
        bool side0Wins;
    } cases[] = {
        {6, 1, 11, true},   // card 1 worth 2 wins for piece 6
        {6, 1, 18, false},  // card 18: side 0's card adds nothing, equal strengths fell both
        {3, 1, 11, false},  // piece 3: its card adds nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "piece " << c.s0 << " cards " << c.c0 << "/" << c.c1);
        auto e = fightIn4(0, c.s0);
        cardValue(*e, 1, 2);
        fight(*e, c.c0, c.c1);
        EXPECT_EQ(onBoard(*e, c.s0), c.side0Wins);
        EXPECT_FALSE(onBoard(*e, 12));
    }
}

TEST(Cards, AllEighteenCombatCardsComeBackTogether) {
    auto e = fightIn4(0);
    // After this fight spends cards 4 and 15, the test expects every combat card to be unspent
    // again. Special card 9, marked spent, must stay spent.
    spendAllBut(*e, 0, 4);
    spendAllBut(*e, 1, 15);
    e->game.cards[9].played = true;  // a special card stays spent
    fight(*e, 4, 15);
    acknowledgeBoth(*e);
    for (int c = 0; c < kCardCount; ++c) {
        if (isCombatCard(c)) {
            EXPECT_FALSE(e->game.cards[c].played) << "card " << c;
        }
    }
    EXPECT_TRUE(e->game.cards[9].played);

    SCOPED_TRACE("while one card is left nothing comes back");
    auto f = fightIn4(0);
    // Card 5 is also kept back for side 0 and is still unspent after the fight, so no reset
    // happens: cards 0 and 4 stay spent.
    spendAllBut(*f, 0, 4, 5);
    spendAllBut(*f, 1, 15);
    fight(*f, 4, 15);
    acknowledgeBoth(*f);
    EXPECT_FALSE(f->game.cards[5].played);
    EXPECT_TRUE(f->game.cards[4].played);
    EXPECT_TRUE(f->game.cards[0].played);
}

TEST(Cards, Piece0MayFightWithoutCards) {
    auto e = emptyMatch(0);
    put(*e, 8, 15);
    put(*e, 9, 0);
    put(*e, 0, 7);
    put(*e, 12, 4);
    startPlay(*e);
    strength(*e, 0, 4);
    strength(*e, 12, 3);
    cardValue(*e, 11, 5);
    movePiece(*e, 0, 4, 10);
    EXPECT_EQ(e->game.phase, kPhaseCombatCards);
    // Side 1 picks card 11 worth 5 first. Side 0 is shown only its back until side 0 skips.
    chooseCombatCard(*e, 1, 11);
    EXPECT_EQ(e->game.faceDownShown, 1) << "side 0 sees only the back of side 1's card";
    // Skipping clears the face-down marker and side 1's choice. Strength 4 beats 3, and card 11
    // returns unspent.
    skipCombatCards(*e);
    EXPECT_EQ(e->game.faceDownShown, 0);
    EXPECT_EQ(e->game.cardChoice[1], -1);
    EXPECT_TRUE(onBoard(*e, 0)) << "the strengths alone decide";
    EXPECT_FALSE(onBoard(*e, 12));
    acknowledgeBoth(*e);
    EXPECT_FALSE(e->game.cards[11].played) << "side 1's card goes back unspent";
}

TEST(Cards, ChoosingACardTakesTheUndoSnapshot) {
    auto e = fightIn4(0);
    // The copy is taken byte for byte before any choice, so it can be compared with both snapshots
    // by `memcmp`.
    auto before = std::make_unique<Game>();
    std::memcpy(before.get(), &e->game, sizeof(Game));
    chooseCombatCard(*e, 1, 11);
    EXPECT_EQ(e->snapshots[1].cardChoice[1], -1);
    EXPECT_EQ(e->snapshots[1].phase, kPhaseCombatCards);
    EXPECT_EQ(std::memcmp(&e->snapshots[1], before.get(), sizeof(Game)), 0);
    // After side 0 chooses too, `snapshots[0]` matches the state before side 1's choice, not the
    // state between the two choices.
    chooseCombatCard(*e, 0, 0);
    EXPECT_EQ(std::memcmp(&e->snapshots[0], before.get(), sizeof(Game)), 0)
        << "the second chooser's snapshot is the first chooser's";
}

TEST(Cards, SpecialCardsPlayableOnlyWhenTheyCanAct) {
    auto e = emptyMatch(0);
    put(*e, 8, 15);
    put(*e, 9, 0);
    put(*e, 16, 4);
    startPlay(*e);
    // `g` is match `e`'s game. It is used only at the end, after matches `f` and `h` have been
    // checked.
    Game& g = e->game;
    EXPECT_TRUE(canPlaySpecialCard(*e, 9)) << "piece 16 stands outside region 0";
    EXPECT_TRUE(canPlaySpecialCard(*e, 10));
    EXPECT_TRUE(canPlaySpecialCard(*e, 20));
    EXPECT_FALSE(canPlaySpecialCard(*e, 21)) << "piece 16 is on the board";
    EXPECT_FALSE(canPlaySpecialCard(*e, 3)) << "not a special card";

    // Match `f` blocks each special card: side-1 pieces only in region 0, region 15 filled by four
    // pieces, and region 11 held by side 0's piece 5.
    auto f = emptyMatch(0);
    put(*f, 0, 15);
    put(*f, 1, 15);
    put(*f, 2, 15);
    put(*f, 3, 15);
    put(*f, 5, 11);
    put(*f, 9, 0);
    startPlay(*f);
    EXPECT_FALSE(canPlaySpecialCard(*f, 9)) << "every side-1 piece is in region 0";
    EXPECT_FALSE(canPlaySpecialCard(*f, 10)) << "region 15 is full";
    EXPECT_FALSE(canPlaySpecialCard(*f, 21)) << "region 11 is held by side 0";

    // Match `h` blocks cards 10 and 21 the other way: region 15 held by side 1, and region 11
    // filled by two pieces.
    auto h = emptyMatch(0);
    put(*h, 8, 14);
    put(*h, 9, 15);  // side 1 holds region 15 (and has won, which does not matter here)
    put(*h, 12, 11);
    put(*h, 13, 11);
    startPlay(*h);
    EXPECT_FALSE(canPlaySpecialCard(*h, 10)) << "region 15 is held by side 1";
    EXPECT_FALSE(canPlaySpecialCard(*h, 21)) << "region 11 is full";

    g.cards[20].played = true;
    EXPECT_FALSE(canPlaySpecialCard(*e, 20)) << "a spent card cannot be played";
}

TEST(Cards, SpecialCardsAct) {
    {
        SCOPED_TRACE("card 10: a piece goes straight home and the turn ends");
        auto e = emptyMatch(0);
        put(*e, 8, 15);
        put(*e, 9, 0);
        put(*e, 5, 3);
        startPlay(*e);
        // Card 10 switches to a home-move phase. Piece 5's move to region 15 lists it before piece
        // 8, ends the turn and spends the card.
        playSpecialCard(*e, 10);
        EXPECT_EQ(e->game.phase, kPhaseCardMoveHome);
        movePiece(*e, 5, 15, 0);
        EXPECT_EQ(listOf(e->game, 15), "5 8 ");
        EXPECT_EQ(e->game.currentSide, 1);
        EXPECT_TRUE(e->game.cards[10].played);
    }
    {
        SCOPED_TRACE("card 9: a side-1 region turns face up, then side 0 moves");
        auto e = emptyMatch(0);
        put(*e, 8, 15);
        put(*e, 9, 0);
        put(*e, 12, 3);
        put(*e, 13, 3);
        startPlay(*e);
        EXPECT_EQ(e->game.pieces[12].target.flip, 180);
        // Card 9 stays unspent until a region is claimed. Claiming region 3 turns pieces 12 and 13
        // face up, leaves side 0 to move, and spends the card.
        playSpecialCard(*e, 9);
        EXPECT_EQ(e->game.phase, kPhaseCardRegion);
        EXPECT_FALSE(e->game.cards[9].played);
        claimRegion(*e, 3);
        EXPECT_EQ(e->game.phase, kPhaseMove);
        EXPECT_EQ(e->game.currentSide, 0);
        EXPECT_TRUE(e->game.cards[9].played);
        EXPECT_EQ(e->game.pieces[12].target.flip, 0);
        EXPECT_EQ(e->game.pieces[13].target.flip, 0);
        movePiece(*e, 8, 14, 0);
        EXPECT_EQ(e->game.pieces[12].target.flip, 180) << "face down again when the turn changes";
    }
    {
        SCOPED_TRACE("card 20: the same side moves twice, and the card is spent");
        // Side 1 starts this match, so card 20 is played by side 1.
        auto e = emptyMatch(1);
        put(*e, 8, 15);
        put(*e, 9, 0);
        put(*e, 12, 3);
        startPlay(*e, 1);
        playSpecialCard(*e, 20);
        // After the first move the turn stays with side 1, the card is spent, and no extra move is
        // still pending. The mover stays at z = -70 until its second move passes the turn.
        movePiece(*e, 12, 6, 0);
        EXPECT_EQ(e->game.currentSide, 1);
        EXPECT_EQ(e->game.phase, kPhaseMove);
        EXPECT_TRUE(e->game.cards[20].played);
        EXPECT_EQ(e->game.extraMovePending, 0);
        EXPECT_EQ(e->game.pieces[12].target.z, -70) << "the mover stays lifted for its second move";
        movePiece(*e, 12, 10, 0);
        EXPECT_EQ(e->game.currentSide, 0);
    }
    {
        SCOPED_TRACE("card 21: piece 16 comes back first in region 11 and the turn ends");
        auto e = emptyMatch(1);
        put(*e, 8, 15);
        put(*e, 9, 0);
        put(*e, 12, 11);
        startPlay(*e, 1);
        ASSERT_TRUE(canPlaySpecialCard(*e, 21));
        // Card 21 puts piece 16 back at the front of region 11's list, visible, and ends side 1's
        // turn. Playing it again leaves region 11 with two pieces.
        playSpecialCard(*e, 21);
        EXPECT_EQ(listOf(e->game, 11), "16 12 ");
        EXPECT_EQ(e->game.pieces[16].region, 11);
        EXPECT_TRUE(e->game.pieces[16].visible);
        EXPECT_EQ(e->game.currentSide, 0);
        EXPECT_TRUE(e->game.cards[21].played);
        playSpecialCard(*e, 21);
        EXPECT_EQ(e->game.regions[11].pieceCount, 2) << "a spent card does nothing";
    }
}

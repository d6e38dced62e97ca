// Two ends whose players act at the same moment: crossing lines end in one match on both ends.
//
// The server plays side 0 and the client side 1. Each scene lets both
// players click before the other's line has arrived, then delivers
// everything; afterwards both ends must hold the same match, snapshots and
// digests, and the match must go on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/action_rules.h"
#include "rules/legal_actions.h"
#include "two_end_harness.h"
#include "two_end_scenes.h"

using harness::kClient;
using harness::kOrdered;
using harness::kServer;
using harness::TwoEnds;
using namespace harness::scenes;

namespace {

// The first legal action of end i's player with this letter (and piece, when
// given), from the list of legal actions.
bool firstLegal(TwoEnds& h, int i, char letter, Action& out, int piece = -1) {
    Action all[kMaxLegalActions];
    const End& e = h.end(i);
    int n = listLegalActions(e, e.localSide, all, kMaxLegalActions);
    for (int k = 0; k < n; ++k) {
        if (all[k].letter == letter && (piece < 0 || all[k].n[0] == piece)) {
            out = all[k];
            return true;
        }
    }
    return false;
}

// A move of the piece by two clicks (the piece, then the region half).
void clickMove(TwoEnds& h, int i, int piece) {
    Action m;
    ASSERT_TRUE(firstLegal(h, i, 'M', m, piece)) << "no move for piece " << piece;
    ASSERT_TRUE(h.clickPiece(i, piece));
    ASSERT_TRUE(h.clickRegion(i, m.n[1], m.n[2]));
}

void expectAgreement(TwoEnds& h) {
    h.settle();
    EXPECT_TRUE(h.problems.empty()) << h.problems.front();
    EXPECT_EQ("", h.disagreement());
    EXPECT_EQ(ruleDigest(h.server()), ruleDigest(h.client()));
    EXPECT_EQ(0, h.refusedLines);
    EXPECT_EQ(0, h.server().order.divergences);
    EXPECT_EQ(0, h.client().order.divergences);
    EXPECT_EQ(h.server().order.turns, h.client().order.turns);
    // The client keys its digests with the server's secret, not its own.
    EXPECT_TRUE(h.client().order.keyFromServer);
    EXPECT_EQ(h.server().order.digestKey, h.client().order.digestKey);
}

// The match goes on: the player to move makes a move and both ends follow.
void playOn(TwoEnds& h) {
    int side = h.server().game.currentSide;
    int i = h.endOfSide(side);
    Action m;
    for (int p = side * 9; p < side * 9 + 9; ++p) {
        if (firstLegal(h, i, 'M', m, p) && regionOwner(h.end(i).game, m.n[1]) == -1) {
            clickMove(h, i, p);
            expectAgreement(h);
            EXPECT_EQ(1 - side, h.server().game.currentSide);
            return;
        }
    }
    ADD_FAILURE() << "nobody could move on";
}

// Both ends have started play with the server playing side 0.
struct Crossing : ::testing::Test {
    // harness::StdoutCapture capture;
    TwoEnds h{1234, 98765, kOrdered};
    void SetUp() override {
        startMatch(h, 1, 0);
        ASSERT_EQ(0, h.server().localSide);
        h.advance();
    }

};

// Piece 2 of side 0 faces piece 9 standing alone in region 4.
void fightAtRegion4(TwoEnds& h) {
    teleport(h, 15, 0);
    teleport(h, 9, 4);
    teleport(h, 2, 7);
}

TEST_F(Crossing, UndoGrantCrossingTheRequestersMoveLapses) {
    ASSERT_TRUE(h.command(kServer, "undo"));
    h.deliverOne(kClient);
    h.advance();   // the undo button fades in
    ASSERT_TRUE(h.end(kClient).game.buttons[kUndoButton].visible);
    clickMove(h, kServer, 0);
    int region = h.server().game.pieces[0].region;
    ASSERT_TRUE(h.clickButton(kClient, kUndoButton));   // before the move arrives
    expectAgreement(h);
    // The move stands; the grant came after it in the match's order.
    EXPECT_EQ(region, h.client().game.pieces[0].region);
    EXPECT_EQ(1, h.server().game.currentSide);
    EXPECT_EQ(1, h.server().order.dropped);
    EXPECT_TRUE(logHas(h.client(), endText(h.client(), kTextActionWithdrawn), kLogSystem));
    playOn(h);
}

TEST_F(Crossing, TwoUndoRequestsAndGrantsCrossingMakeOneUndo) {
    clickMove(h, kServer, 0);
    expectAgreement(h);
    playOn(h);   // side 1 moves: both sides now have a turn to go back to
    ASSERT_TRUE(h.command(kServer, "undo"));
    ASSERT_TRUE(h.command(kClient, "undo"));
    h.settle();
    // Only the latest request is open, so only the server may grant.
    EXPECT_TRUE(h.server().game.buttons[kUndoButton].visible);
    EXPECT_FALSE(h.client().game.buttons[kUndoButton].visible);
    ASSERT_TRUE(h.clickButton(kServer, kUndoButton));
    h.clickButton(kClient, kUndoButton);
    expectAgreement(h);
    EXPECT_EQ(1, h.server().game.currentSide);   // back to the start of side 1's turn
    playOn(h);
}

TEST_F(Crossing, EscapeCrossingSide0sCardLeavesEqualSnapshots) {
    fightAtRegion4(h);
    ASSERT_TRUE(h.clickPiece(kServer, 2));
    ASSERT_TRUE(h.clickPiece(kServer, 9));
    h.settle();
    ASSERT_EQ(kPhaseCombatCards, h.client().game.phase);
    Action escape;
    ASSERT_TRUE(firstLegal(h, kClient, 'E', escape, 9));
    ASSERT_TRUE(h.clickCard(kServer, 4));
    ASSERT_TRUE(h.clickRegion(kClient, escape.n[1], escape.n[2]));
    expectAgreement(h);
    // An undo in perfect order takes both ends to the same position.
    ASSERT_TRUE(h.command(kServer, "undo"));
    h.settle();
    ASSERT_TRUE(h.clickButton(kClient, kUndoButton));
    expectAgreement(h);
    EXPECT_EQ(h.server().game.phase, h.client().game.phase);
}

TEST_F(Crossing, EscapeAndANewAttackCrossingSide0sCardMakeOneFight) {
    fightAtRegion4(h);
    ASSERT_TRUE(h.clickPiece(kServer, 2));
    ASSERT_TRUE(h.clickPiece(kServer, 9));
    h.settle();
    Action escape;
    ASSERT_TRUE(firstLegal(h, kClient, 'E', escape, 9));
    ASSERT_TRUE(h.clickCard(kServer, 4));
    ASSERT_TRUE(h.clickRegion(kClient, escape.n[1], escape.n[2]));
    // Side 1 attacks piece 2 at once, before the card has arrived.
    ASSERT_EQ(1, h.client().game.currentSide);
    Action attack = makeAction('M', 12, 4, kSlotAtEnd);
    ASSERT_EQ(nullptr, checkAction(h.client(), 1, attack));
    ASSERT_TRUE(h.clickPiece(kClient, 12));
    ASSERT_TRUE(h.clickPiece(kClient, 2));
    expectAgreement(h);
    ASSERT_EQ(kPhaseCombatCards, h.server().game.phase);
    // Both lay a card: the fight ends on both ends.
    ASSERT_TRUE(h.clickCard(kServer, 5));
    ASSERT_TRUE(h.clickCard(kClient, 15));
    expectAgreement(h);
    EXPECT_NE(kPhaseCombatCards, h.server().game.phase);
    acknowledgeBoth(h);
    expectAgreement(h);
}

TEST_F(Crossing, SubstitutionCrossingSide0sCardLeavesEqualSnapshots) {
    fightAtRegion4(h);
    teleport(h, 14, 6);
    teleport(h, 10, 4);
    teleport(h, 13, 4);
    ASSERT_TRUE(h.clickPiece(kServer, 2));
    ASSERT_TRUE(h.clickPiece(kServer, 9));
    h.settle();
    ASSERT_EQ(9, h.server().game.defender);
    ASSERT_EQ(nullptr, checkAction(h.client(), 1, makeAction('H')));
    ASSERT_TRUE(h.clickCard(kServer, 4));
    ASSERT_TRUE(h.clickPiece(kClient, 10));
    expectAgreement(h);
    ASSERT_TRUE(h.command(kServer, "undo"));
    h.settle();
    ASSERT_TRUE(h.clickButton(kClient, kUndoButton));
    expectAgreement(h);
    EXPECT_EQ(h.server().game.defender, h.client().game.defender);
}

TEST_F(Crossing, Piece0WithoutCardsCrossingSide1sCard) {
    teleport(h, 15, 0);
    teleport(h, 9, 4);
    teleport(h, 0, 7);
    ASSERT_TRUE(h.clickPiece(kServer, 0));
    ASSERT_TRUE(h.clickPiece(kServer, 9));
    h.settle();
    if (h.client().game.phase == kPhaseSide1Choice) {
        // Side 1 meets piece 0 without an option: it clicks the attacker.
        ASSERT_TRUE(h.clickPiece(kClient, 0));
        h.settle();
    }
    ASSERT_EQ(kPhaseCombatCards, h.server().game.phase);
    ASSERT_TRUE(h.clickPiece(kServer, 0));   // "C -1"
    ASSERT_TRUE(h.clickCard(kClient, 13));
    expectAgreement(h);
    EXPECT_NE(kPhaseCombatCards, h.client().game.phase);
}

TEST_F(Crossing, TwoConcessionsCrossingScoreOneMatch) {
    ASSERT_TRUE(h.command(kServer, "concede"));
    ASSERT_TRUE(h.command(kClient, "concede"));
    expectAgreement(h);
    EXPECT_EQ(1, h.server().game.gamesLost[0]);
    EXPECT_EQ(1, h.client().game.gamesWon[1]);
    EXPECT_EQ(0, h.server().game.gamesWon[0]);
    EXPECT_EQ(1, h.server().order.dropped);
    acknowledgeBoth(h);
    expectAgreement(h);
    EXPECT_EQ(kPhaseChooseSide, h.client().game.phase);
}

TEST_F(Crossing, ContinueClickCrossingAConcession) {
    fightAtRegion4(h);
    ASSERT_TRUE(h.clickPiece(kServer, 2));
    ASSERT_TRUE(h.clickPiece(kServer, 9));
    h.settle();
    ASSERT_TRUE(h.clickCard(kServer, 8));
    ASSERT_TRUE(h.clickCard(kClient, 11));
    h.settle();
    ASSERT_EQ(kPhaseAcknowledge, h.client().game.phase);
    h.clickAt(kClient, 1, 3, 3);
    ASSERT_TRUE(h.command(kServer, "concede"));
    expectAgreement(h);
    EXPECT_EQ(kPauseMatchEnd, h.server().game.pauseReason);
    acknowledgeBoth(h);
    expectAgreement(h);
    EXPECT_EQ(kPhaseChooseSide, h.server().game.phase);
}

TEST_F(Crossing, CrossingSideChoicesStartOneMatch) {
    TwoEnds fresh(4321, 5678, kOrdered);
    ASSERT_TRUE(fresh.clickButton(kServer, 2));
    ASSERT_TRUE(fresh.clickButton(kClient, 2));
    expectAgreement(fresh);
    EXPECT_EQ(kPhaseSetup, fresh.client().game.phase);
    EXPECT_EQ(fresh.server().remoteSide, fresh.client().localSide);
}

}  // namespace

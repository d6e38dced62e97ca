// Board input: what each click means in each phase, seen through two ends joined by a link.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "objects/region_slots.h"
#include "two_end_harness.h"

using harness::kClient;
using harness::kServer;
using harness::TwoEnds;
using harness::takeSent;

namespace {

using Layout = std::vector<std::pair<int, int>>;   // piece, region

// One piece in each of regions 10 to 14; the other four go home by themselves.
const Layout kSide0Layout = {{2, 10}, {3, 11}, {4, 12}, {5, 13}, {6, 14}};
// The same for side 1 in regions 1 to 5.
const Layout kSide1Layout = {{12, 1}, {13, 2}, {14, 3}, {15, 4}, {16, 5}};


// The server asks for side 0 and the client for side 1.
void chooseSides(TwoEnds& h) {
    ASSERT_TRUE(h.clickButton(kServer, 1));
    h.settle();
    ASSERT_TRUE(h.clickButton(kClient, 0));
    h.settle();
    ASSERT_EQ(kPhaseSetup, h.server().game.phase);
    ASSERT_EQ(kPhaseSetup, h.client().game.phase);
    ASSERT_EQ(0, h.server().localSide);
    ASSERT_EQ(1, h.client().localSide);
}

void placeByClicks(TwoEnds& h, int i, const Layout& layout) {
    for (auto [piece, region] : layout) {
        ASSERT_TRUE(h.clickPiece(i, piece)) << "piece " << piece;
        ASSERT_TRUE(h.clickRegion(i, region)) << "region " << region;
        h.settle();
        ASSERT_EQ(region, h.end(i).game.pieces[piece].region);
    }
}

void pressReadyButton(TwoEnds& h, int i) {
    int button = h.end(i).localSide == 0 ? kReadyButtonSide0 : kReadyButtonSide1;
    ASSERT_TRUE(h.clickButton(i, button));
    h.settle();
}

// A match in play: side 0 (the server) to move, both set-ups made by clicks.
void startPlay(TwoEnds& h) {
    chooseSides(h);
    placeByClicks(h, kServer, kSide0Layout);
    placeByClicks(h, kClient, kSide1Layout);
    pressReadyButton(h, kServer);
    pressReadyButton(h, kClient);
    ASSERT_EQ(kPhaseMove, h.server().game.phase);
    ASSERT_EQ(0, h.server().game.currentSide);
    ASSERT_EQ("", h.disagreement());
}

// Puts a piece straight into a region on both ends alike: a position for a
// scenario, not a move of the game.
void teleport(TwoEnds& h, int piece, int region) {
    for (int i = 0; i < 2; ++i) {
        Game& g = h.end(i).game;
        int old = g.pieces[piece].region;
        if (old >= 0) {
            regionRemove(g, old, piece);
            layoutRegion(g, old, false);
        }
        g.pieces[piece].region = region;
        g.pieces[piece].opponent = -1;
        if (region >= 0) {
            regionAppend(g, region, piece);
            layoutRegion(g, region, false);
        }
        g.pieces[piece].visible = region >= 0;
        g.pieces[piece].keyCount = 0;
    }
    h.advance();
}

TEST(BoardInput, WheelOnlyScrollsWithinItsBounds) {
    TwoEnds h;
    End& e = h.server();
    for (int k = 0; k < 130; ++k) h.clickAt(kServer, 4, 10, 10);
    EXPECT_EQ(100, e.console.log.scroll);
    for (int k = 0; k < 30; ++k) h.clickAt(kServer, 5, 10, 10);
    EXPECT_EQ(70, e.console.log.scroll);
    for (int k = 0; k < 100; ++k) h.clickAt(kServer, 5, 10, 10);
    EXPECT_EQ(0, e.console.log.scroll);
    // A wheel over a side button presses nothing.
    int x, y;
    ASSERT_TRUE(h.buttonPoint(kServer, 2, x, y));
    h.clickAt(kServer, 4, x, y);
    EXPECT_EQ(-1, e.game.cardChoice[1]);
    EXPECT_TRUE(h.sentBy[kServer].empty());
    EXPECT_GT(h.redraws[kServer], 0) << "every event asks for a redraw";
}

TEST(BoardInput, SideChoiceButtonsAnyButtonOnceAndTheServersGFollowsItsP) {
    TwoEnds h;
    // Only a button press counts; the release of the same button does nothing.
    int x, y;
    ASSERT_TRUE(h.buttonPoint(kClient, 0, x, y));
    handleMouseButton(h.client(), 1, harness::kButtonUp, x, y);
    EXPECT_TRUE(h.sentBy[kClient].empty());

    // A right click presses a side button just as a left click does.
    ASSERT_TRUE(h.clickButton(kClient, 0, 3));
    EXPECT_EQ((std::vector<std::string>{"P 0"}), takeSent(h, kClient));
    // A second press after the choice was made does nothing.
    ASSERT_TRUE(h.clickButton(kClient, 1, 2));
    EXPECT_TRUE(h.sentBy[kClient].empty());
    EXPECT_EQ(0, h.client().game.cardChoice[1]);
    h.deliverAll();
    EXPECT_EQ(0, h.server().game.cardChoice[0]) << "the peer's press waits for the local one";
    EXPECT_EQ(kPhaseChooseSide, h.server().game.phase);

    // The server presses last: its P goes out before the G of the new match.
    ASSERT_TRUE(h.clickButton(kServer, 1, 2));
    std::vector<std::string> sent = h.sentBy[kServer];
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ("P 1", sent[0]);
    EXPECT_EQ(0, sent[1].rfind("G 1 ", 0)) << sent[1];
    h.deliverOne(kClient);
    EXPECT_EQ(kPhaseWaitForStart, h.client().game.phase);
    h.deliverOne(kClient);
    EXPECT_EQ(kPhaseSetup, h.client().game.phase);
    EXPECT_EQ(1, h.client().localSide);
    EXPECT_EQ(0, h.server().localSide);
    EXPECT_EQ(h.server().game.matchSeed, h.client().game.matchSeed);
    EXPECT_EQ("", h.disagreement());
    EXPECT_TRUE(h.problems.empty()) << h.problems.front();
}

TEST(BoardInput, UnmatchedSideChoicesAreAskedAgain) {
    TwoEnds h;
    ASSERT_TRUE(h.clickButton(kServer, 0));
    ASSERT_TRUE(h.clickButton(kClient, 2));
    h.settle();
    EXPECT_EQ(kPhaseChooseSide, h.server().game.phase);
    EXPECT_EQ(-1, h.server().game.cardChoice[1]);
    EXPECT_EQ(-1, h.client().game.cardChoice[1]);
    // Both press 2: the server's chance decides, the client follows the G.
    ASSERT_TRUE(h.clickButton(kServer, 2));
    ASSERT_TRUE(h.clickButton(kClient, 2));
    h.settle();
    EXPECT_EQ(kPhaseSetup, h.client().game.phase);
    EXPECT_EQ(1, h.server().localSide + h.client().localSide);
    EXPECT_TRUE(h.problems.empty()) << h.problems.front();
}

TEST(BoardInput, UndoOfferOutsidePlayIsNeitherASideChoiceNorAGrant) {
    TwoEnds h;
    // An undo offer that reached this end while sides are chosen: its
    // button is on screen but means nothing here.
    showButton(h.server().game.buttons[kUndoButton], 0);
    h.advance();
    ASSERT_TRUE(h.clickButton(kServer, kUndoButton));
    EXPECT_TRUE(h.sentBy[kServer].empty());
    EXPECT_EQ(-1, h.server().game.cardChoice[1]);

    chooseSides(h);
    takeSent(h, kServer);
    showButton(h.server().game.buttons[kUndoButton], 0);
    h.advance();
    ASSERT_TRUE(h.clickButton(kServer, kUndoButton));
    EXPECT_TRUE(h.sentBy[kServer].empty()) << "no snapshot to return to during the set-up";
    EXPECT_EQ(kPhaseSetup, h.server().game.phase);
    EXPECT_EQ(9, h.server().game.piecesToPlace[0]);
    EXPECT_EQ(kPieceCount, h.server().game.pieces[2].index + 16) << "the match record was not overwritten";
}

TEST(BoardInput, SetupSelectsPlacesSwapsAndReadies) {
    TwoEnds h;
    chooseSides(h);
    End& s = h.server();
    takeSent(h, kServer);

    // Clicking the selected piece again lowers it and clears the selection.
    ASSERT_TRUE(h.clickPiece(kServer, 2));
    EXPECT_EQ(2, s.selected);
    EXPECT_EQ(-70, s.game.pieces[2].target.z) << "a selected piece is lifted";
    ASSERT_TRUE(h.clickPiece(kServer, 2));
    EXPECT_EQ(-1, s.selected);
    EXPECT_EQ(0, s.game.pieces[2].target.z);
    // Another own piece while the selected one is off the board: the
    // selection moves to it.
    ASSERT_TRUE(h.clickPiece(kServer, 2));
    ASSERT_TRUE(h.clickPiece(kServer, 3));
    EXPECT_EQ(3, s.selected);
    EXPECT_EQ(0, s.game.pieces[2].target.z);
    EXPECT_TRUE(h.sentBy[kServer].empty());

    // A region outside side 0's half refuses the piece and sends nothing.
    ASSERT_TRUE(h.clickRegion(kServer, 4));
    EXPECT_TRUE(h.sentBy[kServer].empty());
    EXPECT_EQ(3, s.selected);
    // The lower or upper half of the region gives the slot.
    int x, y, half = -1;
    ASSERT_TRUE(h.regionPoint(kServer, 11, 0, x, y));
    ASSERT_EQ(11, pickRegion(s, x, y, &half));
    h.clickAt(kServer, 1, x, y);
    EXPECT_EQ((std::vector<std::string>{"W 3 11 0"}), takeSent(h, kServer));
    EXPECT_EQ(-1, s.selected);
    h.settle();
    EXPECT_EQ(11, h.client().game.pieces[3].region);
    EXPECT_EQ(8, h.client().game.piecesToPlace[0]);

    ASSERT_TRUE(h.clickPiece(kServer, 2));
    ASSERT_TRUE(h.clickRegion(kServer, 10, 1));
    EXPECT_EQ((std::vector<std::string>{"W 2 10 1"}), takeSent(h, kServer));
    h.settle();

    // The opponent's pieces are not even drawn on this end, so they cannot
    // be picked up; each player selects only his own.
    ASSERT_TRUE(h.clickPiece(kClient, 12));
    EXPECT_EQ(12, h.client().selected);
    EXPECT_FALSE(h.clickPiece(kServer, 12));

    // Two own pieces on the board change places.
    ASSERT_TRUE(h.clickPiece(kServer, 2));
    ASSERT_TRUE(h.clickPiece(kServer, 3));
    EXPECT_EQ((std::vector<std::string>{"W 2 3 -100"}), takeSent(h, kServer));
    EXPECT_EQ(-1, s.selected);
    h.settle();
    EXPECT_EQ(11, s.game.pieces[2].region);
    EXPECT_EQ(10, h.client().game.pieces[3].region);

    // Finish: three more places, the rest go home by themselves.
    placeByClicks(h, kServer, {{4, 12}, {5, 13}, {6, 14}});
    EXPECT_EQ(4, s.game.regions[15].pieceCount);
    EXPECT_EQ(4, h.client().game.regions[15].pieceCount);
    ASSERT_TRUE(s.game.buttons[kReadyButtonSide0].visible) << "the set-up is complete";
    EXPECT_FALSE(h.client().game.buttons[kReadyButtonSide0].visible) << "shown only to its player";
    takeSent(h, kServer);
    pressReadyButton(h, kServer);
    EXPECT_EQ((std::vector<std::string>{"R 3"}), takeSent(h, kServer));
    EXPECT_TRUE(h.client().game.done[0]);
    // Once ready, set-up clicks do nothing any more.
    ASSERT_TRUE(h.clickPiece(kServer, 2));
    EXPECT_TRUE(h.sentBy[kServer].empty());
    EXPECT_TRUE(h.problems.empty()) << h.problems.front();
}

TEST(BoardInput, MoveSelectsCyclesAndAttacksExactlyTheClickedPiece) {
    TwoEnds h;
    startPlay(h);
    End& s = h.server();
    takeSent(h, kServer);
    takeSent(h, kClient);

    // Side 0 to move: the client's clicks do nothing.
    ASSERT_TRUE(h.clickPiece(kClient, 16));
    ASSERT_TRUE(h.clickRegion(kClient, 8));
    ASSERT_TRUE(h.clickRegion(kClient, 0, -1, 3));
    EXPECT_TRUE(h.sentBy[kClient].empty());

    // A right or middle click on an own region turns its pieces round.
    std::vector<int> before(s.game.regions[15].pieces, s.game.regions[15].pieces + 4);
    ASSERT_TRUE(h.clickRegion(kServer, 15, -1, 2));
    EXPECT_EQ((std::vector<std::string>{"X 15"}), takeSent(h, kServer));
    h.settle();
    for (int i = 0; i < 2; ++i) {
        const Region& r = h.end(i).game.regions[15];
        EXPECT_EQ(before[1], r.pieces[0]);
        EXPECT_EQ(before[0], r.pieces[3]);
    }
    // ... but not an enemy region, and the left button does not cycle.
    ASSERT_TRUE(h.clickRegion(kServer, 1, -1, 3));
    EXPECT_TRUE(h.sentBy[kServer].empty());

    // Piece 3 leaves region 11 for region 13; two enemies wait in region 11.
    teleport(h, 3, 13);
    teleport(h, 14, 11);
    teleport(h, 17, 11);
    ASSERT_TRUE(h.clickPiece(kServer, 6));
    EXPECT_EQ(6, s.selected);
    ASSERT_TRUE(h.clickPiece(kServer, 5));
    EXPECT_EQ(5, s.selected) << "another own piece takes the selection";
    EXPECT_EQ(0, s.game.pieces[6].target.z);
    ASSERT_TRUE(h.clickPiece(kServer, 6));
    EXPECT_TRUE(h.sentBy[kServer].empty());

    ASSERT_TRUE(h.clickPiece(kServer, 17));
    EXPECT_EQ((std::vector<std::string>{"M 6 11 10", "A 6 17"}), takeSent(h, kServer));
    h.settle();
    for (int i = 0; i < 2; ++i) {
        const Game& g = h.end(i).game;
        EXPECT_EQ(6, g.attacker);
        EXPECT_EQ(17, g.defender) << "the clicked piece, not the first of the region";
        EXPECT_EQ(11, g.combatRegion);
        EXPECT_EQ(kPhaseCombatCards, g.phase);
    }
    EXPECT_TRUE(h.problems.empty()) << h.problems.front();
}

TEST(BoardInput, ChooseTargetTakesOnlyAnEnemyInTheCombatRegion) {
    TwoEnds h;
    startPlay(h);
    End& s = h.server();
    teleport(h, 3, 13);
    teleport(h, 14, 11);
    teleport(h, 17, 11);
    takeSent(h, kServer);
    takeSent(h, kClient);

    ASSERT_TRUE(h.clickPiece(kServer, 6));
    ASSERT_TRUE(h.clickRegion(kServer, 11, 1));
    EXPECT_EQ((std::vector<std::string>{"M 6 11 1"}), takeSent(h, kServer));
    h.settle();
    ASSERT_EQ(kPhaseChooseTarget, s.game.phase);
    ASSERT_EQ(kPhaseChooseTarget, h.client().game.phase);

    ASSERT_TRUE(h.clickPiece(kServer, 5));     // own piece
    ASSERT_TRUE(h.clickPiece(kServer, 16));    // enemy elsewhere
    ASSERT_TRUE(h.clickRegion(kServer, 11));   // the region itself
    ASSERT_TRUE(h.clickPiece(kClient, 17));    // not the client's choice
    EXPECT_TRUE(h.sentBy[kServer].empty());
    EXPECT_TRUE(h.sentBy[kClient].empty());
    EXPECT_EQ(kPhaseChooseTarget, s.game.phase);

    ASSERT_TRUE(h.clickPiece(kServer, 14));
    EXPECT_EQ((std::vector<std::string>{"A 6 14"}), takeSent(h, kServer));
    h.settle();
    EXPECT_EQ(14, h.client().game.defender);
    EXPECT_EQ("", h.disagreement());
}

TEST(BoardInput, CardsThenEveryClickToContinueIsSentOnce) {
    TwoEnds h;
    startPlay(h);
    teleport(h, 3, 13);
    teleport(h, 17, 11);
    takeSent(h, kServer);
    takeSent(h, kClient);
    ASSERT_TRUE(h.clickPiece(kServer, 6));
    ASSERT_TRUE(h.clickPiece(kServer, 17));
    h.settle();
    ASSERT_EQ(kPhaseCombatCards, h.client().game.phase);
    takeSent(h, kServer);

    // An enemy card, or a card when one is chosen already, is refused.
    ASSERT_TRUE(h.clickCard(kServer, 2));
    EXPECT_EQ((std::vector<std::string>{"C 2"}), takeSent(h, kServer));
    ASSERT_TRUE(h.clickCard(kServer, 3));
    EXPECT_TRUE(h.sentBy[kServer].empty());
    h.settle();
    ASSERT_TRUE(h.clickCard(kClient, 13));
    EXPECT_EQ((std::vector<std::string>{"C 13"}), takeSent(h, kClient));
    h.settle();
    ASSERT_EQ(kPhaseAcknowledge, h.server().game.phase);
    ASSERT_EQ("", h.disagreement());

    // The first click sends "c"; a further one while the opponent has not
    // clicked adds nothing.
    h.clickAt(kServer, 1, 5, 5);
    EXPECT_EQ((std::vector<std::string>{"c"}), takeSent(h, kServer));
    h.deliverAll();
    // The client clicks and goes on; the server, impatient, clicks again
    // before the client's line reached it. Its copy must not run ahead.
    h.clickAt(kClient, 1, 5, 5);
    EXPECT_EQ((std::vector<std::string>{"c"}), takeSent(h, kClient));
    h.clickAt(kServer, 1, 5, 5);
    EXPECT_TRUE(h.sentBy[kServer].empty());
    h.settle();
    EXPECT_NE(kPhaseAcknowledge, h.server().game.phase);
    EXPECT_EQ("", h.disagreement());
    EXPECT_TRUE(h.problems.empty()) << h.problems.front();
}

TEST(BoardInput, OneClickOnPiece10SendsTwoSubstitutions) {
    TwoEnds h;
    startPlay(h);
    teleport(h, 3, 13);
    teleport(h, 9, 11);
    teleport(h, 10, 11);
    takeSent(h, kServer);
    ASSERT_TRUE(h.clickPiece(kServer, 6));
    ASSERT_TRUE(h.clickPiece(kServer, 9));
    EXPECT_EQ((std::vector<std::string>{"M 6 11 10", "A 6 9"}), takeSent(h, kServer));
    h.settle();
    ASSERT_EQ(9, h.client().game.defender);
    ASSERT_EQ(kPhaseCombatCards, h.client().game.phase);
    takeSent(h, kClient);

    ASSERT_TRUE(h.clickPiece(kClient, 10));
    EXPECT_EQ((std::vector<std::string>{"H", "H"}), takeSent(h, kClient));
    h.settle();
    for (int i = 0; i < 2; ++i) {
        const Game& g = h.end(i).game;
        EXPECT_EQ(10, g.defender);
        EXPECT_EQ(10, g.side1Fighter);
        EXPECT_TRUE(g.substituted);
        EXPECT_EQ(kPhaseCombatCards, g.phase);
    }
    EXPECT_EQ("", h.disagreement());
    EXPECT_TRUE(h.problems.empty()) << h.problems.front();
}

TEST(BoardInput, UndoIsAskedByCommandAndGrantedByTheButton) {
    TwoEnds h;
    startPlay(h);
    takeSent(h, kServer);
    takeSent(h, kClient);
    // Side 0 moves piece 2 from region 10 to region 6; the turn passes.
    ASSERT_TRUE(h.clickPiece(kServer, 2));
    ASSERT_TRUE(h.clickRegion(kServer, 6));
    h.settle();
    ASSERT_EQ(1, h.client().game.currentSide);
    ASSERT_EQ(6, h.client().game.pieces[2].region);
    takeSent(h, kServer);

    ASSERT_TRUE(h.command(kServer, "undo"));
    EXPECT_EQ((std::vector<std::string>{"u"}), takeSent(h, kServer));
    h.settle();
    ASSERT_TRUE(h.client().game.buttons[kUndoButton].visible);
    EXPECT_FALSE(h.server().game.buttons[kUndoButton].visible);
    ASSERT_TRUE(h.clickButton(kClient, kUndoButton));
    EXPECT_EQ((std::vector<std::string>{"U"}), takeSent(h, kClient));
    EXPECT_STREQ(endText(h.client(), kTextUndoYouGranted), logLineBack(h.client().console, 0));
    EXPECT_EQ(kLogSystem, logKindBack(h.client().console, 0));
    h.settle();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(0, h.end(i).game.currentSide);
        EXPECT_EQ(10, h.end(i).game.pieces[2].region);
        EXPECT_FALSE(h.end(i).game.buttons[kUndoButton].visible);
    }
    EXPECT_EQ("", h.disagreement());
    EXPECT_TRUE(h.problems.empty()) << h.problems.front();
}

// Side 1 moves piece 15 from region 4 into region 11 past piece 1 in region 7.
// Region 11 holds side 0's piece 3 unless emptied first.
void ambushMove(TwoEnds& h, bool regionHeld) {
    startPlay(h);
    teleport(h, 1, 7);
    if (!regionHeld) teleport(h, 3, 13);
    // Side 0 spends its turn elsewhere.
    ASSERT_TRUE(h.clickPiece(kServer, 2));
    ASSERT_TRUE(h.clickRegion(kServer, 6));
    h.settle();
    ASSERT_EQ(1, h.client().game.currentSide);
    ASSERT_TRUE(h.clickPiece(kClient, 15));
    ASSERT_TRUE(h.clickRegion(kClient, 11));
    h.settle();
    ASSERT_EQ(15, h.server().game.ambushedPiece);
    ASSERT_EQ(15, h.client().game.ambushedPiece);
    takeSent(h, kServer);
    takeSent(h, kClient);
}

TEST(BoardInput, TheAmbushIsStruckOrDeclinedByItsOwnClicks) {
    {
        TwoEnds h;
        ambushMove(h, true);
        ASSERT_EQ(kPhaseAmbushChoice, h.server().game.phase);
        // Side 1 has no say; side 0's click on its own region 15 means nothing.
        ASSERT_TRUE(h.clickPiece(kClient, 15));
        ASSERT_TRUE(h.clickRegion(kServer, 15));
        EXPECT_TRUE(h.sentBy[kServer].empty());
        EXPECT_TRUE(h.sentBy[kClient].empty());
        ASSERT_TRUE(h.clickPiece(kServer, 1));
        EXPECT_EQ((std::vector<std::string>{"K"}), takeSent(h, kServer));
        h.settle();
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(kPhaseAcknowledge, h.end(i).game.phase);
            EXPECT_EQ(-1, h.end(i).game.pieces[15].region);
        }
        h.clickAt(kServer, 1, 3, 3);
        h.clickAt(kClient, 1, 3, 3);
        h.settle();
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(kPhaseMove, h.end(i).game.phase);
            EXPECT_EQ(0, h.end(i).game.currentSide);
        }
        EXPECT_TRUE(h.problems.empty()) << h.problems.front();
    }
    {
        TwoEnds h;
        ambushMove(h, true);
        ASSERT_TRUE(h.clickRegion(kServer, 11));
        std::vector<std::string> sent = takeSent(h, kServer);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ("k", sent[0]);
        h.settle();
        // The mover fights piece 3, and piece 15 takes its foe down with it.
        EXPECT_EQ(kPhaseAcknowledge, h.client().game.phase);
        EXPECT_EQ(-1, h.client().game.pieces[3].region);
        EXPECT_EQ(-1, h.server().game.pieces[15].region);
        EXPECT_EQ("", h.disagreement());
        EXPECT_TRUE(h.problems.empty()) << h.problems.front();
    }
    {
        // Region 11 was free: the turn passed, and side 0 may still strike
        // by selecting piece 1 and clicking it again.
        TwoEnds h;
        ambushMove(h, false);
        ASSERT_EQ(kPhaseMove, h.server().game.phase);
        ASSERT_EQ(0, h.server().game.currentSide);
        ASSERT_TRUE(h.clickPiece(kServer, 1));
        EXPECT_TRUE(h.sentBy[kServer].empty());
        ASSERT_TRUE(h.clickPiece(kServer, 1));
        EXPECT_EQ((std::vector<std::string>{"K"}), takeSent(h, kServer));
        h.settle();
        EXPECT_EQ(-1, h.client().game.pieces[15].region);
        EXPECT_TRUE(h.problems.empty()) << h.problems.front();
    }
    {
        // A mover that has fallen in the meantime is no longer struck at.
        TwoEnds h;
        ambushMove(h, false);
        for (int i = 0; i < 2; ++i) eliminate(h.end(i).game, 15, h.end(i).localSide, true);
        h.advance();
        ASSERT_TRUE(h.clickPiece(kServer, 1));
        ASSERT_TRUE(h.clickPiece(kServer, 1));
        EXPECT_TRUE(h.sentBy[kServer].empty());
        EXPECT_EQ(kPhaseMove, h.server().game.phase);
    }
}

TEST(BoardInput, AfterPiece2IsLostOneMoreClickGoesOn) {
    TwoEnds h;
    startPlay(h);
    // Side 1 holds region 13, so piece 2 cannot take its prize there.
    teleport(h, 5, 14);
    teleport(h, 13, 13);
    teleport(h, 12, 7);
    ASSERT_TRUE(h.clickPiece(kServer, 2));
    ASSERT_TRUE(h.clickPiece(kServer, 12));
    h.settle();
    ASSERT_EQ(kPhaseCombatCards, h.client().game.phase);
    // Strength 3 with 4 added against strength 3 with 1 added.
    ASSERT_TRUE(h.clickCard(kServer, 5));
    ASSERT_TRUE(h.clickCard(kClient, 11));
    h.settle();
    ASSERT_EQ(kPhaseAcknowledge, h.server().game.phase);
    ASSERT_EQ(-1, h.server().game.pieces[12].region);
    h.clickAt(kServer, 1, 3, 3);
    h.clickAt(kClient, 1, 3, 3);
    h.settle();
    for (int i = 0; i < 2; ++i) {
        const Game& g = h.end(i).game;
        EXPECT_EQ(kPhaseAcknowledge, g.phase) << "piece 2 was lost on its way";
        EXPECT_EQ(-1, g.pieces[2].region);
        EXPECT_TRUE(g.done[0] && g.done[1]);
    }
    takeSent(h, kClient);
    h.clickAt(kClient, 1, 3, 3);
    EXPECT_EQ((std::vector<std::string>{"c"}), takeSent(h, kClient)) << "with both flags set the click goes on";
    h.settle();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(kPhaseMove, h.end(i).game.phase);
        EXPECT_EQ(1, h.end(i).game.currentSide);
    }
    EXPECT_EQ("", h.disagreement());
    EXPECT_TRUE(h.problems.empty()) << h.problems.front();
}

}  // namespace

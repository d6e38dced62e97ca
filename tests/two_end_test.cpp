// Two ends from connection to the next match: side choice, set-up, turns, fights, talk, undo, conceding.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "objects/region_slots.h"
#include "two_end_harness.h"
#include "two_end_scenes.h"

using harness::kClient;
using harness::kServer;
using harness::RandomPlayer;
using harness::TwoEnds;
using harness::takeSent;
using namespace harness::scenes;

namespace {

// The client's press of 2 is only recorded on the server (cardChoice[0] becomes 2) and the phase
// stays at side choice; once the server presses 2 as well it sends "P 2" and then the "G" line
// that settles the sides.
TEST(TwoEnds, APressOfTwoWaitsForTheOtherPlayersTwo) {
    TwoEnds h;
    ASSERT_TRUE(h.clickButton(kClient, 2));
    h.settle();
    EXPECT_EQ(2, h.server().game.cardChoice[0]);
    EXPECT_EQ(-1, h.server().game.cardChoice[1]);
    EXPECT_EQ(kPhaseChooseSide, h.server().game.phase);
    ASSERT_TRUE(h.clickButton(kServer, 2));
    // Lines go out on the click itself, before any settle: exactly the server's own press, then
    // the decision.
    ASSERT_EQ(2u, h.sentBy[kServer].size());
    EXPECT_EQ("P 2", h.sentBy[kServer][0]);
    // The server's chance decided; the client takes the other side from G.
    std::string g = h.sentBy[kServer][1];
    EXPECT_EQ("G " + std::to_string(h.server().remoteSide) + " " + std::to_string(h.server().game.matchSeed), g);
    h.settle();
    // The client takes as its own side the one the server assigned to it in the G line.
    EXPECT_EQ(h.server().remoteSide, h.client().localSide);
    EXPECT_EQ(kPhaseSetup, h.client().game.phase);
    EXPECT_TRUE(h.problems.empty()) << h.problems.front();
}

// Runs with the server on side 0 (startMatch with server button 1): piece 0 attacks piece 17 of
// side 1, side 1 lays card 14, and side 0 answers with no card.
TEST(TwoEnds, Piece0FightsWithoutCardsAndTheCardOfSide1GoesBack) {
    TwoEnds h;
    startMatch(h, 1, 0);
    // Moving piece 3 from region 11 to 13 empties region 11, so the next teleport leaves piece 17
    // there alone.
    teleport(h, 3, 13);
    teleport(h, 17, 11);
    // Lines sent so far are taken away, so the next expectation sees only the lines of the attack.
    takeSent(h, kServer);
    takeSent(h, kClient);
    ASSERT_TRUE(h.clickPiece(kServer, 0));
    ASSERT_TRUE(h.clickPiece(kServer, 17));
    // The two clicks together produce one M line.
    EXPECT_EQ((std::vector<std::string>{"M 0 11 10"}), takeSent(h, kServer));
    h.settle();
    ASSERT_EQ(kPhaseCombatCards, h.client().game.phase);

    // Side 1 chooses first; side 0 then clicks its fighting piece 0.
    ASSERT_TRUE(h.clickCard(kClient, 14));
    EXPECT_EQ((std::vector<std::string>{"C 14"}), takeSent(h, kClient));
    h.settle();
    // Clicking the fighting piece instead of a card goes out as "C -1": no card for side 0.
    ASSERT_TRUE(h.clickPiece(kServer, 0));
    EXPECT_EQ((std::vector<std::string>{"C -1"}), takeSent(h, kServer));
    h.settle();
    for (int i = 0; i < 2; ++i) EXPECT_EQ(kPhaseAcknowledge, h.end(i).game.phase) << i;
    acknowledgeBoth(h);
    for (int i = 0; i < 2; ++i) {
        // Because side 0 laid no card, card 14 is no longer marked as played on either end.
        EXPECT_FALSE(h.end(i).game.cards[14].played) << "side 1's card went back to the hand";
        // After the pause, the turn has passed to side 1.
        EXPECT_EQ(1, h.end(i).game.currentSide);
    }
    // An empty disagreement() string is expected when both ends hold the same game.
    EXPECT_EQ("", h.disagreement());
    EXPECT_TRUE(h.problems.empty()) << h.problems.front();
}

TEST(TwoEnds, Side1DeclinesOrSidestepsBeforeTheFight) {
    // Each variant starts from a fresh harness, so the two runs share no state.
    for (bool sidestep : {false, true}) {
        TwoEnds h;
        startMatch(h, 1, 0);
        teleport(h, 3, 13);
        teleport(h, 2, 6);   // region 10 is free for piece 9 to step into
        teleport(h, 9, 11);
        takeSent(h, kServer);
        takeSent(h, kClient);
        ASSERT_TRUE(h.clickPiece(kServer, 0));
        ASSERT_TRUE(h.clickPiece(kServer, 9));
        h.settle();
        // Attacking piece 9 opens a choice for side 1 on both ends, where attacking piece 17 went
        // straight to cards.
        ASSERT_EQ(kPhaseSide1Choice, h.server().game.phase);
        ASSERT_EQ(kPhaseSide1Choice, h.client().game.phase);
        EXPECT_EQ((std::vector<std::string>{"M 0 11 10"}), takeSent(h, kServer));
        // Side 0 has no say in this phase.
        ASSERT_TRUE(h.clickCard(kServer, 1));
        // The card click is accepted by the harness, yet nothing is sent.
        EXPECT_TRUE(h.sentBy[kServer].empty());
        if (!sidestep) {
            // Declining: the client's click on piece 0 sends "C -1", and both ends move on to card
            // choice with neither side's card set.
            ASSERT_TRUE(h.clickPiece(kClient, 0));
            EXPECT_EQ((std::vector<std::string>{"C -1"}), takeSent(h, kClient));
            h.settle();
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(kPhaseCombatCards, h.end(i).game.phase);
                EXPECT_EQ(-1, h.end(i).game.cardChoice[1]) << "the end of side 0 records no card, not a skip";
                EXPECT_EQ(-1, h.end(i).game.cardChoice[0]);
            }
        } else {
            int x, y, half = -1;
            // A screen point inside region 10 is found, checked to map back to region 10 by
            // pickRegion, and its half recorded; clicking there sends the sidestep as "E 9 10
            // <half>".
            ASSERT_TRUE(h.regionPoint(kClient, 10, -1, x, y));
            ASSERT_EQ(10, pickRegion(h.client(), x, y, &half));
            h.clickAt(kClient, 1, x, y);
            EXPECT_EQ((std::vector<std::string>{"E 9 10 " + std::to_string(half)}), takeSent(h, kClient));
            h.settle();
            for (int i = 0; i < 2; ++i) EXPECT_EQ(10, h.end(i).game.pieces[9].region);
        }
        EXPECT_EQ("", h.disagreement());
        EXPECT_TRUE(h.problems.empty()) << h.problems.front();
    }
}

TEST(TwoEnds, TalkStatusAndScoreReachTheOtherEnd) {
    TwoEnds h;
    startMatch(h, 1, 0);
    // 98 characters with a distinct first and last letter, so a cut at either end of the text
    // would show in the comparisons.
    std::string longText(98, 'x');
    longText[0] = 'A';
    longText[97] = 'Z';
    takeSent(h, kClient);
    h.chat(kClient, longText.c_str());
    // The text goes out unchanged behind the "! " prefix.
    EXPECT_EQ((std::vector<std::string>{"! " + longText}), takeSent(h, kClient));
    h.settle();
    EXPECT_TRUE(logHas(h.client(), longText.c_str(), kLogLocalChat));
    // On the server the newest log line is the same text, logged as remote chat.
    EXPECT_STREQ(longText.c_str(), logLineBack(h.server().console, 0));
    EXPECT_EQ(kLogRemoteChat, logKindBack(h.server().console, 0));

    // Side 0 is to move: each end reports its own view of the phase.
    takeSent(h, kServer);
    ASSERT_TRUE(h.command(kServer, "status"));
    // "status" sends "?"; after settling, each end's newest line is its own statusText.
    EXPECT_EQ((std::vector<std::string>{"?"}), takeSent(h, kServer));
    h.settle();
    std::string mine = logLineBack(h.server().console, 0);
    std::string theirs = logLineBack(h.client().console, 0);
    EXPECT_EQ(statusText(h.server()), mine);
    EXPECT_EQ(statusText(h.client()), theirs);
    EXPECT_NE(mine, theirs) << "only one of them may act";

    ASSERT_TRUE(h.command(kClient, "score"));
    // "score" sends "$", and the server logs its scoreText as a system line.
    EXPECT_EQ((std::vector<std::string>{"$"}), takeSent(h, kClient));
    h.settle();
    EXPECT_EQ(kLogSystem, logKindBack(h.server().console, 0));
    EXPECT_STREQ(scoreText(h.server()), logLineBack(h.server().console, 0));
    // Words that are not exactly a command are chat.
    EXPECT_FALSE(h.command(kClient, "Status"));
    EXPECT_TRUE(h.sentBy[kClient].empty());
    EXPECT_TRUE(h.problems.empty()) << h.problems.front();
}

// A whole match played by clicks to its end, with talk, an undo granted and a
// second match that is conceded.
TEST(TwoEnds, AMatchToTheEndThenAConcededOne) {
    TwoEnds h(777, 4242);
    startMatch(h, 1, 0);
    RandomPlayer players[2] = {RandomPlayer(11, 1.0), RandomPlayer(12, 1.0)};

    // Side 0's first move, taken back at its player's request.
    ASSERT_TRUE(h.clickPiece(kServer, 2));
    // Side 0 moves piece 2 from region 10 to region 7, passing the turn to side 1.
    ASSERT_TRUE(h.clickRegion(kServer, 7));
    h.settle();
    ASSERT_EQ(1, h.client().game.currentSide);
    ASSERT_TRUE(h.command(kServer, "undo"));
    h.settle();
    EXPECT_TRUE(logHas(h.client(), endText(h.client(), kTextOpponentAsksUndo), kLogSystem));
    // The client's undo button grants the request: piece 2 is back in region 10 and side 0 is to
    // move again.
    ASSERT_TRUE(h.clickButton(kClient, kUndoButton));
    h.settle();
    EXPECT_TRUE(logHas(h.server(), endText(h.server(), kTextUndoGranted), kLogSystem));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(0, h.end(i).game.currentSide);
        EXPECT_EQ(10, h.end(i).game.pieces[2].region);
    }
    // The granting player cannot ask for an undo of his own before his next
    // turn starts.
    h.sentBy[kClient].clear();
    // The command is accepted locally but only logs a refusal; no line is sent.
    ASSERT_TRUE(h.command(kClient, "undo"));
    EXPECT_TRUE(h.sentBy[kClient].empty());
    EXPECT_TRUE(logHas(h.client(), endText(h.client(), kTextUndoRefused), kLogSystem));

    // Play on until someone wins.
    int clicks = 0;
    bool fought = false;
    // Plays at most 6000 clicks; the server's gamesWon[0] plus gamesLost[0] turning non-zero marks
    // the end of the match.
    while (h.server().game.gamesWon[0] + h.server().game.gamesLost[0] == 0 && clicks < 6000) {
        // Whoever the server end says may act gets the next random click.
        int actor = isMyAction(h.end(kServer)) ? kServer : kClient;
        players[actor].click(h, actor);
        h.settle();
        ++clicks;
        // A pause for acknowledgement seen after any click counts as a fight having happened.
        fought = fought || h.server().game.phase == kPhaseAcknowledge;
        if (clicks == 50) h.chat(kServer, "steady as she goes");
        ASSERT_TRUE(h.problems.empty()) << "click " << clicks << ": " << h.problems.front();
    }
    ASSERT_LT(clicks, 6000) << "the match never ended";
    EXPECT_TRUE(fought);
    const Game& sg = h.server().game;
    const Game& cg = h.client().game;
    ASSERT_EQ(kPhaseAcknowledge, sg.phase);
    EXPECT_EQ(kPauseMatchEnd, sg.pauseReason);
    EXPECT_EQ(1, sg.gamesWon[0] + sg.gamesLost[0]);
    // Each end counts results under its own side's index, so the server's win on side 0 is the
    // client's loss on side 1, and the reverse.
    EXPECT_EQ(sg.gamesWon[0], cg.gamesLost[1]);
    EXPECT_EQ(sg.gamesLost[0], cg.gamesWon[1]);
    // Acknowledging the end-of-match pause sends both ends back to side choice.
    acknowledgeBoth(h);
    ASSERT_EQ(kPhaseChooseSide, sg.phase);
    ASSERT_EQ(kPhaseChooseSide, cg.phase);

    // The next match, sides the other way round, given up by side 0 (now the
    // client).
    startMatch(h, 0, 1);
    ASSERT_EQ(1, h.server().localSide);
    takeSent(h, kClient);
    ASSERT_TRUE(h.command(kClient, "concede"));
    EXPECT_EQ((std::vector<std::string>{"V"}), takeSent(h, kClient));
    // The conceding end logs its own message at once, before anything is delivered.
    EXPECT_TRUE(logHas(h.client(), endText(h.client(), kTextYouConceded), kLogSystem));
    h.settle();
    EXPECT_TRUE(logHas(h.server(), endText(h.server(), kTextOpponentConceded), kLogSystem));
    // The server, on side 1, counts the win at index 1; the client counts the loss at index 0.
    EXPECT_EQ(1, sg.gamesWon[1]);
    EXPECT_EQ(1, cg.gamesLost[0]);
    // Across both matches the server's four counters sum to 2: one result per match.
    EXPECT_EQ(2, sg.gamesWon[0] + sg.gamesWon[1] + sg.gamesLost[0] + sg.gamesLost[1]);
    EXPECT_EQ("", h.disagreement());
    // Conceding outside play is refused and sends nothing.
    acknowledgeBoth(h);
    // After the pause no match is in play, so the concession is refused locally and nothing
    // reaches the client's inbox.
    ASSERT_TRUE(h.command(kServer, "concede"));
    EXPECT_TRUE(logHas(h.server(), endText(h.server(), kTextConcedeRefused), kLogSystem));
    EXPECT_TRUE(h.inbox[kClient].empty());
    EXPECT_TRUE(h.problems.empty()) << h.problems.front();
}

TEST(TwoEnds, CardsLaidAtTheSameMomentStillMakeOneFight) {
    // An ordinary fight: both lines cross on the link and both ends resolve
    // the same fight.
    {
        TwoEnds h;
        startMatch(h, 1, 0);
        teleport(h, 3, 13);
        teleport(h, 17, 11);
        ASSERT_TRUE(h.clickPiece(kServer, 0));
        ASSERT_TRUE(h.clickPiece(kServer, 17));
        h.settle();
        takeSent(h, kServer);
        takeSent(h, kClient);
        // Both cards are clicked before any settle, so the two C lines cross on the link.
        ASSERT_TRUE(h.clickCard(kServer, 4));
        ASSERT_TRUE(h.clickCard(kClient, 12));
        EXPECT_EQ((std::vector<std::string>{"C 4"}), takeSent(h, kServer));
        EXPECT_EQ((std::vector<std::string>{"C 12"}), takeSent(h, kClient));
        h.settle();
        for (int i = 0; i < 2; ++i) EXPECT_EQ(kPhaseAcknowledge, h.end(i).game.phase);
        EXPECT_EQ("", h.disagreement());
        EXPECT_TRUE(h.problems.empty()) << h.problems.front();
    }
    // Piece 16 chooses after side 0: its player's card waits until side 0's
    // has arrived, so no order of arrival can take it back on one end only.
    {
        TwoEnds h;
        startMatch(h, 1, 0);
        teleport(h, 3, 13);
        // Piece 16 in region 11 is the defender here, where piece 17 was above.
        teleport(h, 16, 11);
        ASSERT_TRUE(h.clickPiece(kServer, 0));
        ASSERT_TRUE(h.clickPiece(kServer, 16));
        h.settle();
        ASSERT_EQ(kPhaseCombatCards, h.client().game.phase);
        takeSent(h, kServer);
        takeSent(h, kClient);
        // The client's first card click is accepted but sends nothing, since side 1 must wait for
        // side 0's card.
        ASSERT_TRUE(h.clickCard(kClient, 12));
        ASSERT_TRUE(h.clickCard(kServer, 4));
        EXPECT_TRUE(h.sentBy[kClient].empty());
        EXPECT_EQ((std::vector<std::string>{"C 4"}), takeSent(h, kServer));
        h.settle();
        // After side 0's card arrives, the client holds 4 for side 0 and still no card of its own.
        EXPECT_EQ(-1, h.client().game.cardChoice[1]);
        EXPECT_EQ(4, h.client().game.cardChoice[0]);
        EXPECT_FALSE(h.client().game.faceDownShown) << "side 1 sees side 0's card at once";
        // Clicking card 12 again now sends it, and both ends resolve the fight with card 12 for
        // side 1.
        ASSERT_TRUE(h.clickCard(kClient, 12));
        EXPECT_EQ((std::vector<std::string>{"C 12"}), takeSent(h, kClient));
        h.settle();
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(kPhaseAcknowledge, h.end(i).game.phase);
            EXPECT_EQ(12, h.end(i).game.cardChoice[1]);
        }
        EXPECT_EQ("", h.disagreement());
        EXPECT_TRUE(h.problems.empty()) << h.problems.front();
    }
}

}  // namespace

// Clicks that do nothing tell the player why, in the game's words, once a second at most.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "objects/legality.h"
#include "rules/click_reasons.h"
#include "two_end_harness.h"
#include "two_end_scenes.h"

using harness::kClient;
using harness::kServer;
using harness::TwoEnds;

namespace {

// How many of the end's log lines read exactly the text.
int linesReading(const End& e, const std::string& text) {
    int n = 0;
    for (int back = 0; back < kLogLines; ++back)
        if (text == logLineBack(e.console, back) && logKindBack(e.console, back) == kLogSystem) ++n;
    return n;
}

// A match with the client playing side 0, to move first (pieces as the scene lays them out).
struct Started {
    TwoEnds h;
    Started() { harness::scenes::startMatch(h, 0, 1); }
};

}  // namespace

TEST(ClickReasons, FillingNamesIntoATextNeverReadsPastThem) {
    char out[64];
    fillNames(out, sizeof out, "The %s cannot sail to %s.", "Coastal Raider", "Kingsway Channel");
    EXPECT_STREQ(out, "The Coastal Raider cannot sail to Kingsway Channel.");
    // A text of the data file asking for more than two names, or for numbers, gets nothing for them.
    fillNames(out, sizeof out, "%s %s %s %d %% %", "a", "b");
    EXPECT_STREQ(out, "a b  %d % %");
    fillNames(out, 8, "%s", "a long name", nullptr);
    EXPECT_STREQ(out, "a long ");
    fillNames(out, sizeof out, nullptr, "a", "b");
    EXPECT_STREQ(out, "");
}

TEST(ClickReasons, AMoveAlongNoLinkIsToldOnceAndNotAgainWithinASecond) {
    Started s;
    TwoEnds& h = s.h;
    End& e = h.client();
    ASSERT_EQ(e.localSide, 0);
    // The Coastal Raider (piece 4) stands in Amber Strait (region 12), far from Greyhaven.
    ASSERT_EQ(e.game.pieces[4].region, 12);
    ASSERT_FALSE(canMove(e.game, 4, 0));
    ASSERT_TRUE(h.clickPiece(kClient, 4));
    h.settle();
    ASSERT_EQ(e.selected, 4);
    const std::string reason = "The Coastal Raider cannot sail to Greyhaven.";
    const size_t sent = h.sentBy[kClient].size();

    ASSERT_TRUE(h.clickRegion(kClient, 0));
    EXPECT_EQ(linesReading(e, reason), 1);
    EXPECT_STREQ(logLineBack(e.console, 0), reason.c_str());
    // A second click at once, and a third 0.9 s after the first: no new line.
    ASSERT_TRUE(h.clickRegion(kClient, 0));
    h.advance(900);
    ASSERT_TRUE(h.clickRegion(kClient, 0));
    EXPECT_EQ(linesReading(e, reason), 1);
    // A second after the first the reason is told again.
    h.advance(100);
    ASSERT_TRUE(h.clickRegion(kClient, 0));
    EXPECT_EQ(linesReading(e, reason), 2);

    // Nothing was sent, the selection stands, the other end heard nothing.
    h.deliverAll();
    EXPECT_EQ(h.sentBy[kClient].size(), sent);
    EXPECT_EQ(e.selected, 4);
    EXPECT_EQ(linesReading(h.server(), reason), 0);
    // A legal move right after tells no reason (only the move itself).
    int free = -1;
    for (int r = 0; r < kRegionCount && free < 0; ++r)
        if (canMove(e.game, 4, r) && regionOwner(e.game, r) == -1) free = r;
    ASSERT_GE(free, 0);
    h.advance(1500);
    ASSERT_TRUE(h.clickRegion(kClient, free));
    EXPECT_EQ(e.game.pieces[4].region, free);
    EXPECT_EQ(linesReading(e, reason), 2);
    EXPECT_EQ(std::string(logLineBack(e.console, 0)).find("cannot"), std::string::npos) << logLineBack(e.console, 0);
}

TEST(ClickReasons, AClickOutOfTurnAndAnUnplayableCardAreTold) {
    Started s;
    TwoEnds& h = s.h;
    End& side1 = h.server();
    ASSERT_EQ(side1.localSide, 1);
    const std::string notYet = "Not yet: your opponent is to act.";
    // Side 0 is to move: side 1's player clicks his own ship.
    ASSERT_TRUE(h.clickPiece(kServer, 12));
    EXPECT_EQ(linesReading(side1, notYet), 1);
    EXPECT_EQ(side1.selected, -1);
    // A click beside the board, on nothing, says nothing.
    h.advance(1500);
    h.clickAt(kServer, 1, 2, 2);
    EXPECT_EQ(linesReading(side1, notYet), 1);

    // Side 0 moves; now side 1 clicks the Salvage Writ (card 21), which calls
    // back the Signal Brig only once she has sunk.
    End& side0 = h.client();
    ASSERT_TRUE(h.clickPiece(kClient, 4));
    int free = -1;
    for (int r = 0; r < kRegionCount && free < 0; ++r)
        if (canMove(side0.game, 4, r) && regionOwner(side0.game, r) == -1) free = r;
    ASSERT_GE(free, 0);
    ASSERT_TRUE(h.clickRegion(kClient, free));
    h.settle();
    ASSERT_EQ(side1.game.currentSide, 1);
    const size_t sent = h.sentBy[kServer].size();
    ASSERT_TRUE(h.clickCard(kServer, 21));
    EXPECT_STREQ(logLineBack(side1.console, 0), "The Salvage Writ cannot be played now.");
    EXPECT_EQ(h.sentBy[kServer].size(), sent);
    // What side 1 was told is his own business: side 0 saw nothing of it.
    EXPECT_EQ(linesReading(side0, "The Salvage Writ cannot be played now."), 0);
}

TEST(ClickReasons, ASetUpPlacementWithoutRoomOrOutsideOwnWatersIsTold) {
    TwoEnds h;
    ASSERT_TRUE(h.clickButton(kServer, 0));
    h.settle();
    ASSERT_TRUE(h.clickButton(kClient, 1));
    h.settle();
    End& e = h.client();
    ASSERT_EQ(e.game.phase, kPhaseSetup);
    ASSERT_EQ(e.localSide, 0);
    // Greyhaven is Harrowmere's harbour.
    ASSERT_TRUE(h.clickPiece(kClient, 4));
    ASSERT_TRUE(h.clickRegion(kClient, 0));
    EXPECT_STREQ(logLineBack(e.console, 0), "The Coastal Raider must be placed in your own waters.");
    EXPECT_EQ(e.selected, 4);
    // Ships into Turtle Bank (region 10, a one-ship place of the set-up) until it takes no more.
    h.advance(1500);
    e.selected = -1;
    int placed = 0;
    for (int p : {0, 2, 3, 5, 6}) {
        h.advance(1500);
        ASSERT_TRUE(h.clickPiece(kClient, p));
        ASSERT_TRUE(h.clickRegion(kClient, 10));
        h.settle();
        if (e.game.pieces[p].region != 10) {
            EXPECT_STREQ(logLineBack(e.console, 0), "Turtle Bank has no room for another ship.");
            EXPECT_EQ(e.selected, p);
            break;
        }
        ++placed;
    }
    EXPECT_GE(placed, 1);
    EXPECT_LT(placed, 5);
}

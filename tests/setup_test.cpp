// Building a match and placing the pieces: home completion, swaps, ready buttons and the start of play.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "match_helpers.h"
#include "objects/board_geometry.h"
#include "objects/legality.h"
#include "objects/tracks.h"

namespace {

// A server playing side 0 and a client playing side 1, both in Phase Setup.
struct Pair {
    Wire serverWire, clientWire;
    std::unique_ptr<End> server, client;

    explicit Pair(int serverClock = 77, int clientClock = 991) {
        clockUpdate(1000);
        server = startEnd(true, serverWire, serverClock);
        client = startEnd(false, clientWire, clientClock);
        // Button 1 asks for side 0, button 0 for side 1.
        EXPECT_TRUE(chooseSides(*server, serverWire, *client, 1, 0));
    }
    End& s() { return *server; }
    End& c() { return *client; }
};

int offBoard(const Game& g, int side) {
    int n = 0;
    for (int i = 0; i < 9; ++i)
        if (g.pieces[firstPieceOf(side) + i].region < 0) ++n;
    return n;
}

// The order in which the remaining pieces must land at home: the stream
// restarted from the match seed, five draws skipped for side 1.
std::vector<int> expectedHome(const Game& before, int side) {
    Random r;
    seedRandom(r, before.matchSeed);
    for (int i = 0; i < side * 5; ++i) randomBelow(r, 10);
    const Region& home = before.regions[homeOf(side)];
    std::vector<int> list(home.pieces, home.pieces + home.pieceCount);
    for (int i = firstPieceOf(side); i < firstPieceOf(side) + 9; ++i) {
        if (before.pieces[i].region >= 0) continue;
        int slot = randomBelow(r, static_cast<int>(list.size()) + 1);
        list.insert(list.begin() + slot, i);
    }
    return list;
}

std::vector<int> listVector(const Game& g, int region) {
    const Region& r = g.regions[region];
    return std::vector<int>(r.pieces, r.pieces + r.pieceCount);
}

// The region lists and the pieces' own record of where they stand agree,
// no piece is listed twice and no region holds more than its list can.
void expectListsWhole(const Game& g) {
    int listed[kPieceCount] = {};
    for (int r = 0; r < kRegionCount; ++r) {
        const Region& reg = g.regions[r];
        ASSERT_GE(reg.pieceCount, 0);
        ASSERT_LE(reg.pieceCount, kRegionSlots);
        for (int k = 0; k < reg.pieceCount; ++k) {
            int q = reg.pieces[k];
            ASSERT_TRUE(isPieceIndex(q)) << "region " << r;
            EXPECT_EQ(g.pieces[q].region, r) << "piece " << q;
            ++listed[q];
        }
    }
    for (int q = 0; q < kPieceCount; ++q) EXPECT_EQ(listed[q], g.pieces[q].region >= 0 ? 1 : 0) << "piece " << q;
}

}  // namespace

TEST(Setup, SidesAndSeedAgreeAfterTheStartLine) {
    Pair p;
    EXPECT_EQ(p.s().localSide, 0);
    EXPECT_EQ(p.c().localSide, 1);
    EXPECT_EQ(p.c().remoteSide, 0);
    EXPECT_EQ(p.s().game.matchSeed, p.c().game.matchSeed);
    EXPECT_EQ(p.s().game.phase, kPhaseSetup);
    EXPECT_EQ(p.c().game.phase, kPhaseSetup);
    // From here the two random streams are one.
    EXPECT_EQ(nextRandom(p.s().rng), nextRandom(p.c().rng));
    for (int s = 0; s < 2; ++s) EXPECT_EQ(p.s().game.piecesToPlace[s], 9);
    for (int i = 0; i < kPieceCount; ++i) EXPECT_EQ(p.s().game.pieces[i].region, -1);
}

TEST(Setup, HomeRegionCompletesItselfForEveryHomeCount) {
    for (int side = 0; side < 2; ++side) {
        for (int atHome = 0; atHome <= 3; ++atHome) {
            SCOPED_TRACE(testing::Message() << "side " << side << ", " << atHome << " placed at home");
            Pair p;
            int first = firstPieceOf(side);
            int home = homeOf(side);
            for (int k = 0; k < atHome; ++k) placeBoth(p.s(), p.c(), first + k, home, 0);
            // Four outer placements never complete anything.
            for (int k = 0; k < 4; ++k) placeBoth(p.s(), p.c(), first + atHome + k, outerRegion(side, k), 0);
            EXPECT_EQ(p.s().game.regions[home].pieceCount, atHome);
            EXPECT_EQ(offBoard(p.s().game, side), 5 - atHome);

            Game before = p.s().game;
            placeBoth(p.s(), p.c(), first + atHome + 4, outerRegion(side, 4), 0);
            const Game& g = p.s().game;
            if (atHome == 3) {
                // One piece left and three at home: it is never placed for the player.
                EXPECT_EQ(g.regions[home].pieceCount, 3);
                EXPECT_EQ(offBoard(g, side), 1);
                EXPECT_EQ(g.piecesToPlace[side], 1);
                placeBoth(p.s(), p.c(), first + 8, home, 2);
            } else {
                before.pieces[first + atHome + 4].region = outerRegion(side, 4);
                EXPECT_EQ(listVector(g, home), expectedHome(before, side));
                EXPECT_EQ(g.piecesToPlace[side], 0);
                for (int k = 0; k < g.regions[home].pieceCount; ++k) {
                    const Piece& q = g.pieces[g.regions[home].pieces[k]];
                    EXPECT_EQ(q.region, home);
                    EXPECT_EQ(q.target.brightness, 1.0);
                    EXPECT_EQ(q.target.z, 0.0);
                }
            }
            EXPECT_EQ(g.regions[home].pieceCount, 4);
            EXPECT_EQ(offBoard(g, side), 0);
            // Both ends hold the same order, the opponent's end included.
            EXPECT_EQ(listOf(p.s().game, home), listOf(p.c().game, home));
            for (int k = 0; k < 5; ++k)
                EXPECT_EQ(listOf(p.s().game, outerRegion(side, k)), listOf(p.c().game, outerRegion(side, k)));
            // The ready button appears only for the player of the side.
            End& owner = endOf(side, p.s(), p.c());
            End& other = endOf(1 - side, p.s(), p.c());
            int button = side == 0 ? kReadyButtonSide0 : kReadyButtonSide1;
            EXPECT_TRUE(owner.game.buttons[button].visible);
            EXPECT_FALSE(other.game.buttons[button].visible);
        }
    }
}

TEST(Setup, SideOneSkipsFiveDrawsAndTheSidesShuffleDifferently) {
    // Both sides restart from the same seed; side 1 throws five draws away
    // first, so the two completions of one match are not copies of each other.
    Pair p;
    setUpSide(p.s(), p.c(), 0);
    setUpSide(p.s(), p.c(), 1);
    Random r;
    seedRandom(r, p.s().game.matchSeed);
    std::vector<int> side0;
    for (int i = 5; i < 9; ++i) side0.insert(side0.begin() + randomBelow(r, static_cast<int>(side0.size()) + 1), i);
    seedRandom(r, p.s().game.matchSeed);
    for (int i = 0; i < 5; ++i) randomBelow(r, 10);
    std::vector<int> side1;
    for (int i = 14; i < 18; ++i) side1.insert(side1.begin() + randomBelow(r, static_cast<int>(side1.size()) + 1), i);
    EXPECT_EQ(listVector(p.s().game, kHomeSide0), side0);
    EXPECT_EQ(listVector(p.s().game, kHomeSide1), side1);
    EXPECT_EQ(listVector(p.c().game, kHomeSide1), side1);
}

TEST(Setup, EveryPlacementCountsAndTheHomeRegionNeverOverflows) {
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(testing::Message() << "side " << side);
        const int first = firstPieceOf(side);
        const int home = homeOf(side);
        auto outer = [side](int k) { return outerRegion(side, k); };
        {
            SCOPED_TRACE("a normal set-up: the fifth placement fills the home region");
            Pair p;
            for (int k = 0; k < 4; ++k) placeBoth(p.s(), p.c(), first + k, outer(k), 0);
            EXPECT_EQ(p.s().game.piecesToPlace[side], 5);
            EXPECT_EQ(p.s().game.regions[home].pieceCount, 0);
            placeBoth(p.s(), p.c(), first + 4, outer(4), 0);
            EXPECT_EQ(p.s().game.regions[home].pieceCount, 4);
            EXPECT_EQ(offBoard(p.s().game, side), 0);
            EXPECT_EQ(p.s().game.piecesToPlace[side], 0);
            EXPECT_TRUE(endOf(side, p.s(), p.c()).game.buttons[side == 0 ? kReadyButtonSide0 : kReadyButtonSide1].visible);
        }
        {
            SCOPED_TRACE("one piece toured round the half: the placements run out, nothing goes home");
            Pair p;
            // The fifth placement leaves four to place with the home region
            // empty, but eight pieces still wait: moving them home would
            // overflow it.
            const int tour[] = {outer(0), outer(1), outer(2), outer(3), outer(4), outer(0)};
            int left = 9;
            for (int r : tour) {
                placeBoth(p.s(), p.c(), first, r, 0);
                --left;
                EXPECT_EQ(p.s().game.piecesToPlace[side], left);
                EXPECT_EQ(p.s().game.regions[home].pieceCount, 0);
                EXPECT_EQ(offBoard(p.s().game, side), 8);
            }
            expectListsWhole(p.s().game);
            EXPECT_EQ(listOf(p.s().game, outer(0)), listOf(p.c().game, outer(0)));
        }
        {
            SCOPED_TRACE("a re-placement before the fifth piece: the home region is filled by hand");
            Pair p;
            placeBoth(p.s(), p.c(), first, outer(0), 0);
            placeBoth(p.s(), p.c(), first, outer(1), 0);  // the same piece again: a placement too
            placeBoth(p.s(), p.c(), first + 1, outer(0), 0);
            placeBoth(p.s(), p.c(), first + 2, outer(2), 0);
            placeBoth(p.s(), p.c(), first + 3, outer(3), 0);
            // Four to place and the home region empty, but five pieces wait.
            EXPECT_EQ(p.s().game.piecesToPlace[side], 4);
            EXPECT_EQ(offBoard(p.s().game, side), 5);
            EXPECT_EQ(p.s().game.regions[home].pieceCount, 0);
            // The fifth outer piece leaves four waiting for the four home
            // places, but only three placements: no completion.
            placeBoth(p.s(), p.c(), first + 4, outer(4), 0);
            EXPECT_EQ(p.s().game.piecesToPlace[side], 3);
            EXPECT_EQ(offBoard(p.s().game, side), 4);
            EXPECT_EQ(p.s().game.regions[home].pieceCount, 0);
            End& owner = endOf(side, p.s(), p.c());
            const int button = side == 0 ? kReadyButtonSide0 : kReadyButtonSide1;
            EXPECT_FALSE(owner.game.buttons[button].visible);
            // The player puts the rest home himself; none of them brings
            // another piece along.
            for (int k = 5; k < 9; ++k) {
                placeBoth(p.s(), p.c(), first + k, home, 0);
                EXPECT_EQ(p.s().game.regions[home].pieceCount, k - 4);
                EXPECT_EQ(offBoard(p.s().game, side), 8 - k);
            }
            EXPECT_EQ(p.s().game.piecesToPlace[side], 0);
            EXPECT_EQ(listOf(p.s().game, home), listOf(p.c().game, home));
            EXPECT_TRUE(owner.game.buttons[button].visible) << "the set-up is complete";
            expectListsWhole(p.s().game);
        }
        {
            SCOPED_TRACE("two at home, then a re-placement: no completion, however many wait");
            Pair p;
            placeBoth(p.s(), p.c(), first, home, 0);
            placeBoth(p.s(), p.c(), first + 1, home, 0);
            placeBoth(p.s(), p.c(), first + 2, outer(0), 0);
            placeBoth(p.s(), p.c(), first + 3, outer(1), 0);
            placeBoth(p.s(), p.c(), first + 4, outer(2), 0);
            // Two pieces moved on: two placements left for the two free home
            // places, but four pieces wait, which the home region cannot take.
            placeBoth(p.s(), p.c(), first + 2, outer(4), 0);
            placeBoth(p.s(), p.c(), first + 3, outer(3), 0);
            EXPECT_EQ(p.s().game.piecesToPlace[side], 2);
            EXPECT_EQ(offBoard(p.s().game, side), 4);
            EXPECT_EQ(p.s().game.regions[home].pieceCount, 2);
            placeBoth(p.s(), p.c(), first + 5, outer(0), 0);
            placeBoth(p.s(), p.c(), first + 6, outer(1), 0);
            // Two pieces wait for the two free home places, but no placement
            // is left: they are not moved for the player.
            EXPECT_EQ(p.s().game.piecesToPlace[side], 0);
            EXPECT_EQ(offBoard(p.s().game, side), 2);
            EXPECT_EQ(p.s().game.regions[home].pieceCount, 2);
            placeBoth(p.s(), p.c(), first + 7, home, 1);
            placeBoth(p.s(), p.c(), first + 8, home, 0);
            EXPECT_EQ(p.s().game.regions[home].pieceCount, 4);
            EXPECT_EQ(listOf(p.s().game, home), listOf(p.c().game, home));
            expectListsWhole(p.s().game);
        }
    }
}

TEST(Setup, SwapsExchangePlacesAndOrder) {
    Pair p;
    End& e = p.s();
    setUpSide(p.s(), p.c(), 0);
    std::string home = listOf(e.game, kHomeSide0);
    int a = e.game.regions[kHomeSide0].pieces[0];
    int b = e.game.regions[kHomeSide0].pieces[2];
    // Two pieces of one region exchange only their order.
    swapPieces(e, a, b);
    EXPECT_EQ(e.game.regions[kHomeSide0].pieces[0], b);
    EXPECT_EQ(e.game.regions[kHomeSide0].pieces[2], a);
    EXPECT_EQ(e.game.regions[kHomeSide0].pieceCount, 4);
    EXPECT_EQ(e.game.pieces[a].region, kHomeSide0);

    // Pieces of two regions exchange their regions and their slots.
    int c = e.game.regions[kHomeSide0].pieces[1];
    swapPieces(e, 2, c);  // piece 2 stands alone in region 12
    EXPECT_EQ(e.game.pieces[2].region, kHomeSide0);
    EXPECT_EQ(e.game.pieces[c].region, 12);
    EXPECT_EQ(e.game.regions[kHomeSide0].pieces[1], 2);
    EXPECT_EQ(listOf(e.game, 12), std::to_string(c) + " ");
    // Counts are untouched, so the ready button stays.
    checkSetupDone(e, 0);
    EXPECT_TRUE(e.game.buttons[kReadyButtonSide0].visible);
    EXPECT_NE(listOf(e.game, kHomeSide0), home);

    // A piece beside the board cannot be swapped: nothing changes.
    Game before = e.game;
    swapPieces(e, 9, 2);
    swapPieces(e, 2, 2);
    EXPECT_EQ(listOf(e.game, kHomeSide0), listOf(before, kHomeSide0));
    EXPECT_EQ(e.game.pieces[9].region, -1);
    EXPECT_EQ(e.game.pieces[2].region, kHomeSide0);
}

TEST(Setup, ReadyButtonFollowsTheCountsAndStartsPlay) {
    Pair p;
    setUpSide(p.s(), p.c(), 0);
    Button& ready = p.s().game.buttons[kReadyButtonSide0];
    EXPECT_TRUE(ready.visible);
    EXPECT_TRUE(ready.pressed);

    // Region 11 takes a second piece: region 10 is empty and the set-up broken.
    int lone = p.s().game.regions[10].pieces[0];
    placeBoth(p.s(), p.c(), lone, 11, 0);
    EXPECT_FALSE(p.s().game.buttons[kReadyButtonSide0].visible);
    EXPECT_FALSE(p.c().game.buttons[kReadyButtonSide0].visible);
    // A ready line now is refused: side 0 cannot start with a broken set-up.
    pressReady(p.s(), kReadyButtonSide0);
    EXPECT_EQ(p.s().game.done[0], 0);
    placeBoth(p.s(), p.c(), lone, 10, 0);
    EXPECT_TRUE(p.s().game.buttons[kReadyButtonSide0].visible);

    pressReady(p.s(), kReadyButtonSide0);
    pressReady(p.c(), kReadyButtonSide0);
    EXPECT_EQ(p.s().game.phase, kPhaseSetup);
    EXPECT_EQ(p.s().game.done[0], 1);
    EXPECT_TRUE(p.c().game.buttons[kReadyButtonSide0].visible);  // the opponent sees him ready

    setUpSide(p.s(), p.c(), 1);
    pressReady(p.c(), kReadyButtonSide1);
    pressReady(p.s(), kReadyButtonSide1);
    for (End* e : {p.server.get(), p.client.get()}) {
        const Game& g = e->game;
        EXPECT_EQ(g.phase, kPhaseMove);
        EXPECT_EQ(g.currentSide, 0);
        EXPECT_EQ(g.undoAllowed, 1);
        EXPECT_EQ(e->snapshots[1].undoAllowed, 0);
        // Side 0's first turn is its snapshot.
        EXPECT_EQ(std::memcmp(&e->snapshots[0], &g, sizeof g), 0);
        for (int b = 0; b < kButtonCount; ++b) EXPECT_FALSE(g.buttons[b].visible);
        for (int c = 0; c < kCardCount; ++c) {
            EXPECT_TRUE(g.cards[c].visible);
            EXPECT_FALSE(g.cards[c].played);
        }
        EXPECT_FALSE(g.faceDownCard.visible);
    }
    EXPECT_TRUE(undoAvailable(p.s(), 0));
    EXPECT_FALSE(undoAvailable(p.s(), 1));
    EXPECT_EQ(nextRandom(p.s().rng), nextRandom(p.c().rng));
    // A late ready line does not restart the match.
    pressReady(p.s(), kReadyButtonSide1);
    EXPECT_EQ(p.s().game.phase, kPhaseMove);
}

TEST(Setup, RefusedPlacementsChangeNothing) {
    Pair p;
    End& e = p.s();
    Game before = e.game;
    placePiece(e, -1, 10, 0);
    placePiece(e, 18, 10, 0);
    placePiece(e, 3, -1, 0);
    placePiece(e, 3, 16, 0);
    swapPieces(e, -1, 3);
    swapPieces(e, 3, 99);
    swapPieces(e, 3, 4);  // neither is on the board yet
    pressReady(e, 2);
    pressReady(e, 5);
    checkSetupDone(e, 2);
    EXPECT_EQ(std::memcmp(&before, &e.game, sizeof before), 0);

    // A region's list holds five pieces; a sixth is refused and stays beside
    // the board, still to be placed. (Three at home keep the home region
    // from completing itself.)
    for (int i = 0; i < 3; ++i) placePiece(e, i, kHomeSide0, 0);
    for (int i = 3; i < 8; ++i) placePiece(e, i, 11, 0);
    ASSERT_EQ(e.game.regions[11].pieceCount, 5);
    EXPECT_EQ(e.game.piecesToPlace[0], 1);
    placePiece(e, 8, 11, 0);
    EXPECT_EQ(e.game.regions[11].pieceCount, 5);
    EXPECT_EQ(e.game.pieces[8].region, -1);
    EXPECT_EQ(e.game.piecesToPlace[0], 1);
    EXPECT_EQ(e.game.regions[kHomeSide0].pieceCount, 3);
}

TEST(Setup, LayoutDependsOnTheLocalSide) {
    Pair p;
    const Game& g0 = p.s().game;  // plays side 0
    const Game& g1 = p.c().game;  // plays side 1
    // Hands are mirrored in x between the two views; side 1's hand lies
    // across the board from side 0's.
    for (int i = 0; i < kCardCount; ++i) {
        EXPECT_DOUBLE_EQ(g1.cards[i].handX, mirrorX(g1, g0.cards[i].handX));
        EXPECT_DOUBLE_EQ(g1.cards[i].handY, g0.cards[i].handY);
        EXPECT_FALSE(g0.cards[i].visible);  // no cards during set-up
    }
    EXPECT_DOUBLE_EQ(g0.cards[0].handX, -110);
    EXPECT_DOUBLE_EQ(g0.cards[0].handY, 498);
    EXPECT_DOUBLE_EQ(g0.cards[11].handY, mirrorY(g0, 498));
    EXPECT_DOUBLE_EQ(g0.cards[9].playY, g0.cards[9].handY - 10);
    EXPECT_DOUBLE_EQ(g0.cards[20].playY, g0.cards[20].handY + 10);
    // The stand-in for a hidden choice is the back of one of the opponent's cards.
    EXPECT_EQ(g0.faceDownCard.number, 16);
    EXPECT_EQ(g1.faceDownCard.number, 5);
    EXPECT_FALSE(g0.faceDownCard.visible);
    EXPECT_EQ(g0.faceDownCard.target.flip, 180);
    // Own pieces are shown beside the board, the opponent's wait unseen.
    for (int i = 0; i < kPieceCount; ++i) {
        bool own0 = i < 9;
        EXPECT_EQ(g0.pieces[i].target.brightness, own0 ? 1.0 : 0.0);
        EXPECT_EQ(g0.pieces[i].target.flip, own0 ? 0.0 : 180.0);
        EXPECT_EQ(g0.roster[i].visible, !own0);
        EXPECT_EQ(g1.roster[i].visible, own0);
    }
    // Ready buttons beside pieces 5 and 14; the opponent's is mirrored in x.
    EXPECT_DOUBLE_EQ(g0.buttons[kReadyButtonSide0].target.x, g0.pieces[5].target.x - 20);
    EXPECT_DOUBLE_EQ(g0.buttons[kReadyButtonSide1].target.x, mirrorX(g0, g0.pieces[14].target.x + 20));
    double ux, uy;
    mirrorPoint(g0, -30, -10, ux, uy);
    EXPECT_DOUBLE_EQ(g0.buttons[kUndoButton].target.x, ux);
    EXPECT_DOUBLE_EQ(g1.buttons[kUndoButton].target.x, -30);
    // Side buttons stand in a column through the board centre.
    int cx, cy;
    boardCentre(g0, cx, cy);
    EXPECT_DOUBLE_EQ(g0.buttons[0].target.y, cy + 168);
    EXPECT_DOUBLE_EQ(g1.buttons[0].target.y, cy - 168);
    EXPECT_EQ(g0.regions[7].colour[1], 0.6);
}

TEST(Setup, SideOneColoursAreSwappedOnceInALifetime) {
    Pair p;
    const Board& data = shippedBoard();
    for (int round = 0; round < 2; ++round) {
        startNewGame(p.s());
        beginPlay(p.s());
        EXPECT_EQ(p.s().game.pieces[9].colour[0], data.pieces[9].textColour[0]);
        EXPECT_EQ(p.s().game.pieces[0].colour[0], data.pieces[0].colour[0]);
        EXPECT_EQ(p.s().game.cards[12].colour[0], data.cards[12].textColour[0]);
        EXPECT_EQ(p.s().game.cards[1].colour[0], data.cards[1].colour[0]);
    }
}

TEST(Setup, AnimationsCountOnlyWhileTheyCanBeSeen) {
    Pair p;
    Game& g = p.s().game;
    clockUpdate(60000);
    // Long after every track ended, evaluating the drawn objects settles them.
    for (Piece& q : g.pieces) evaluate(q);
    for (Piece& q : g.roster) evaluate(q);
    for (Card& c : g.cards) evaluate(c);
    for (Button& b : g.buttons) evaluate(b);
    evaluate(g.faceDownCard);
    evaluate(g.undoFlash);
    EXPECT_FALSE(isAnimating(g));
    // A hidden roster copy that fades is never drawn, so it keeps no redraws going.
    g.roster[0].visible = false;
    pushKey(g.roster[0], 0.3);
    EXPECT_FALSE(isAnimating(g));
    pushKey(g.pieces[3], 0.2);
    EXPECT_TRUE(isAnimating(g));
    g.pieces[3].keyCount = 0;
    pushKey(g.undoFlash, 0.5);
    EXPECT_TRUE(isAnimating(g));
}

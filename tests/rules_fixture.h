// Positions built piece by piece for the rules tests, on one end or on two ends that must agree.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "app/clock.h"
#include "objects/board_object.h"
#include "objects/region_slots.h"
#include "rules/cards.h"
#include "rules/combat.h"
#include "rules/end.h"
#include "rules/phases.h"
#include "rules/setup.h"
#include "test_support.h"

namespace rules_fixture {

// An end whose match is laid out with every piece still off the board, ready
// for a position to be put together with put().
inline std::unique_ptr<End> emptyMatch(int localSide) {
    clockUpdate(1000);
    auto e = makeEnd(localSide == 1);
    e->localSide = localSide;
    e->remoteSide = 1 - localSide;
    e->game.matchSeed = 417;
    reseedMatch(*e, 0);
    startNewGame(*e);
    return e;
}

// Stands a piece at the end of a region's list, as a finished set-up would.
inline void put(End& e, int piece, int region) {
    Game& g = e.game;
    ASSERT_TRUE(regionAppend(g, region, piece));
    g.pieces[piece].region = region;
    g.pieces[piece].opponent = -1;
}

// Starts play on the position: cards dealt, side 0 to move (or side 1 after
// one more change of turn).
inline void startPlay(End& e, int sideToMove = 0) {
    beginPlay(e);
    for (int r = 0; r < kRegionCount; ++r) layoutRegion(e.game, r, false);
    if (sideToMove == 1) endTurn(e);
}

inline void strength(End& e, int piece, int value) { e.game.pieces[piece].value = value; }
inline void cardValue(End& e, int card, int value) { e.game.cards[card].value = value; }

// Every combat card of a side but the given ones is marked spent.
inline void spendAllBut(End& e, int side, int keepA, int keepB = -1) {
    for (int k = 0; k < 9; ++k) {
        int c = side * 11 + k;
        if (c != keepA && c != keepB) e.game.cards[c].played = true;
    }
}

// Longer runs of the randomised tests when WB_LONG_TESTS=1 is set.
inline int runsOf(int normal, int longRun) {
    const char* v = std::getenv("WB_LONG_TESTS");
    return v && v[0] == '1' ? longRun : normal;
}

inline bool onBoard(const End& e, int piece) { return e.game.pieces[piece].region >= 0; }

inline std::string listOf(const Game& g, int region) {
    std::string s;
    const Region& r = g.regions[region];
    for (int k = 0; k < r.pieceCount; ++k) s += std::to_string(r.pieces[k]) + " ";
    return s;
}

// Both players acknowledge a pause, the local click first on each end.
inline void acknowledgeBoth(End& e) {
    acknowledge(e, 0);
    acknowledge(e, 1);
}

// The region lists and the pieces' own record of where they stand agree, and
// no list holds a piece twice or more pieces than it has room for.
inline void expectBoardWhole(const Game& g) {
    std::set<int> listed;
    for (int r = 0; r < kRegionCount; ++r) {
        const Region& reg = g.regions[r];
        ASSERT_GE(reg.pieceCount, 0);
        ASSERT_LE(reg.pieceCount, kRegionSlots);
        for (int k = 0; k < reg.pieceCount; ++k) {
            int p = reg.pieces[k];
            ASSERT_TRUE(isPieceIndex(p)) << "region " << r;
            EXPECT_EQ(g.pieces[p].region, r) << "piece " << p;
            EXPECT_TRUE(listed.insert(p).second) << "piece " << p << " listed twice";
        }
    }
    for (int p = 0; p < kPieceCount; ++p) {
        if (g.pieces[p].region >= 0) {
            EXPECT_TRUE(listed.count(p)) << "piece " << p << " in no list";
        }
    }
}

// Two ends of one match: one plays side 0, the other side 1. Every operation
// is applied to both, as the acting end applies it and as the other end's
// dispatcher applies the line it receives.
struct Duel {
    std::unique_ptr<End> ends[kSideCount];

    Duel() {
        ends[0] = emptyMatch(0);
        ends[1] = emptyMatch(1);
    }
    End& of(int side) { return *ends[side]; }

    template <class F>
    void both(F f) {
        f(*ends[0]);
        f(*ends[1]);
    }

    // "M": the receiving end first hides the pieces that fell.
    bool move(int actingSide, int piece, int region, int slot) {
        bool chooseTarget = movePiece(of(actingSide), piece, region, slot);
        End& other = of(1 - actingSide);
        hideLostPieces(other);
        bool otherChoose = movePiece(other, piece, region, slot);
        EXPECT_EQ(chooseTarget, otherChoose);
        return chooseTarget;
    }

    // "C": the chooser's own side on both ends.
    void choose(int side, int card) {
        chooseCombatCard(of(side), side, card);
        End& other = of(1 - side);
        hideLostPieces(other);
        chooseCombatCard(other, side, card);
    }

    // "C -1" from side 0: skipped on both ends.
    void skip() {
        skipCombatCards(of(0));
        hideLostPieces(of(1));
        skipCombatCards(of(1));
    }

    // "c" from both players.
    void acknowledgeAll() {
        both([](End& e) { acknowledgeBoth(e); });
    }
};

// The two ends hold the same match: the same pieces where the same regions
// list them, the same phase, turn, choices and spent cards. What each player
// sees (faces, lifted cards, the face-down card) may differ.
inline void expectSameMatch(const End& a, const End& b) {
    const Game& x = a.game;
    const Game& y = b.game;
    for (int p = 0; p < kPieceCount; ++p) {
        EXPECT_EQ(x.pieces[p].region, y.pieces[p].region) << "piece " << p;
        EXPECT_EQ(x.pieces[p].value, y.pieces[p].value) << "piece " << p;
    }
    for (int r = 0; r < kRegionCount; ++r) EXPECT_EQ(listOf(x, r), listOf(y, r)) << "region " << r;
    for (int c = 0; c < kCardCount; ++c) EXPECT_EQ(x.cards[c].played, y.cards[c].played) << "card " << c;
    EXPECT_EQ(x.phase, y.phase);
    EXPECT_EQ(x.currentSide, y.currentSide);
    EXPECT_EQ(x.pauseReason, y.pauseReason);
    EXPECT_EQ(x.extraMovePending, y.extraMovePending);
    EXPECT_EQ(x.cardRechoice, y.cardRechoice);
    for (int s = 0; s < kSideCount; ++s) {
        EXPECT_EQ(x.cardChoice[s], y.cardChoice[s]) << "side " << s;
        EXPECT_EQ(x.discardedChoice[s], y.discardedChoice[s]) << "side " << s;
        EXPECT_EQ(x.retreatPending[s], y.retreatPending[s]) << "side " << s;
        EXPECT_EQ(x.done[s], y.done[s]) << "side " << s;
    }
    EXPECT_EQ(x.ambushedPiece, y.ambushedPiece);
    EXPECT_EQ(x.piece7Ready, y.piece7Ready);
    EXPECT_EQ(x.substituted, y.substituted);
    EXPECT_EQ(x.attacker, y.attacker);
    EXPECT_EQ(x.defender, y.defender);
    EXPECT_EQ(x.side0Fighter, y.side0Fighter);
    EXPECT_EQ(x.side1Fighter, y.side1Fighter);
    // Each end counts the match for the side it plays.
    EXPECT_EQ(x.gamesWon[a.localSide], y.gamesLost[b.localSide]);
    EXPECT_EQ(x.gamesLost[a.localSide], y.gamesWon[b.localSide]);
}

}  // namespace rules_fixture

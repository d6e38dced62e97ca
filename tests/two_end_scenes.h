// Scenes for two-end tests: a match set up by clicks, pieces put in place, pauses clicked away.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "objects/region_slots.h"
#include "two_end_harness.h"

namespace harness::scenes {

using Layout = std::vector<std::pair<int, int>>;   // piece, region

// Piece 0 stands in the front row; the others fill regions 10 to 13.
inline const Layout kSide0Layout = {{0, 14}, {2, 10}, {3, 11}, {4, 12}, {5, 13}};
inline const Layout kSide1Layout = {{12, 1}, {13, 2}, {14, 3}, {15, 4}, {16, 5}};


inline void placeByClicks(TwoEnds& h, int i, const Layout& layout) {
    for (auto [piece, region] : layout) {
        ASSERT_TRUE(h.clickPiece(i, piece)) << "piece " << piece;
        ASSERT_TRUE(h.clickRegion(i, region)) << "region " << region;
        h.settle();
    }
}

inline void pressReady(TwoEnds& h, int i) {
    ASSERT_TRUE(h.clickButton(i, h.end(i).localSide == 0 ? kReadyButtonSide0 : kReadyButtonSide1));
    h.settle();
}

// Sides by the buttons given (button 1 asks for side 0, button 0 for side 1),
// both set-ups by clicks, and both players ready.
inline void startMatch(TwoEnds& h, int serverButton, int clientButton) {
    ASSERT_TRUE(h.clickButton(kServer, serverButton));
    h.settle();
    ASSERT_TRUE(h.clickButton(kClient, clientButton));
    h.settle();
    ASSERT_EQ(kPhaseSetup, h.client().game.phase);
    int side0 = h.endOfSide(0);
    placeByClicks(h, side0, kSide0Layout);
    placeByClicks(h, 1 - side0, kSide1Layout);
    pressReady(h, side0);
    pressReady(h, 1 - side0);
    ASSERT_EQ(kPhaseMove, h.server().game.phase);
    ASSERT_EQ(kPhaseMove, h.client().game.phase);
}

// Puts a piece straight into a region (or off the board with -1) on both
// ends alike: a position for a scenario, not a move of the game.
inline void teleport(TwoEnds& h, int piece, int region) {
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
        } else {
            g.pieces[piece].visible = false;
        }
        g.pieces[piece].keyCount = 0;
    }
    h.advance();
}

// Both players click until the pause is over.
inline void acknowledgeBoth(TwoEnds& h) {
    for (int i = 0; i < 2; ++i) {
        h.clickAt(i, 1, 3, 3);
        h.settle();
    }
}

inline bool logHas(const End& e, const char* text, int kind) {
    for (int back = 0; back < kLogLines; ++back) {
        if (std::strcmp(logLineBack(e.console, back), text) == 0 && logKindBack(e.console, back) == kind) return true;
    }
    return false;
}

}  // namespace harness::scenes

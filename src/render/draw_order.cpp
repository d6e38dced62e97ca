// The order in which the pieces are drawn: those farther up the screen first.
#include "render/draw_order.h"

#include <utility>

// Checks that order holds each index once, using seen flags, and resets it to identity on any
// out-of-range or repeated entry, then makes one left-to-right pass of neighbour exchanges; for
// side 0 with y = {3, 1, 2}, order {0, 1, 2} becomes {1, 2, 0}.
void sortDrawOrderPass(int order[kPieceCount], const double y[kPieceCount], int localSide) {
    bool seen[kPieceCount] = {};
    bool valid = true;
    for (int i = 0; i < kPieceCount; ++i) {
        const int p = order[i];
        if (p < 0 || p >= kPieceCount || seen[p]) {
            valid = false;
            break;
        }
        seen[p] = true;
    }
    if (!valid)
        for (int i = 0; i < kPieceCount; ++i) order[i] = i;
    for (int i = 1; i < kPieceCount; ++i) {
        const double a = y[order[i - 1]], b = y[order[i]];
        const bool exchange = localSide == 0 ? a > b : a <= b;
        if (exchange) std::swap(order[i - 1], order[i]);
    }
}

// The regions a selected piece of the local player may go to, taken from the list of legal actions.
#pragma once

#include <cstdint>

#include "objects/board_object.h"
#include "rules/action.h"
#include "rules/legal_actions.h"

struct End;

// The destinations shown on the board: the piece they belong to and, for
// each region, whether one of that piece's legal actions names it (a move or
// an attack, a retreat or a side-step, a placement in the set-up).
struct LegalTargets {
    int32_t piece;                    // -1: no piece, nothing shown
    int32_t count;                    // regions marked
    uint8_t regions[kRegionCount];    // 1 where the piece may go
};

// The piece whose destinations are shown: while one of the local player's
// fighters must or may give way (a retreat, a side-step, turning back), that
// fighter; otherwise his selected piece. -1 when there is none. list holds
// the local side's legal actions (count of them).
int targetPiece(const End& e, const Action* list, int count);

// The destinations of the target piece in the end's current position, from
// the local side's legal actions listed into scratch (room for max).
// Returns how many actions were listed.
int findLegalTargets(const End& e, Action* scratch, int max, LegalTargets& out);

// The destinations kept for the screen: worked out again only when the
// match, the selection, the phase or the local side has changed since the
// last time, never per frame. Lives in static storage with its scratch list.
struct LegalTargetCache {
    LegalTargets targets;
    bool valid;
    uint32_t matchVersion;
    int32_t selected;
    int32_t phase;
    int32_t localSide;
    int32_t computations;             // how often the list was taken, for tests and diagnostics
    int32_t listed;                   // legal actions of the latest computation
    Action scratch[kMaxLegalActions];
};

// The current destinations; true in changed when they were just worked out.
const LegalTargets& currentLegalTargets(const End& e, LegalTargetCache& cache, bool* changed = nullptr);

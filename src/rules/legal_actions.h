// Every legal action of a side in the current position, from the one legality check.
#pragma once

#include "rules/action.h"
#include "rules/end.h"

// More than a side can ever have at once (at most nine pieces times sixteen
// regions times two slots for moves or placements, plus the rest).
constexpr int kMaxLegalActions = 768;

// Writes the legal actions of the side into out (at most max) and returns
// how many there are. Moves, retreats and placements are listed with slot 0
// (the front of the region's list) and, where the region already holds a
// piece, slot 1 as well; a swap once per pair, lower piece first. The start
// of a match (G) is listed only for the server end's own start.
int listLegalActions(const End& e, int side, Action* out, int max);

// Copies of a match's rule state without its drawing: for the lean snapshots and a search's copies of an end.
#pragma once

#include "rules/end.h"

// Copies what play changes in a match record: every piece's region,
// opponent and side, every region's list and shuffle flag, every card's
// number, side and spent flag, the kind of every object (which tells a
// snapshot that was never taken) and all of the phase machine. Left out are
// the names, descriptions, tracks, poses, colours and visibility, which only
// the drawing reads, and what the data file and the board table fixed once
// for the life of the program (strengths, links, capacities). So both
// records must come from the same data file; the copy then has the same
// ruleDigest as the original and plays on exactly like it.
void copyRuleState(Game& to, const Game& from);

// Makes search a lean copy of the end: the whole record once, then the lean
// flag set and the hooks cleared, so nothing it does reaches a window, a
// socket or the log. The order of actions is not carried over.
void prepareSearchEnd(End& search, const End& from);

// The copy for one more playout, into an end prepared from an end of the
// same program: the match and both snapshots by copyRuleState, the random
// stream, the sides and what the rules keep beside the match. The result
// has the ruleDigest of from, whatever search played since.
void copySearchEnd(End& search, const End& from);

// The one legality check and the one application of an action, for either side.
#pragma once

#include "rules/action.h"
#include "rules/end.h"

// Null when the side may take the action in the end's current match, else a
// short reason ("out of range", "not possible now"). The same test decides a
// local click, a received line, the list of legal actions and a computer
// player's choice. Changes nothing.
const char* checkAction(const End& e, int side, const Action& a);

// Applies a checked action of the side to the end's match (the local player's
// or the peer's; the end's log lines and what is shown differ by which).
void applyAction(End& e, int side, const Action& a);

// The log that tells the match: the system lines one applied action writes for this end's player.
#pragma once

#include "rules/action.h"
#include "rules/end.h"

// What the lines of an action need to know of the match as it stood before
// the action: where the pieces were, who fought, what was offered.
struct LogBefore {
    int32_t phase;
    int32_t localSide;
    int32_t ambushedPiece;
    int32_t defender;
    int32_t side0Fighter;
    int32_t cardChoice[kSideCount];
    int32_t region[kPieceCount];
    uint8_t undoOffer;
};

// Taken before an action is applied on an end that logs; clears the notes.
void logBeforeAction(End& e, LogBefore& before);

// Writes the lines the applied action (with the notes the rules took while
// applying it) tells this end's player, naming only what he can see: his own
// ships, and the opponent's only while they lie face up on his screen. It is
// called only from applyAction, so a click and a received line log alike.
// (Both roads of an action ask for a redraw already, which also brings the
// status line up to date.)
void logAppliedAction(End& e, int side, const Action& a, const LogBefore& before);

// A log line longer than the message log holds is split at blanks into
// lines that fit.
void logLongSystemLine(End& e, const char* text);

// The second half of the status line: whose turn it is, by the side's name;
// empty outside play. Returns the length.
int statusTurnText(const End& e, char* out, int size);

// The resume after a dropped link: each end tells its place in the order, the end behind is sent what it missed.
#pragma once

#include "rules/end.h"

// The lines, once both ends announced "resume" in their greetings:
//   "#r <seed> <match> <count> <taken> <digest>"  this end's place in the
//        order: the match seed (-1 before any match), the number of its
//        latest match (1 for the first since the ends were first joined, 0
//        before any, -1 for "the latest with this seed"), how many actions of
//        that match (from its "G", which counts) it holds final, how many of
//        the peer's actions it had taken before the drop, and its keyed
//        digest at that place (on the client: before its first pending action)
//   "#t <s|c> <action line>"              an action the peer missed, sent
//        again from this end's transcript, with the end that took it
//   "#q"                                  this end's player leaves: no drop
// See docs/action_order.md for the whole exchange.

// The link dropped while both ends could resume: no action is taken until
// they meet again. A client takes its match back to the last place the
// server fixed, and keeps its own actions that were not placed yet.
void resumeLinkDown(End& e);
// The ends met again and greeted: this end tells its place.
void resumeBegin(End& e);
// True while actions must wait: the link is down, or the ends have not yet
// agreed where the match stands.
bool resumeHoldsActions(const End& e);
// The lines "#r" and "#t" (p: the text after "#r " or "#t "). False, with one
// "Refused message" line, when malformed or out of place; a peer that is not
// the opponent of this match sets the stage kResumeRefused, a match that
// cannot go on kResumeFailed.
bool resumeTakePlace(End& e, const char* line, const char* p);
bool resumeTakeMissed(End& e, const char* line, const char* p);
// The deliberate leave line.
constexpr char kQuitLine[] = "#q";

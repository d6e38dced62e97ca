// A fast random player for searches: cheap guesses at an action, each one judged by checkAction.
#pragma once

#include <cstdint>

#include "rules/action.h"
#include "rules/end.h"

// The side whose action the phase machine waits for, or -1 when it waits for
// nobody. Where both sides may act (the cards of a fight, a pause, the
// set-up, the side choice, two retreats) it names side 0 while side 0 still
// may, then side 1. Conceding and undo, which either player may ask for at
// almost any time, do not count.
int sideToAct(const End& e);

// The policy's own generator (xorshift32). A zero state is replaced by a
// fixed non-zero one, so any value may seed it.
uint32_t rolloutRandom(uint32_t& state);

// Draws one action the side may take now, for a random playout of a full,
// determinized match record (it reads the whole end, the opponent's pieces
// too, so it is for searches on such records, never for a player's own
// view); true and the action in out, false only when the side has no legal
// action at all.
//
// Candidates are guessed cheaply by phase (an own piece and a region linked
// to its own for a move, an enemy in the region for a target, an own card
// for a fight, "c" in a pause, a region short of its quota in the set-up,
// ...) and each one is put to checkAction; only when 48 guesses all miss
// does it list the legal actions (listLegalActions) and draw among them. So
// it never returns an illegal action, and it returns one whenever
// listLegalActions lists one for the side.
//
// To bring playouts to an end sooner it leans toward fighting: in Phase Move
// it looks at up to four legal moves and takes the first that enters an
// enemy region (the first move drawn when none does), side 0 strikes from
// ambush three times in four, and a special card is tried in one move in
// sixteen. Cycling a region, conceding and undo are never guessed. From the
// full list it takes what moves the match on; a side left with nothing else
// concedes (a side that can only cycle its regions can never move the match
// on again: a cycle neither ends the turn nor opens a move), before it
// would ask for an undo or cycle. So a side the match does not wait for
// concedes too: ask for sideToAct's side.
bool sampleAction(const End& e, int side, uint32_t& rngState, Action& out);

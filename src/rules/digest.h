// A digest of an end's rule state that both ends of a match share, and the same state as readable text.
#pragma once

#include <cstdint>

#include "rules/end.h"

// Room for the whole text of formatRuleState, with a wide margin.
constexpr int kRuleStateTextSize = 32768;

// The rule state of one match record: every piece's region, its place in that
// region's list and its opponent, every region's list, the phase machine, the
// combat in progress, the set-up counts and the spent cards. Nothing of what
// is drawn (poses, tracks, visibility, hover, colours, names) and nothing an
// end keeps for its own screen only. The card choices count only during play:
// while the sides are chosen they hold each end's own view of the buttons.
// The score is left out: a match record alone does not say whose score it is.
uint64_t ruleDigest(const Game& g);

// The rule state of a whole end: its match record, both turn-start snapshots,
// the score and the sides, all as the server end sees them, so that the two
// ends of one match have the same digest whenever no line is on its way.
// A 64-bit FNV-1a hash of fixed-width little-endian integers: the same value
// on every platform and build.
uint64_t ruleDigest(const End& e);

// The same digest keyed with a secret the two programs share and never
// show: a digest of the whole state names the opponent's hidden pieces to
// anyone who can try every way of dealing them, unless its key is unknown.
uint64_t ruleDigest(const End& e, uint64_t key);

// The fields ruleDigest (End) covers, one "name value" line each, the
// snapshots and the score under headings of their own. Writes at most
// size - 1 characters and a terminating zero (nothing when out is null or
// size is below 1); a text too long for out is cut off, so what is written
// is always the start of the whole text. Returns the number of characters
// written, without the zero.
int formatRuleState(const End& e, char* out, int size);

// The text names every piece where it stands, the opponent's too: it is for
// comparing two ends, never for the player's eyes while a match is played.
//
// Writes "digest" and ruleDigest (End) in 16 hex digits on the first line,
// then the text of formatRuleState, to the file at path (replacing it).
// False when the file cannot be opened or written.
bool writeRuleStateFile(const End& e, const char* path);

// Reads a digest or a digests' key as it is written in lines and records:
// exactly 16 lower-case hex digits and nothing after them. False, with value
// untouched, for anything else.
bool parseDigestText(const char* text, uint64_t& value);

// One order of actions for both ends: the local path of an action, the peer's, crossings and digests.
#pragma once

#include <cstdint>

#include "rules/action.h"
#include "rules/end.h"

// The extension lines both ends speak once they announced the ordering:
//   "#o <count> <action line>"  an action, with the count of the receiver's
//                               actions its sender had taken when it acted
//   "#a <count>"                the server has taken that many client actions
//   "#d <turn> <16 hex digits>" the rule digest at a checkpoint of the order
//   "#k <16 hex digits>"        the server's key of the digests, sent once
constexpr char kExtensionLetter = '#';

// Called once the two ends are joined, with the features both announced
// (greeting bits: 1 ordering, 2 digests) and a secret key for the digests
// (a fresh random number). Clears every count. The server sends its key
// when both exchange digests; the client then keys its digests with it.
void orderStart(End& e, uint32_t sharedFeatures, uint64_t key);
// A program started again from a match record: the end stands before the
// match's "G" (rebuilt from the record's header) with the checkpoints of the
// connection before it, and waits for its opponent to resume. The ordering,
// the digests and the resume are taken as announced; an opponent that does
// not announce them is turned away when it comes. No key is drawn: the
// opponent sends the one of the match.
void orderStartRestarted(End& e, int32_t turnsBefore);

// The program ends: a comparison file still waiting for the end of its
// match is written now.
void orderFinish(End& e);

// The local player's action: checked for the local side, applied, sent. The
// server then starts the match itself when the sides were just settled.
// False (and nothing changed or sent) when the action is not legal now.
bool submitAction(End& e, const Action& a);

// The peer's plain action line (a peer without the ordering): checked for the
// remote side and applied. False, with one "Refused message" line, when not.
bool receivePlainAction(End& e, const char* line, const Action& a);

// One extension line from the peer. False, with one "Refused message" line,
// when it is malformed or does not fit the order.
bool receiveExtensionLine(End& e, const char* line);

// A record played back on an end: each action checked and applied in the record's order, every digest compared.
#pragma once

#include <cstdint>

#include "record/record_reader.h"
#include "rules/end.h"

// The end is rebuilt as the writing end stood before the match's "G" and
// takes the record's actions through the one legality check and the one
// application of the rules, the writer's own as its local player's and the
// opponent's as the peer's: a replay sees the match from the writer's side,
// with the opponent's ships face down where they were. At every checkpoint
// the end's digest is compared with the recorded one (when the record holds
// the key); the first difference stops the replay and names its action.

constexpr int kReplayMessageSize = 240;

struct ReplayProgress {
    int32_t applied;          // actions applied; the next is actions[applied]
    int32_t checkpoints;      // checkpoints reached
    int32_t nextDigest;       // the next recorded digest to meet
    int32_t digestsChecked;   // recorded digests compared with the replay's
    int32_t nextEnd;          // the next recorded end to meet
    bool stopped;             // nothing more will be applied
    bool parted;              // the replay parted from the record (refused action, digest or end differs)
    char message[kReplayMessageSize];   // why it stopped
};

// Rebuilds the end at the match's start (before its G). The end keeps its
// hooks, texts and lean flag; everything else is reset.
// Where the continue clicks that close the match begin: the index after the
// record's match end, when every action after it is such a click or an
// undo request (which changes nothing there); the clicks lead into the next
// match's choice of sides, which the record does not hold. Otherwise the
// record's action count.
int closingClicksFrom(const RecordedMatch& m);

void replayBegin(End& e, const RecordedMatch& m, const Board& data, ReplayProgress& p);

// Applies the next action. False, with p.stopped and p.message, when the
// replay cannot go on: the end of the sound part of the record, a withheld
// line, a refused action or a digest that differs.
bool replayStep(End& e, const RecordedMatch& m, ReplayProgress& p);

// Every animation of the end's objects brought to its end at once (after a
// jump, so the picture does not play a hundred moves in a heap).
void settleAllTracks(Game& g);

// "M 3 12 1" for the recorded action at index, "withheld" when it is.
void recordedActionText(const RecordedMatch& m, int index, char* out, int size);

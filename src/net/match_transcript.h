// The actions of the match in their one order, as this end holds them final: what a resume sends again.
#pragma once

#include <cstdint>

#include "rules/action.h"

// The last kTranscriptCapacity actions of the link, each with the end that
// took it. The numbering runs from the first action after the two ends were
// first joined; a match is found by its "G" (the seed it carries). Older
// actions fall out of the front: a resume that would need them is refused,
// and the match then ends as it did before resuming existed.
constexpr int kTranscriptCapacity = 4096;

enum TranscriptSender : int8_t {
    kSentByServer = 0,
    kSentByClient = 1,
};

struct TranscriptEntry {
    int8_t sender;
    int32_t turns;   // the checkpoints of the connection before it
    Action action;
};

struct MatchTranscript {
    int64_t total;   // actions held final since the ends were first joined
    int32_t matches; // "G" actions among them
    TranscriptEntry ring[kTranscriptCapacity];
};

void transcriptClear(MatchTranscript& t);
// One action became final in the order on this end.
void transcriptAdd(MatchTranscript& t, int sender, const Action& a, int32_t turns = 0);
// The oldest index still held.
int64_t transcriptFirst(const MatchTranscript& t);
// The entry with that index, or null when it is not held.
const TranscriptEntry* transcriptAt(const MatchTranscript& t, int64_t index);

// A place in the order as the resume lines name it. The server draws the
// match seed once per run, so every match between the two programs carries
// the same one: the seed names the pair of programs, the number of the match
// (its "G" counted from the ends' first joining, 1 for the first) names the
// match, and the count says how many of its actions, the "G" included, lie
// before the place. Before any "G": kNoMatchSeed, match 0, the count from
// the first action. A match number of kLatestMatch names the latest match
// with that seed (an end that cannot know the number, as one rebuilt from a
// record, says so).
constexpr int32_t kNoMatchSeed = -1;
constexpr int32_t kLostMatchSeed = -2;   // the match's "G" fell out of the transcript
constexpr int32_t kLatestMatch = -1;
struct OrderPlace {
    int32_t seed;
    int32_t match;
    int64_t count;
};
OrderPlace transcriptPlace(const MatchTranscript& t, int64_t index);
// The index of a place, when this transcript holds the "G" it counts from
// (or the place counts from the very first action); the place may lie
// beyond the last action held. False when no such match is held.
bool transcriptIndexOf(const MatchTranscript& t, const OrderPlace& place, int64_t& index);
// The index of the latest "G" held with this seed and this many checkpoints
// before it: the start of the one match a record (whose header keeps both)
// was written of. False when none is held.
bool transcriptFindStart(const MatchTranscript& t, int32_t seed, int32_t turnsBefore, int64_t& index);

// The actions of the match in their one order, as this end holds them final: what a resume sends again.
#include "net/match_transcript.h"

#include <cstring>

void transcriptClear(MatchTranscript& t) { std::memset(&t, 0, sizeof t); }

void transcriptAdd(MatchTranscript& t, int sender, const Action& a, int32_t turns) {
    TranscriptEntry& entry = t.ring[t.total % kTranscriptCapacity];
    entry.sender = static_cast<int8_t>(sender);
    entry.turns = turns;
    entry.action = a;
    ++t.total;
    if (a.letter == 'G') ++t.matches;
}

int64_t transcriptFirst(const MatchTranscript& t) {
    return t.total > kTranscriptCapacity ? t.total - kTranscriptCapacity : 0;
}

const TranscriptEntry* transcriptAt(const MatchTranscript& t, int64_t index) {
    if (index < transcriptFirst(t) || index >= t.total) return nullptr;
    return &t.ring[index % kTranscriptCapacity];
}

namespace {

// The index of the latest "G" below `before` that this transcript holds, or -1.
int64_t latestStart(const MatchTranscript& t, int64_t before) {
    for (int64_t i = before - 1; i >= transcriptFirst(t); --i) {
        if (t.ring[i % kTranscriptCapacity].action.letter == 'G') return i;
    }
    return -1;
}

}  // namespace

// The number of the match whose "G" has this index (held in the ring).
int32_t matchNumber(const MatchTranscript& t, int64_t start) {
    int32_t later = 0;
    for (int64_t i = start + 1; i < t.total; ++i)
        if (t.ring[i % kTranscriptCapacity].action.letter == 'G') ++later;
    return t.matches - later;
}

OrderPlace transcriptPlace(const MatchTranscript& t, int64_t index) {
    if (index > t.total) index = t.total;
    int64_t start = latestStart(t, index);
    if (start < 0) {
        // No "G" held: before the first match, or one so long that its start
        // fell out (then the place names no match that a peer can find).
        if (transcriptFirst(t) == 0) return OrderPlace{kNoMatchSeed, 0, index};
        return OrderPlace{kLostMatchSeed, 0, index};
    }
    return OrderPlace{t.ring[start % kTranscriptCapacity].action.n[1], matchNumber(t, start), index - start};
}

bool transcriptIndexOf(const MatchTranscript& t, const OrderPlace& place, int64_t& index) {
    if (place.count < 0) return false;
    if (place.seed == kNoMatchSeed) {
        // Counted from the first action: only while no match had started.
        if (place.match != 0 || transcriptFirst(t) > 0) return false;
        if (latestStart(t, place.count < t.total ? place.count : t.total) >= 0) return false;
        if (place.count > t.total && t.matches > 0) return false;
        index = place.count;
        return true;
    }
    if (place.seed < 0 || place.match == 0 || place.match < kLatestMatch) return false;
    for (int64_t i = t.total - 1; i >= transcriptFirst(t); --i) {
        const Action& a = t.ring[i % kTranscriptCapacity].action;
        if (a.letter != 'G') continue;
        const int32_t number = matchNumber(t, i);
        if (place.match != kLatestMatch && number != place.match) continue;
        if (a.n[1] != place.seed) return false;
        // The place must lie within that match: no later "G" before it.
        int64_t next = t.total;
        for (int64_t k = i + 1; k < t.total; ++k) {
            if (t.ring[k % kTranscriptCapacity].action.letter == 'G') {
                next = k;
                break;
            }
        }
        if (next < t.total && i + place.count > next) return false;
        index = i + place.count;
        return true;
    }
    return false;
}

bool transcriptFindStart(const MatchTranscript& t, int32_t seed, int32_t turnsBefore, int64_t& index) {
    for (int64_t i = t.total - 1; i >= transcriptFirst(t); --i) {
        const TranscriptEntry& entry = t.ring[i % kTranscriptCapacity];
        if (entry.action.letter != 'G' || entry.action.n[1] != seed || entry.turns != turnsBefore) continue;
        index = i;
        return true;
    }
    return false;
}

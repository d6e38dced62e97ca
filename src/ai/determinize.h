// One full match consistent with an observation: the hidden identities and the face-down card drawn at random.
#pragma once

#include <cstdint>

#include "ai/observation.h"
#include "rules/end.h"

// A small random stream of the search's own (never the match's).
struct SearchRandom {
    uint64_t state;
    uint32_t next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
    int below(int n) { return n > 0 ? static_cast<int>(next() % static_cast<uint32_t>(n)) : 0; }
    double unit() { return (next() & 0xffffff) / 16777216.0; }
};

// Writes into `out` a match that shows this player exactly the observation:
// `blank` is a match record holding only the game's content (a board built
// from the data file before any match), never a real end's state, and `out`
// was made from it once by prepareSearchEnd. Each
// hidden token gets one of the unseen identities and a face-down card one of
// the cards the opponent could have laid, drawn from `rng`.
void determinize(const Observation& obs, const End& blank, SearchRandom& rng, End& out);

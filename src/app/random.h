// The shared random numbers: one fixed 15-bit generator that both ends run alike.
#pragma once

#include <cstdint>

// Each end owns one generator. Decisions both ends must take alike restart it
// from the match seed first (reseedMatch), so the two streams stay equal.
struct Random {
    uint32_t state;
};

constexpr int32_t kRandomMax = 32767;

void seedRandomFromClock(Random& rng, uint32_t ticks);  // prints nothing
void seedRandom(Random& rng, int32_t seed);             // prints "Srand:%d\n"
int32_t nextRandom(Random& rng);                        // 0 .. 32767, prints nothing
int32_t randomBelow(Random& rng, int32_t n);            // prints "Rand...%d (%d)\n"

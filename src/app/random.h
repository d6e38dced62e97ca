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
// The draws of a search's playouts are the same numbers, only unprinted:
// quiet leaves out the line.
void seedRandom(Random& rng, int32_t seed, bool quiet = false);   // prints "Srand:%d\n"
int32_t nextRandom(Random& rng);                                  // 0 .. 32767, prints nothing
int32_t randomBelow(Random& rng, int32_t n, bool quiet = false);  // prints "Rand...%d (%d)\n"

// A number nobody can guess, from the system's random source, for secrets
// the two programs share (the key of their digests); the fallback mixed with
// the clock when there is no such source.
uint64_t freshSecret(uint64_t fallback);

// The shared random numbers: one fixed 15-bit generator that both ends run alike.
//
// The generator is the linear congruential one of the C standard's sample
// rand(): state = state * 1103515245 + 12345 (mod 2^32), result = bits 16 to
// 30 of the new state. It is carried here instead of the C library's rand so
// that two ends built on different platforms draw the same numbers.
#include "app/random.h"

#include <cstdio>

void seedRandomFromClock(Random& rng, uint32_t ticks) { rng.state = ticks; }

void seedRandom(Random& rng, int32_t seed, bool quiet) {
    rng.state = static_cast<uint32_t>(seed);
    if (!quiet) std::printf("Srand:%d\n", seed);
}

int32_t nextRandom(Random& rng) {
    rng.state = rng.state * 1103515245u + 12345u;
    return static_cast<int32_t>((rng.state / 65536u) % 32768u);
}

int32_t randomBelow(Random& rng, int32_t n, bool quiet) {
    if (n <= 0) n = 1;  // a bound of 0 is taken as 1; a negative one too
    int32_t r = nextRandom(rng) % n;
    if (!quiet) std::printf("Rand...%d (%d)\n", r, n);
    return r;
}

// The shared random numbers: one fixed 15-bit generator that both ends run alike.
//
// The generator is the linear congruential one of the C standard's sample
// rand(): state = state * 1103515245 + 12345 (mod 2^32), result = bits 16 to
// 30 of the new state. It is carried here instead of the C library's rand so
// that two ends built on different platforms draw the same numbers.
#include "app/random.h"

#include <chrono>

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

uint64_t freshSecret(uint64_t fallback) {
    uint64_t value = 0;
    std::FILE* f = std::fopen("/dev/urandom", "rb");
    bool read = f && std::fread(&value, sizeof value, 1, f) == 1;
    if (f) std::fclose(f);
    if (read && value != 0) return value;
    uint64_t t = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return (fallback ^ t) * 0x9E3779B97F4A7C15ull + 1;
}

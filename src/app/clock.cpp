// The shared millisecond clock, sampled once per pass of a running loop.
#include "app/clock.h"

namespace {
uint32_t gNowMs = 0;
}

void clockUpdate(uint32_t ticks) { gNowMs = ticks; }
uint32_t clockNow() { return gNowMs; }
double clockNowSeconds() { return gNowMs / 1000.0; }

// The shared millisecond clock, sampled once per pass of a running loop.
#pragma once

#include <cstdint>

// Every Part reads the same "now" between two updates, so a whole frame is
// evaluated at one instant. The window edge feeds it SDL_GetTicks; tests set
// it directly.
void clockUpdate(uint32_t ticks);
uint32_t clockNow();          // milliseconds at the last update
double clockNowSeconds();     // the same, in seconds, for animation tracks

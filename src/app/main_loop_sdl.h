// The match view's single-threaded loop: input first, then one network line per idle pass.
#pragma once

#include "data/game_text.h"
#include "rules/end.h"

[[noreturn]] void mainLoop(End& e);

// A program started again from a match record: before mainLoop, the window
// waits for the opponent as after a drop, with the record's host and port.
void awaitRestartedMatch(End& e, const char* host, int port, const GameText& texts);

// The match view's single-threaded loop: input first, then one network line per idle pass.
#pragma once

#include "rules/end.h"

[[noreturn]] void mainLoop(End& e);

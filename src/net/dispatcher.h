// Applies one received message line to the end's match.
#pragma once

#include "rules/end.h"

// Handles one complete line (without its end of line). Returns true when the
// line was applied; a refused line leaves the Game unchanged and prints one
// diagnostic line.
bool dispatchLine(End& e, const char* line);

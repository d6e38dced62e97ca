// The program's one end of the match, wired to the window, the cursor and the socket.
#pragma once

#include "rules/end.h"

// The single end this program plays. Lives in static storage for the run.
End& programEnd();
// Connects the end's hooks to the real edges (socket, SDL event queue,
// cursors, display mode, process exit).
void connectProgramHooks(End& e);

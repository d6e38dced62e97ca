// The screen before a match: the server waits, the client types the server's address.
#pragma once

#include "data/game_text.h"

struct ConnectionOptions {
    bool isServer;
    int port;
    const char* presetAddress;   // -c:<server>, or null
    const GameText* texts;
};

// Returns once this end is joined to its peer and the one-second transition
// has played; ends the process itself when the user quits.
void runConnectionScreen(const ConnectionOptions& options);
void drawConnectionScreen();

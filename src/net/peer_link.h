// The one TCP connection to the opponent: greeting, line transport, disconnection.
#pragma once

#include "data/game_text.h"

constexpr int kGamePort = 5555;
constexpr int kPlayerNameSize = 512;
constexpr int kConnectErrorSize = 512;
constexpr int kGreetingWaitMs = 20000;

// Slot 0: the player at the server end; slot 1: the player at the client end.
extern char playerNames[2][kPlayerNameSize];
extern char connectError[kConnectErrorSize];

// Server: listen on the port (all interfaces) and print the waiting line.
void startServer(int port);
// Server: one poll that never blocks while nobody connects; runs the greeting
// when a client has connected. True when an opponent was accepted.
bool acceptOpponent();
// Client: resolve, connect and greet. False with connectError set on failure.
// waitMs is the wait for the server's answer (20 s in the game).
bool connectToServer(const char* address, int port, const GameText& texts, int waitMs);

// Transport. sendLine writes the text with CR LF and flushes; false without a
// connection. receiveLine never blocks while nothing has arrived; it returns
// true with one line in buffer (at most size - 1 characters). When the peer is
// gone it prints "OPPONENT DISCONNETTED!" and ends the process with status 0.
bool sendLine(const char* text);
bool receiveLine(char* buffer, int size);
bool peerConnected();

// Test helpers for whole matches: two ends wired by captured lines, set-ups and board positions.
#pragma once

#include "net/action_order.h"
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/clock.h"
#include "app/random.h"
#include "rules/end.h"
#include "rules/phases.h"
#include "rules/setup.h"
#include "test_support.h"

// The lines one end has sent, in order, and the cursors it asked for.
struct Wire {
    std::vector<std::string> lines;
    std::vector<int> cursors;
};

inline bool wireSend(void* user, const char* line) {
    static_cast<Wire*>(user)->lines.emplace_back(line);
    return true;
}

inline void wireCursor(void* user, int cursor) { static_cast<Wire*>(user)->cursors.push_back(cursor); }

// An end as the program builds it at start-up: the data loaded, its own seed
// drawn, the board reset and the side choice opened. Its sent lines go to wire.
inline std::unique_ptr<End> startEnd(bool isServer, Wire& wire, int clockSeed) {
    auto e = makeEnd(isServer);
    e->hooks.user = &wire;
    e->hooks.sendLine = wireSend;
    e->hooks.setCursor = wireCursor;
    seedRandomFromClock(e->rng, static_cast<uint32_t>(clockSeed));
    initGame(*e);
    resetBoard(*e);
    enterChooseSide(*e);
    return e;
}

// What the client does with the server's "G %d %d": the sides and the seed
// of the match, the random stream restarted, the set-up opened.
inline bool applyGameStart(End& client, const std::string& line) {
    int side = -1, seed = -1;
    if (std::sscanf(line.c_str(), "G %d %d", &side, &seed) != 2) return false;
    client.game.matchSeed = seed;
    reseedMatch(client, 0);
    client.localSide = side;
    client.remoteSide = 1 - side;
    startNewGame(client);
    return true;
}

// Once the sides are settled the server starts the match: its G action.
inline void startMatchIfSettled(End& server) {
    if (server.isServer && server.game.phase == kPhaseWaitForStart)
        submitAction(server, makeAction('G', server.remoteSide, server.game.matchSeed));
}

// Both players press their side buttons (server first); the client follows
// the server's start line. Returns false when the pair was refused.
inline bool chooseSides(End& server, Wire& serverWire, End& client, int serverButton, int clientButton) {
    chooseSide(server, 1, serverButton);
    chooseSide(client, 0, serverButton);
    chooseSide(client, 1, clientButton);
    size_t before = serverWire.lines.size();
    chooseSide(server, 0, clientButton);
    startMatchIfSettled(server);
    if (serverWire.lines.size() == before) return false;
    return applyGameStart(client, serverWire.lines.back());
}

// The end that plays the side, of the two given.
inline End& endOf(int side, End& a, End& b) { return a.localSide == side ? a : b; }

// Places a piece on both ends, as the click and its "W" line do.
inline void placeBoth(End& a, End& b, int piece, int region, int slot) {
    placePiece(a, piece, region, slot);
    checkSetupDone(a, pieceSide(piece));
    placePiece(b, piece, region, slot);
    checkSetupDone(b, pieceSide(piece));
}

// The first piece of the side and the five regions of its half outside home.
inline int firstPieceOf(int side) { return side * 9; }
inline int outerRegion(int side, int k) { return side == 0 ? 10 + k : 1 + k; }
inline int homeOf(int side) { return side == 0 ? kHomeSide0 : kHomeSide1; }

// A full set-up of one side on both ends: one piece in each outer region,
// the rest completed into the home region.
inline void setUpSide(End& a, End& b, int side) {
    for (int k = 0; k < 5; ++k) placeBoth(a, b, firstPieceOf(side) + k, outerRegion(side, k), 0);
}

// Empties every region and takes every piece off the board.
inline void clearBoard(Game& g) {
    for (Region& r : g.regions) r.pieceCount = 0;
    for (Piece& p : g.pieces) p.region = -1;
}

// Puts a piece at the end of a region's list without animation.
inline void stand(Game& g, int piece, int region) {
    Region& r = g.regions[region];
    r.pieces[r.pieceCount++] = piece;
    g.pieces[piece].region = region;
}

// The region's list as a string, for readable comparisons.
inline std::string listOf(const Game& g, int region) {
    std::string s;
    const Region& r = g.regions[region];
    for (int k = 0; k < r.pieceCount; ++k) s += std::to_string(r.pieces[k]) + " ";
    return s;
}

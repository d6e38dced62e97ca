// Matches between two computer players in one process, over the real message lines.
#pragma once

#include <cstdio>

#include <cstdint>
#include <vector>

#include "ai/computer_player.h"
#include "data/game_text.h"
#include "objects/board_object.h"

// A player of the arena by name: random, greedy, bot1, bot2 or bot3.
bool arenaPlayerByName(const char* name, PlayerSettings& out);

struct ArenaConfig {
    int matches = 10;
    PlayerSettings a;
    PlayerSettings b;
    uint64_t seed = 1;
    int actionBound = 3000;     // actions in one match before it counts as unfinished
};

struct ArenaResult {
    int matches = 0;
    int wins[2] = {0, 0};               // by player a, b
    int winsAsSide[2][2] = {{0, 0}, {0, 0}};   // [player][side]
    int playedAsSide[2][2] = {{0, 0}, {0, 0}};
    int concessions[2] = {0, 0};        // matches the player gave up
    int unfinished = 0;                 // matches that hit the action bound
    int refusedLines = 0;               // lines an end refused: never expected
    int refusedDecisions = 0;           // decisions an end's own check refused: never expected
    int divergences = 0;                // checkpoints whose digests differed: never expected
    std::vector<double> decisionMs;     // every decision of a searching player
    long rollouts = 0;
    double searchMs = 0;
};

// Plays the matches between two ends joined by an in-memory link, both
// speaking the ordering extension; player a plays side 0 in even matches and
// side 1 in odd ones. The two ends print their diagnostics as a program does.
void runArena(const ArenaConfig& config, const Board& board, const GameText& texts, ArenaResult& result);

// Runs the matches of an arena program: the ends' own lines (draws, digests)
// go to /dev/null, the table to the standard output the program was given,
// returned in `table`. Also sorts the decision times. False when the
// standard output could not be turned away.
bool runArenaQuietly(const ArenaConfig& config, const Board& board, const GameText& texts, ArenaResult& result,
                     std::FILE*& table);

// The figures of a result: median and largest decision time (ms, of the
// sorted times), rollouts per second of search time.
struct ArenaTimes {
    double median;
    double largest;
    double rolloutsPerSecond;
};
ArenaTimes arenaTimes(const ArenaResult& r);

// A computer player: decides one action at a time from an observation, by chance, by a simple rule or by search.
#pragma once

#include <cstdint>

#include "ai/determinize.h"
#include "ai/observation.h"
#include "rules/action.h"
#include "rules/end.h"

enum PlayerKind : int32_t {
    kRandomPlayer = 0,   // uniform among the legal actions
    kGreedyPlayer = 1,   // the baseline: attacks it expects to win, else the longest stride home
    kSearchPlayer = 2,   // Monte Carlo search over what it cannot see
};

struct PlayerSettings {
    PlayerKind kind = kSearchPlayer;
    int level = 2;           // 1 to 3: how long the search thinks
    int timeMs = 0;          // per decision; 0: the level's own
    int iterations = 0;      // per decision instead of a time (repeatable); 0: by time
    uint64_t seed = 1;
    int sideButton = 2;      // the side button it presses: 2 lets chance decide
    // Times measured as this thread's processor time rather than the wall
    // clock: the arena's, so that a budget means the same search whatever
    // else the machine is doing. A player facing a person keeps the wall clock.
    bool processorTime = false;
};

// What the search reports of its last decision, for the arena and the log.
struct DecisionStats {
    double ms;               // time taken
    int iterations;          // samples searched
    long rolloutActions;     // actions applied in rollouts
    double winEstimate;      // of the chosen action, 0 to 1; -1 when no search ran
};

struct SearchRoot;

struct ComputerPlayer {
    PlayerSettings settings;
    const End* blank;        // a record holding only the game's content
    End* work;               // scratch matches for the search (owned, made once)
    End* root;
    Action* legal;           // scratch lists of the search, kMaxLegalActions each
    SearchRoot* roots;
    SearchRandom rng;
    DecisionStats last;
};

// The search's scratch records are allocated once here, never during play.
void playerInit(ComputerPlayer& p, const PlayerSettings& settings, const End& blank);
void playerFree(ComputerPlayer& p);

// The player's action in the position the observation shows, for its own
// side; false when it has nothing it wants to do. An action that names an
// opponent's piece not yet seen names it by its token (tokenRef), as a click
// on that token would; realAction turns it into the line's piece.
bool decide(ComputerPlayer& p, const Observation& obs, Action& out);

// The action as the end sends it: a token reference becomes the piece that
// stands there in the end's own match.
Action realAction(const End& e, const Action& a);

// Milliseconds a level gives a decision by default: the whole budget of
// levels 2 and 3, the most level 1's iterations may take.
int levelTimeMs(int level);
// Iterations a level searches by default; 0: as many as its time allows.
// Level 1, the beginner's, searches a small fixed number: it plays quickly,
// sensibly and beatably.
int levelIterations(int level);

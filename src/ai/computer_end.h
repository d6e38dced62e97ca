// A computer player at one end of a match: it watches every action, and acts when its side may.
#pragma once

#include "ai/computer_player.h"
#include "ai/observation.h"
#include "rules/end.h"

struct ComputerEnd {
    End* end;                  // the end it plays: its own match record, as a program holds it
    ComputerPlayer player;
    ObserverMemory memory;
    Observation obs;
    int hopelessDecisions;     // searches in a row that saw almost no chance
    bool answeredOffer;        // the opponent's open undo request has had its answer
    Action lastAction;         // the last action it took (letter 0: none yet), as sent
    Action lastDecision;       // the same as its player chose it: a face-down ship by its token
    // Figures for the arena and the diagnostics.
    long decisions;
    long searches;
    long searchIterations;
    long rolloutActions;
    double searchMs;
    double maxMs;
    long refusedDecisions;     // decisions the end's own check refused (never expected)
    long concessions;
};

// Below this estimated chance for this many searches in a row, the player
// gives the match up.
constexpr double kHopelessChance = 0.02;
constexpr int kHopelessDecisions = 4;

void computerEndInit(ComputerEnd& c, End& end, const PlayerSettings& settings, const End& blank);
void computerEndFree(ComputerEnd& c);

// Call after every action the end applied (its own or the peer's line), so
// the player's memory follows every reveal it was shown.
void computerEndWatch(ComputerEnd& c);

// One step of the player: answers an undo request, gives up a hopeless
// match, or takes its side's next action. True when it did something.
// decisionMs, when not null, receives the time of a decision it made.
bool computerEndAct(ComputerEnd& c, double* decisionMs);

// The wait after a dropped link: listen or dial again, turn strangers away, let the ends resume the match.
#pragma once

#include <cstdint>

#include "net/peer_link.h"
#include "rules/end.h"

constexpr int kDefaultResumeWaitSeconds = 120;
constexpr int kRedialMs = 2000;
// The environment variable that shortens (or lengthens) the wait, in whole
// seconds from 1 to 3600; anything else leaves the default.
constexpr char kResumeWaitVariable[] = "WARBOARD_RESUME_WAIT";

enum ReconnectResult : int {
    kReconnectWaiting = 0,   // still waiting, or the ends are agreeing where the match stands
    kReconnectResumed = 1,   // the match goes on
    kReconnectGiveUp = 2,    // the time ran out or the match cannot go on: the end leaves as before
};

struct Reconnect {
    bool active;
    bool joined;               // the opponent is back and greeted; the resume exchange runs
    int64_t deadline;          // netNowMs when the wait ends
    int64_t nextDial;          // client: the next attempt
    int32_t shownSeconds;      // the seconds the status line shows
    // The names of the match: whoever comes back must bear them.
    char names[2][kPlayerNameSize];
};

int resumeWaitSeconds();

// The link dropped (called from the link's gone handler when `dropped` is
// set): the end holds its actions, the server listens on its port again and
// the client will dial the same address. A drop while already waiting (the
// returning opponent's link broke again) keeps the deadline.
void reconnectStart(Reconnect& r, PeerLink& link, End& e);
// A program started again from a match record (orderStartRestarted done):
// the same wait as after a drop, with the record's link: the server listens
// on the port, the client dials host and port every two seconds. The names
// the opponent must bear are in the link's name slots.
void reconnectRestart(Reconnect& r, PeerLink& link, End& e, const char* host, int port, const GameText& texts);
// One look that never waits, on every idle pass while active.
ReconnectResult reconnectPoll(Reconnect& r, PeerLink& link, End& e);
// Seconds left of the wait (0 when not active).
int reconnectSecondsLeft(const Reconnect& r);

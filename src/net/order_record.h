// What an end keeps to apply every action in the one order of the match: counts, its unconfirmed actions, digests.
#pragma once

#include <cstdint>

#include "app/random.h"
#include "rules/action.h"
#include "rules/game.h"

// The server's order is the match's order. Each end counts the actions it
// has sent and the peer's it has taken; an action line carries the second
// count, so the receiver can tell whether the action crossed one of its own.
// The client shows its own actions at once; until the server has placed them
// they are pending, and the client can take its match back to just before
// the first of them.
constexpr int kMaxPendingActions = 64;
constexpr int kDigestMarks = 32;
constexpr int kStateTextSize = 32768;

// The log lines one action wrote, each as a hash: when the action is
// applied again after a crossing, the lines the player has read already are
// recognised.
constexpr int kRememberedLines = 8;
struct ActionLineHashes {
    int32_t count;
    uint32_t line[kRememberedLines];
};

struct PendingAction {
    Action action;
    bool kept;          // it stood when last applied (false: withdrawn)
    bool checkpoint;    // applying it ended a turn, the set-up or a match
    uint64_t digest;    // the rule digest right after it, when checkpoint
    ActionLineHashes logLines;   // the lines it wrote in the log when last applied
};

// Everything an action can change, as it stood before the first pending action.
struct OrderBase {
    Game game;
    Game snapshots[kSideCount];
    Random rng;
    int32_t localSide;
    int32_t remoteSide;
    bool piecesRecoloured;
    bool cardsRecoloured;
};

// One checkpoint of the match order: this end's digest and the peer's.
struct DigestMark {
    int32_t turn;
    uint64_t mine;
    uint64_t theirs;
    bool haveMine;
    bool haveTheirs;
};

// Where the resume after a dropped link stands (see resume_exchange.h).
enum ResumeStage : int32_t {
    kResumeNone = 0,        // joined and playing
    kResumeLinkDown = 1,    // the link dropped: no action until the ends meet again
    kResumeExchanging = 2,  // met again: this end told its place, the peer's is awaited
    kResumeCatchingUp = 3,  // behind: the peer sends the actions this end missed
    kResumeConfirming = 4,  // ahead: playing on, the peer's word that it caught up is awaited
    kResumeRefused = 5,     // the one who came is not the opponent of this match
    kResumeFailed = 6,      // the match cannot go on: the two copies differ, or too much was missed
};

struct ResumeState {
    int32_t stage;
    bool enabled;                 // both ends announced the resume
    // The peer's place as its "#r" line told it, and its digest there.
    int32_t peerSeed;
    int32_t peerMatch;
    int64_t peerCount;
    uint64_t peerDigest;
    int32_t peerTaken;            // how many of this end's actions the peer had taken
    // This end was started again from a match record: it stands before the
    // match's "G", knows neither the digests' key nor the match's number,
    // and takes the whole match from the peer.
    bool restarted;
    // The peer was started again from a record: until it confirms the
    // place, a failure turns it away and this end, whose copy is whole,
    // waits on.
    bool peerRestarted;
    int64_t target;               // catching up: the index to reach (-1: not known yet)
    // Where the two ends agreed to go on from, for the peer's confirmation.
    int64_t agreedIndex;
    uint64_t agreedDigest;
    // Client: its own actions that the server had not placed when the link
    // dropped, numbered from leftoverFirst in the old count of sent actions.
    int32_t leftoverFirst;
    int32_t leftoverCount;
    int32_t leftoverMatched;      // own actions met again among the ones sent back
    PendingAction leftover[kMaxPendingActions];
};

struct ActionOrder {
    bool ordered;                 // both ends announced the ordering
    bool digests;                 // both ends exchange digests
    int32_t ownSent;              // own actions sent
    int32_t peerDone;             // the peer's actions taken (applied or withdrawn)
    int32_t lastPeerStamp;        // the count the peer's latest action carried
    // Client: its own actions after the base, numbered from pendingFirst;
    // those below confirmedOwn have been placed by the server.
    int32_t pendingFirst;
    int32_t pendingCount;
    int32_t confirmedOwn;
    PendingAction pending[kMaxPendingActions];
    bool haveBase;
    OrderBase base;
    // Checkpoints in the match order, and their digests, keyed with the
    // server's secret (the client learns it from the server's "#k" line).
    uint64_t digestKey;
    bool keyFromServer;
    int32_t turns;
    DigestMark marks[kDigestMarks];
    int32_t firstDivergence;      // turn of the first difference found, 0 none
    // The state when the difference was found, kept until the match is over:
    // it names the opponent's hidden pieces, so no file shows it earlier.
    bool stateWaiting;
    uint64_t stateDigest;
    char stateText[kStateTextSize];
    ResumeState resume;
    // Counts for the diagnostics and the soak.
    int64_t crossed;              // actions that crossed one of the other end's
    int64_t dropped;              // own actions withdrawn because of a crossing
    int64_t divergences;          // checkpoints whose digests differed
};

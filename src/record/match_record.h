// The writer of match records: every match this end plays, line by line into matches/.
#pragma once

#include <cstdint>
#include <cstdio>

#include "record/record_format.h"
#include "rules/action.h"
#include "rules/end.h"

// A record takes each action when it becomes final in the match's order
// (action_order.cpp calls recordAction at each such place, recordDigest at
// every checkpoint). A record opens with the match's "G" and closes once
// the match is over and both players have gone on to the next side choice.
//
// While the match is on, the opponent's actions are written as "withheld":
// their lines name the ships this player sees face down and a card laid
// face down. When the match ends, and only when the end shows every ship
// and card of the opponent face up on this end's screen and every card the
// opponent chose was shown face up there, the withheld lines follow in
// full, with the key of the digests (which could otherwise be matched
// against every dealing of the hidden ships). A card laid face down and
// taken back unseen (a fight called off by a retreat, piece 16's rule, a
// fight without cards, an undo), or chosen and not kept (piece 7's fight
// started over), would be named by its line: that match stays "hidden".
//
// Every action is also applied, checked, to a lean copy of the match built
// from the record's own header: that copy says when the match ends, and a
// record that would not replay is noticed while it is written.
//
// Nothing is allocated while a match is played: the file is one FILE* per
// match, the lines go through fixed buffers, and every line is flushed at
// once, so a program killed at any moment leaves a record readable up to its
// last action. A folder or file that cannot be written costs one line on
// standard output and one console line in the whole run, nothing else.

struct WithheldAction {
    int32_t index;
    Action action;
};

struct MatchRecorder {
    // Settings.
    char folder[256];
    const char* serverName;        // the names as the program holds them (after the greeting)
    const char* clientName;
    char host[kRecordNameSize];    // the server's address as the client dialled it ("" on the server)
    int32_t port;                  // the port listened on or dialled
    int64_t fixedTime;             // seconds since the epoch for the start time; 0: the clock
    bool enabled;
    bool warned;                   // the one note about a folder or file that cannot be written
    // The match being written.
    std::FILE* file;
    char path[512];
    RecordHeader header;
    int32_t nextIndex;
    bool matchOver;                // the shadow's match is in its end pause
    bool hiddenForGood;
    bool keyWritten;
    bool parted;                   // the shadow refused an action: told once
    // The card of the opponent's latest "C" line while this end's screen has
    // not shown it face up (-1 none), and whether a card the opponent chose
    // ever left play unseen: its line would name what the screen never showed.
    int32_t unseenCard;
    bool opponentCardUnseen;
    WithheldAction withheld[kMaxRecordActions];
    int32_t withheldCount;
    int32_t revealedCount;
    // The lean copy of the match, and its latest checkpoint.
    End shadow;
    int32_t shadowTurns;
    uint64_t shadowDigest;
    bool shadowDigestReady;
    // Counts for tests and the diagnostics.
    int32_t recordsOpened;
    int32_t digestMismatches;
};

// Records go into `folder` (created when missing) under names made of the
// start time and the opponent's name. The names are read when a match starts.
void recorderInit(MatchRecorder& r, const char* folder, const char* serverName, const char* clientName);
// The link the records name, so a program started again from one knows
// where to find its opponent: the server's address as the client dialled it
// (null or "" on the server; one longer than a record keeps is left out)
// and the port.
void recorderSetLink(MatchRecorder& r, const char* host, int port);
// Closes the file of a match still open (the program ends).
void recorderClose(MatchRecorder& r);

// The hooks of the order of actions; both do nothing when e.recorder is null.
// `own`: the action is this end's player's.
void recordAction(End& e, bool own, const Action& a);
void recordDigest(End& e, int turn, uint64_t digest);

// Whether this end's screen shows every ship and card of the opponent face
// up: no card of the opponent lies face down, and every ship of the
// opponent is face up. At the end of a match this decides whether its
// withheld lines may be written.
bool opponentShownOnScreen(const End& e);

// Builds an end as the writing end stood just before the match's "G": the
// shipped objects, the sides, the seed and the score of the header, waiting
// for the start. Hooks, texts and lean are the caller's (kept from `e`).
void buildMatchStart(End& e, const RecordHeader& h, const Board& data);

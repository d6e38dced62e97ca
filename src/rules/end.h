// One end of a match: its Game, snapshots, sides, selection, console and hooks.
#pragma once

#include <cstdint>

#include "app/console.h"
#include "app/random.h"
#include "data/game_text.h"
#include "net/order_record.h"
#include "rules/game.h"

// The writer of match records (record/match_record.h); an end without one records nothing.
struct MatchRecorder;

enum CursorKind : int32_t {
    kCursorAct = 0,
    kCursorWaiting = 1,
    kCursorContinue = 2,
    kCursorContinueWaiting = 3,
};

constexpr int kMessageLineSize = 2560;
constexpr int kLinkStatusSize = 160;

struct MatchTranscript;
constexpr int kScoreTextSize = 1040;

// What an end asks of the world around it. The program connects these to the
// socket, the SDL event queue and the window; a test connects them to an
// in-memory link and counters. Every hook may be null.
struct EndHooks {
    void* user;
    bool (*sendLine)(void* user, const char* line);
    void (*requestRedraw)(void* user);
    void (*setCursor)(void* user, int cursor);
    void (*toggleFullscreen)(void* user);
    void (*exitProgram)(void* user, int status);
    // Whether the end writes its state to a file beside the game when the
    // two copies of the match are found to differ.
    bool writeStateFiles;
};

// What the rules note while an action is applied, for the log that tells
// the match: what decided a fight and what ended a match cannot be read from
// the position afterwards. Only an end that logs keeps notes (neither a
// lean end nor one that applies its actions again after a crossing).
enum MatchNoteKind : int32_t {
    kNoteAttack = 0,      // attacker, defender, region
    kNoteFight = 1,       // side-0 fighter, side-1 fighter, cards 0 and 1, strengths 0 and 1, effect bits
    kNoteAtOnce = 2,      // side-0 fighter, side-1 fighter: one or both sank before any card
    kNoteRechoice = 3,    // side, card
    kNotePrize = 4,       // piece, region, 1 when she arrived, 0 when she was lost
    kNoteVictory = 5,     // winner, rule
};
// Effect bits of a fight note.
constexpr int32_t kFightWard = 1;        // card 7 cancelled the trick of side 1's card
constexpr int32_t kFightNullified = 2;   // card 18 took the value of side 0's card
constexpr int32_t kFightUnaided = 4;     // piece 3 fought: side 0's card counted for nothing
constexpr int32_t kFightBothFall = 8;    // card 16 sank both ships
constexpr int32_t kFightGiveWay0 = 16;   // side 0's card 6 made her give way
constexpr int32_t kFightGiveWay1 = 32;   // side 1's card 17 made her give way
constexpr int kNoteValues = 7;
constexpr int kMaxMatchNotes = 8;
struct MatchNote {
    int32_t kind;
    int32_t v[kNoteValues];
};
struct MatchNotes {
    int32_t count;
    MatchNote list[kMaxMatchNotes];
};

struct End {
    Game game;
    Game snapshots[kSideCount];   // turn-start snapshots, by side
    int32_t localSide;
    int32_t remoteSide;
    bool isServer;
    int32_t selected;             // selected piece, -1 none
    int32_t cursor;               // the cursor the rules chose last
    bool piecesRecoloured;        // side 1's pieces got their colours (once per program life)
    bool cardsRecoloured;         // the same for side 1's cards
    Random rng;
    const GameText* texts;        // the loaded data file texts (never null in play)
    Console console;
    char messageLine[kMessageLineSize];
    char scoreBuffer[kScoreTextSize];
    EndHooks hooks;
    // The order of actions between the two ends.
    ActionOrder order;
    // Counts the turn ends, set-up ends and match ends: an action that moves
    // it reached a checkpoint of the match, where both ends compare digests.
    int32_t checkpointEvents;
    // While the ordering takes actions back and applies them again, the log
    // stays as the player already read it.
    bool quietLog;
    // A search's copy of the match: the same operations leave out what only
    // serves the screen and the diagnostics (tracks and layouts, the cursor,
    // log lines, the lines of the random draws, whole-record snapshots), and
    // the rule state comes out exactly as in the match.
    bool lean;
    // The opponent's last side button in this choice of sides (-1 none): it
    // stays when the two choices differ and both are asked again, as the
    // player saw it pressed and remembers it.
    int32_t remoteSideRequest;
    // Cleared before each action an end logs, read right after it.
    MatchNotes notes;
    // The lines the latest logged action wrote, as hashes.
    ActionLineHashes logged;
    // While the ordering applies an own action again (quietLog is then set),
    // the lines it wrote the last time: a line that comes out the same is
    // not written twice; a new one, because the position before the action
    // changed, is news to the player and is written.
    bool logReplay;
    ActionLineHashes replayed;
    // Counts every action applied to the match and every return to an earlier
    // position: what the screen works out from the match (the destinations
    // shown for a selected piece) is worked out again only when it moves.
    uint32_t matchVersion;
    // When the last reason for a refused click was told (clock milliseconds):
    // a player who clicks on is told once a second at most.
    uint32_t reasonShownAt;
    bool reasonShown;
    // How the latest match ended: its winner and the rule (MatchEndRule of
    // the phase machine), -1 before any end.
    int32_t matchWinner;
    int32_t matchEndRule;
    // The actions of the match in their order, as this end holds them final
    // (null: kept nowhere, as on a search's copy). Not part of the End: a
    // copy of the end does not copy it.
    MatchTranscript* transcript;
    // While the link is down: what the status line says instead of the phase.
    char linkStatus[kLinkStatusSize];
    // A program that shows a match without playing it (the replay): what the
    // status line says instead of the phase text, which speaks to the player.
    char viewerStatus[kLinkStatusSize];
    // Where this end records its matches; null records nothing (tests, the
    // arena, the computer player, a search's copy).
    MatchRecorder* recorder;
};

// Zeroes the end and sets what must hold before the program entry: the
// console emptied, sides from the role, no selection. Does not touch texts
// or hooks beyond clearing them.
void endInit(End& e, bool isServer);

// Hook helpers: each does nothing when the hook is missing.
bool endSendLine(End& e, const char* line);
void endRequestRedraw(End& e);
void endSetCursor(End& e, int cursor);
void endToggleFullscreen(End& e);
void endExit(End& e, int status);

// Text of a GameText entry, or "" without texts.
const char* endText(const End& e, int entry);
// Adds a system line (kind 2) to the end's message log (not while quietLog,
// nor on a lean end).
void endLogSystem(End& e, const char* text);

// Notes one event of the action being applied (see MatchNotes); does nothing
// on an end that does not log.
inline void endNote(End& e, int kind, int a = 0, int b = 0, int c = 0, int d = 0, int f = 0, int g = 0, int h = 0) {
    if (e.lean || (e.quietLog && !e.logReplay) || e.notes.count >= kMaxMatchNotes) return;
    MatchNote& n = e.notes.list[e.notes.count++];
    n.kind = kind;
    const int32_t values[kNoteValues] = {a, b, c, d, f, g, h};
    for (int i = 0; i < kNoteValues; ++i) n.v[i] = values[i];
}

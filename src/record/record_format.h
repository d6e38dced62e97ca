// The text format of a match record: its header, its line keywords, names made safe for one line.
#pragma once

#include <cstddef>
#include <cstdint>

// A record is a text file of lines, each ended by '\n':
//   warboard-match-record 2          format and version
//   server <name>                    the player at the server end (escaped)
//   client <name>                    the player at the client end (escaped)
//   this server|client               the end that wrote the record
//   link <host> <port>               the server's address as the client dialled it
//                                    (escaped; "-" on the server or when unknown)
//                                    and the port; not in version 1
//   side <0|1>                       the side that end played
//   seed <n>                         the match seed
//   started <YYYY-MM-DD HH:MM:SS>    local time of the match's start
//   score <w0> <w1> <l0> <l1>        the writer's matches won and lost as side 0 and 1 before it
//   turns <n>                        checkpoints of the connection before the match
//   actions                          end of the header
// then, in the match's order:
//   a <index> <server|client> <line> an action (the catalogue line)
//   a <index> <server|client> withheld   an opponent's action while its ships are hidden
//   d <turn> <16 hex digits>         the digest at a checkpoint
//   d <turn> -                       its place only (a match reopened by an undo
//                                    after the key was written)
//   end <winner> <rule> <word>       the match is over (rule: MatchEndRule)
//   r <index> <line>                 a withheld action, shown once the match is over
//   k <16 hex digits>                the digests' key, written with the first end
//   hidden                           an opponent's card laid face down was never
//                                    turned over (left face down at the end, or
//                                    taken back unseen): its withheld lines stay
//                                    withheld for good
constexpr char kRecordMagic[] = "warboard-match-record";
constexpr int kRecordVersion = 2;
constexpr int kRecordOldestVersion = 1;     // version 1: no link line

constexpr int kMaxRecordActions = 32768;    // actions of one match a record holds
constexpr int kMaxRecordDigests = kMaxRecordActions;
constexpr int kMaxRecordEnds = 16;          // an undo granted after an end can reopen a match
constexpr int kRecordNameChars = 64;        // bytes of a player's name kept
constexpr int kRecordNameSize = kRecordNameChars + 1;
constexpr int kRecordEscapedNameSize = 4 * kRecordNameChars + 1;
constexpr int kRecordTimeSize = 20;         // "YYYY-MM-DD HH:MM:SS"
constexpr int kRecordLineSize = 320;        // the longest line a reader takes
constexpr int kRecordMaxTurns = 1000000000;

enum RecordScore : int32_t { kScoreWonAs0 = 0, kScoreWonAs1 = 1, kScoreLostAs0 = 2, kScoreLostAs1 = 3 };

struct RecordHeader {
    char serverName[kRecordNameSize];
    char clientName[kRecordNameSize];
    bool thisIsServer;
    char host[kRecordNameSize];   // the server's address as dialled ("" on the server or when unknown)
    int32_t port;                 // the port listened on or dialled (0: unknown, version 1)
    int32_t side;             // the side the writing end played
    int32_t seed;             // the match seed
    char started[kRecordTimeSize];
    int32_t score[4];         // RecordScore order
    int32_t turnsBefore;      // the first checkpoint of the match is turnsBefore + 1
};

// Writes the name with every byte outside '!'..'~' and the blank, and every
// backslash, as "\xHH" (a backslash as "\\"), so a name can never break a
// line. At most kRecordNameChars bytes of the name are taken.
void escapeRecordName(const char* name, char* out, int size);
// The reverse; false on a malformed escape or a name longer than kRecordNameChars.
bool unescapeRecordName(const char* text, char* out, int size);

// The name reduced to letters, digits, '-' and '_' (others become '_'), at
// most 32 characters, "opponent" when nothing is left: safe in a file name.
void fileSafeName(const char* name, char* out, int size);

// Why a name read from a record cannot serve a program started again from
// it, or null: it must be whole (shorter than a record keeps), printable,
// and this end's own name (`own`) must be what -n: takes (no blank, colon
// or comma).
const char* recordNameProblem(const char* name, bool own);

// The word of a MatchEndRule ("four-in-home", ... "conceded"), null when out of range.
const char* recordRuleWord(int rule);

// The header lines, each ended by '\n', into out. Returns the length, or -1
// when it does not fit.
int formatRecordHeader(const RecordHeader& h, char* out, int size);


// One player action as a record: the message line it travels as, parsed and formatted.
#pragma once

#include <cstdint>

// Every action of a match is one catalogue line: its letter and up to three
// numbers. Chat, status and score requests are no actions: they change no
// match and need no order.
constexpr int kActionNumbers = 3;
constexpr int kSwapMarker = -100;      // third number of a swap ("W a b -100")
constexpr int kSlotAtEnd = 10;         // puts a piece last in its region
constexpr int kMaxMatchSeed = 32767;
constexpr int kActionLineSize = 48;    // "M -2147483648 -2147483648 -2147483648" fits

struct Action {
    char letter;
    int32_t n[kActionNumbers];
};

// Inline: the list of legal actions builds about a thousand candidates.
inline Action makeAction(char letter, int a = 0, int b = 0, int c = 0) { return Action{letter, {a, b, c}}; }
inline bool sameAction(const Action& x, const Action& y) {
    return x.letter == y.letter && x.n[0] == y.n[0] && x.n[1] == y.n[1] && x.n[2] == y.n[2];
}

// The 18 letters that change a match ("AMCScEXKskHPGWRVuU").
bool isActionLetter(char c);
// Every letter of the catalogue: the actions, chat "!", status "?" and score "$".
bool isCatalogueLetter(char c);
int actionNumberCount(char letter);

// The line exactly as the sender writes it: the letter, then each number
// after one blank as %d writes it. Returns the length, or -1 when it does not fit.
int formatAction(const Action& a, char* out, int size);

// Strict parse of an action line: the letter, exactly its count of numbers,
// each after one blank as %d writes it (no plus sign, no leading zeros, no
// "-0"), nothing after. Ranges are not checked here. False on any deviation.
bool parseAction(const char* line, Action& out);

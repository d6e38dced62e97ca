// Why a click of the local player did nothing, told in the game's own words, once a second at most.
#pragma once

#include "rules/action.h"
#include "rules/end.h"

constexpr int kReasonIntervalMs = 1000;
constexpr int kReasonTextSize = 256;

// Fills a text of the data file with up to two names: each "%s" takes the
// next name (nothing once they are used up), "%%" is one percent sign, and
// every other character stands as it is, so no text can read past its names.
void fillNames(char* out, int size, const char* format, const char* first, const char* second);

// The player's reason why the local side may not take the action now (the
// refusal of the one legality check, put in terms of what he clicked). Names
// only what this player can see: his own ships and cards, and regions. An
// empty text when the data file has no such entry.
void refusalText(const End& e, const Action& a, char* out, int size);

// Logs the reason as a system line, unless one was logged within the last
// second. True when it was logged.
bool tellRefusal(End& e, const Action& a);
// The same for a click while the opponent is to act.
bool tellNotYourTurn(End& e);

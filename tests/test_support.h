// Shared helpers for the unit tests: ends with the shipped data, captured output.
#pragma once

#include <memory>
#include <string>

#include "rules/end.h"

// The shipped data file, loaded once (texts and object records).
const GameText& shippedTexts();
const Board& shippedBoard();

// A fresh end on the heap (an End is large), with the shipped texts and the
// object records of the shipped data file copied into its Game.
std::unique_ptr<End> makeEnd(bool isServer);

// An end of one local side with the match laid out as the game lays it out
// at the set-up (the clock at 1 s).
std::unique_ptr<End> laidOut(int side);

// Path of a file in the source tree.
std::string sourcePath(const char* relative);

// Readers of the data file: the object records and the GameText table.
#pragma once

#include <cstdio>

#include "data/game_text.h"
#include "objects/board_object.h"

// The atlas reader state, carried from record to record.
struct AtlasCursor {
    int originX, originY;
    int cellWidth, cellHeight;
    int faceWidth, faceHeight;
    int texture;
    bool backActive;
    AtlasRect back;
};

AtlasRect atlasRect(const AtlasCursor& c, int col, int row);

// One record into one object; true at its ";", false on a fourth "|" or at
// the end of the file ("Unexpected end of file! Use \";\"").
bool readRecord(BoardObject& o, std::FILE* f, AtlasCursor& cursor);

// The 62 records: 18 pieces, 22 cards, 16 regions, 6 buttons. Every record is
// attempted even after a failure.
bool loadObjectRecords(Board& board, std::FILE* f);

// Entries 0 to 40; stops at the first that meets the end of the file.
bool loadGameTexts(GameText& texts, std::FILE* f);

// Entries 10, 12 and 13 are printf formats: nine ints, one string, two
// strings. False (with a message naming the entry) when one does not hold
// exactly those conversions.
bool checkTextFormats(const GameText& texts);

// The largest data file taken; the shipped one is a few KB.
constexpr int kDataFileLimit = 1 << 20;

// Opens, reads and closes a whole data file. Returns 0 on success, -5 when the
// file cannot be opened or read, is larger than kDataFileLimit bytes (also a
// device or pipe that goes on past it), or the records fail, -6 when the
// texts fail or a format entry is unsafe (the start-up exit codes).
int loadDataFile(const char* path, Board& board, GameText& texts);

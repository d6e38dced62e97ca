// The console's screen rows: message log lines wrapped at blanks to the panel's width, newest at the bottom.
#pragma once

#include "app/console.h"
#include "render/status_rows.h"

// One screen row of text: the characters [start, start + length) of a string.
struct TextPiece {
    int start, length;
};

constexpr int kWrapTextMax = 1024;   // characters wrapped, terminator included

// Cuts text (its first kWrapTextMax - 1 characters) into rows no wider than `width` pixels in the font: each row
// ends at a blank (dropped at the cut) where one lets it fit, a word wider
// than the whole width is cut between characters, and every row holds at
// least one character. Returns the number of rows (0 for an empty text);
// when more than maxPieces are needed, out keeps the last maxPieces of them
// (the end of the text) and the return value is still the full count.
// maxPieces above kWrapTextMax counts as kWrapTextMax.
int wrapTextPieces(const char* text, int width, TextWidthFn measure, void* user, int font, TextPiece* out,
                   int maxPieces);

// One row of the console's log: which line (by its ring index) and which
// part of it. An empty line takes a row and shows nothing.
struct LogRow {
    int index;
    TextPiece piece;
};

// Fills `rowCount` rows from the bottom up (rows[0] is the lowest) with
// the log's lines, starting from the line `firstBack` lines older than the
// newest and going to older ones; each line takes as many rows as it needs
// at the width. An older line that does not fit whole in the rows left is
// not shown (the rows above stay empty); only the first line, when it alone
// needs more than rowCount rows, shows its last rows. Returns the rows
// filled (at most rowCount).
int layoutLogRows(const MessageLog& log, int firstBack, int rowCount, int width, TextWidthFn measure, void* user,
                  int font, LogRow* rows);

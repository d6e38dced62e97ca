// The status line's rows: the phase text and the side to act, fitted to the window's width.
#pragma once

#include "app/console.h"

struct GameText;

constexpr int kStatusRowsMax = 3;
constexpr int kStatusRowSize = 256;   // one row, terminator included

struct StatusRows {
    int count;
    int font;                          // the font the rows were measured in
    char text[kStatusRowsMax][kStatusRowSize];
};

// Measures a text in pixels in one of the fonts.
using TextWidthFn = int (*)(void* user, const char* text, int font);

// Lays out the phase text and the turn text (either may be empty) in rows
// of at most `width` pixels: both on one row when they fit, else the phase
// text wrapped at blanks with the turn text on a row of its own. When the
// medium font needs more than kStatusRowsMax rows the small one is tried;
// what still does not fit is cut at a word and ended with "...". Returns
// the number of rows.
int layoutStatusRows(const char* phase, const char* turn, int width, TextWidthFn measure, void* user,
                     StatusRows& out);

// The height in pixels of a status line showing these rows: the rows in
// their font's row height and a pad above and below (0 without rows).
int statusRowsHeight(const StatusRows& rows);

// The console panel's height in its compact view (four lines).
constexpr int kCompactConsoleHeight = 53;

// The texts the status line shows and how they are measured: the data
// file's phase texts, the re-choice text and the turn text of either side.
// The program sets them once the data file and the fonts are loaded; two
// ends in one process share them. Without them the line is taken as one row.
void setStatusTexts(const GameText* texts, TextWidthFn measure, void* user);

// The height of the status line at a window's width: as high as the
// tallest status line any of those texts needs at that width. The line is
// always drawn this high, and the board's fit keeps it free.
int statusLineHeight(int windowWidth);

// The bottom strip of a window of this width that the board leaves free:
// the compact console and the status line above it.
int boardReserve(int windowWidth);

// Where the status line lies in a window of w x h pixels (y from the top):
// across the whole width, on the console panel's upper edge (the panel
// showing `panelLines` lines), statusLineHeight(w) high, or as high as its
// rows when they need more. Empty rows give a rectangle of no height on
// that edge.
WindowRect statusLineRect(int w, int h, double panelLines, const StatusRows& rows);
// The baseline (window y upward, as drawText takes it) of row i.
int statusRowBaseline(const WindowRect& r, int h, const StatusRows& rows, int i);
constexpr int kStatusMargin = 5;      // pixels left and right of the text

// The status line's rows: the phase text and the side to act, fitted to the window's width.
#pragma once

#include "app/console.h"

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

// Where the status line lies in a window of w x h pixels (y from the top):
// across the whole width, on the console panel's upper edge (the panel
// showing `panelLines` lines), as high as its rows. Empty rows give a
// rectangle of no height on that edge.
WindowRect statusLineRect(int w, int h, double panelLines, const StatusRows& rows);
// The baseline (window y upward, as drawText takes it) of row i.
int statusRowBaseline(const WindowRect& r, int h, const StatusRows& rows, int i);
constexpr int kStatusMargin = 5;      // pixels left and right of the text

// The status line's rows: the phase text and the side to act, fitted to the window's width.
#pragma once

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

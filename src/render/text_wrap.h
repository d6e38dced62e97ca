// The arithmetic of wrapped text: font step by column width, word cutting, pen moves.
#pragma once

constexpr int kWordBufferSize = 520;   // one word as rendered, terminator included

// The font one step larger for a column of 130 pixels or more, one smaller
// for 80 or less, clamped to the three fonts.
int wrapFont(double left, double right, int font);

// Cuts the next word out of text starting at pos: a word ends at a blank
// (which is consumed) or at the end of the text. A word longer than the buffer
// is split: the part that fits is returned and the rest becomes the next word.
// Returns false when the text is used up.
bool nextWord(const char* text, int& pos, char* word, int wordSize);

// The pen of a wrapped column.
struct WrapPen {
    int x, y;
    int firstX;
    int lines;
    double left, right;
    int font;
};

WrapPen wrapBegin(double left, double top, double right, int font);
// Places a rendered word of the given size and advances the pen; returns
// where to draw it (baseline position, window y upward).
void wrapPlace(WrapPen& pen, int wordWidth, int wordHeight, int& drawX, int& drawY);

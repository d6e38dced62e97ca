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

// The lowest pixel row (window y upward) of a word of this height drawn at
// baseline y: drawing puts its top row at y + 2/3 of the height + 2.
int wrapLowestRow(int y, int wordHeight);

// One word of a column kept inside a box: where it is drawn, and whether an
// ellipsis follows it (the text goes on but the box has no more room).
struct PlacedWord {
    int x, y;
    bool ellipsis;
};

// Places the words of a column whose letters must stay at or above the
// row `bottom` (window y upward): widths[i] is word i's width alone and
// withEllipsis[i] its width with "..." after it, all words `wordHeight`
// high. The words are placed as wrapPlace places them; when some would end
// below the bottom, the column stops on its last line that fits, after the
// last word that still leaves room for the ellipsis inside the right edge
// (the ellipsis alone when none does). Returns how many words are drawn
// (out has room for count); an ellipsis with no word before it is
// reported through lone (drawn at loneX, loneY), else lone is false.
int placeWordsWithin(WrapPen pen, double bottom, int count, const int* widths, const int* withEllipsis,
                     int wordHeight, PlacedWord* out, bool& lone, int& loneX, int& loneY);

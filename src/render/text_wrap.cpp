// The arithmetic of wrapped text: font step by column width, word cutting, pen moves.
#include "render/text_wrap.h"

namespace {
int clampFont(int f) { return f < 0 ? 0 : (f > 2 ? 2 : f); }
}  // namespace

int wrapFont(double left, double right, int font) {
    // A wide column gets larger letters, a narrow one smaller letters.
    if (right - left >= 130) ++font;
    if (right - left <= 80) --font;
    return clampFont(font);
}

bool nextWord(const char* text, int& pos, char* word, int wordSize) {
    if (!text || wordSize < 1 || pos < 0 || text[pos] == '\0') {
        if (wordSize >= 1 && word) word[0] = '\0';
        return false;
    }
    int n = 0;
    while (text[pos] != '\0' && text[pos] != ' ' && n < wordSize - 1) word[n++] = text[pos++];
    word[n] = '\0';
    // The blank that ends a word belongs to it; a word cut for length keeps
    // its rest for the next call.
    if (text[pos] == ' ') ++pos;
    return true;
}

WrapPen wrapBegin(double left, double top, double right, int font) {
    WrapPen p{};
    p.font = wrapFont(left, right, font);
    p.x = static_cast<int>(left);
    p.y = static_cast<int>(top);
    p.firstX = p.x;
    p.lines = 1;
    p.left = left;
    p.right = right;
    return p;
}

void wrapPlace(WrapPen& pen, int wordWidth, int wordHeight, int& drawX, int& drawY) {
    // A word that would cross the right edge starts a new line, unless the
    // pen is already at the start of one (a word wider than the column stays).
    if (pen.x + wordWidth > pen.right && pen.x != pen.left) {
        ++pen.lines;
        pen.y -= static_cast<int>(wordHeight * 0.7);
        pen.x = pen.firstX;
    }
    drawX = pen.x;
    drawY = pen.y;
    pen.x += wordWidth + 4 * pen.font + 3;
}

int wrapLowestRow(int y, int wordHeight) { return y + (2 * wordHeight) / 3 + 2 - (wordHeight - 1); }

int placeWordsWithin(WrapPen pen, double bottom, int count, const int* widths, const int* withEllipsis,
                     int wordHeight, PlacedWord* out, bool& lone, int& loneX, int& loneY) {
    lone = false;
    loneX = loneY = 0;
    if (count <= 0) return 0;
    // Where every word would go without a bottom edge.
    for (int i = 0; i < count; ++i) {
        wrapPlace(pen, widths[i], wordHeight, out[i].x, out[i].y);
        out[i].ellipsis = false;
    }
    // Lines only go down: the words before the first one that ends below
    // the bottom are those that fit.
    int first = 0;
    while (first < count && wrapLowestRow(out[first].y, wordHeight) >= bottom) ++first;
    if (first == count) return count;
    if (first == 0) return 0;   // not even one line has room
    // The last line that fits keeps the words that leave room for the ellipsis.
    int lineStart = first - 1;
    while (lineStart > 0 && out[lineStart - 1].y == out[first - 1].y) --lineStart;
    int kept = first;
    while (kept > lineStart && out[kept - 1].x + withEllipsis[kept - 1] > pen.right) --kept;
    if (kept > lineStart) {
        out[kept - 1].ellipsis = true;
        return kept;
    }
    lone = true;
    loneX = out[lineStart].x;
    loneY = out[lineStart].y;
    return lineStart;
}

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

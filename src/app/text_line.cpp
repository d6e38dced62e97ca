// The one-line text editor behind the chat line and the address field.
#include "app/text_line.h"

#include <cstdio>
#include <cstring>

#include "app/clock.h"

namespace {
// Shared by every instance, as the editor only ever works on one field at a time.
char gJoined[2 * kTextLineBuffer];
}

// Empties both halves and puts the caret at the start; the blink phase restarts at 0.
void textClear(TextLine& t) {
    t.left[0] = '\0';
    t.right[0] = '\0';
    t.leftLength = 0;
    t.rightLength = 0;
    t.blinkPhase = 0;
}

// The left half holds the text before the caret and the right half the text after it, so typing
// appends to the left half. Past kTextLineMaxLeft (255) characters before the caret the character
// is dropped, but the terminator is still rewritten.
void textAppendChar(TextLine& t, char c) {
    if (t.leftLength < kTextLineMaxLeft) {
        t.left[t.leftLength] = c;
        t.leftLength++;
    }
    t.left[t.leftLength] = '\0';
}

// A null string leaves the line empty, and every character goes through textAppendChar, so only
// the first 255 are kept.
void textSetText(TextLine& t, const char* s) {
    textClear(t);
    if (!s) return;
    for (; *s; ++s) textAppendChar(t, *s);
}

void textBackspace(TextLine& t) {
    if (t.leftLength > 0) {
        t.leftLength--;
        t.left[t.leftLength] = '\0';
    }
}

void textDeleteForward(TextLine& t) {
    if (t.rightLength > 0) {
        std::memmove(t.right, t.right + 1, static_cast<size_t>(t.rightLength));  // moves the terminator too
        t.rightLength--;
    }
}

// Moves the last character before the caret to the front of the right half: left "ab", right "c"
// becomes left "a", right "bc".
void textCaretLeft(TextLine& t) {
    if (t.leftLength > 0) {
        // The right part can only grow by characters that were once before the
        // caret, so it stays below the buffer; still refuse rather than overrun.
        if (t.rightLength + 1 >= kTextLineBuffer) return;
        std::memmove(t.right + 1, t.right, static_cast<size_t>(t.rightLength) + 1);
        t.right[0] = t.left[t.leftLength - 1];
        t.rightLength++;
        t.leftLength--;
        t.left[t.leftLength] = '\0';
    }
}

// Takes the first character after the caret onto the end of the left half, then removes it from
// the right half.
void textCaretRight(TextLine& t) {
    if (t.rightLength > 0) {
        textAppendChar(t, t.right[0]);
        textDeleteForward(t);
    }
}

// Prepends the whole left half to the right half; refused when the joined text and its terminator
// would not fit in one buffer.
void textCaretHome(TextLine& t) {
    if (t.leftLength + t.rightLength >= kTextLineBuffer) return;
    std::memmove(t.right + t.leftLength, t.right, static_cast<size_t>(t.rightLength) + 1);
    std::memcpy(t.right, t.left, static_cast<size_t>(t.leftLength));
    t.rightLength += t.leftLength;
    t.leftLength = 0;
    t.left[0] = '\0';
}

// Appends the right half with its terminator to the left half, which may then be longer than
// kTextLineMaxLeft; further typing is refused until it is shorter again.
void textCaretEnd(TextLine& t) {
    if (t.leftLength + t.rightLength >= kTextLineBuffer) return;
    std::memcpy(t.left + t.leftLength, t.right, static_cast<size_t>(t.rightLength) + 1);
    t.leftLength += t.rightLength;
    t.rightLength = 0;
    t.right[0] = '\0';
}

// The shared buffer is twice a half's size, so both halves always fit; any later call overwrites
// it, whatever the line.
const char* textJoined(const TextLine& t) {
    std::snprintf(gJoined, sizeof gJoined, "%s%s", t.left, t.right);
    return gJoined;
}

bool textIsEmpty(const TextLine& t) { return t.leftLength + t.rightLength == 0; }

int textLength(const TextLine& t) { return t.leftLength + t.rightLength; }

// The phase flips every 500 ticks of clockNow, and this reports true once per flip: at 1250 the
// phase is 0, at 1700 it is 1.
bool textBlinkChanged(TextLine& t) {
    uint8_t phase = static_cast<uint8_t>((clockNow() / 500u) % 2u);
    bool changed = phase != t.blinkPhase;
    t.blinkPhase = phase;
    return changed;
}

// True for the six editing keys, false for any other, which the caller then handles itself.
bool textHandleEditKey(TextLine& t, int keySymbol) {
    switch (keySymbol) {
        case kKeyBackspace: textBackspace(t); return true;
        case kKeyDelete: textDeleteForward(t); return true;
        case kKeyRight: textCaretRight(t); return true;
        case kKeyLeft: textCaretLeft(t); return true;
        case kKeyHome: textCaretHome(t); return true;
        case kKeyEnd: textCaretEnd(t); return true;
        default: return false;
    }
}

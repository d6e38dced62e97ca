// The one-line text editor behind the chat line and the address field.
#pragma once

#include <cstdint>

constexpr int kTextLineBuffer = 512;
constexpr int kTextLineMaxLeft = 255;

struct TextLine {
    char left[kTextLineBuffer];
    char right[kTextLineBuffer];
    uint8_t blinkPhase;
    int32_t leftLength;
    int32_t rightLength;
};

void textClear(TextLine& t);
void textAppendChar(TextLine& t, char c);
void textSetText(TextLine& t, const char* s);
void textBackspace(TextLine& t);
void textDeleteForward(TextLine& t);
void textCaretLeft(TextLine& t);
void textCaretRight(TextLine& t);
void textCaretHome(TextLine& t);
void textCaretEnd(TextLine& t);
const char* textJoined(const TextLine& t);   // valid until the next call
bool textIsEmpty(const TextLine& t);
int textLength(const TextLine& t);
bool textBlinkChanged(TextLine& t);          // reads the shared clock
bool textHandleEditKey(TextLine& t, int keySymbol);

// SDL 1.2 key symbols used by the editing and console keys.
enum KeySymbol {
    kKeyBackspace = 8,
    kKeyReturn = 13,
    kKeyEscape = 27,
    kKeyDelete = 127,
    kKeyKp2 = 258,
    kKeyKp8 = 264,
    kKeyKpMinus = 269,
    kKeyKpPlus = 270,
    kKeyKpEnter = 271,
    kKeyUp = 273,
    kKeyDown = 274,
    kKeyRight = 275,
    kKeyLeft = 276,
    kKeyHome = 278,
    kKeyEnd = 279,
    kKeyPageUp = 280,
    kKeyPageDown = 281,
    kKeyF1 = 282,
    kKeyF2 = 283,
    kKeyF3 = 284,
    kKeyF4 = 285,
    kKeyF12 = 293,
    kKeyF = 102,
    kKeyZ = 122,
};

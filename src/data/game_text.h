// The table of user-facing texts read from the data file.
#pragma once

constexpr int kGameTextCount = 41;
constexpr int kSingleTextCount = 17;     // entries 0 to 16
constexpr int kSingleTextSize = 256;     // at most 255 characters
constexpr int kPhaseTextCount = 24;      // entries 17 to 40
constexpr int kPhaseTextSize = 255;      // at most 254 characters

// Entry numbers used by the program.
enum GameTextEntry {
    kTextHelp1 = 0,
    kTextHelp2 = 1,
    kTextUndoAsked = 2,
    kTextUndoRefused = 3,
    kTextOpponentAsksUndo = 4,
    kTextUnused5 = 5,
    kTextUndoGranted = 6,
    kTextYouConceded = 7,
    kTextConcedeRefused = 8,
    kTextOpponentConceded = 9,
    kTextScoreFormat = 10,       // nine integer conversions
    kTextAddressPrompt = 11,
    kTextWaitingFormat = 12,     // one string conversion
    kTextFailureFormat = 13,     // two string conversions
    kTextNoAnswer = 14,
    kTextCannotResolve = 15,
    kTextWrongAnswer = 16,
    kTextPhaseFirst = 17,
};

struct GameText {
    char single[kSingleTextCount][kSingleTextSize];
    char phase[kPhaseTextCount][kPhaseTextSize];
};

// Entry 0 to 40; an index outside the table gives an empty text.
const char* gameText(const GameText& t, int entry);

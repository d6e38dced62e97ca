// The table of user-facing texts read from the data file.
#pragma once

constexpr int kSingleTextCount = 17;     // entries 0 to 16
constexpr int kSingleTextSize = 256;     // at most 255 characters
constexpr int kPhaseTextCount = 24;      // entries 17 to 40
constexpr int kPhaseTextSize = 255;      // at most 254 characters
// Entries after the phase texts came later: a data file that ends after
// entry 40 still loads, and those entries are then empty.
constexpr int kExtraTextFirst = kSingleTextCount + kPhaseTextCount;   // 41
constexpr int kExtraTextCount = 96;      // entries 41 to 136
constexpr int kGameTextCount = kExtraTextFirst + kExtraTextCount;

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
    kTextActionWithdrawn = 41,   // the player's action crossed the opponent's and could not stand
    kTextOutOfSync = 42,         // the two copies of the match differ
    kTextComputerConcedes = 43,  // the computer player's chat line as it concedes
    kTextComputerNoUndo = 44,    // its chat line when it does not grant an undo
    // Why a click did nothing (%s: names of own ships, cards and regions).
    kTextReasonNotYourTurn,
    kTextReasonCannotSail,       // ship, region
    kTextReasonNotOwnWaters,     // ship
    kTextReasonNoRoom,           // region
    kTextReasonCannotGiveWay,    // ship, region
    kTextReasonCardUnplayable,   // card
    kTextReasonCardSpent,        // card
    kTextReasonChooseSpent,
    kTextReasonChooseTarget,     // region
    kTextReasonScoutRegion,
    kTextReasonPlaceAll,
    kTextReasonNotNow,
    // The banner at the end of a match: this player's result, the rule that
    // ended it, and the way on.
    kTextBannerWon,
    kTextBannerLost,
    kTextEndFourInHome,
    kTextEndSide0Gone,
    kTextEndKeystoneHome,
    kTextEndKeystoneLost,
    kTextEndSide0Conceded,
    kTextEndSide1Conceded,
    kTextBannerContinue,
    // The window's last seconds once the opponent is gone.
    kTextOpponentLeft,
    kTextConnectionLost,
    kTextWindowCloses,
    kTextEntriesInUse            // one past the last entry the game uses
};

struct GameText {
    char single[kSingleTextCount][kSingleTextSize];
    char phase[kPhaseTextCount][kPhaseTextSize];
    char extra[kExtraTextCount][kSingleTextSize];
};

// Entry 0 to kGameTextCount - 1; an index outside the table gives an empty text.
const char* gameText(const GameText& t, int entry);

// The table of user-facing texts read from the data file.
#pragma once

constexpr int kSingleTextCount = 17;     // entries 0 to 16
constexpr int kSingleTextSize = 256;     // at most 255 characters
constexpr int kPhaseTextCount = 24;      // entries 17 to 40
constexpr int kPhaseTextSize = 255;      // at most 254 characters
// Entries after the phase texts came later: a data file that ends after
// entry 40 still loads, and those entries are then empty.
constexpr int kExtraTextFirst = kSingleTextCount + kPhaseTextCount;   // 41
constexpr int kExtraTextCount = 112;     // entries 41 to 152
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
    // Side names as they stand inside a sentence ("the League"); a log line
    // that starts with one gets its first letter raised.
    kTextSideName0 = 45,
    kTextSideName1 = 46,
    kTextStatusTurn = 47,        // the status line's second half: the side to act (%s)
    kTextPhaseRechoice = 48,     // the status text while this player chooses again among spent cards
    kTextUndoYouGranted = 49,    // this player granted the opponent's undo
    // The match told in the log. Every %s is filled by the game; any other
    // % is printed as it stands.
    kTextEnemyShip = 50,         // an opponent's ship this player has not seen face up
    kTextLogMove = 51,           // ship, from region, to region
    kTextLogAttack = 52,         // attacker, defender, region
    kTextLogFight = 53,          // attacker's part, defender's part, outcome
    kTextLogFighterCard = 54,    // ship, strength, card, what the card adds, total
    kTextLogFighterNoCard = 55,  // ship, strength
    kTextLogSinks = 56,          // ship
    kTextLogBothSink = 57,
    kTextLogNobodySinks = 58,
    kTextLogCardCancels = 59,    // card, cancelled card
    kTextLogCardAddsNothing = 60,  // card, card that adds nothing
    kTextLogUnaided = 61,        // ship, her side's card
    kTextLogRechoice = 62,       // card, side
    kTextLogBothFall = 63,       // card
    kTextLogGivesWay = 64,       // card, ship
    kTextLogCardless = 65,       // ship
    kTextLogSinksAtOnce = 66,    // ship that sinks, the ship she met
    kTextLogBothSinkAtOnce = 67, // ship, ship
    kTextLogAmbushStrike = 68,   // ambusher, her region, struck ship
    kTextLogAmbushPass = 69,     // ambusher, passing ship
    kTextLogSubstitute = 70,     // ship standing in, ship she guards, strength added
    kTextLogSpecialCard = 71,    // side, card
    kTextLogScout = 72,          // side, region
    kTextLogReturns = 73,        // ship, region
    kTextLogPrize = 74,          // ship, region
    kTextLogPrizeLost = 75,      // ship, region
    kTextLogChanceGave = 76,     // side
    kTextLogYouCommand = 77,     // side
    kTextLogUndoLapsedOwn = 78,
    kTextLogUndoLapsedTheirs = 79,
    kTextLogWinFourShips = 80,   // winner, region
    kTextLogWinKeystoneSunk = 81,  // winner, ship
    kTextLogWinAllSunk = 82,     // winner, loser
    kTextLogWinKeystoneHome = 83,  // winner, ship, region
    kTextLogWinConceded = 84,    // winner, loser
    kTextServerAddress = 85,     // the server's waiting screen: where to connect (two string conversions)
    // Why a click did nothing (%s: names of own ships, cards and regions).
    kTextReasonNotYourTurn = 86,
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
    // While the link is down and the opponent is awaited, and when it is back.
    kTextLinkWaiting,            // seconds left (one integer conversion)
    kTextLinkResumed,
    // The server's waiting screen when its port cannot be opened.
    kTextListenFailed,           // port, reason (two string conversions)
    // The choice of sides, as the opponent makes it.
    kTextLogOpponentAsksSide,    // side
    kTextLogOpponentAsksChance,
    kTextLogSidesDoNotFit,
    kTextLogOpponentReady,
    kTextLogYouAskSide,          // side
    kTextLogYouAskChance,
    kTextEntriesInUse            // one past the last entry the game uses
};

struct GameText {
    char single[kSingleTextCount][kSingleTextSize];
    char phase[kPhaseTextCount][kPhaseTextSize];
    char extra[kExtraTextCount][kSingleTextSize];
};

// Entry 0 to kGameTextCount - 1; an index outside the table gives an empty text.
const char* gameText(const GameText& t, int entry);

// Fills a text of the data file: each %s takes the next argument (an empty
// text once they are used up), %% is one %, and any other % stands as it is,
// so that no entry can make the program read what is not there. The result
// is cut to fit; returns its length.
int fillText(char* out, int size, const char* format, const char* const* args, int count);

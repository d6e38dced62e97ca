// The match record: every board object and the state of the phase machine.
#pragma once

#include <cstdint>

#include "objects/board_object.h"

constexpr int kSideCount = 2;

enum Phase : int32_t {
    kPhaseMove = 0,
    kPhaseChooseTarget = 1,
    kPhaseCombatCards = 2,
    kPhaseAcknowledge = 3,
    kPhaseRetreat = 4,
    kPhaseAmbushChoice = 5,
    kPhaseSide1Choice = 6,
    kPhaseCardMoveHome = 7,
    kPhaseCardRegion = 8,
    kPhaseSetup = 9,
    kPhaseChooseSide = 10,
    kPhaseWaitForStart = 11,
};
constexpr int kPhaseCount = 12;

enum PauseReason : int32_t { kPauseCombat = 0, kPauseAmbush = 1, kPauseMatchEnd = 2 };

// Button numbers.
constexpr int kSideButtonCount = 3;        // buttons 0 to 2
constexpr int kReadyButtonSide0 = 3;
constexpr int kReadyButtonSide1 = 4;
constexpr int kUndoButton = 5;

// Hover kinds.
enum HoverKind : int32_t { kHoverNone = -1, kHoverPiece = 0, kHoverRegion = 1, kHoverCard = 2, kHoverButton = 3 };

// Home regions: side 1 starts in region 0, side 0 in region 15.
constexpr int kHomeSide1 = 0;
constexpr int kHomeSide0 = 15;

// One whole match. A plain record without heap memory: the turn-start
// snapshots are byte copies of it.
struct Game : Board {
    int32_t hoverIndex;
    int32_t hoverKind;
    int32_t currentSide;
    int32_t phase;
    int32_t pauseReason;
    uint8_t extraMovePending;
    uint8_t cardRechoice;
    uint8_t done[kSideCount];
    int32_t cardChoice[kSideCount];
    uint8_t retreatPending[kSideCount];
    int32_t ambushedPiece;
    uint8_t piece7Ready;
    uint8_t substituted;
    int32_t side1Fighter;
    int32_t side0Fighter;
    int32_t attacker;
    int32_t defender;
    int32_t combatRegion;
    int32_t matchSeed;
    int32_t piecesToPlace[kSideCount];
    int32_t discardedChoice[kSideCount];
    uint8_t faceDownShown;
    uint8_t undoAllowed;
    // An undo request waiting for the opponent's grant: 0 none, 1 + the side
    // that asked. Any other action in the match's order lets it lapse.
    uint8_t undoOffer;
    int32_t gamesWon[kSideCount];
    int32_t gamesLost[kSideCount];
    // The first piece of region 7 when an ambush was marked, tilted on side
    // 0's screen to show the threat; -1 none.
    int32_t ambushWatcher;
};

inline bool isPieceIndex(int p) { return p >= 0 && p < kPieceCount; }
inline bool isRegionIndex(int r) { return r >= 0 && r < kRegionCount; }
inline bool isCardIndex(int c) { return c >= 0 && c < kCardCount; }
inline bool isCombatCard(int c) { return isCardIndex(c) && c % 11 < 9; }
inline bool isSpecialCard(int c) { return isCardIndex(c) && c % 11 >= 9; }
inline int pieceSide(int p) { return p < 9 ? 0 : 1; }
inline int cardSide(int c) { return c < 11 ? 0 : 1; }

// What one player may know of a match: his own pieces and cards, the opponent's as tokens, every reveal he saw.
#pragma once

#include <cstdint>

#include "rules/end.h"

// An opponent's piece whose identity this player has not seen: it is a
// token on the board, and only its place is known.
constexpr int32_t kHiddenPiece = -2;
// A reference to a hidden token by its place: kTokenBase + region * 8 + slot.
constexpr int32_t kTokenBase = 100;
// The opponent has laid a card face down.
constexpr int32_t kHiddenCard = -2;

inline int32_t tokenRef(int region, int slot) { return kTokenBase + region * 8 + slot; }
inline bool isTokenRef(int32_t ref) { return ref >= kTokenBase; }
inline int tokenRegion(int32_t ref) { return (ref - kTokenBase) / 8; }
inline int tokenSlot(int32_t ref) { return (ref - kTokenBase) % 8; }

// Everything a player at one end could see on his screen and remember. It
// names a piece of the opponent only once it has been shown face up; every
// other opponent piece is a token in its region's list. The card the
// opponent laid face down is kHiddenCard. The match seed and the random
// stream are no part of it: a player cannot compute the draws.
struct Observation {
    int32_t mySide;
    int32_t phase;
    int32_t currentSide;
    int32_t pauseReason;
    uint8_t extraMovePending;
    uint8_t cardRechoice;
    uint8_t done[kSideCount];
    uint8_t retreatPending[kSideCount];
    uint8_t piece7Ready;
    uint8_t substituted;
    uint8_t undoOffer;
    int32_t cardChoice[kSideCount];        // -1 none, kHiddenCard, or the card
    int32_t opponentSideRequest;           // his last side button in this choice of sides, -1 none
    int32_t discardedChoice[kSideCount];
    int32_t piecesToPlace[kSideCount];
    // Pieces named in the fight: an identity, a token reference, or -1.
    int32_t ambushedPiece;
    int32_t attacker;
    int32_t defender;
    int32_t side0Fighter;
    int32_t side1Fighter;
    int32_t combatRegion;
    int32_t regionCount[kRegionCount];
    int32_t regionPieces[kRegionCount][kRegionSlots];   // identity or kHiddenPiece
    // For every identity: its region when known (-1 off the board), else kHiddenPiece.
    int32_t pieceRegion[kPieceCount];
    int32_t pieceOpponent[kPieceCount];    // the enemy it faces: identity, token reference or -1
    uint8_t eliminated[kPieceCount];       // the roster shows who has fallen
    uint8_t cardPlayed[kCardCount];
    // The opponent's pieces this player has not identified (on the board as
    // tokens, or not yet placed in the set-up).
    int32_t unseenCount;
    int32_t unseen[9];
};

// What a player remembers across the actions of one match.
struct ObserverMemory {
    bool seen[kPieceCount];   // opponent pieces once shown face up
};

void observerReset(ObserverMemory& m);

// The one function that makes an observation from an end's state. Call it
// after every action the end applies, so the memory follows every reveal.
void observe(const End& e, ObserverMemory& memory, Observation& out);

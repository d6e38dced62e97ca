// The phase machine: turn order, pauses, side choice, victory, score, conceding, undo.
#pragma once

#include "rules/end.h"

// Which rule ended a match, kept in the end's matchEndRule: the four
// victories in the order checkVictory tests them, and a concession.
enum MatchEndRule : int32_t {
    kEndFourInHome = 0,      // side 0 holds side 1's home with exactly four pieces
    kEndSide0Gone = 1,       // no piece of side 0 is left on the board
    kEndKeystoneHome = 2,    // piece 9 stands in side 0's home
    kEndKeystoneLost = 3,    // piece 9 has been eliminated
    kEndConceded = 4,        // the loser conceded
};

// The GameText entry that names the rule which ended the end's latest match
// (for a concession, the side that gave up), -1 before any end.
int matchEndEntry(const End& e);

bool isMyAction(const End& e);
// While piece 16 fights (not against pieces 8 or 3), side 1 chooses its card
// only after side 0: an earlier choice would be withdrawn anyway, and two
// choices made at the same moment would reach the two ends in opposite orders.
bool side1CardWaitsForSide0(const Game& g);
void updateCursor(End& e);
const char* statusText(const End& e);
const char* scoreText(End& e);          // formatted into e.scoreBuffer
bool isPlaying(const Game& g);
bool isMatchOver(const Game& g);        // the pause after a victory or a concession
bool undoAvailable(const End& e, int side);
void endTurn(End& e);
void acknowledge(End& e, int side);
void enterChooseSide(End& e);
void chooseSide(End& e, int who, int button);
bool checkVictory(End& e);
void concede(End& e, int winner);
void restoreSnapshot(End& e, int side);
void offerUndo(End& e);
void hideLostPieces(End& e);
void clearSelection(End& e);            // deselects the selected piece, if any

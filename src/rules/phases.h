// The phase machine: turn order, pauses, side choice, victory, score, conceding, undo.
#pragma once

#include "rules/end.h"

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

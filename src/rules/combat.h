// Moves and combat, with the pieces that have rules of their own.
#pragma once

#include "rules/end.h"

// Piece 10's strength gain when it stands in for piece 9.
constexpr int kGuardBonus = 3;

bool movePiece(End& e, int piece, int region, int slot);  // true: choose a target now
void attackPiece(End& e, int attacker, int defender);
void startCombat(End& e, int piece);
void ambushDecline(End& e);
void ambushStrike(End& e);
bool canSubstitute(const Game& g);
void substitutePiece(End& e);
void retreatPiece(End& e, int piece, int region, int slot);
void resolveCombat(End& e);
void afterCombat(End& e);

// Building a match and the set-up placement phase.
#pragma once

#include "rules/end.h"

void reseedMatch(End& e, int discardedDraws);   // seedRandom(matchSeed) + k draws of random(10)
void initGame(End& e);
void resetBoard(End& e);
void startNewGame(End& e);
void buildBoard(End& e);
void placeAtHome(End& e);
void layoutCards(End& e);
void resetCards(End& e);
void layoutRoster(End& e);
void layoutSetupArea(End& e);
void resetSideButtons(End& e);
bool isAnimating(const Game& g);
void placePiece(End& e, int piece, int region, int slot);
void swapPieces(End& e, int a, int b);
void checkSetupDone(End& e, int side);
void pressReady(End& e, int button);
void beginPlay(End& e);

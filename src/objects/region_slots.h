// Where pieces stand inside a region, and the compound moves between regions.
#pragma once

#include "objects/board_object.h"

struct Random;

// Offset of slot k of a region holding count pieces (1 to 5); false otherwise.
bool slotOffset(int count, bool upperHalf, int slot, double& dx, double& dy);

void layoutRegion(Board& b, int region, bool animate);
void gatherRegion(Board& b, int region, double duration);
void cycleRegion(Board& b, int region, int localSide);
// The three moves that put a piece into a list return false, and change
// nothing, when the index is bad or the region's list already holds five.
bool moveToRegion(Board& b, int piece, int region, int slot, int localSide);
bool setupMove(Board& b, int piece, int region, int slot);
void approachRegion(Board& b, int piece, int localSide);
void faceOff(Board& b, int attacker, int defender, int localSide);
bool placeDirect(Board& b, int piece, int region);
void revealRegion(Board& b, int region, int side);

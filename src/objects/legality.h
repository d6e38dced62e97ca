// The board graph and the pure tests of placement and movement legality.
#pragma once

#include "objects/board_object.h"

// Stores links and capacity, sets upperHalf and the region's position.
void setRegion(Region& r, int next0, int next1, int next2, int prev0, int prev1,
               int same0, int same1, int capacity, int row, int column);
// Numbers the regions and applies the whole region table (no layout).
void applyRegionTable(Board& b);
int setupQuota(int region, int side);
// The row of a region: 0 for side 1's home at the top, 6 for side 0's at the bottom.
int regionRow(int region);

bool canPlace(const Board& b, int piece, int region);
bool canMove(const Board& b, int piece, int region);
bool canRetreat(const Board& b, int piece, int region);
bool canSidestep(const Board& b, int piece, int region);
bool canSidestepAnywhere(const Board& b, int piece);
bool canRetreatAnywhere(const Board& b, int piece);
bool regionIsSafe(const Board& b, int piece);
bool mustChooseTarget(const Board& b, int piece);

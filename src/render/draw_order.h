// The order in which the pieces are drawn: those farther up the screen first.
#pragma once

#include "objects/board_object.h"

// One pass over neighbours per frame: ascending y for local side 0,
// descending for side 1. Side 0 keeps pieces of equal y in their order; side
// 1 exchanges them at every pass. The list stays nearly sorted from frame to
// frame, so one pass follows pieces that move slowly. A list that is not a
// permutation of the pieces is started again from 0 to 17 first.
void sortDrawOrderPass(int order[kPieceCount], const double y[kPieceCount], int localSide);

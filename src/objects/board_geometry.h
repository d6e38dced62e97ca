// Board centre, size and the point reflection used to place things for both sides.
#pragma once

#include "objects/board_object.h"

// x of region 0 and y of region 6, each truncated toward zero.
void boardCentre(const Board& b, int& x, int& y);
// 4 x region 0's width + 18, truncated.
int boardSize(const Board& b);
// The point reflected through the board centre.
void mirrorPoint(const Board& b, double x, double y, double& mx, double& my);
double mirrorX(const Board& b, double x);
double mirrorY(const Board& b, double y);

// Board centre, size and the point reflection used to place things for both sides.
#include "objects/board_geometry.h"

void boardCentre(const Board& b, int& x, int& y) {
    x = static_cast<int>(b.regions[0].target.x);
    y = static_cast<int>(b.regions[6].target.y);
}

int boardSize(const Board& b) { return static_cast<int>(4 * b.regions[0].width + 18); }

double mirrorX(const Board& b, double x) {
    int cx, cy;
    boardCentre(b, cx, cy);
    return 2.0 * cx - x;
}

double mirrorY(const Board& b, double y) {
    int cx, cy;
    boardCentre(b, cx, cy);
    return 2.0 * cy - y;
}

void mirrorPoint(const Board& b, double x, double y, double& mx, double& my) {
    mx = mirrorX(b, x);
    my = mirrorY(b, y);
}

// Where the pictures lie in the two atlas pages, worked back from the data file's rectangles.
#include "render/atlas_cells.h"

#include <cmath>

#include "objects/board_geometry.h"

PixelCell cellOfRect(const AtlasRect& r) {
    PixelCell c;
    const double first = r.uMaxX * kAtlasSize - 0.5, last = r.uMinX * kAtlasSize - 0.5;
    const double top = r.vMaxY * kAtlasSize - 0.5, bottom = r.vMinY * kAtlasSize - 0.5;
    c.x = static_cast<int>(std::lround(first));
    c.y = static_cast<int>(std::lround(top));
    c.width = static_cast<int>(std::lround(last)) - c.x + 1;
    c.height = static_cast<int>(std::lround(bottom)) - c.y + 1;
    return c;
}

double boardPictureRadius(const Board& b) { return boardSize(b) / 2 + 50; }

void boardPointToPicture(const Board& b, double x, double y, double& px, double& py) {
    // The diamond puts texture (0, 0.5) at centre + (r, 0), (0.5, 0) at
    // centre + (0, r), (1, 0.5) at centre - (r, 0) and (0.5, 1) at centre - (0, r):
    // u falls as x grows and v falls as y grows.
    int cx, cy;
    boardCentre(b, cx, cy);
    const double r = boardPictureRadius(b);
    px = (0.5 - (x - cx) / (2 * r)) * kAtlasSize;
    py = (0.5 - (y - cy) / (2 * r)) * kAtlasSize;
}

bool insideBoardDiamond(double px, double py) {
    const double h = kAtlasSize / 2.0;
    return std::fabs(px - h) + std::fabs(py - h) <= h;
}

// Where the pictures lie in the two atlas pages, worked back from the data file's rectangles.
#pragma once

#include "objects/board_object.h"

constexpr int kAtlasSize = 1024;

struct PixelCell {
    int x, y, width, height;
};

// The pixel cell a face rectangle was made from: the rectangle runs through
// the centres of the cell's pixels, u from the last column to the first.
PixelCell cellOfRect(const AtlasRect& r);

// The board picture is the whole of the board atlas page laid on the board
// as a diamond around the board centre (the frame's board picture step):
// a board point and the picture pixel under it.
double boardPictureRadius(const Board& b);
void boardPointToPicture(const Board& b, double x, double y, double& px, double& py);
// True when the picture pixel lies inside the diamond the frame shows.
bool insideBoardDiamond(double px, double py);

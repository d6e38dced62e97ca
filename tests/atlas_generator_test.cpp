// The atlas painter's placement: faces go back to the cells the data file named,
// and the board picture puts every region where the scene shows it.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

#include "data/data_file.h"
#include "objects/board_geometry.h"
#include "objects/legality.h"
#include "render/atlas_cells.h"
#include "render/camera.h"
#include "test_support.h"

TEST(AtlasCells, RectanglesTurnBackIntoTheirCells) {
    AtlasCursor c{};
    c.originX = 2;
    c.originY = 258;
    c.cellWidth = 88;
    c.cellHeight = 132;
    c.faceWidth = 84;
    c.faceHeight = 128;
    for (int col = 0; col < 11; ++col)
        for (int row = 0; row < 3; ++row) {
            PixelCell p = cellOfRect(atlasRect(c, col, row));
            EXPECT_EQ(p.x, 2 + 88 * col);
            EXPECT_EQ(p.y, 258 + 132 * row);
            EXPECT_EQ(p.width, 84);
            EXPECT_EQ(p.height, 128);
        }
    // The example record of the data format: first column 128, first row 64.
    AtlasRect r{191.5 / 1024, 128.5 / 1024, 127.5 / 1024, 64.5 / 1024};
    PixelCell p = cellOfRect(r);
    EXPECT_EQ(p.x, 128);
    EXPECT_EQ(p.y, 64);
    EXPECT_EQ(p.width, 64);
    EXPECT_EQ(p.height, 64);
}

TEST(AtlasCells, ShippedFacesFitTheirPagesWithoutOverlap) {
    const Board& b = shippedBoard();
    struct Face {
        int page;
        PixelCell cell;
    };
    std::vector<Face> faces;
    auto add = [&](const BoardObject& o) {
        if (!o.hasFront) return;
        faces.push_back({o.texture, cellOfRect(o.front)});
    };
    for (const Piece& p : b.pieces) add(p);
    for (const Card& c : b.cards) add(c);
    for (const Region& r : b.regions) add(r);
    for (const Button& k : b.buttons) add(k);
    ASSERT_EQ(faces.size(), 62u);
    for (size_t i = 0; i < faces.size(); ++i) {
        const PixelCell& c = faces[i].cell;
        EXPECT_GE(c.x, 0);
        EXPECT_GE(c.y, 0);
        EXPECT_LE(c.x + c.width, kAtlasSize);
        EXPECT_LE(c.y + c.height, kAtlasSize);
        for (size_t j = 0; j < i; ++j) {
            if (faces[j].page != faces[i].page) continue;
            const PixelCell& d = faces[j].cell;
            bool apart = c.x + c.width <= d.x || d.x + d.width <= c.x || c.y + c.height <= d.y ||
                         d.y + d.height <= c.y;
            EXPECT_TRUE(apart) << "faces " << i << " and " << j << " overlap";
        }
    }
    // The board page's own pictures (buttons) stay out of the board diamond,
    // the icon, the cursors and the emblem too.
    for (const Button& k : b.buttons) {
        PixelCell c = cellOfRect(k.front);
        // The point of the cell nearest the page centre is the one that could reach in.
        double nx = std::clamp(512.0, double(c.x), double(c.x + c.width));
        double ny = std::clamp(512.0, double(c.y), double(c.y + c.height));
        EXPECT_FALSE(insideBoardDiamond(nx, ny)) << k.name;
    }
    EXPECT_FALSE(insideBoardDiamond(992, 582));
    EXPECT_FALSE(insideBoardDiamond(992, 598));
    EXPECT_FALSE(insideBoardDiamond(895, 740));
}

TEST(AtlasCells, BoardPictureMatchesTheDiamondAndTheRegions) {
    static Board b;
    std::memset(&b, 0, sizeof b);
    constructBoard(b);
    applyRegionTable(b);
    int cx, cy;
    boardCentre(b, cx, cy);
    EXPECT_EQ(cx, 219);
    EXPECT_EQ(cy, 228);
    const double r = boardPictureRadius(b);
    EXPECT_EQ(r, 339);
    // The frame's four texture points.
    double px, py;
    boardPointToPicture(b, cx + r, cy, px, py);
    EXPECT_NEAR(px, 0, 1e-9);
    EXPECT_NEAR(py, 512, 1e-9);
    boardPointToPicture(b, cx, cy + r, px, py);
    EXPECT_NEAR(px, 512, 1e-9);
    EXPECT_NEAR(py, 0, 1e-9);
    boardPointToPicture(b, cx - r, cy, px, py);
    EXPECT_NEAR(px, 1024, 1e-9);
    boardPointToPicture(b, cx, cy - r, px, py);
    EXPECT_NEAR(py, 1024, 1e-9);
    // Every region lies wholly inside the diamond, so the picture shows all
    // of it under the rectangle that picking uses.
    for (const Region& reg : b.regions)
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) {
                boardPointToPicture(b, reg.target.x + sx * reg.width / 2, reg.target.y + sy * reg.height / 2, px, py);
                EXPECT_TRUE(insideBoardDiamond(px, py)) << reg.index;
            }
}

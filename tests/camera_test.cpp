// Camera, projection and front/back arithmetic of the board scene.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "objects/board_geometry.h"
#include "render/camera.h"
#include "render/draw_order.h"

namespace {

// A board whose centre is where the shipped layout puts it: region 0 in
// column 6 (x = 219), region 6 in row 3 (y = 228).
Board centredBoard() {
    static Board b;
    std::memset(&b, 0, sizeof b);
    b.pieces[0].width = 80;
    b.pieces[0].height = 40;
    b.pieces[0].target.scale = 1;
    b.regions[0].target.x = 219;
    b.regions[0].target.y = 0;
    b.regions[6].target.x = 0;
    b.regions[6].target.y = 228;
    return b;
}

const double kCot = 1.0 / std::tan(32.5 * 3.14159265358979323846 / 180.0);

// The view of the usual camera of a window, before any fitting.
SceneView usualView(const Board& b, int side, int w, int h) {
    int cx, cy;
    boardCentre(b, cx, cy);
    return cameraView(cameraPose(side, w, h, cx, cy), w, h);
}

// A board point under the usual camera, y from the top, as boardToWindow.
bool usualToWindow(const Board& b, int side, int w, int h, double x, double y, double z, double& px,
                   double& py) {
    SceneView v = usualView(b, side, w, h);
    double wx, wy, wz;
    if (!projectPoint(v.modelView, v.projection, v.viewport, x, y, z / 7.0, wx, wy, wz)) return false;
    px = wx;
    py = h - wy;
    return true;
}

}  // namespace

TEST(Camera, EyeDistanceAndShiftFollowTheWindow) {
    EXPECT_NEAR(cameraEyeZ(500, 500), -556.818, 0.001);
    EXPECT_NEAR(cameraShift(0, 500), 44.444, 0.001);
    EXPECT_NEAR(cameraShift(1, 500), -44.444, 0.001);
    // Wider than high: the height decides; higher than wide: the width, times H/W.
    EXPECT_NEAR(cameraEyeZ(1000, 500), cameraEyeZ(500, 500), 1e-9);
    EXPECT_NEAR(cameraEyeZ(500, 1000), -490.0 * 500 / 440 * 2, 1e-9);
    CameraPose c0 = cameraPose(0, 500, 500, 219, 228);
    CameraPose c1 = cameraPose(1, 500, 500, 219, 228);
    EXPECT_DOUBLE_EQ(c0.upY, -1.0);
    EXPECT_DOUBLE_EQ(c1.upY, 1.0);
    EXPECT_NEAR(c0.eyeY, 228 + 44.444, 0.001);
    EXPECT_NEAR(c1.lookY, 228 - 44.444, 0.001);
    EXPECT_EQ(viewRotationFor(0), 180);
    EXPECT_EQ(viewRotationFor(1), 0);
    // Degenerate windows stay finite instead of dividing by zero.
    EXPECT_TRUE(std::isfinite(cameraEyeZ(60, 60)));
    EXPECT_TRUE(std::isfinite(cameraShift(0, 50)));
}

TEST(Camera, BoardPointsProjectWhereTheHandDerivationSays) {
    Board b = centredBoard();
    const double d = 490.0 * 500 / 440;   // eye distance for 500 x 500
    const double shift = 40.0 * 500 / 450;
    // Side 0 looks with up = -y: eye x = x - cx, eye y = -(y - cy - shift).
    double px, py;
    ASSERT_TRUE(usualToWindow(b, 0, 500, 500, 319, 278, 0, px, py));
    EXPECT_NEAR(px, 250 + 250 * kCot * 100 / d, 1e-6);
    EXPECT_NEAR(py, 500 - (250 + 250 * kCot * -(50 - shift) / d), 1e-6);
    // Side 1 sees the board turned by 180 degrees: eye x = -(x - cx), eye y = y - cy + shift.
    ASSERT_TRUE(usualToWindow(b, 1, 500, 500, 319, 278, 0, px, py));
    EXPECT_NEAR(px, 250 + 250 * kCot * -100 / d, 1e-6);
    EXPECT_NEAR(py, 500 - (250 + 250 * kCot * (50 + shift) / d), 1e-6);
    // A wide window keeps the vertical scale and divides x by the aspect.
    ASSERT_TRUE(usualToWindow(b, 0, 1000, 500, 319, 228, 0, px, py));
    EXPECT_NEAR(px, 500 + 500 * (kCot / 2) * 100 / d, 1e-6);
    // Depth: a point lifted by z = -70 is drawn at z/7 = -10, nearer the eye,
    // so it lies farther from the view axis.
    double lx, ly;
    ASSERT_TRUE(usualToWindow(b, 0, 500, 500, 319, 228, -70, lx, ly));
    EXPECT_NEAR(lx, 250 + 250 * kCot * 100 / (d - 10), 1e-6);
    // Points mirrored through the board centre trade places between the sides.
    double mx, my, ax, ay, bx, by;
    mirrorPoint(b, 300, 150, mx, my);
    ASSERT_TRUE(usualToWindow(b, 0, 640, 480, 300, 150, 0, ax, ay));
    ASSERT_TRUE(usualToWindow(b, 1, 640, 480, mx, my, 0, bx, by));
    EXPECT_NEAR(ax, bx, 1e-6);
    EXPECT_NEAR(ay, by, 1e-6);
}

TEST(Camera, MatricesAgreeWithTheGluFormulas) {
    Mat4 p = perspectiveMatrix(65, 2.0, 0.25, 10000);
    EXPECT_NEAR(p.m[0], kCot / 2, 1e-12);
    EXPECT_NEAR(p.m[5], kCot, 1e-12);
    EXPECT_NEAR(p.m[10], -10000.25 / 9999.75, 1e-12);
    EXPECT_NEAR(p.m[14], -2 * 10000 * 0.25 / 9999.75, 1e-12);
    EXPECT_DOUBLE_EQ(p.m[11], -1);
    // glRotated(90, 0, 0, 1) turns x into y.
    Mat4 r = rotateMatrix(90, 0, 0, 1);
    EXPECT_NEAR(r.m[1], 1, 1e-12);
    EXPECT_NEAR(r.m[4], -1, 1e-12);
    // A point on the near plane maps to depth 0, on the far plane to depth 1.
    int vp[4] = {0, 0, 100, 100};
    double wx, wy, wz;
    ASSERT_TRUE(projectPoint(identityMatrix(), p, vp, 0, 0, -0.25, wx, wy, wz));
    EXPECT_NEAR(wz, 0, 1e-9);
    ASSERT_TRUE(projectPoint(identityMatrix(), p, vp, 0, 0, -10000, wx, wy, wz));
    EXPECT_NEAR(wz, 1, 1e-9);
    // The eye plane cannot be projected.
    EXPECT_FALSE(projectPoint(identityMatrix(), p, vp, 1, 1, 0, wx, wy, wz));
}

TEST(Camera, ScreenRectanglesAreOrderedAndLiftedObjectsLarger) {
    Board b = centredBoard();
    SceneView v = usualView(b, 0, 500, 500);
    Piece& piece = b.pieces[0];
    Pose pose = piece.target;
    pose.x = 219;
    pose.y = 228;
    ScreenRect flat, lifted, side1;
    ASSERT_TRUE(objectScreenRect(v, piece, pose, 180, flat));
    EXPECT_LE(flat.left, flat.right);
    EXPECT_LE(flat.top, flat.bottom);
    // 80 x 40 board units at a distance of about 557: about 56 x 28 pixels.
    EXPECT_NEAR(flat.right - flat.left, 80 * 250 * kCot / 556.818, 2);
    EXPECT_NEAR(flat.bottom - flat.top, 40 * 250 * kCot / 556.818, 2);
    pose.z = -70;
    ASSERT_TRUE(objectScreenRect(v, piece, pose, 180, lifted));
    EXPECT_GT(lifted.right - lifted.left, flat.right - flat.left + 10);
    // Side 1 with view rotation 0 gives an ordered rectangle too.
    SceneView v1 = usualView(b, 1, 500, 500);
    pose.z = 0;
    ASSERT_TRUE(objectScreenRect(v1, piece, pose, 0, side1));
    EXPECT_LE(side1.left, side1.right);
    EXPECT_LE(side1.top, side1.bottom);
    EXPECT_EQ(truncPixel(-3.7), -3);
    EXPECT_EQ(truncPixel(1e300), 1000000000);
    EXPECT_EQ(truncPixel(std::nan("")), -1000000000);
}

TEST(Camera, FrontOrBackFaceByFlip) {
    EXPECT_TRUE(isFrontFace(0));
    EXPECT_FALSE(isFrontFace(180));
    EXPECT_FALSE(isFrontFace(90));
    EXPECT_TRUE(isFrontFace(89.9));
    EXPECT_TRUE(isFrontFace(-90));
    EXPECT_TRUE(isFrontFace(-180));
    EXPECT_TRUE(isFrontFace(360));
    EXPECT_FALSE(isFrontFace(540));
    EXPECT_TRUE(isFrontFace(269.9 + 180));   // 539 % 360 = 179
    EXPECT_TRUE(isFrontFace(1e300));          // no undefined conversion
}

TEST(DrawOrder, OnePassPerFrameTowardTheViewer) {
    int order[kPieceCount];
    double y[kPieceCount];
    for (int i = 0; i < kPieceCount; ++i) {
        order[i] = i;
        y[i] = 100.0 * (kPieceCount - i);   // exactly reversed for side 0
    }
    // One pass carries the first piece (largest y) to the end only.
    sortDrawOrderPass(order, y, 0);
    EXPECT_EQ(order[kPieceCount - 1], 0);
    EXPECT_EQ(order[0], 1);
    // Enough passes sort it completely; a sorted list stays as it is.
    for (int k = 0; k < kPieceCount; ++k) sortDrawOrderPass(order, y, 0);
    for (int i = 1; i < kPieceCount; ++i) EXPECT_LE(y[order[i - 1]], y[order[i]]);
    int before[kPieceCount];
    std::memcpy(before, order, sizeof before);
    sortDrawOrderPass(order, y, 0);
    EXPECT_EQ(0, std::memcmp(before, order, sizeof before));

    // Equal y: side 0 keeps the order, side 1 exchanges neighbours at every pass.
    for (int i = 0; i < kPieceCount; ++i) {
        order[i] = i;
        y[i] = 5;
    }
    sortDrawOrderPass(order, y, 0);
    for (int i = 0; i < kPieceCount; ++i) EXPECT_EQ(order[i], i);
    sortDrawOrderPass(order, y, 1);
    EXPECT_EQ(order[kPieceCount - 1], 0);   // the first piece travelled to the end
    EXPECT_EQ(order[0], 1);

    // A damaged list is started again rather than read out of range.
    order[3] = 40;
    order[4] = 4;
    order[5] = 4;
    sortDrawOrderPass(order, y, 0);
    for (int i = 0; i < kPieceCount; ++i) EXPECT_EQ(order[i], i);
}

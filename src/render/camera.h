// The camera and projection arithmetic of the board scene, without OpenGL.
#pragma once

#include "objects/board_object.h"

// The scene's field of view and clip planes.
constexpr double kFieldOfView = 65.0;
constexpr double kNearPlane = 0.25;
constexpr double kFarPlane = 10000.0;

// A 4 x 4 matrix in OpenGL's column-major order: m[col * 4 + row].
struct Mat4 {
    double m[16];
};

Mat4 identityMatrix();
Mat4 multiply(const Mat4& a, const Mat4& b);      // a * b
Mat4 translateMatrix(double x, double y, double z);
Mat4 scaleMatrix(double s);
Mat4 rotateMatrix(double degrees, double x, double y, double z);   // as glRotated
Mat4 perspectiveMatrix(double fovyDegrees, double aspect, double zNear, double zFar);
Mat4 lookAtMatrix(double eyeX, double eyeY, double eyeZ, double centreX, double centreY,
                  double centreZ, double upX, double upY, double upZ);

// Where the camera stands for one local side: it looks straight down onto the
// board plane from negative z, moved along y by the shift, and the two sides
// see the board turned by 180 degrees against each other.
struct CameraPose {
    double eyeX, eyeY, eyeZ;
    double lookX, lookY, lookZ;
    double upX, upY, upZ;
};

double cameraShift(int localSide, int windowHeight);
double cameraEyeZ(int windowWidth, int windowHeight);
CameraPose cameraPose(int localSide, int windowWidth, int windowHeight, int centreX, int centreY);
// 180 for local side 0, 0 for side 1: each player sees his own pieces upright.
int viewRotationFor(int localSide);

// The projection and model-view matrices of a frame (before any object transform).
struct SceneView {
    Mat4 projection;
    Mat4 modelView;
    int viewport[4];
    int windowWidth, windowHeight;
};

// The view of a camera over a window of this size.
SceneView cameraView(const CameraPose& c, int windowWidth, int windowHeight);
// The view of a frame: the camera fitted to the window (render/scene_fit.h).
SceneView sceneView(const Board& b, int localSide, int windowWidth, int windowHeight);

// The object frame of a pose: translate (x, y, z/7), scale (300 - z) * scale / 300,
// rotate by the view rotation about z, by flip about y and by spin about z.
Mat4 objectMatrix(const Pose& p, int viewRotation);

// gluProject: false when the point lies in the eye plane (w = 0).
bool projectPoint(const Mat4& modelView, const Mat4& projection, const int viewport[4], double x,
                  double y, double z, double& winX, double& winY, double& winZ);

// A board point as the scene draws it (an object's pose at x, y with depth z is
// drawn at z/7) to window pixels, y measured from the top as SDL reports the
// mouse. False when it cannot be projected.
bool boardToWindow(const Board& b, int localSide, int windowWidth, int windowHeight, double x,
                   double y, double z, double& pixelX, double& pixelY);

// The window rectangle of an object's face drawn at pose p, exactly as the
// scene records it for picking (corners projected, truncated, y from the top,
// ordered). False when a corner cannot be projected.
struct ScreenRect {
    int left, right, top, bottom;
};
bool objectScreenRect(const SceneView& view, const BoardObject& o, const Pose& p, int viewRotation,
                      ScreenRect& r);
// Truncation toward zero of a window coordinate, clamped so it stays an int.
int truncPixel(double v);

// The front face shows when flip + 90, truncated, leaves a remainder below 180
// modulo 360 (the remainder keeps the sign, so negative flips show the front).
bool isFrontFace(double flip);

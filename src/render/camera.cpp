// The camera and projection arithmetic of the board scene, without OpenGL.
#include "render/camera.h"

#include <cmath>
#include <utility>

#include "objects/board_geometry.h"
#include "render/scene_fit.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
}

// Matrices are column-major, element m[col * 4 + row], so a translation sits in m[12..14].
Mat4 identityMatrix() {
    Mat4 r{};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0;
    return r;
}

// Gives a * b: a vector transformed by the result goes through b first, then a.
Mat4 multiply(const Mat4& a, const Mat4& b) {
    Mat4 r{};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[col * 4 + k];
            r.m[col * 4 + row] = s;
        }
    return r;
}

Mat4 translateMatrix(double x, double y, double z) {
    Mat4 r = identityMatrix();
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

// Scales x, y and z alike and leaves w alone.
Mat4 scaleMatrix(double s) {
    Mat4 r = identityMatrix();
    r.m[0] = r.m[5] = r.m[10] = s;
    return r;
}

// The axis-angle rotation matrix stored column-major, after the axis is normalised. An axis of
// zero length gives the identity.
Mat4 rotateMatrix(double degrees, double x, double y, double z) {
    double len = std::sqrt(x * x + y * y + z * z);
    if (len == 0) return identityMatrix();
    x /= len;
    y /= len;
    z /= len;
    double a = degrees * kPi / 180.0;
    double c = std::cos(a), s = std::sin(a), t = 1 - c;
    Mat4 r = identityMatrix();
    r.m[0] = x * x * t + c;
    r.m[1] = y * x * t + z * s;
    r.m[2] = x * z * t - y * s;
    r.m[4] = x * y * t - z * s;
    r.m[5] = y * y * t + c;
    r.m[6] = y * z * t + x * s;
    r.m[8] = x * z * t + y * s;
    r.m[9] = y * z * t - x * s;
    r.m[10] = z * z * t + c;
    return r;
}

// f is the cotangent of half the field of view (degrees * pi / 360 is half the angle in radians).
// m[11] = -1 makes clip w equal to minus eye z, so points in front of the eye get a positive w.
Mat4 perspectiveMatrix(double fovyDegrees, double aspect, double zNear, double zFar) {
    Mat4 r{};
    double f = 1.0 / std::tan(fovyDegrees * kPi / 360.0);
    r.m[0] = f / aspect;
    r.m[5] = f;
    r.m[10] = (zFar + zNear) / (zNear - zFar);
    r.m[11] = -1.0;
    r.m[14] = 2.0 * zFar * zNear / (zNear - zFar);
    return r;
}

// Forward f, side s = f × up, true up u = s × f. The rows s, u and -f are followed by a shift by
// -eye. If the eye equals the centre, or up is parallel to forward, the result is the identity.
Mat4 lookAtMatrix(double eyeX, double eyeY, double eyeZ, double centreX, double centreY,
                  double centreZ, double upX, double upY, double upZ) {
    double f[3] = {centreX - eyeX, centreY - eyeY, centreZ - eyeZ};
    double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    if (fl == 0) return identityMatrix();
    for (double& v : f) v /= fl;
    double s[3] = {f[1] * upZ - f[2] * upY, f[2] * upX - f[0] * upZ, f[0] * upY - f[1] * upX};
    double sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
    if (sl == 0) return identityMatrix();
    for (double& v : s) v /= sl;
    double u[3] = {s[1] * f[2] - s[2] * f[1], s[2] * f[0] - s[0] * f[2], s[0] * f[1] - s[1] * f[0]};
    Mat4 r = identityMatrix();
    r.m[0] = s[0];
    r.m[4] = s[1];
    r.m[8] = s[2];
    r.m[1] = u[0];
    r.m[5] = u[1];
    r.m[9] = u[2];
    r.m[2] = -f[0];
    r.m[6] = -f[1];
    r.m[10] = -f[2];
    return multiply(r, translateMatrix(-eyeX, -eyeY, -eyeZ));
}

// Example: a 550-pixel window gives h = 500 and a shift of +40 for side 0 and -40 for side 1. A
// 1050-pixel window halves that to ±20.
double cameraShift(int localSide, int windowHeight) {
    double h = windowHeight - 50;
    if (h == 0) h = 1;   // a 50-pixel window would divide by zero
    return (localSide == 0 ? 40.0 : -40.0) * 500.0 / h;
}

// The eye sits at negative z. Example: 800×600 gives -490 * 600 / 540 ≈ -544.4, and a tall 600×800
// gives -490 * 600 / 540 * 800 / 600 ≈ -725.9.
double cameraEyeZ(int windowWidth, int windowHeight) {
    double w = windowWidth, h = windowHeight;
    // Windows of 60 pixels or less would put the eye at or behind infinity;
    // the window never gets that small in play, but keep the arithmetic finite.
    if (w >= h) return h - 60 == 0 ? -490.0 * h : -490.0 * h / (h - 60);
    return w - 60 == 0 ? -490.0 * h : -490.0 * w / (w - 60) * h / w;
}

// The eye looks straight along z at the shifted centre. Up is -y for side 0 and +y for side 1, so
// the two sides see the board turned 180° from each other.
CameraPose cameraPose(int localSide, int windowWidth, int windowHeight, int centreX, int centreY) {
    CameraPose c{};
    double shift = cameraShift(localSide, windowHeight);
    c.eyeX = centreX;
    c.eyeY = centreY + shift;
    c.eyeZ = cameraEyeZ(windowWidth, windowHeight);
    c.lookX = centreX;
    c.lookY = centreY + shift;
    c.lookZ = 0;
    c.upX = 0;
    c.upY = localSide == 0 ? -1.0 : 1.0;
    c.upZ = 0;
    return c;
}

// Side 0 gets the 180° turn that goes with its reversed up vector.
int viewRotationFor(int localSide) { return localSide == 0 ? 180 : 0; }

SceneView cameraView(const CameraPose& c, int windowWidth, int windowHeight) {
    SceneView v{};
    // A zero-height window falls back to aspect 1 instead of dividing by zero.
    double aspect = windowHeight > 0 ? static_cast<double>(windowWidth) / windowHeight : 1.0;
    v.projection = perspectiveMatrix(kFieldOfView, aspect, kNearPlane, kFarPlane);
    v.modelView = lookAtMatrix(c.eyeX, c.eyeY, c.eyeZ, c.lookX, c.lookY, c.lookZ, c.upX, c.upY, c.upZ);
    v.viewport[0] = 0;
    v.viewport[1] = 0;
    v.viewport[2] = windowWidth;
    v.viewport[3] = windowHeight;
    v.windowWidth = windowWidth;
    v.windowHeight = windowHeight;
    return v;
}

SceneView sceneView(const Board& b, int localSide, int windowWidth, int windowHeight) {
    return cameraView(sceneCamera(b, localSide, windowWidth, windowHeight), windowWidth, windowHeight);
}

// Example: the size factor s is p.scale at z = 0 and half of it at z = 150. A vertex is spun
// first, then flipped about y, then given the view rotation, then scaled, and finally placed at z
// / 7.
Mat4 objectMatrix(const Pose& p, int viewRotation) {
    double s = (300.0 - p.z) * p.scale / 300.0;
    Mat4 m = translateMatrix(p.x, p.y, p.z / 7.0);
    m = multiply(m, scaleMatrix(s));
    m = multiply(m, rotateMatrix(viewRotation, 0, 0, 1));
    m = multiply(m, rotateMatrix(p.flip, 0, 1, 0));
    m = multiply(m, rotateMatrix(p.spin, 0, 0, 1));
    return m;
}

// The point goes through the model view, then the projection and the divide by w. It is then
// mapped from [-1, 1] onto the viewport with y upward, and winZ ends in [0, 1]. The result is
// false when w is zero.
bool projectPoint(const Mat4& modelView, const Mat4& projection, const int viewport[4], double x,
                  double y, double z, double& winX, double& winY, double& winZ) {
    double in[4] = {x, y, z, 1.0}, eye[4], clip[4];
    for (int row = 0; row < 4; ++row) {
        eye[row] = 0;
        for (int k = 0; k < 4; ++k) eye[row] += modelView.m[k * 4 + row] * in[k];
    }
    for (int row = 0; row < 4; ++row) {
        clip[row] = 0;
        for (int k = 0; k < 4; ++k) clip[row] += projection.m[k * 4 + row] * eye[k];
    }
    if (clip[3] == 0.0) return false;
    double nx = clip[0] / clip[3], ny = clip[1] / clip[3], nz = clip[2] / clip[3];
    winX = viewport[0] + viewport[2] * (nx + 1) / 2;
    winY = viewport[1] + viewport[3] * (ny + 1) / 2;
    winZ = (nz + 1) / 2;
    return true;
}

bool boardToWindow(const Board& b, int localSide, int windowWidth, int windowHeight, double x,
                   double y, double z, double& pixelX, double& pixelY) {
    SceneView v = sceneView(b, localSide, windowWidth, windowHeight);
    double wx, wy, wz;
    // z is divided by 7 as in objectMatrix, and y is turned to count down from the window's top.
    if (!projectPoint(v.modelView, v.projection, v.viewport, x, y, z / 7.0, wx, wy, wz)) return false;
    pixelX = wx;
    pixelY = windowHeight - wy;
    return true;
}

// Window coordinates are truncated toward zero; a corner far outside the
// window is clamped first so that the conversion to int stays defined.
int truncPixel(double v) {
    // The negated test also catches NaN, which is sent to the low bound.
    if (!(v > -1e9)) return -1000000000;
    if (v > 1e9) return 1000000000;
    return static_cast<int>(v);
}

// Projects only two opposite corners of the object. The swaps keep left ≤ right and top ≤ bottom
// when flips or rotations turn the corners around, and y is measured down from the window's top.
bool objectScreenRect(const SceneView& view, const BoardObject& o, const Pose& p, int viewRotation,
                      ScreenRect& r) {
    Mat4 mv = multiply(view.modelView, objectMatrix(p, viewRotation));
    double x0, y0, z0, x1, y1, z1;
    if (!projectPoint(mv, view.projection, view.viewport, -o.width / 2, -o.height / 2, 0, x0, y0, z0))
        return false;
    if (!projectPoint(mv, view.projection, view.viewport, o.width / 2, o.height / 2, 0, x1, y1, z1))
        return false;
    r.left = truncPixel(x0);
    r.top = view.windowHeight - truncPixel(y0);
    r.right = truncPixel(x1);
    r.bottom = view.windowHeight - truncPixel(y1);
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return true;
}

// Example: flip 0 gives t = 90, which is under 180, so the front shows. Flip 120 gives 210 and the
// back shows. Flip 270 gives 360, whose remainder is 0, so the front shows again. A flip that is
// not finite counts as the front.
bool isFrontFace(double flip) {
    double t = std::trunc(flip + 90.0);
    if (!std::isfinite(t)) return true;
    return std::fmod(t, 360.0) < 180.0;
}

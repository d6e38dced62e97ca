// Where the camera stands so that everything a match shows lies inside the window.
#include "render/scene_fit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "objects/board_geometry.h"
#include "objects/region_slots.h"
#include "rules/game.h"
#include "render/status_rows.h"
#include "rules/layout_places.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// How a fight lifts its pieces, and how far the attacker stands from the
// defender (rules/tracks and objects/region_slots).
constexpr double kLifted = -70;
constexpr double kReach = 1.27;
// A shown card is lifted and enlarged; a card of a re-choice springs back.
constexpr double kShownZ = -45;
constexpr double kShownScale = 1.2;
constexpr double kRecoil = 30;

// The hover panel's corners for local side 0 at its usual place.
constexpr double kPanelX1 = 380, kPanelY1 = 355, kPanelX2 = 566, kPanelY2 = 536;

void addObject(FitBoxes& f, const BoardObject& o, double x, double y, double z, double scale) {
    addFitBox(f, o.width, o.height, x, y, z, scale);
}

// One axis of the fit: the eye's coordinate along the axis (signed so that
// it grows toward the window's right or bottom) must lie in [lo, hi].
struct Range {
    double lo, hi;
};

// The eye positions along both axes at which every box lies inside the
// window for an eye at this distance above the board plane.
void feasible(const FitBoxes& f, double sx, double sy, double distance, double focal, double halfW,
              double top, double bottom, Range& x, Range& y) {
    x = {-1e300, 1e300};
    y = {-1e300, 1e300};
    for (int i = 0; i < f.count; ++i) {
        const FitBox& b = f.boxes[i];
        const double depth = distance + b.z / 7.0;
        if (depth <= 1) {   // a box at or behind the eye can never be seen whole
            x = {1, -1};
            return;
        }
        const double reach = depth / focal;   // board units per pixel at this depth
        const double u = sx * b.x, v = sy * b.y;
        x.lo = std::max(x.lo, u + b.halfWidth - halfW * reach);
        x.hi = std::min(x.hi, u - b.halfWidth + halfW * reach);
        // The eye's point is the window's middle row: the box must start
        // below the top margin and end above the reserve.
        y.lo = std::max(y.lo, v + b.halfHeight - bottom * reach);
        y.hi = std::min(y.hi, v - b.halfHeight + top * reach);
    }
}

bool fits(const Range& x, const Range& y) { return x.lo <= x.hi && y.lo <= y.hi; }

// Pixels two window rectangles share (0 when they only touch or are apart).
long overlapArea(const ScreenRect& a, const ScreenRect& b) {
    const long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

ScreenRect drawnRect(const BoardObject& o) {
    return {o.screenLeft, o.screenRight, o.screenTop, o.screenBottom};
}

// How much of the pieces in a fight or lifted, and of the shown undo
// button, a panel covers.
long coveredArea(const Board& b, const ScreenRect& panel) {
    bool fighting[kPieceCount] = {};
    for (int i = 0; i < kPieceCount; ++i) {
        const Piece& p = b.pieces[i];
        if (p.current.z < 0 || p.opponent >= 0) fighting[i] = true;
        if (p.opponent >= 0 && p.opponent < kPieceCount) fighting[p.opponent] = true;
    }
    long area = 0;
    for (int i = 0; i < kPieceCount; ++i)
        if (fighting[i] && b.pieces[i].drawn) area += overlapArea(panel, drawnRect(b.pieces[i]));
    const Button& undo = b.buttons[kUndoButton];
    if (undo.drawn && undo.visible) area += overlapArea(panel, drawnRect(undo));
    return area;
}

}  // namespace

void addFitBox(FitBoxes& f, double width, double height, double x, double y, double z, double scale) {
    if (f.count >= kMaxFitBoxes) return;
    const double s = (300.0 - z) * scale / 300.0;
    f.boxes[f.count++] = {x, y, std::fabs(width * s) / 2, std::fabs(height * s) / 2, z};
}

void hoverPanelCorners(const Board& b, int localSide, int place, double& x1, double& y1, double& x2,
                       double& y2) {
    x1 = kPanelX1;
    x2 = kPanelX2;
    y1 = kPanelY1;
    y2 = kPanelY2;
    if (place == kPanelUpperRight || place == kPanelUpperLeft) {
        // Reflected across the board's middle row; the first corner stays
        // the top edge.
        y1 = mirrorY(b, kPanelY2);
        y2 = mirrorY(b, kPanelY1);
    }
    if (place == kPanelUpperLeft) {
        // And across its middle column.
        x1 = mirrorX(b, kPanelX2);
        x2 = mirrorX(b, kPanelX1);
    }
    if (localSide == 1) {
        mirrorPoint(b, x1, y1, x1, y1);
        mirrorPoint(b, x2, y2, x2, y2);
    }
}

ScreenRect hoverPanelRect(const Board& b, int localSide, const SceneView& view, int place) {
    double x1, y1, x2, y2;
    hoverPanelCorners(b, localSide, place, x1, y1, x2, y2);
    ScreenRect r{0, 0, 0, 0};
    double ax, ay, az, bx, by, bz;
    if (!projectPoint(view.modelView, view.projection, view.viewport, x1, y1, 0, ax, ay, az) ||
        !projectPoint(view.modelView, view.projection, view.viewport, x2, y2, 0, bx, by, bz))
        return r;
    r.left = truncPixel(ax);
    r.right = truncPixel(bx);
    r.top = view.windowHeight - truncPixel(ay);
    r.bottom = view.windowHeight - truncPixel(by);
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    return r;
}

int hoverPanelPlace(const Board& b, int localSide, const SceneView& view) {
    int best = kPanelUsual;
    long least = -1;
    for (int place = 0; place < kPanelPlaces; ++place) {
        const long covered = coveredArea(b, hoverPanelRect(b, localSide, view, place));
        if (covered == 0) return place;
        if (least < 0 || covered < least) {
            least = covered;
            best = place;
        }
    }
    return best;
}

void layoutFitBoxes(const Board& b, int localSide, FitBoxes& out) {
    out.count = 0;
    for (int r = 0; r < kRegionCount; ++r) {
        const Region& region = b.regions[r];
        addObject(out, region, region.target.x, region.target.y, 0, 1);
        // Every place inside the region, one attacker over its capacity
        // included; a fighter rises at its place and the attacker faces it
        // from its own side of the board.
        const Piece& piece = b.pieces[0];
        const double reach = piece.height * kReach;
        const int most = std::min(kRegionSlots, std::max(1, region.capacity + 1));
        for (int count = 1; count <= most; ++count)
            for (int k = 0; k < count; ++k) {
                double dx = 0, dy = 0;
                if (!slotOffset(count, region.upperHalf, k, dx, dy)) continue;
                const double x = region.target.x + dx, y = region.target.y + dy;
                addObject(out, piece, x, y, 0, 1);
                addObject(out, piece, x, y, kLifted, 1);
                addObject(out, piece, x, y + reach, kLifted, 1);
                addObject(out, piece, x, y - reach, kLifted, 1);
            }
        // An attacker waiting at the region's edge for a fight to start.
        addObject(out, piece, region.target.x, region.target.y + region.height / 2, 0, 1);
        addObject(out, piece, region.target.x, region.target.y - region.height / 2, 0, 1);
    }
    for (int p = 0; p < kPieceCount; ++p) {
        double x, y;
        if (pieceSide(p) == localSide) {
            setupPlace(b, localSide, p, 1, x, y);
            addObject(out, b.pieces[p], x, y, 0, 1);
        } else {
            rosterPlace(b, localSide, p, x, y);
            addObject(out, b.roster[p], x, y, 0, 1);
        }
    }
    for (int c = 0; c < kCardCount; ++c) {
        const Card& card = b.cards[c];
        double x, y;
        handPlace(b, localSide, c, x, y);
        addObject(out, card, x, y, 0, 1);
        playPlace(b, localSide, c, x, y);
        addObject(out, card, x, y, kShownZ, kShownScale);
        // A card of a re-choice springs back from the play spot toward its owner.
        if (isCombatCard(c)) addObject(out, card, x, y + (cardSide(c) == 1 ? -kRecoil : kRecoil), 0, 1);
    }
    for (int k = 0; k < kSideButtonCount; ++k) {
        double x, y;
        sideButtonPlace(b, localSide, k, x, y);
        addFitBox(out, kSideButtonWidth, kSideButtonHeight, x, y, 0, 1);
    }
    for (int button : {kReadyButtonSide0, kReadyButtonSide1}) {
        double x, y;
        readyButtonPlace(b, localSide, button, x, y);
        addFitBox(out, kSetupButtonSize, kSetupButtonSize, x, y, 0, 1);
    }
    double x, y;
    undoButtonPlace(b, localSide, x, y);
    addFitBox(out, kSetupButtonSize, kSetupButtonSize, x, y, 0, 1);
    for (int place = 0; place < kPanelPlaces; ++place) {
        double x1, y1, x2, y2;
        hoverPanelCorners(b, localSide, place, x1, y1, x2, y2);
        addFitBox(out, x2 - x1, y2 - y1, (x1 + x2) / 2, (y1 + y2) / 2, 0, 1);
    }
}

CameraPose fitCamera(const FitBoxes& boxes, int localSide, int windowWidth, int windowHeight,
                     int centreX, int centreY) {
    CameraPose pose = cameraPose(localSide, windowWidth, windowHeight, centreX, centreY);
    if (windowWidth < 1 || windowHeight < 1 || boxes.count == 0) return pose;
    // Side 0 looks with up = -y: window x grows with board x and window y
    // (from the top) with board y; side 1 sees both turned around.
    const double sx = localSide == 0 ? 1.0 : -1.0, sy = sx;
    const double focal = windowHeight / 2.0 / std::tan(kFieldOfView * kPi / 360.0);
    const double reserve = fitReserve(windowWidth, windowHeight);
    const double halfW = std::max(1.0, windowWidth / 2.0 - kFitMargin);
    const double top = std::max(1.0, windowHeight / 2.0 - kFitMargin);
    const double bottom = std::max(1.0, windowHeight / 2.0 - reserve - kFitMargin);

    double distance = -pose.eyeZ;
    Range x, y;
    feasible(boxes, sx, sy, distance, focal, halfW, top, bottom, x, y);
    if (!fits(x, y)) {
        // Draw back: find a distance that fits, then the nearest one.
        double near = distance, far = std::max(distance, 1.0) * 2;
        for (int i = 0; i < 40; ++i, far *= 2) {
            feasible(boxes, sx, sy, far, focal, halfW, top, bottom, x, y);
            if (fits(x, y)) break;
            near = far;
        }
        for (int i = 0; i < 60; ++i) {
            const double mid = (near + far) / 2;
            feasible(boxes, sx, sy, mid, focal, halfW, top, bottom, x, y);
            if (fits(x, y)) far = mid;
            else near = mid;
        }
        distance = far;
        feasible(boxes, sx, sy, distance, focal, halfW, top, bottom, x, y);
    }
    // Move as little as needed: the usual eye point, held inside the range.
    const double u = std::clamp(sx * pose.eyeX, x.lo, std::max(x.lo, x.hi));
    const double v = std::clamp(sy * pose.eyeY, y.lo, std::max(y.lo, y.hi));
    pose.eyeX = pose.lookX = sx * u;
    pose.eyeY = pose.lookY = sy * v;
    pose.eyeZ = -distance;
    return pose;
}

int fitReserve(int windowWidth, int windowHeight) {
    // A window too low for the reserve keeps at least two thirds for the board.
    return std::min(boardReserve(windowWidth), std::max(0, windowHeight / 3));
}

namespace {

// Everything of a board that the boxes of layoutFitBoxes are made of: the
// regions' places, sizes and capacities and the sizes of the pieces, roster
// copies and cards (and the scale the ready buttons' places follow).
struct FitKey {
    double values[kRegionCount * 6 + kPieceCount * 4 + kCardCount * 2 + 2];
    int localSide, width, height, reserve;
};

void makeKey(const Board& b, int localSide, int width, int height, FitKey& k) {
    std::memset(&k, 0, sizeof k);
    int n = 0;
    for (const Region& r : b.regions) {
        k.values[n++] = r.target.x;
        k.values[n++] = r.target.y;
        k.values[n++] = r.width;
        k.values[n++] = r.height;
        k.values[n++] = r.capacity;
        k.values[n++] = r.upperHalf ? 1 : 0;
    }
    for (int i = 0; i < kPieceCount; ++i) {
        k.values[n++] = b.pieces[i].width;
        k.values[n++] = b.pieces[i].height;
        k.values[n++] = b.roster[i].width;
        k.values[n++] = b.roster[i].height;
    }
    for (const Card& c : b.cards) {
        k.values[n++] = c.width;
        k.values[n++] = c.height;
    }
    k.values[n++] = b.pieces[5].target.scale;
    k.values[n++] = b.pieces[14].target.scale;
    k.localSide = localSide;
    k.width = width;
    k.height = height;
    k.reserve = fitReserve(width, height);
}

}  // namespace

CameraPose sceneCamera(const Board& b, int localSide, int windowWidth, int windowHeight) {
    // Every frame and every projection asks again, almost always for the
    // same board and window; two ends in one process ask for both sides in
    // turn. The last few answers are kept with what they came from.
    constexpr int kKept = 4;
    struct Answer {
        FitKey key;
        CameraPose pose;
        bool valid;
    };
    static thread_local FitBoxes boxes;
    static thread_local FitKey key;
    static thread_local Answer kept[kKept];
    static thread_local int next = 0;
    makeKey(b, localSide, windowWidth, windowHeight, key);
    for (const Answer& a : kept)
        if (a.valid && std::memcmp(&key, &a.key, sizeof key) == 0) return a.pose;
    layoutFitBoxes(b, localSide, boxes);
    int cx, cy;
    boardCentre(b, cx, cy);
    Answer& a = kept[next];
    next = (next + 1) % kKept;
    a.pose = fitCamera(boxes, localSide, windowWidth, windowHeight, cx, cy);
    a.key = key;
    a.valid = true;
    return a.pose;
}

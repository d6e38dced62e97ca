// Where the two enlarged pieces of a fight are drawn so that they cover no other ship.
#include "render/fight_room.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/scene_fit.h"
#include "rules/game.h"

namespace {

// How far a fight lifts its pieces (objects/region_slots).
constexpr double kLifted = -70;
// Pixels kept between a fighter and what it must not cover, so that the
// truncation of window coordinates cannot make them touch.
constexpr int kGap = 2;
constexpr int kMaxOthers = 2 * kPieceCount + 1;
constexpr int kMaxEdges = 4 * 2 * kMaxOthers + 8;

bool validPiece(int p) { return p >= 0 && p < kPieceCount; }

// One fighter as the search sees it: its window centre, half sizes and
// how many pixels a board unit moves it along each window axis.
struct Fighter {
    double cx, cy, halfW, halfH, perX, perY;
};

bool measure(const SceneView& v, int localSide, const BoardObject& o, const Pose& p, Fighter& f) {
    ScreenRect r{};
    if (!objectScreenRect(v, o, p, viewRotationFor(localSide), r)) return false;
    f.cx = (r.left + r.right) / 2.0;
    f.cy = (r.top + r.bottom) / 2.0;
    f.halfW = (r.right - r.left) / 2.0;
    f.halfH = (r.bottom - r.top) / 2.0;
    // The camera looks straight down: a plane at one depth maps to the
    // window by one factor per axis (signed by the side's view).
    double x0, y0, z0, x1, y1, z1;
    if (!projectPoint(v.modelView, v.projection, v.viewport, p.x, p.y, p.z / 7.0, x0, y0, z0) ||
        !projectPoint(v.modelView, v.projection, v.viewport, p.x + 1, p.y + 1, p.z / 7.0, x1, y1, z1))
        return false;
    f.perX = x1 - x0;
    f.perY = -(y1 - y0);   // window y grows downward
    return true;
}

// An open interval of board offsets along one axis.
struct Span {
    double lo, hi;
};

// Searches the shortest board offset at which both fighters (at a scale
// factor) stay inside the allowed window area and off every rectangle.
bool shortestOffset(const Fighter* fighters, int n, double factor, const ScreenRect* others, int count, int width,
                    int lowest, double reach, double& bestX, double& bestY) {
    // For each fighter and rectangle, the offsets at which they overlap form
    // an open box; the window bounds close the space.
    static Span xs[kMaxOthers * 2], ys[kMaxOthers * 2];
    Span xAllowed{-reach, reach}, yAllowed{-reach, reach};
    int boxes = 0;
    for (int i = 0; i < n; ++i) {
        const Fighter& f = fighters[i];
        const double hw = f.halfW * factor, hh = f.halfH * factor;
        // Window bounds: left edge >= 0 and right <= width, top >= 0 and bottom <= lowest.
        auto clampAxis = [](Span& s, double per, double minPos, double maxPos) {
            // per * d must lie in [minPos, maxPos].
            if (per == 0) {
                if (minPos > 0 || maxPos < 0) s = {1, -1};
                return;
            }
            double a = minPos / per, b = maxPos / per;
            if (a > b) std::swap(a, b);
            s.lo = std::max(s.lo, a);
            s.hi = std::min(s.hi, b);
        };
        clampAxis(xAllowed, f.perX, hw + kGap - f.cx, width - kGap - hw - f.cx);
        clampAxis(yAllowed, f.perY, hh + kGap - f.cy, lowest - kGap - hh - f.cy);
        for (int k = 0; k < count && boxes < kMaxOthers * 2; ++k) {
            const ScreenRect& o = others[k];
            if (o.right <= o.left || o.bottom <= o.top) continue;
            // Overlap while cx + per*d + hw > left - gap and cx + per*d - hw < right + gap.
            auto span = [](double per, double c, double half, double lo, double hi) {
                double a = (lo - kGap - half - c) / per, b = (hi + kGap + half - c) / per;
                if (a > b) std::swap(a, b);
                return Span{a, b};
            };
            if (f.perX == 0 || f.perY == 0) continue;
            xs[boxes] = span(f.perX, f.cx, hw, o.left, o.right);
            ys[boxes] = span(f.perY, f.cy, hh, o.top, o.bottom);
            ++boxes;
        }
    }
    if (xAllowed.lo > xAllowed.hi || yAllowed.lo > yAllowed.hi) return false;
    // The nearest free point lies at no offset, on an edge or at a corner:
    // its coordinates come from the boxes' edges, the bounds and zero.
    static double cx[kMaxEdges], cy[kMaxEdges];
    int nx = 0, ny = 0;
    auto addX = [&](double v) {
        if (v >= xAllowed.lo && v <= xAllowed.hi && nx < kMaxEdges) cx[nx++] = v;
    };
    auto addY = [&](double v) {
        if (v >= yAllowed.lo && v <= yAllowed.hi && ny < kMaxEdges) cy[ny++] = v;
    };
    addX(std::clamp(0.0, xAllowed.lo, xAllowed.hi));
    addY(std::clamp(0.0, yAllowed.lo, yAllowed.hi));
    addX(xAllowed.lo);
    addX(xAllowed.hi);
    addY(yAllowed.lo);
    addY(yAllowed.hi);
    for (int k = 0; k < boxes; ++k) {
        addX(xs[k].lo);
        addX(xs[k].hi);
        addY(ys[k].lo);
        addY(ys[k].hi);
    }
    bool found = false;
    double best = 0;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            const double d = cx[i] * cx[i] + cy[j] * cy[j];
            if (found && d >= best) continue;
            bool free = true;
            for (int k = 0; k < boxes && free; ++k)
                if (cx[i] > xs[k].lo && cx[i] < xs[k].hi && cy[j] > ys[k].lo && cy[j] < ys[k].hi) free = false;
            if (!free) continue;
            found = true;
            best = d;
            bestX = cx[i];
            bestY = cy[j];
        }
    return found;
}

}  // namespace

bool findFight(const Board& b, int& attacker, int& defender) {
    for (int i = 0; i < kPieceCount; ++i) {
        const Piece& a = b.pieces[i];
        if (!validPiece(a.opponent) || a.opponent == i || !a.visible || a.region < 0) continue;
        const Piece& d = b.pieces[a.opponent];
        if (!d.visible || d.region != a.region || d.target.z >= 0) continue;
        attacker = i;
        defender = a.opponent;
        return true;
    }
    return false;
}

FightShift clearFighters(const SceneView& v, int localSide, const BoardObject& attacker, const Pose& a,
                         const BoardObject& defender, const Pose& d, const ScreenRect* others, int count,
                         int reserve) {
    const FightShift none{0, 0, 1};
    Fighter f[2];
    if (!measure(v, localSide, attacker, a, f[0]) || !measure(v, localSide, defender, d, f[1])) return none;
    // About two piece lengths on the screen, in board units.
    const double per = std::max(std::fabs(f[1].perX), 1e-9);
    const double reach = 4 * std::max(f[1].halfW, f[1].halfH) / per;
    const int lowest = v.windowHeight - reserve;
    // Fighters that already stand clear stay where they are.
    const int rotation = viewRotationFor(localSide);
    ScreenRect ra{}, rd{};
    objectScreenRect(v, attacker, a, rotation, ra);
    objectScreenRect(v, defender, d, rotation, rd);
    bool clear = true;
    for (const ScreenRect& r : {ra, rd}) {
        if (r.left < 0 || r.top < 0 || r.right > v.windowWidth || r.bottom > lowest) clear = false;
        for (int k = 0; k < count && clear; ++k) {
            const ScreenRect& o = others[k];
            if (std::min(r.right, o.right) > std::max(r.left, o.left) &&
                std::min(r.bottom, o.bottom) > std::max(r.top, o.top))
                clear = false;
        }
    }
    if (clear) return none;
    for (int step = 0; step <= 12; ++step) {
        const double factor = 1.0 - 0.05 * step;
        double x = 0, y = 0;
        if (shortestOffset(f, 2, factor, others, count, v.windowWidth, lowest, reach, x, y)) return {x, y, factor};
    }
    return none;
}

FightShift fightShift(const Board& b, int localSide, int windowWidth, int windowHeight, int reserve) {
    const FightShift none{0, 0, 1};
    int a = -1, d = -1;
    if (!findFight(b, a, d)) return none;
    const SceneView v = sceneView(b, localSide, windowWidth, windowHeight);
    const int rotation = viewRotationFor(localSide);
    static ScreenRect others[kMaxOthers];
    int count = 0;
    auto add = [&](const BoardObject& o) {
        if (!o.visible || o.target.brightness <= 0 || count >= kMaxOthers) return;
        if (objectScreenRect(v, o, o.target, rotation, others[count])) ++count;
    };
    for (int i = 0; i < kPieceCount; ++i) {
        if (i != a && i != d) add(b.pieces[i]);
        add(b.roster[i]);
    }
    if (b.buttons[kUndoButton].visible) add(b.buttons[kUndoButton]);

    // A frame asks again for the same fight almost always.
    struct Key {
        Pose a, d;
        ScreenRect others[kMaxOthers];
        int count, localSide, width, height, reserve;
    };
    static Key last, now;
    static FightShift answer = none;
    static bool valid = false;
    std::memset(&now, 0, sizeof now);
    now.a = b.pieces[a].target;
    now.d = b.pieces[d].target;
    now.a.time = now.d.time = 0;
    std::memcpy(now.others, others, sizeof(ScreenRect) * count);
    now.count = count;
    now.localSide = localSide;
    now.width = windowWidth;
    now.height = windowHeight;
    now.reserve = reserve;
    if (valid && std::memcmp(&now, &last, sizeof now) == 0) return answer;
    answer = clearFighters(v, localSide, b.pieces[a], b.pieces[a].target, b.pieces[d], b.pieces[d].target, others,
                           count, reserve);
    last = now;
    valid = true;
    return answer;
}

Pose shiftedPose(const Pose& p, const FightShift& s, double lifted) {
    const double t = std::clamp(lifted, 0.0, 1.0);
    Pose q = p;
    q.x += s.dx * t;
    q.y += s.dy * t;
    q.scale *= 1 + (s.scale - 1) * t;
    return q;
}

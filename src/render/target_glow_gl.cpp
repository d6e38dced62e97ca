// The regions the selected piece may go to, drawn as a glow over the board picture.
//
// The set comes from the list of legal actions and is kept until the match,
// the selection or the phase change; a frame only draws it. With the
// environment variable WB_TRACE_TARGETS set, every new set is printed on
// standard output with the legal actions it came from and the regions'
// window rectangles, so a test can compare the window's pixels with the
// rules; the window itself is the same either way.
#include "render/target_glow_gl.h"

#include <SDL.h>
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

#include "rules/legal_targets.h"

namespace {

LegalTargetCache gTargets;   // static storage: the list's scratch room too

// Gold, as lantern light on the water: a soft fill and a bright rim.
constexpr double kGlow[3] = {1.0, 0.82, 0.25};
constexpr double kFillAlpha = 0.32;
constexpr double kRimAlpha = 0.95;
constexpr double kRimInset = 2.0;     // board units inside the region's edge
constexpr float kRimWidth = 3.0f;     // pixels

bool traceWanted() {
    static const bool wanted = std::getenv("WB_TRACE_TARGETS") != nullptr;
    return wanted;
}

void printTrace(const End& e, const LegalTargets& t) {
    std::printf("Targets of piece %d:", t.piece);
    for (int r = 0; r < kRegionCount; ++r)
        if (t.regions[r]) std::printf(" %d", r);
    std::printf("\nLegal actions:");
    char line[kActionLineSize];
    for (int i = 0; i < gTargets.listed; ++i)
        if (formatAction(gTargets.scratch[i], line, sizeof line) > 0) std::printf(" [%s]", line);
    std::printf("\n");
    for (int r = 0; r < kRegionCount; ++r) {
        const Region& o = e.game.regions[r];
        std::printf("Region %d at %d %d %d %d\n", r, o.screenLeft, o.screenTop, o.screenRight, o.screenBottom);
    }
    std::fflush(stdout);
}

void corners(double w, double h) {
    glVertex3d(-w, -h, 0);
    glVertex3d(w, -h, 0);
    glVertex3d(w, h, 0);
    glVertex3d(-w, h, 0);
}

void glowQuad(const Region& r) {
    const Pose& c = r.current;
    const double s = (300.0 - c.z) * c.scale / 300.0;
    const double w = r.width / 2 - kRimInset, h = r.height / 2 - kRimInset;
    glPushMatrix();
    glTranslated(c.x, c.y, c.z / 7.0);
    glScaled(s, s, s);
    glColor4d(kGlow[0], kGlow[1], kGlow[2], kFillAlpha);
    glBegin(GL_QUADS);
    corners(w, h);
    glEnd();
    glColor4d(kGlow[0], kGlow[1], kGlow[2], kRimAlpha);
    glLineWidth(kRimWidth);
    glBegin(GL_LINE_LOOP);
    corners(w, h);
    glEnd();
    glLineWidth(1.0f);
    glPopMatrix();
}

}  // namespace

void drawTargetGlow(End& e) {
    bool changed = false;
    const LegalTargets& t = currentLegalTargets(e, gTargets, &changed);
    if (changed && traceWanted()) printTrace(e, t);
    if (t.count == 0) return;
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int r = 0; r < kRegionCount; ++r) {
        const Region& region = e.game.regions[r];
        if (t.regions[r] && region.drawn) glowQuad(region);
    }
    glDisable(GL_BLEND);
}

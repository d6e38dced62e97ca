// The board scene: one complete frame for the local side, overlays included.
#include "render/scene_gl.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdlib>
#include <utility>

#include "app/display_sdl.h"
#include "objects/board_geometry.h"
#include "objects/tracks.h"
#include "render/banners_gl.h"
#include "render/camera.h"
#include "render/draw_order.h"
#include "render/fight_room.h"
#include "render/overlays_gl.h"
#include "render/pictures_gl.h"
#include "render/target_glow_gl.h"
#include "render/rect_dump.h"
#include "render/scene_fit.h"

namespace {
// 180 while a frame is drawn for local side 0, 0 for side 1: every object is
// turned by it about the viewing axis so that each player reads his own
// pieces upright.
int viewRotation = 180;

// The pieces from the top of the screen down. It stays sorted across frames,
// so the one pass per frame costs little while pieces move slowly.
int drawOrder[kPieceCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};

void quadWithTexture(const BoardObject& o, const AtlasRect& r) {
    const double w = o.width / 2, h = o.height / 2;
    glBegin(GL_QUADS);
    glTexCoord2d(r.uMinX, r.vMinY);
    glVertex3d(-w, -h, 0);
    glTexCoord2d(r.uMaxX, r.vMinY);
    glVertex3d(w, -h, 0);
    glTexCoord2d(r.uMaxX, r.vMaxY);
    glVertex3d(w, h, 0);
    glTexCoord2d(r.uMinX, r.vMaxY);
    glVertex3d(-w, h, 0);
    glEnd();
}

void plainQuad(const BoardObject& o) {
    const double w = o.width / 2, h = o.height / 2;
    glBegin(GL_QUADS);
    glVertex3d(-w, -h, 0);
    glVertex3d(w, -h, 0);
    glVertex3d(w, h, 0);
    glVertex3d(-w, h, 0);
    glEnd();
}

// Three slashes across the object, growing downward from near its top edge
// as the marks value rises to 1.
void drawMarks(const BoardObject& o, double marks) {
    double a[3], b[3];
    if (o.kind == kKindCard) {
        a[0] = a[1] = a[2] = 0.55;
        b[0] = b[1] = b[2] = 0.3;
    } else if (o.side == 1) {
        a[0] = 1, a[1] = 0, a[2] = 0;
        b[0] = 0.75, b[1] = 0, b[2] = 0;
    } else {
        a[0] = 0.5, a[1] = 0, a[2] = 0;
        b[0] = 0.4, b[1] = 0, b[2] = 0;
    }
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_TRIANGLES);
    for (int c = -1; c <= 1; ++c) {
        const double top = 0.35 * o.height - 1.5 * c;
        glColor3d(a[0], a[1], a[2]);
        glVertex3d(c * o.width / 7 + 3, top, 0);
        glColor3d(a[0] * 0.9, a[1] * 0.9, a[2] * 0.9);
        glVertex3d(c * o.width / 7 - 3, top, 0);
        glColor3d(b[0], b[1], b[2]);
        glVertex3d(c * o.width / 7 - 5, top - 0.6 * o.height * marks, 0);
    }
    glEnd();
}

// Records where the object's face appeared, for picking.
void recordScreenRect(BoardObject& o) {
    GLdouble model[16], proj[16];
    GLint view[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, view);
    GLdouble ax = 0, ay = 0, az = 0, bx = 0, by = 0, bz = 0;
    gluProject(-o.width / 2, -o.height / 2, 0, model, proj, view, &ax, &ay, &az);
    gluProject(o.width / 2, o.height / 2, 0, model, proj, view, &bx, &by, &bz);
    // Window y from the top: the viewport's top edge is the window's top,
    // also when the window shows only part of a larger drawable.
    const int top = view[1] + view[3];
    o.screenLeft = truncPixel(ax);
    o.screenTop = top - truncPixel(ay);
    o.screenRight = truncPixel(bx);
    o.screenBottom = top - truncPixel(by);
    o.screenDepth = truncPixel(o.current.z);
}

void orderScreenRect(BoardObject& o) {
    if (o.screenLeft > o.screenRight) std::swap(o.screenLeft, o.screenRight);
    if (o.screenTop > o.screenBottom) std::swap(o.screenTop, o.screenBottom);
}

void drawBoardPicture(const Game& g) {
    int cx, cy;
    boardCentre(g, cx, cy);
    const int r = boardSize(g) / 2 + 50;
    glBindTexture(GL_TEXTURE_2D, boardTexture);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glColor3d(1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2d(0, 0.5);
    glVertex3d(cx + r, cy, 0);
    glTexCoord2d(0.5, 0);
    glVertex3d(cx, cy + r, 0);
    glTexCoord2d(1, 0.5);
    glVertex3d(cx - r, cy, 0);
    glTexCoord2d(0.5, 1);
    glVertex3d(cx, cy - r, 0);
    glEnd();
}

void drawUndoFlash(Game& g) {
    Piece& flash = g.undoFlash;
    evaluate(flash);
    if (flash.current.brightness == 0) {
        flash.drawn = false;
        return;
    }
    flash.drawn = true;
    const int w = display.windowWidth, h = display.windowHeight;
    glDisable(GL_TEXTURE_2D);
    beginWindowOverlay();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4d(1, 1, 1, flash.current.brightness);
    glBegin(GL_QUADS);
    glVertex2d(0, 0);
    glVertex2d(w, 0);
    glVertex2d(w, h);
    glVertex2d(0, h);
    glEnd();
    glDisable(GL_BLEND);
    endWindowOverlay();
}

// Draws an object at its current pose as evaluate left it (or as changed since).
void drawEvaluated(BoardObject& o);
// How high a fight lifts its pieces (objects/region_slots).
constexpr double kFightLift = -70;

void drawBoardObjects(End& e) {
    Game& g = e.game;
    for (Region& r : g.regions) r.drawn = false;
    for (Card& c : g.cards) c.drawn = false;
    for (Piece& p : g.pieces) p.drawn = false;
    for (Button& b : g.buttons) b.drawn = false;
    for (Piece& p : g.roster) p.drawn = false;
    g.faceDownCard.drawn = false;
    if (g.phase == kPhaseChooseSide) return;

    for (Region& r : g.regions) drawObject(r);
    drawTargetGlow(e);
    // The two cards that lie under others in the hand come first, then the
    // hidden card of the opponent, then the rest.
    drawObject(g.cards[19]);
    drawObject(g.cards[8]);
    drawObject(g.faceDownCard);
    for (int i = 0; i < kCardCount; ++i)
        if (i != 19 && i != 8) drawObject(g.cards[i]);

    double y[kPieceCount];
    for (int i = 0; i < kPieceCount; ++i) {
        evaluate(g.pieces[i]);
        y[i] = g.pieces[i].current.y;
    }
    sortDrawOrderPass(drawOrder, y, e.localSide);
    // The two pieces of a fight rise and grow; where they would cover other
    // ships they are drawn moved (or smaller) as little as needed.
    const int w = display.windowWidth, h = display.windowHeight;
    const FightShift shift = fightShift(g, e.localSide, w, h, fitReserve(w, h));
    int attacker = -1, defender = -1;
    const bool fight = findFight(g, attacker, defender);
    for (int p : drawOrder) {
        Piece& piece = g.pieces[p];
        if (fight && (p == attacker || p == defender) && piece.visible) {
            evaluate(piece);
            const double lifted = g.pieces[defender].current.z / kFightLift;
            piece.current = shiftedPose(piece.current, shift, lifted);
            drawEvaluated(piece);
        } else {
            drawObject(piece);
        }
    }

    for (Piece& p : g.roster) drawObject(p);
    drawUndoFlash(g);
}
}  // namespace

void drawObject(BoardObject& o) {
    if (!o.visible) return;
    evaluate(o);
    drawEvaluated(o);
}

namespace {

void drawEvaluated(BoardObject& o) {
    if (!o.visible) return;
    o.drawn = true;
    const Pose& c = o.current;
    if (c.brightness == 0) {
        o.drawn = false;
        return;
    }
    glPushMatrix();
    const double s = (300.0 - c.z) * c.scale / 300.0;
    glTranslated(c.x, c.y, c.z / 7.0);
    glScaled(s, s, s);
    glRotated(viewRotation, 0, 0, 1);
    glRotated(c.flip, 0, 1, 0);
    glRotated(c.spin, 0, 0, 1);

    const bool front = isFrontFace(c.flip);
    recordScreenRect(o);

    const bool hasFace = front ? o.hasFront : o.hasBack;
    const double b = c.brightness;
    if (hasFace && texturesPresent) {
        // The board picture already shows the regions; they are only picked.
        if (o.kind != kKindRegion) {
            glEnable(GL_TEXTURE_2D);
            glDisable(GL_BLEND);
            glColor3d(b, b, b);
            quadWithTexture(o, front ? o.front : o.back);
            // A face-down object may let its other face show through.
            const bool otherFace = front ? o.hasBack : o.hasFront;
            if (c.overlay > 0 && otherFace) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glColor4d(b, b, b, c.overlay / 2);
                quadWithTexture(o, front ? o.back : o.front);
                glDisable(GL_BLEND);
            }
        }
    } else {
        glDisable(GL_TEXTURE_2D);
        glColor3d(o.colour[0] * b, o.colour[1] * b, o.colour[2] * b);
        plainQuad(o);
    }
    orderScreenRect(o);
    if (c.marks > 0) drawMarks(o, c.marks);
    glPopMatrix();
}

}  // namespace

void drawFrame(End& e) {
    Game& g = e.game;
    viewRotation = viewRotationFor(e.localSide);
    const int w = display.windowWidth, h = display.windowHeight;

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthRange(0, 1);
    glDepthFunc(GL_LEQUAL);
    glClearDepth(1);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    applyWindowViewport();

    // The usual camera of the window's size, moved or drawn back as little
    // as needed for everything to fit inside the window.
    const CameraPose cam = sceneCamera(g, e.localSide, w, h);
    gluLookAt(cam.eyeX, cam.eyeY, cam.eyeZ, cam.lookX, cam.lookY, cam.lookZ, cam.upX, cam.upY, cam.upZ);

    if (g.phase != kPhaseChooseSide && texturesPresent) drawBoardPicture(g);

    glBindTexture(GL_TEXTURE_2D, objectTexture);
    drawBoardObjects(e);

    glBindTexture(GL_TEXTURE_2D, boardTexture);
    for (Button& b : g.buttons) drawObject(b);

    drawHoverPanel(e);

    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    drawStatusLine(e);
    drawMatchBanner(e);
    drawConsole(e);

    // The tests of the window layout read where this frame drew everything.
    static const char* const dumpPath = std::getenv("WB_RECT_DUMP");
    if (dumpPath && dumpPath[0] != '\0') {
        ScreenRect panel;
        const bool hasPanel = lastHoverPanelRect(panel);
        const int consoleTop = h - static_cast<int>(12 * e.console.panelLines.current + 5);
        const WindowRect& s = e.console.statusRect;
        const ScreenRect status{s.left, s.right, s.top, s.bottom};
        writeRectDump(dumpPath, g, w, h, hasPanel ? &panel : nullptr, status, h - fitReserve(w, h), consoleTop);
    }
}

// Overlays in window pixels: the console, the hover panel and text lines with a caret.
#include "render/overlays_gl.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <utility>

#include "app/display_sdl.h"
#include "objects/board_geometry.h"
#include "rules/match_log.h"
#include "rules/phases.h"
#include "render/camera.h"
#include "render/log_rows.h"
#include "render/panel_text.h"
#include "render/status_rows.h"
#include "render/scene_fit.h"
#include "render/text_gl.h"

namespace {
// Text colours of the message log by line kind: the opponent's chat, our own
// chat (and the input line), system lines.
constexpr uint8_t kKindColours[3][3] = {{1, 128, 255}, {255, 128, 1}, {204, 204, 204}};
constexpr int kMaxLogRows = 41;
int measureWith(void*, const char* text, int font) { return measureText(text, font); }

// A 70 % opaque band across the window from black at y0 to the grey at y1
// (window y upward), with blending left on for the text drawn over it.
void drawBand(int w, double y0, double y1, double grey) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_QUADS);
    glColor4d(0, 0, 0, 0.7);
    glVertex2d(0, y0);
    glVertex2d(w, y0);
    glColor4d(grey, grey, grey, 0.7);
    glVertex2d(w, y1);
    glVertex2d(0, y1);
    glEnd();
}

int measurePanel(void*, const char* text, int step) { return measureText(text, kFontPanelFirst + step); }

// Draws one row of a panel text, its top at window row `top` (y downward),
// with "..." after it when `dotted`.
void drawPanelRow(int x, int top, int h, const char* text, const TextPiece& piece, bool dotted, int font,
                  int rowHeight) {
    char row[kWrapTextMax + 3];
    std::snprintf(row, sizeof row, "%.*s%s", piece.length, text + piece.start, dotted ? "..." : "");
    // drawText puts a text's top row 2/3 of its height + 2 above y.
    drawText(x, (h - top) - (2 * rowHeight) / 3 - 2, row, font);
}

// The window rectangle of the hover panel of the last frame, if one was drawn.
ScreenRect lastPanel = {0, 0, 0, 0};
bool lastPanelDrawn = false;

void setKindColour(int kind) {
    if (kind < 0 || kind > 2) kind = kLogSystem;
    setFontColour(kKindColours[kind][0], kKindColours[kind][1], kKindColours[kind][2]);
}

// The object the hover index and kind name, or null.
const BoardObject* hoveredObject(const Game& g) {
    const int i = g.hoverIndex;
    switch (g.hoverKind) {
        case kHoverPiece:
            return isPieceIndex(i) ? &g.pieces[i] : nullptr;
        case kHoverRegion:
            return isRegionIndex(i) ? &g.regions[i] : nullptr;
        case kHoverCard:
            return isCardIndex(i) ? &g.cards[i] : nullptr;
        case kHoverButton:
            if (i < 0 || i >= kButtonCount) return nullptr;
            return (g.buttons[i].hoverable && g.buttons[i].pressed) ? &g.buttons[i] : nullptr;
        default:
            return nullptr;
    }
}
}  // namespace

void beginWindowOverlay() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0, display.windowWidth, 0, display.windowHeight);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void endWindowOverlay() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void drawTextLine(const TextLine& line, int x, int y, int font) {
    const int before = drawText(x, y, line.left, font);
    const int caretX = x + before;
    // The caret is drawn over the first character after it.
    if (line.blinkPhase == 1) drawText(caretX, y, "|", font);
    drawText(caretX, y, line.right, font);
}

void drawConsole(End& e) {
    Console& c = e.console;
    updatePanelLines(c);
    const double p = c.panelLines.current;
    const int w = display.windowWidth;

    glDisable(GL_TEXTURE_2D);
    beginWindowOverlay();
    // A 70 % opaque gradient from black at the bottom to grey at the top.
    drawBand(w, 1, 12 * p + 5, 0.4);

    int n = p < 1 ? 0 : static_cast<int>(std::floor(p));
    const int s = c.log.scroll;
    if (n != 0 && s == 0) {
        glBegin(GL_QUADS);
        glVertex2d(0, 13);
        glVertex2d(w, 13);
        glVertex2d(w, 14);
        glVertex2d(0, 14);
        glEnd();
        if (!textIsEmpty(c.chatLine)) {
            setKindColour(kLogLocalChat);
            drawTextLine(c.chatLine, 5, 2, kFontMedium);
        }
    }
    // Rows 12 pixels apart from y = 17 (from y = 5, where the chat line
    // stands, while the log is scrolled); a line wider than the window goes
    // on over further rows, taking them from older lines.
    const int lowest = s != 0 ? -1 : 0;
    const int rowCount = n - 1 > kMaxLogRows ? kMaxLogRows + 1 - lowest : n - 1 - lowest;
    if (rowCount > 0) {
        static LogRow rows[kMaxLogRows + 2];
        const int filled = layoutLogRows(c.log, s != 0 ? s - 1 : 0, rowCount, w - 10, measureWith, nullptr,
                                         kFontMedium, rows);
        for (int r = 0; r < filled; ++r) {
            const LogRow& row = rows[r];
            if (row.piece.length <= 0) continue;   // keeps its place, draws nothing
            char text[kLogLineSize];
            std::snprintf(text, sizeof text, "%.*s", row.piece.length, c.log.lines[row.index] + row.piece.start);
            setKindColour(c.log.kinds[row.index]);
            drawText(5, 17 + 12 * (lowest + r), text, kFontMedium);
        }
    }
    glDisable(GL_BLEND);
    endWindowOverlay();
}

void drawStatusLine(End& e) {
    Console& c = e.console;
    const int w = display.windowWidth, h = display.windowHeight;
    char turn[kStatusRowSize];
    statusTurnText(e, turn, sizeof turn);
    StatusRows rows;
    // While the link is down the line tells so, and how long is left.
    const bool linkDown = e.linkStatus[0] != '\0';
    if (linkDown) turn[0] = '\0';
    const char* phase = linkDown ? e.linkStatus : e.viewerStatus[0] != '\0' ? e.viewerStatus : statusText(e);
    layoutStatusRows(phase, turn, w - 2 * kStatusMargin, measureWith, nullptr, rows);
    // It sits on the console panel's upper edge and rises and falls with it:
    // the panel's height of this frame, which the console (drawn later)
    // would otherwise only work out after the line stood on last frame's.
    updatePanelLines(c);
    const WindowRect r = statusLineRect(w, h, c.panelLines.current, rows);
    c.statusRect = r;
    if (rows.count == 0) return;
    const int bottom = h - r.bottom, top = h - r.top;

    glDisable(GL_TEXTURE_2D);
    beginWindowOverlay();
    // Nearly as dark as the console's darkest part, so that the words stand
    // out over any part of the board.
    drawBand(w, bottom, top, 0.15);
    setKindColour(kLogSystem);
    for (int i = 0; i < rows.count; ++i) drawText(kStatusMargin, statusRowBaseline(r, h, rows, i), rows.text[i], rows.font);
    glDisable(GL_BLEND);
    endWindowOverlay();
}

void drawHoverPanel(End& e) {
    lastPanelDrawn = false;
    const Game& g = e.game;
    const BoardObject* o = hoveredObject(g);
    if (!o || o->name[0] == '\0') return;

    // The same place of the window for both players; it gives way to the
    // fighters and the undo button that this frame drew under it.
    const SceneView scene = sceneView(g, e.localSide, display.windowWidth, display.windowHeight);
    double x1, y1, x2, y2;
    hoverPanelCorners(g, e.localSide, hoverPanelPlace(g, e.localSide, scene), x1, y1, x2, y2);

    glPushMatrix();
    glTranslated(x1, y1, 0);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const double dx = x2 - x1, dy = y2 - y1;
    glBegin(GL_QUADS);
    glColor4d(0.4, 0.4, 0.4, 0.6);
    glVertex3d(0, 0, 0);
    glVertex3d(dx, 0, 0);
    glColor4d(0, 0, 0, 0.6);
    glVertex3d(dx, dy, 0);
    glVertex3d(0, dy, 0);
    glEnd();

    GLdouble model[16], proj[16];
    GLint view[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, view);
    glPopMatrix();
    GLdouble ax, ay, az, bx, by, bz;
    if (gluProject(0, 0, 0, model, proj, view, &ax, &ay, &az) != GL_TRUE ||
        gluProject(dx, dy, 0, model, proj, view, &bx, &by, &bz) != GL_TRUE) {
        glDisable(GL_BLEND);
        return;
    }
    const int h = display.windowHeight;
    const int viewTop = view[1] + view[3];
    int left = truncPixel(ax), right = truncPixel(bx);
    int top = viewTop - truncPixel(ay), bottom = viewTop - truncPixel(by);
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    lastPanel = {left, right, top, bottom};
    lastPanelDrawn = true;

    beginWindowOverlay();
    // The largest letters that let the name and the whole description fit
    // inside the panel; only when the smallest do not, "..." ends it.
    static int rowHeights[kPanelSteps];
    if (rowHeights[0] == 0)
        for (int i = 0; i < kPanelSteps; ++i) rowHeights[i] = fontRowHeight(kFontPanelFirst + i);
    static PanelText text;
    const int innerLeft = left + kPanelPadX, innerTop = top + kPanelPadTop;
    // Laid out again only for another object or another panel size: the
    // search over letter sizes measures many words.
    static const BoardObject* laidOut = nullptr;
    static int laidWidth = -1, laidHeight = -1;
    const int innerWidth = right - left - 2 * kPanelPadX, innerHeight = bottom - top - kPanelPadTop - kPanelPadBottom;
    if (o != laidOut || innerWidth != laidWidth || innerHeight != laidHeight) {
        layoutPanelText(o->name, o->description, innerWidth, innerHeight, measurePanel, nullptr, rowHeights, text);
        laidOut = o;
        laidWidth = innerWidth;
        laidHeight = innerHeight;
    }
    int rowTop = innerTop;   // window y downward
    setFontColour(188, 188, 188);
    for (int r = 0; r < text.nameRows; ++r) {
        drawPanelRow(innerLeft, rowTop, h, o->name, text.name[r], false, kFontPanelFirst + text.nameStep,
                     rowHeights[text.nameStep]);
        rowTop += rowHeights[text.nameStep];
    }
    rowTop += text.gap;
    setFontColour(154, 154, 154);
    for (int r = 0; r < text.descriptionRows; ++r) {
        drawPanelRow(innerLeft, rowTop, h, o->description, text.description[r],
                     text.cut && r == text.descriptionRows - 1, kFontPanelFirst + text.descriptionStep,
                     rowHeights[text.descriptionStep]);
        rowTop += rowHeights[text.descriptionStep];
    }
    glDisable(GL_BLEND);
    endWindowOverlay();
}

bool lastHoverPanelRect(ScreenRect& r) {
    r = lastPanel;
    return lastPanelDrawn;
}

// Draws the board scene in known states through the game's own code paths and
// checks the frame by its pixels: faces upright and unmirrored for both sides,
// the board picture under the picking rectangles, text in the asked colours.
//
// probe_sdl <screenshot folder> [plain]
// Runs in a folder holding saga.dat, arial.ttf and (unless plain) the two
// pictures. Prints one line per check and exits with the number of failures.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <GL/gl.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/clock.h"
#include "app/display_sdl.h"
#include "data/data_file.h"
#include "objects/board_geometry.h"
#include "objects/tracks.h"
#include "render/atlas_cells.h"
#include "render/camera.h"
#include "render/cursor_bits.h"
#include "render/overlays_gl.h"
#include "render/picking.h"
#include "render/pictures_gl.h"
#include "render/scene_gl.h"
#include "render/text_gl.h"
#include "rules/phases.h"
#include "rules/setup.h"

namespace {

int failures = 0;
std::string shotDir;
bool plainMode = false;
uint32_t now = 100000;

void check(bool ok, const char* what, const std::string& detail = "") {
    std::printf("%s %s%s%s\n", ok ? "ok" : "FAIL", what, detail.empty() ? "" : ": ", detail.c_str());
    if (!ok) ++failures;
}

// The window row from which down the status line and the console lie over
// the scene, as the last frame drew them.
int overlayTop = 1 << 30;

struct Frame {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;   // top row first
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    // A point where the scene shows, not under the overlays at the bottom.
    bool sceneAt(int x, int y) const { return inside(x, y) && y < overlayTop; }
};

Frame grab() {
    Frame f;
    f.w = display.windowWidth;
    f.h = display.windowHeight;
    std::vector<unsigned char> up(static_cast<size_t>(f.w) * f.h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    // The window shows the drawable's top left part.
    glReadPixels(0, drawableOffsetY(), f.w, f.h, GL_RGB, GL_UNSIGNED_BYTE, up.data());
    f.rgb.resize(up.size());
    for (int y = 0; y < f.h; ++y)
        std::memcpy(&f.rgb[static_cast<size_t>(y) * f.w * 3], &up[static_cast<size_t>(f.h - 1 - y) * f.w * 3], f.w * 3);
    return f;
}

void savePng(const Frame& f, const std::string& name) {
    std::string path = shotDir + "/" + name + ".png";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, f.w, f.h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < f.h; ++y) png_write_row(png, const_cast<png_bytep>(f.at(0, y)));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
}

// The pictures as the generator wrote them, to compare the frame against.
SDL_Surface* page[2] = {nullptr, nullptr};   // 0 objects, 1 board

void pagePixel(int p, int x, int y, double rgb[3]) {
    SDL_Surface* s = page[p];
    x = x < 0 ? 0 : (x >= s->w ? s->w - 1 : x);
    y = y < 0 ? 0 : (y >= s->h ? s->h - 1 : y);
    const Uint8* q = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    rgb[0] = q[0];
    rgb[1] = q[1];
    rgb[2] = q[2];
}

double colourDistance(const unsigned char* a, const double b[3]) {
    return (std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2])) / 3;
}

// The mean colour of the page over a box of w x h pixels centred on (x, y):
// what one window pixel shows of a cell drawn smaller than painted (the
// drawing samples the picture's smaller, averaged copies, and blends two of
// them: about twice the pixel's own footprint).
void pageMean(int p, double x, double y, double w, double h, double rgb[3]) {
    const int nx = std::max(1, static_cast<int>(w + 0.5)), ny = std::max(1, static_cast<int>(h + 0.5));
    double sum[3] = {0, 0, 0};
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            double one[3];
            pagePixel(p, static_cast<int>(x - w / 2 + i + 0.5), static_cast<int>(y - h / 2 + j + 0.5), one);
            for (int k = 0; k < 3; ++k) sum[k] += one[k];
        }
    for (int k = 0; k < 3; ++k) rgb[k] = sum[k] / (nx * ny);
}

// How well the object's screen rectangle shows its atlas cell read in one of
// four ways (0 as painted, 1 mirrored left to right, 2 upside down, 3 both):
// the mean colour distance over a grid inside the rectangle, each window
// pixel against the mean of the cell's pixels it stands for.
// The pieces that may lie over a face (crowded in a harbour they cover each
// other's edges): grid points under another of them are not compared.
const Game* coveringPieces = nullptr;
bool underAnotherPiece(const BoardObject& o, int x, int y) {
    if (!coveringPieces) return false;
    for (const Piece& p : coveringPieces->pieces)
        if (&p != &o && p.drawn && x >= p.screenLeft && x <= p.screenRight && y >= p.screenTop && y <= p.screenBottom)
            return true;
    return false;
}

double faceMatch(const Frame& f, const BoardObject& o, const AtlasRect& face, int p, int way) {
    PixelCell c = cellOfRect(face);
    const double footW = 2.0 * c.width / std::max(1, o.screenRight - o.screenLeft);
    const double footH = 2.0 * c.height / std::max(1, o.screenBottom - o.screenTop);
    double sum = 0;
    int n = 0;
    for (int gy = 1; gy < 12; ++gy)
        for (int gx = 1; gx < 12; ++gx) {
            double fx = gx / 12.0, fy = gy / 12.0;
            int sx = o.screenLeft + static_cast<int>(fx * (o.screenRight - o.screenLeft));
            int sy = o.screenTop + static_cast<int>(fy * (o.screenBottom - o.screenTop));
            if (!f.sceneAt(sx, sy) || underAnotherPiece(o, sx, sy)) continue;
            double tx = (way & 1) ? 1 - fx : fx, ty = (way & 2) ? 1 - fy : fy;
            double rgb[3];
            pageMean(p, c.x + tx * c.width, c.y + ty * c.height, footW, footH, rgb);
            sum += colourDistance(f.at(sx, sy), rgb);
            ++n;
        }
    return n ? sum / n : 1e9;
}

// How different a cell is from its own mirror image, on the same grid and
// seen at the size the object is drawn.
double asymmetry(const BoardObject& o, const AtlasRect& face, int p) {
    PixelCell c = cellOfRect(face);
    const double footW = 2.0 * c.width / std::max(1, o.screenRight - o.screenLeft);
    const double footH = 2.0 * c.height / std::max(1, o.screenBottom - o.screenTop);
    double sum = 0;
    int n = 0;
    for (int gy = 1; gy < 12; ++gy)
        for (int gx = 1; gx < 12; ++gx) {
            double a[3], b[3];
            const double y = c.y + gy * c.height / 12.0;
            pageMean(p, c.x + gx * c.width / 12.0, y, footW, footH, a);
            pageMean(p, c.x + (12 - gx) * c.width / 12.0, y, footW, footH, b);
            sum += (std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2])) / 3;
            ++n;
        }
    return sum / n;
}

// True when the face shows read the expected way: clearly better than upside
// down, and better than mirrored where the picture is lopsided enough to tell.
bool showsFace(const Frame& f, const BoardObject& o, const AtlasRect& face, int expectedWay, std::string& detail) {
    const int p = o.texture == 1 ? 1 : 0;
    double d[4];
    for (int w = 0; w < 4; ++w) d[w] = faceMatch(f, o, face, p, w);
    const double asym = asymmetry(o, face, p);
    char buf[400];
    std::snprintf(buf, sizeof buf, "%s: as painted %.1f, mirrored %.1f, upside down %.1f, turned %.1f, lopsided %.1f",
                  o.name, d[0], d[1], d[2], d[3], asym);
    detail = buf;
    const int mirrored = expectedWay ^ 1;
    for (int w = 0; w < 4; ++w)
        if (w != expectedWay && w != mirrored && d[w] < d[expectedWay] + 5) return false;
    if (asym > 12 && d[mirrored] < d[expectedWay] + asym / 4) return false;
    return d[expectedWay] < 40;
}

bool overlapsDrawn(const Game& g, const BoardObject& r) {
    auto hits = [&](const BoardObject& o) {
        return o.drawn && &o != &r && !(o.screenRight < r.screenLeft || r.screenRight < o.screenLeft ||
                                         o.screenBottom < r.screenTop || r.screenBottom < o.screenTop);
    };
    for (const Piece& p : g.pieces)
        if (hits(p)) return true;
    for (const Piece& p : g.roster)
        if (hits(p)) return true;
    for (const Card& c : g.cards)
        if (hits(c)) return true;
    for (const Button& b : g.buttons)
        if (hits(b)) return true;
    return hits(g.faceDownCard);
}

// The board picture under each uncovered region's picking rectangle.
void checkBoardUnderRegions(const Frame& f, const End& e, const char* what) {
    int checked = 0, bad = 0;
    std::string worst;
    for (const Region& r : e.game.regions) {
        if (overlapsDrawn(e.game, r)) continue;
        double sum = 0;
        int n = 0;
        for (int gy = 0; gy <= 10; ++gy)
            for (int gx = 0; gx <= 10; ++gx) {
                // Screen point inside the rectangle, and the board point under
                // it; the middle band only, clear of the region's name, whose
                // fine letters a small window shows blurred.
                double fx = 0.04 + 0.92 * gx / 10, fy = 0.32 + 0.36 * gy / 10;
                double bx = r.target.x + (fx - 0.5) * r.width, by = r.target.y + (fy - 0.5) * r.height;
                double px, py;
                if (!boardToWindow(e.game, e.localSide, f.w, f.h, bx, by, 0, px, py)) continue;
                if (!f.sceneAt(static_cast<int>(px), static_cast<int>(py))) continue;
                double tx, ty, rgb[3];
                boardPointToPicture(e.game, bx, by, tx, ty);
                pagePixel(1, static_cast<int>(tx), static_cast<int>(ty), rgb);
                sum += colourDistance(f.at(static_cast<int>(px), static_cast<int>(py)), rgb);
                ++n;
            }
        // The region's own rectangle from the last frame encloses its board corners.
        double cx0, cy0, cx1, cy1;
        boardToWindow(e.game, e.localSide, f.w, f.h, r.target.x - r.width / 2, r.target.y - r.height / 2, 0, cx0, cy0);
        boardToWindow(e.game, e.localSide, f.w, f.h, r.target.x + r.width / 2, r.target.y + r.height / 2, 0, cx1, cy1);
        bool rectOk = std::fabs(std::fmin(cx0, cx1) - r.screenLeft) <= 2 && std::fabs(std::fmax(cx0, cx1) - r.screenRight) <= 2 &&
                      std::fabs(std::fmin(cy0, cy1) - r.screenTop) <= 2 && std::fabs(std::fmax(cy0, cy1) - r.screenBottom) <= 2;
        // A region wholly under the overlays at the bottom shows nothing to check.
        if (n == 0 && rectOk) continue;
        ++checked;
        if (n == 0 || sum / n > 25 || !rectOk) {
            ++bad;
            worst += std::string(r.name) + " " + std::to_string(n ? sum / n : -1) + (rectOk ? "" : " (rect)") + "; ";
        }
    }
    check(checked >= 4 && bad == 0, what, std::to_string(checked) + " regions checked; " + worst);
}

// The board picture names every region twice, once for each player: light
// letter pixels in the band along the region's top edge as each player sees
// it, and none of them in the region's middle.
void checkRegionNames(const End& e) {
    if (!page[1]) return;
    int named = 0;
    std::string missing;
    for (const Region& r : e.game.regions) {
        double ax, ay, bx, by;
        boardPointToPicture(e.game, r.target.x - r.width / 2, r.target.y - r.height / 2, ax, ay);
        boardPointToPicture(e.game, r.target.x + r.width / 2, r.target.y + r.height / 2, bx, by);
        const int x0 = static_cast<int>(std::fmin(ax, bx)), x1 = static_cast<int>(std::fmax(ax, bx));
        const int y0 = static_cast<int>(std::fmin(ay, by)), y1 = static_cast<int>(std::fmax(ay, by));
        const int band = (y1 - y0) / 4;
        auto letters = [&](int from, int to) {
            int n = 0;
            for (int y = from; y < to; ++y)
                for (int x = x0 + 6; x < x1 - 6; ++x) {
                    double c[3];
                    pagePixel(1, x, y, c);
                    if (c[0] > 235 && c[1] > 230 && c[2] > 200) ++n;
                }
            return n;
        };
        const int top = letters(y0 + 3, y0 + band), bottom = letters(y1 - band, y1 - 3);
        const int middle = letters(y0 + band + 4, y1 - band - 4);
        if (top > 60 && bottom > 60 && middle == 0) ++named;
        else missing += std::string(r.name) + " " + std::to_string(top) + "/" + std::to_string(middle) + "/" +
                        std::to_string(bottom) + "; ";
    }
    check(named == kRegionCount, "every region is named on the board picture, for both players", missing);
}

End* endPtr = nullptr;
GameText texts;

void drawAndSwap(End& e) {
    clockUpdate(now);
    drawFrame(e);
    glFinish();
    overlayTop = e.console.statusRect.top;
}

void settle(End& e) {
    now += 20000;   // every track has run out
    clockUpdate(now);
    // As the main loop does: the X server takes a new window size in its own
    // time, and the GL buffers follow at the next frames.
    for (int i = 0; i < 3; ++i) {
        SDL_PumpEvents();
        drawAndSwap(e);   // evaluates the tracks, records the rectangles
        SDL_GL_SwapBuffers();
    }
    drawAndSwap(e);
}

void newMatch(End& e, int localSide) {
    e.localSide = localSide;
    e.remoteSide = 1 - localSide;
    clockUpdate(now);
    startNewGame(e);
    settle(e);
}

// Places every piece of both sides (the rules complete the home regions).
void placeAll(End& e) {
    const int side0[] = {10, 11, 12, 13, 14};
    const int side1[] = {1, 2, 3, 4, 5};
    for (int k = 0; k < 5; ++k) {
        placePiece(e, k, side0[k], 0);
        placePiece(e, 9 + k, side1[k], 0);
    }
    for (int p = 0; p < kPieceCount; ++p)
        if (e.game.pieces[p].region < 0) placePiece(e, p, p < 9 ? 15 : 0, 0);
}

void scenarioSetup(End& e, int side) {
    newMatch(e, side);
    Frame f = grab();
    savePng(f, side == 0 ? "setup_side0" : "setup_side1");
    if (plainMode) {
        // Plain faces: a region in its own colour, a piece in its own.
        const Region& r = e.game.regions[7];
        const unsigned char* c = f.at((r.screenLeft + r.screenRight) / 2, (r.screenTop + r.screenBottom) / 2);
        double want[3] = {r.colour[0] * 255, r.colour[1] * 255, r.colour[2] * 255};
        check(colourDistance(c, want) < 3, "plain region colour");
        return;
    }
    checkBoardUnderRegions(f, e, side == 0 ? "board under regions, side 0" : "board under regions, side 1");
    int good = 0, total = 0;
    std::string bad;
    for (const Piece& p : e.game.pieces) {
        if (!p.drawn || p.side != e.localSide) continue;
        std::string detail;
        ++total;
        if (showsFace(f, p, p.front, 0, detail)) ++good;
        else bad += detail + "; ";
    }
    check(total == 9 && good == total, side == 0 ? "own pieces upright, side 0" : "own pieces upright, side 1", bad);
}

void scenarioPlay(End& e, int side) {
    newMatch(e, side);
    placeAll(e);
    pressReady(e, kReadyButtonSide0);
    pressReady(e, kReadyButtonSide1);
    settle(e);
    // Lift one own piece as a selection does.
    Piece& own = e.game.pieces[side == 0 ? 11 : 10];   // an own piece in the middle of its half
    Piece& mine = e.game.pieces[side == 0 ? 1 : 12];
    (void)mine;
    int before = own.screenRight - own.screenLeft;
    select(own);
    settle(e);
    Frame f = grab();
    savePng(f, side == 0 ? "play_side0" : "play_side1");
    if (plainMode) return;
    int after = own.screenRight - own.screenLeft;
    check(own.drawn && after > before + 5, "a lifted piece is drawn larger",
          std::to_string(before) + " -> " + std::to_string(after));
    int good = 0, total = 0;
    std::string bad;
    coveringPieces = &e.game;
    for (const Piece& p : e.game.pieces) {
        if (!p.drawn || &p == &own || p.region < 0) continue;
        const bool front = isFrontFace(p.current.flip);
        std::string detail;
        ++total;
        // Backs are painted mirrored, so that turned over they read as drawn.
        if (front ? showsFace(f, p, p.front, 0, detail) : showsFace(f, p, p.back, 1, detail)) ++good;
        if (getenv("WB_PROBE_VERBOSE")) std::printf("  %s\n", detail.c_str());
        else bad += detail + (front ? " (front); " : " (back); ");
    }
    // The backs' sash starts at the viewer's top left corner: light there,
    // dark at the top right, whichever way the atlas holds the picture.
    int down = 0, sashLeft = 0;
    for (const Piece& p : e.game.pieces) {
        if (!p.drawn || p.side == e.localSide || isFrontFace(p.current.flip)) continue;
        ++down;
        auto light = [&](double fx, double fy) {
            const unsigned char* c = f.at(p.screenLeft + static_cast<int>(fx * (p.screenRight - p.screenLeft)),
                                          p.screenTop + static_cast<int>(fy * (p.screenBottom - p.screenTop)));
            return c[0] + c[1] + c[2];
        };
        // Pieces crowded in a harbour cover each other's corners.
        if (overlapsDrawn(e.game, p) || light(0.1, 0.15) > light(0.9, 0.15) + 90) ++sashLeft;
    }
    coveringPieces = nullptr;
    check(down == 9, "the opponent's pieces lie face down", std::to_string(down));
    check(sashLeft == down, "face-down pieces show their backs unmirrored", std::to_string(sashLeft));
    check(total >= 16 && good == total, side == 0 ? "board pieces read upright, side 0" : "board pieces read upright, side 1", bad);
    int cards = 0, cardsGood = 0;
    bad.clear();
    for (const Card& c : e.game.cards) {
        if (!c.drawn) continue;
        ++cards;
        std::string detail;
        if (showsFace(f, c, c.front, 0, detail)) ++cardsGood;
        else bad += detail + "; ";
    }
    check(cards > 0 && cardsGood == cards, "cards read upright", bad);
    deselect(own);

    // Slash marks across a wounded piece: red triangles over its face.
    Piece& marked = e.game.pieces[side == 0 ? 12 : 11];
    settle(e);
    Frame plainFrame = grab();
    marked.target.marks = 1;
    settle(e);
    Frame markedFrame = grab();
    int red = 0;
    for (int y = marked.screenTop; y <= marked.screenBottom; ++y)
        for (int x = marked.screenLeft; x <= marked.screenRight; ++x) {
            if (!markedFrame.inside(x, y)) continue;
            const unsigned char* c = markedFrame.at(x, y);
            const unsigned char* d = plainFrame.at(x, y);
            if ((c[0] != d[0] || c[1] != d[1] || c[2] != d[2]) && c[0] >= 100 && c[1] < 30 && c[2] < 30) ++red;
        }
    check(red > 20, "slash marks drawn across a marked piece", std::to_string(red));
    marked.target.marks = 0;

    // The undo flash whitens the whole window by its brightness.
    e.game.undoFlash.visible = true;
    e.game.undoFlash.target.brightness = 0.5;
    settle(e);
    Frame flash = grab();
    // Half way to white everywhere above the status line and the console,
    // which are drawn over the flash: flash = (before + 255) / 2.
    int off = 0;
    for (int y = 0; y < flash.h - 60 && y < overlayTop; y += 7)
        for (int x = 0; x < flash.w; x += 7)
            for (int k = 0; k < 3; ++k)
                if (std::abs(flash.at(x, y)[k] - (plainFrame.at(x, y)[k] + 255) / 2) > 3) ++off;
    check(e.game.undoFlash.drawn && off == 0, "the undo flash covers the window", std::to_string(off));
    e.game.undoFlash.target.brightness = 0;
    settle(e);
    check(!e.game.undoFlash.drawn, "a spent undo flash is not drawn");
}

void scenarioChooseSide(End& e, int side) {
    e.localSide = side;
    e.remoteSide = 1 - side;
    resetBoard(e);
    enterChooseSide(e);
    settle(e);
    Frame f = grab();
    savePng(f, side == 0 ? "choose_side0" : "choose_side1");
    // No board picture: the board point of region 6 shows black.
    double px, py;
    boardToWindow(e.game, side, f.w, f.h, e.game.regions[6].target.x, e.game.regions[6].target.y, 0, px, py);
    const unsigned char* c = f.at(static_cast<int>(px), static_cast<int>(py));
    check(c[0] + c[1] + c[2] == 0, "no board picture while choosing sides");
    int shown = 0;
    for (int b = 0; b < kSideButtonCount; ++b) shown += e.game.buttons[b].drawn;
    check(shown == 3, "the three side buttons are drawn", std::to_string(shown));
    if (plainMode) return;
    std::string bad;
    int good = 0;
    for (int b = 0; b < kSideButtonCount; ++b) {
        std::string detail;
        if (showsFace(f, e.game.buttons[b], e.game.buttons[b].front, 0, detail)) ++good;
        else bad += detail + "; ";
    }
    check(good == 3, side == 0 ? "side buttons upright, side 0" : "side buttons upright, side 1", bad);
}

int countColour(const Frame& f, int x0, int y0, int x1, int y1, int r, int g, int b) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (f.inside(x, y) && f.at(x, y)[0] == r && f.at(x, y)[1] == g && f.at(x, y)[2] == b) ++n;
    return n;
}

void scenarioConsole(End& e) {
    newMatch(e, 0);
    addLogLine(e.console, "System line: welcome aboard", kLogSystem);
    addLogLine(e.console, "Opponent: fair winds to you", kLogRemoteChat);
    addLogLine(e.console, "Me: and to you, captain", kLogLocalChat);
    textSetText(e.console.chatLine, "typing here");
    e.console.chatLine.blinkPhase = 1;
    e.console.panelLines.current = e.console.panelLines.target = 20;
    e.console.panelLines.startTime = e.console.panelLines.endTime = 0;
    e.console.log.scroll = 0;
    settle(e);
    Frame f = grab();
    savePng(f, "console");
    const int h = f.h;
    // Line i sits at y = 17 + 12 i (upward). Its letters' bodies lie in the
    // nine rows above that line; neighbouring lines' ascenders and
    // descenders reach into the rows beyond.
    auto band = [&](int i, int r, int g, int b) {
        int base = h - (17 + 12 * i);
        return countColour(f, 0, base - 9, f.w, base, r, g, b);
    };
    int local = band(0, 255, 128, 1), remote = band(1, 1, 128, 255), system = band(2, 204, 204, 204);
    int swapped = band(1, 255, 128, 1) + band(0, 1, 128, 255);
    int input = countColour(f, 0, h - 16, f.w, h, 255, 128, 1);
    char buf[160];
    std::snprintf(buf, sizeof buf, "own %d, opponent %d, system %d, input %d, swapped %d", local, remote, system, input, swapped);
    check(local > 20 && remote > 20 && system > 20 && input > 20 && swapped == 0, "console lines in their colours", buf);
    // The panel's gradient reaches 12 p + 5 = 245 pixels up.
    const unsigned char* inside = f.at(2, h - 200);
    const unsigned char* above = f.at(2, h - 260);
    check(inside[0] != above[0] || inside[1] != above[1] || inside[2] != above[2], "console panel drawn");
    // Scrolled back by one line: no input line, and the view starts with the
    // newest line at the bottom (line -1), so line 0 shows the one before it.
    scrollOlder(e.console);
    settle(e);
    Frame scrolled = grab();
    const int base0 = h - 17, baseBottom = h - 5;
    const int blueAt0 = countColour(scrolled, 0, base0 - 9, scrolled.w, base0, 1, 128, 255);
    const int orangeAt0 = countColour(scrolled, 0, base0 - 9, scrolled.w, base0, 255, 128, 1);
    // The newest log line reaches farther right than the input line's
    // "typing here", which ends before x = 100.
    const int orangeBottom = countColour(scrolled, 100, baseBottom - 9, scrolled.w, baseBottom, 255, 128, 1);
    const int inputBefore = countColour(f, 100, baseBottom - 9, f.w, h, 255, 128, 1);
    check(blueAt0 > 20 && orangeAt0 == 0 && orangeBottom > 10 && inputBefore == 0,
          "a scrolled console drops the input line",
          std::to_string(blueAt0) + " / " + std::to_string(orangeAt0) + " / " + std::to_string(orangeBottom) + " / " +
              std::to_string(inputBefore));
    scrollNewer(e.console);

    // Text copied one string at a time lands exactly where row-by-row
    // copies put it, also when the window's edges cut it.
    auto frameWithEdgeText = [&](bool rows) {
        setTextCopyRows(rows);
        drawAndSwap(e);
        beginWindowOverlay();
        glDisable(GL_TEXTURE_2D);
        setFontColour(250, 40, 90);
        drawText(30, f.h - 6, "Cut by the top edge", kFontLarge);
        drawText(200, 1, "Cut by the bottom edge", kFontLarge);
        drawText(f.w - 30, 300, "Cut by the right edge", kFontLarge);
        drawText(-10, 300, "Starts left of the window", kFontLarge);
        endWindowOverlay();
        glFinish();
        Frame g = grab();
        setTextCopyRows(false);
        return g;
    };
    Frame rows = frameWithEdgeText(true), once = frameWithEdgeText(false);
    savePng(once, "text_edges");
    check(rows.rgb == once.rgb && countColour(once, 0, 0, once.w, 8, 250, 40, 90) > 10,
          "text copied per string matches row-by-row copies");
    e.console.panelLines.current = e.console.panelLines.target = 4;
    textClear(e.console.chatLine);
}

// Hover over a region through the same picking the game uses.
void scenarioHover(End& e, int side, int panel[4]) {
    newMatch(e, side);
    const Region& r = e.game.regions[7];
    int x = (r.screenLeft + r.screenRight) / 2, y = (r.screenTop + r.screenBottom) / 2;
    updateHover(e, x, y);
    check(e.game.hoverKind == kHoverRegion && e.game.hoverIndex == 7, "hover finds the region under the mouse");
    settle(e);
    Frame f = grab();
    savePng(f, side == 0 ? "hover_side0" : "hover_side1");
    // The panel's text: the name in grey 188, the description in grey 154.
    int name = countColour(f, 0, 0, f.w, f.h, 188, 188, 188);
    int text = countColour(f, 0, 0, f.w, f.h, 154, 154, 154);
    check(name > 20 && text > 20, "hover panel shows name and description",
          std::to_string(name) + " / " + std::to_string(text));
    // Where the panel's name lies on screen, for the comparison of both sides.
    int minX = f.w, minY = f.h, maxX = -1, maxY = -1;
    for (int yy = 0; yy < f.h; ++yy)
        for (int xx = 0; xx < f.w; ++xx)
            if (f.at(xx, yy)[0] == 188 && f.at(xx, yy)[1] == 188 && f.at(xx, yy)[2] == 188) {
                minX = std::min(minX, xx);
                maxX = std::max(maxX, xx);
                minY = std::min(minY, yy);
                maxY = std::max(maxY, yy);
            }
    panel[0] = minX;
    panel[1] = minY;
    panel[2] = maxX;
    panel[3] = maxY;
    e.game.hoverIndex = -1;
    e.game.hoverKind = -1;
}

void scenarioResize(End& e) {
    newMatch(e, 0);
    unsigned int before = objectTexture;
    (void)before;
    resizeWindow(800, 600);
    check(display.windowWidth == 800 && display.largestArea == 480000u, "resize to 800 x 600 sets a new mode");
    settle(e);
    Frame f = grab();
    savePng(f, "resized_800x600");
    if (!plainMode) checkBoardUnderRegions(f, e, "board under regions at 800 x 600");
    resizeWindow(500, 500);
    check(display.windowWidth == 500 && display.largestArea == 480000u, "back to 500 x 500 keeps the mode");
    settle(e);
    f = grab();
    if (!plainMode) checkBoardUnderRegions(f, e, "board under regions back at 500 x 500");
    resizeWindow(400, 300);
    settle(e);
    f = grab();
    check(f.w == 400 && f.h == 300, "400 x 300 follows without a new mode");
    if (!plainMode) checkBoardUnderRegions(f, e, "board under regions at 400 x 300");
    resizeWindow(500, 500);
}

void scenarioFullScreen(End& e) {
    toggleDisplayMode();
    int dw, dh;
    desktopSize(dw, dh);
    check(display.fullScreen && display.windowWidth == dw && display.windowHeight == dh, "full screen at the desktop size",
          std::to_string(display.windowWidth) + "x" + std::to_string(display.windowHeight));
    newMatch(e, 1);
    Frame f = grab();
    savePng(f, "fullscreen");
    if (!plainMode) checkBoardUnderRegions(f, e, "board under regions in full screen");
    toggleDisplayMode();
    check(!display.fullScreen && display.windowWidth == 500 && display.windowHeight == 500, "back to the window");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: probe_sdl <screenshot folder> [plain]\n");
        return 100;
    }
    shotDir = argv[1];
    plainMode = argc > 2 && std::strcmp(argv[2], "plain") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::printf("FAIL SDL: %s\n", SDL_GetError());
        return 100;
    }
    if (!loadFonts()) {
        std::printf("FAIL fonts\n");
        return 100;
    }
    SDL_WM_SetCaption("Warboard probe", "Warboard probe");
    loadPictures();
    check(texturesPresent != plainMode, "pictures as expected");
    if (texturesPresent) {
        page[0] = IMG_Load("Texture2.png");
        page[1] = IMG_Load("Texture1.png");
    }
    if (texturesPresent) {
        // The cursors as loadPictures builds them: arrows pointing from their
        // hot spots, with opaque black and white pixels.
        SDL_Surface* board = SDL_ConvertSurface(page[1], page[1]->format, SDL_SWSURFACE);
        const int cells[4][2] = {{992, 598}, {1008, 598}, {1008, 582}, {992, 582}};
        const int hot[4][2] = {{1, 1}, {1, 1}, {14, 7}, {14, 7}};
        for (int i = 0; i < 4; ++i) {
            CursorBits bits = cursorBitsFromRgb(static_cast<const uint8_t*>(page[1]->pixels) +
                                                    cells[i][1] * page[1]->pitch + cells[i][0] * 3,
                                                page[1]->pitch);
            int mask = 0;
            for (uint8_t m : bits.mask) mask += m != 0;
            check(bits.hotX == hot[i][0] && bits.hotY == hot[i][1] && mask > 4, "cursor hot spot and shape",
                  std::to_string(i) + ": " + std::to_string(bits.hotX) + "," + std::to_string(bits.hotY));
        }
        SDL_FreeSurface(board);
    }
    if (argc > 2 && std::strcmp(argv[2], "nomode") == 0) {
        displayInit(false);
        display.fullScreen = true;
        toggleDisplayMode();   // ends the process with 2 when no mode can be set
        std::printf("FAIL a missing video mode did not end the program\n");
        return 100;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    displayInit(false);
    display.fullScreen = true;
    toggleDisplayMode();
    check(display.windowWidth == 500 && display.windowHeight == 500, "a 500 x 500 window");

    static End e;
    endInit(e, true);
    e.texts = &texts;
    clockUpdate(now);
    initGame(e);
    if (loadDataFile("saga.dat", e.game, texts) != 0) {
        std::printf("FAIL saga.dat\n");
        return 100;
    }
    endPtr = &e;
    resetBoard(e);

    if (texturesPresent) checkRegionNames(e);
    scenarioChooseSide(e, 0);
    scenarioChooseSide(e, 1);
    scenarioSetup(e, 0);
    scenarioSetup(e, 1);
    scenarioPlay(e, 0);
    scenarioPlay(e, 1);
    scenarioConsole(e);
    int p0[4], p1[4];
    scenarioHover(e, 0, p0);
    scenarioHover(e, 1, p1);
    check(std::abs(p0[0] - p1[0]) <= 3 && std::abs(p0[1] - p1[1]) <= 3, "hover panel at the same place for both sides",
          std::to_string(p0[0]) + "," + std::to_string(p0[1]) + " vs " + std::to_string(p1[0]) + "," + std::to_string(p1[1]));
    scenarioResize(e);
    scenarioFullScreen(e);
    std::printf("%d failures\n", failures);
    return failures;
}

// Paints the game's two atlas pages from the cells the data file names.
//
// make_textures <saga.dat> <Texture1.png> <Texture2.png> <regular.ttf> <bold.ttf>
//
// Every face is painted where the data file's rectangle says, so the pictures
// cannot drift from the records. The scene shows a front with the cell's
// first column at the viewer's left and its first row at the top, for both
// local sides (the view rotation turns each object upright); a back is seen
// after a half turn about the object's upright axis, so backs are painted
// mirrored left to right.
#include <SDL.h>
#include <SDL_ttf.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/data_file.h"
#include "objects/board_geometry.h"
#include "objects/legality.h"
#include "render/atlas_cells.h"
#include "rules/game.h"
#include "render/cursor_bits.h"

namespace {

// Region names on the board picture: 1.5 picture pixels make one board
// unit, so 22 pixels stay letters of about 9 window pixels at 500 x 500.
constexpr int kRegionNameSize = 22;

struct Rgb {
    int r, g, b;
};

Rgb mix(Rgb a, Rgb b, double t) {
    return {static_cast<int>(a.r + (b.r - a.r) * t), static_cast<int>(a.g + (b.g - a.g) * t),
            static_cast<int>(a.b + (b.b - a.b) * t)};
}

struct Image {
    int width = kAtlasSize, height = kAtlasSize;
    std::vector<unsigned char> px = std::vector<unsigned char>(kAtlasSize * kAtlasSize * 3, 0);
    void set(int x, int y, Rgb c) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        unsigned char* p = &px[(static_cast<size_t>(y) * width + x) * 3];
        p[0] = static_cast<unsigned char>(std::clamp(c.r, 0, 255));
        p[1] = static_cast<unsigned char>(std::clamp(c.g, 0, 255));
        p[2] = static_cast<unsigned char>(std::clamp(c.b, 0, 255));
    }
    Rgb get(int x, int y) const {
        const unsigned char* p = &px[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
    void blend(int x, int y, Rgb c, double a) {
        if (x < 0 || y < 0 || x >= width || y >= height || a <= 0) return;
        set(x, y, mix(get(x, y), c, std::min(a, 1.0)));
    }
};

void fillRect(Image& im, int x, int y, int w, int h, Rgb c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) im.set(i, j, c);
}

void gradientRect(Image& im, int x, int y, int w, int h, Rgb top, Rgb bottom) {
    for (int j = 0; j < h; ++j) {
        Rgb c = mix(top, bottom, h > 1 ? static_cast<double>(j) / (h - 1) : 0);
        for (int i = 0; i < w; ++i) im.set(x + i, y + j, c);
    }
}

void frameRect(Image& im, int x, int y, int w, int h, int t, Rgb c) {
    fillRect(im, x, y, w, t, c);
    fillRect(im, x, y + h - t, w, t, c);
    fillRect(im, x, y, t, h, c);
    fillRect(im, x + w - t, y, t, h, c);
}

void disc(Image& im, double cx, double cy, double r, Rgb c) {
    for (int j = static_cast<int>(cy - r - 1); j <= cy + r + 1; ++j)
        for (int i = static_cast<int>(cx - r - 1); i <= cx + r + 1; ++i) {
            double d = std::hypot(i + 0.5 - cx, j + 0.5 - cy);
            im.blend(i, j, c, r + 0.5 - d);
        }
}

void thickLine(Image& im, double x0, double y0, double x1, double y1, double t, Rgb c) {
    const double len = std::hypot(x1 - x0, y1 - y0);
    const int minX = static_cast<int>(std::min(x0, x1) - t - 1), maxX = static_cast<int>(std::max(x0, x1) + t + 1);
    const int minY = static_cast<int>(std::min(y0, y1) - t - 1), maxY = static_cast<int>(std::max(y0, y1) + t + 1);
    for (int j = minY; j <= maxY; ++j)
        for (int i = minX; i <= maxX; ++i) {
            double px = i + 0.5, py = j + 0.5, s = 0;
            if (len > 0) s = std::clamp(((px - x0) * (x1 - x0) + (py - y0) * (y1 - y0)) / (len * len), 0.0, 1.0);
            double d = std::hypot(px - (x0 + s * (x1 - x0)), py - (y0 + s * (y1 - y0)));
            im.blend(i, j, c, t / 2 + 0.5 - d);
        }
}

// Mirrors a cell left to right in place.
void mirrorCell(Image& im, const PixelCell& c) {
    for (int j = c.y; j < c.y + c.height; ++j)
        for (int i = 0; i < c.width / 2; ++i) {
            Rgb a = im.get(c.x + i, j), b = im.get(c.x + c.width - 1 - i, j);
            im.set(c.x + i, j, b);
            im.set(c.x + c.width - 1 - i, j, a);
        }
}

// Lettering with the Liberation faces at any size up to 96 points: face 0
// regular, 1 bold, 2 narrow bold (the ship names; bold when not given).
constexpr int kNarrowBold = 2;
struct Lettering {
    const char* files[3];
    TTF_Font* fonts[3][97] = {};
    TTF_Font* font(int face, int size) {
        size = std::clamp(size, 4, 96);
        face = std::clamp(face, 0, 2);
        if (!files[face]) face = 1;
        TTF_Font*& f = fonts[face][size];
        if (!f) f = TTF_OpenFont(files[face], size);
        return f;
    }
};
Lettering lettering;

int textWidth(const std::string& s, int bold, int size) {
    int w = 0, h = 0;
    TTF_Font* f = lettering.font(bold, size);
    if (!f || s.empty() || TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Draws text with its top-left corner at (x, y); returns its height.
int drawString(Image& im, int x, int y, const std::string& s, int bold, int size, Rgb c) {
    TTF_Font* f = lettering.font(bold, size);
    if (!f || s.empty()) return 0;
    SDL_Color white = {255, 255, 255, 0};
    SDL_Surface* t = TTF_RenderUTF8_Blended(f, s.c_str(), white);
    if (!t) return 0;
    SDL_LockSurface(t);
    for (int j = 0; j < t->h; ++j) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(t->pixels) + j * t->pitch);
        for (int i = 0; i < t->w; ++i) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(row[i], t->format, &r, &g, &b, &a);
            im.blend(x + i, y + j, c, a / 255.0);
        }
    }
    SDL_UnlockSurface(t);
    int h = t->h;
    SDL_FreeSurface(t);
    return h;
}

// Draws text with its top-left corner at (x, y), turned by a half turn
// when asked (it then reads upright from the far side of the picture).
void drawStringTurned(Image& im, int x, int y, const std::string& s, bool bold, int size, Rgb c, bool turned) {
    TTF_Font* f = lettering.font(bold, size);
    if (!f || s.empty()) return;
    SDL_Color white = {255, 255, 255, 0};
    SDL_Surface* t = TTF_RenderUTF8_Blended(f, s.c_str(), white);
    if (!t) return;
    SDL_LockSurface(t);
    for (int j = 0; j < t->h; ++j) {
        const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(t->pixels) + j * t->pitch);
        for (int i = 0; i < t->w; ++i) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(row[i], t->format, &r, &g, &b, &a);
            if (turned) im.blend(x + t->w - 1 - i, y + t->h - 1 - j, c, a / 255.0);
            else im.blend(x + i, y + j, c, a / 255.0);
        }
    }
    SDL_UnlockSurface(t);
    SDL_FreeSurface(t);
}

// The largest size up to the given one at which the text fits the width.
int fittingSize(const std::string& s, bool bold, int largest, int width) {
    int size = largest;
    while (size > 8 && textWidth(s, bold, size) > width) --size;
    return size;
}

// The lines of an object's name as the data file broke it.
std::vector<std::string> nameLines(const BoardObject& o) {
    std::vector<std::string> lines;
    const std::string name(o.name, strnlen(o.name, sizeof o.name));
    const int count = std::clamp(o.lineCount, 1, kMaxNameLines);
    for (int k = 0; k < count; ++k) {
        int from = o.lineStarts[k] + 1;
        int to = k + 1 < count ? o.lineStarts[k + 1] : static_cast<int>(name.size());
        from = std::clamp(from, 0, static_cast<int>(name.size()));
        to = std::clamp(to, from, static_cast<int>(name.size()));
        lines.push_back(name.substr(from, to - from));
    }
    return lines;
}

// Fits the name's lines into a box, largest size first, centred.
int drawNameBlock(Image& im, int x, int y, int w, int h, const BoardObject& o, int bold, int maxSize, Rgb c) {
    std::vector<std::string> lines = nameLines(o);
    int size = maxSize;
    for (; size > 6; --size) {
        TTF_Font* f = lettering.font(bold, size);
        int lineH = f ? TTF_FontLineSkip(f) : size;
        bool fits = lineH * static_cast<int>(lines.size()) <= h;
        for (const std::string& l : lines) fits = fits && textWidth(l, bold, size) <= w;
        if (fits) break;
    }
    TTF_Font* f = lettering.font(bold, size);
    int lineH = f ? TTF_FontLineSkip(f) : size;
    int top = y + (h - lineH * static_cast<int>(lines.size())) / 2;
    for (const std::string& l : lines) {
        drawString(im, x + (w - textWidth(l, bold, size)) / 2, top, l, bold, size, c);
        top += lineH;
    }
    return size;
}

void drawDigit(Image& im, int cx, int cy, int value, int size, Rgb c) {
    std::string s(1, static_cast<char>('0' + std::clamp(value, 0, 9)));
    TTF_Font* f = lettering.font(true, size);
    int h = f ? TTF_FontHeight(f) : size;
    drawString(im, cx - textWidth(s, true, size) / 2, cy - h / 2, s, true, size, c);
}

// Each side's colours: the League sails under deep blue and gold, Harrowmere
// under crimson and silver.
struct Livery {
    Rgb light, dark, ink, accent;
};
const Livery kLivery[2] = {
    {{46, 86, 160}, {18, 36, 86}, {250, 240, 205}, {232, 190, 70}},
    {{176, 46, 46}, {88, 14, 20}, {245, 245, 250}, {200, 205, 215}},
};

// A ship seen from the side, the game's mark on backs, icon and emblem.
void drawShip(Image& im, double cx, double cy, double s, Rgb hull, Rgb sail) {
    for (int j = 0; j < static_cast<int>(0.28 * s); ++j) {   // hull, narrowing downward
        double half = 0.45 * s - j * 0.6;
        thickLine(im, cx - half, cy + 0.12 * s + j, cx + half, cy + 0.12 * s + j, 1.2, hull);
    }
    thickLine(im, cx, cy + 0.14 * s, cx, cy - 0.48 * s, std::max(1.5, s * 0.04), hull);   // mast
    for (int j = 0; j < static_cast<int>(0.5 * s); ++j) {   // sail, a triangle
        double w = j * 0.6;
        thickLine(im, cx + 0.04 * s, cy - 0.44 * s + j, cx + 0.04 * s + w, cy - 0.44 * s + j, 1.2, sail);
    }
}

// A ship's name in one, two or three lines (or the data file's lines),
// broken where it lets the letters be largest, centred in the box; returns
// the size. The lines stand closer than the font's own line spacing: one
// size apart, so that a descender of one line clears the capitals of the
// next and three lines fit a ship's tile. A line that would meet the badge
// in the box's top left corner (badgeW x badgeH pixels) keeps to its right.
int drawShipName(Image& im, int x, int y, int w, int h, int badgeW, int badgeH, const BoardObject& o, int maxSize,
                 Rgb c) {
    const std::string name(o.name, strnlen(o.name, sizeof o.name));
    std::vector<size_t> blanks;
    for (size_t k = name.find(' '); k != std::string::npos; k = name.find(' ', k + 1)) blanks.push_back(k);
    std::vector<std::vector<std::string>> splits = {{name}};
    for (size_t a = 0; a < blanks.size(); ++a) {
        splits.push_back({name.substr(0, blanks[a]), name.substr(blanks[a] + 1)});
        for (size_t b = a + 1; b < blanks.size(); ++b)
            splits.push_back({name.substr(0, blanks[a]), name.substr(blanks[a] + 1, blanks[b] - blanks[a] - 1),
                              name.substr(blanks[b] + 1)});
    }
    splits.push_back(nameLines(o));   // the lines the data file broke it into
    // Capitals stand about 0.73 of the size high, descenders reach about 0.21 below.
    auto capital = [](int size) { return (73 * size) / 100; };
    auto blockHeight = [](int lines, int size) { return (lines - 1) * size + (94 * size) / 100; };
    // Where line k's capitals start (from the box's top) for n lines at a size.
    auto capTop = [&](int n, int size, int k) { return (h - ((n - 1) * size + capital(size))) / 2 + k * size; };
    // The span a line may use: beside the badge when it reaches the badge's rows.
    auto span = [&](int n, int size, int k, int& from, int& width) {
        const bool beside = capTop(n, size, k) < badgeH;
        from = beside ? badgeW + 2 : 0;
        width = w - from;
    };
    int bestSize = 0;
    std::vector<std::string> best = splits[0];
    for (const auto& lines : splits) {
        const int n = static_cast<int>(lines.size());
        int size = maxSize;
        for (; size > 6; --size) {
            bool fits = blockHeight(n, size) <= h;
            for (int k = 0; k < n && fits; ++k) {
                int from, width;
                span(n, size, k, from, width);
                fits = textWidth(lines[k], kNarrowBold, size) <= width;
            }
            if (fits) break;
        }
        if (size > bestSize) {
            bestSize = size;
            best = lines;
        }
    }
    TTF_Font* f = lettering.font(kNarrowBold, bestSize);
    const int ascent = f ? TTF_FontAscent(f) : bestSize;
    const int n = static_cast<int>(best.size());
    for (int k = 0; k < n; ++k) {
        int from, width;
        span(n, bestSize, k, from, width);
        const int top = y + capTop(n, bestSize, k) - (ascent - capital(bestSize));
        drawString(im, x + from + (width - textWidth(best[k], kNarrowBold, bestSize)) / 2, top, best[k], kNarrowBold,
                   bestSize, c);
    }
    return bestSize;
}

// The smallest lettering of a ship's name painted so far, in picture pixels.
int smallestShipName = 1000;

// A ship's tile: her strength on a badge in the top left corner, her name in
// the largest narrow capitals the tile allows around it.
void paintPieceFront(Image& im, const PixelCell& c, const BoardObject& o, int side) {
    const Livery& l = kLivery[side];
    gradientRect(im, c.x, c.y, c.width, c.height, l.light, l.dark);
    frameRect(im, c.x, c.y, c.width, c.height, 2, l.accent);
    constexpr int kBadgeW = 24, kBadgeH = 31;
    fillRect(im, c.x, c.y, kBadgeW, kBadgeH, mix(l.dark, {0, 0, 0}, 0.25));
    frameRect(im, c.x, c.y, kBadgeW, kBadgeH, 2, l.accent);
    drawDigit(im, c.x + kBadgeW / 2, c.y + kBadgeH / 2 + 1, o.value, 32, l.accent);
    const int size =
        drawShipName(im, c.x + 3, c.y + 3, c.width - 6, c.height - 6, kBadgeW - 3, kBadgeH - 3, o, 30, l.ink);
    smallestShipName = std::min(smallestShipName, size);
}

void paintCardFront(Image& im, const PixelCell& c, const BoardObject& o, int side, bool special) {
    const Livery& l = kLivery[side];
    gradientRect(im, c.x, c.y, c.width, c.height, mix(l.light, {255, 255, 255}, 0.55), mix(l.light, {255, 255, 255}, 0.25));
    frameRect(im, c.x, c.y, c.width, c.height, 3, l.dark);
    if (special) {
        disc(im, c.x + c.width / 2.0, c.y + 34, 24, l.accent);
        drawShip(im, c.x + c.width / 2.0, c.y + 36, 34, l.dark, l.light);
    } else {
        disc(im, c.x + c.width / 2.0, c.y + 34, 24, l.dark);
        drawDigit(im, c.x + c.width / 2, c.y + 34, o.value, 34, l.ink);
    }
    drawNameBlock(im, c.x + 5, c.y + 62, c.width - 10, c.height - 68, o, true, 16, l.dark);
}

void paintBack(Image& im, const PixelCell& c, int side) {
    const Livery& l = kLivery[side];
    gradientRect(im, c.x, c.y, c.width, c.height, l.dark, mix(l.dark, {0, 0, 0}, 0.4));
    // A sash from the top left corner and the ship on the right: the picture
    // reads one way round, so a back shown mirrored would be noticed.
    thickLine(im, c.x, c.y, c.x + c.width * 0.45, c.y + c.height, std::min(c.width, c.height) * 0.22, l.light);
    frameRect(im, c.x, c.y, c.width, c.height, 3, l.accent);
    frameRect(im, c.x + 6, c.y + 6, c.width - 12, c.height - 12, 1, l.light);
    const double s = std::min(c.width, c.height) * 0.7;
    drawShip(im, c.x + c.width * 0.68, c.y + c.height / 2.0, s, l.accent, l.light);
    if (side == 0) disc(im, c.x + c.width * 0.85, c.y + c.height * 0.22, s * 0.09, l.accent);
    else thickLine(im, c.x + c.width * 0.78, c.y + c.height * 0.2, c.x + c.width * 0.92, c.y + c.height * 0.3, 3, l.accent);
    // Backs are seen turned over about the upright axis: paint them mirrored.
    mirrorCell(im, c);
}

void paintRegionFace(Image& im, const PixelCell& c, const BoardObject& o, Rgb tint) {
    gradientRect(im, c.x, c.y, c.width, c.height, mix(tint, {255, 255, 255}, 0.2), tint);
    frameRect(im, c.x, c.y, c.width, c.height, 2, {230, 230, 210});
    drawNameBlock(im, c.x + 6, c.y + 6, c.width - 12, c.height - 12, o, true, 20, {250, 250, 240});
}

void paintButton(Image& im, const PixelCell& c, const BoardObject& o, Rgb colour) {
    gradientRect(im, c.x, c.y, c.width, c.height, mix(colour, {255, 255, 255}, 0.35), mix(colour, {0, 0, 0}, 0.35));
    frameRect(im, c.x, c.y, c.width, c.height, 4, {240, 220, 150});
    drawNameBlock(im, c.x + 10, c.y + 8, c.width - 20, c.height - 16, o, true, 28, {255, 255, 245});
}

// Colour of a region by the part of the sea it lies in.
Rgb regionTint(int index) {
    if (index == kHomeSide1) return {150, 50, 50};
    if (index == kHomeSide0) return {50, 80, 160};
    if (index >= 6 && index <= 9) return {36, 120, 96};
    if (index < 6) return {110, 70, 90};
    return {60, 100, 140};
}

// The region's name along the top edge of its area for each player: one
// player sees the picture as painted, the other turned by a half turn, so
// the name is written twice, once each way, with a dark shadow under it.
void paintRegionName(Image& im, int x0, int y0, int x1, int y1, const BoardObject& region) {
    const std::string name(region.name, strnlen(region.name, sizeof region.name));
    const int size = fittingSize(name, true, kRegionNameSize, x1 - x0 - 16);
    TTF_Font* f = lettering.font(true, size);
    const int h = f ? TTF_FontHeight(f) : size;
    const int w = textWidth(name, true, size);
    const int x = x0 + (x1 - x0 - w) / 2;
    const Rgb shadow = {10, 16, 28}, ink = {252, 246, 222};
    for (bool turned : {false, true}) {
        const int y = turned ? y1 - 4 - h : y0 + 4;
        drawStringTurned(im, x + 1, y + 1, name, true, size, shadow, turned);
        drawStringTurned(im, x, y, name, true, size, ink, turned);
    }
}

void paintBoard(Image& im, const Board& b) {
    // The sea, darker outside the diamond that the frame shows.
    for (int y = 0; y < kAtlasSize; ++y)
        for (int x = 0; x < kAtlasSize; ++x) {
            if (insideBoardDiamond(x + 0.5, y + 0.5)) {
                double t = std::hypot(x - 512.0, y - 512.0) / 724.0;
                Rgb c = mix({22, 74, 118}, {8, 30, 60}, t);
                c.g += static_cast<int>(6 * std::sin(x * 0.05 + y * 0.03));   // a swell
                im.set(x, y, c);
            } else {
                im.set(x, y, {12, 18, 30});
            }
        }
    // Links first, so they show in the water between the regions.
    auto centre = [&](int r, double& px, double& py) {
        boardPointToPicture(b, b.regions[r].target.x, b.regions[r].target.y, px, py);
    };
    for (int r = 0; r < kRegionCount; ++r) {
        const Region& reg = b.regions[r];
        const int links[] = {reg.nextRow[0], reg.nextRow[1], reg.nextRow[2], reg.sameRow[0], reg.sameRow[1]};
        for (int k = 0; k < 5; ++k) {
            int t = links[k];
            if (!isRegionIndex(t)) continue;
            double x0, y0, x1, y1;
            centre(r, x0, y0);
            centre(t, x1, y1);
            bool special = k == 2;   // side 1's one-way links
            thickLine(im, x0, y0, x1, y1, special ? 6 : 12, special ? Rgb{230, 120, 60} : Rgb{226, 214, 160});
        }
    }
    for (int r = 0; r < kRegionCount; ++r) {
        const Region& reg = b.regions[r];
        double ax, ay, bx, by;
        boardPointToPicture(b, reg.target.x - reg.width / 2, reg.target.y - reg.height / 2, ax, ay);
        boardPointToPicture(b, reg.target.x + reg.width / 2, reg.target.y + reg.height / 2, bx, by);
        const int x0 = static_cast<int>(std::lround(std::min(ax, bx))), x1 = static_cast<int>(std::lround(std::max(ax, bx)));
        const int y0 = static_cast<int>(std::lround(std::min(ay, by))), y1 = static_cast<int>(std::lround(std::max(ay, by)));
        Rgb tint = regionTint(r);
        gradientRect(im, x0, y0, x1 - x0, y1 - y0, mix(tint, {255, 255, 255}, 0.15), mix(tint, {0, 0, 0}, 0.2));
        frameRect(im, x0, y0, x1 - x0, y1 - y0, 3, {226, 214, 160});
        // A harbour gets an inner ring, so the two homes stand out.
        if (r == kHomeSide0 || r == kHomeSide1) frameRect(im, x0 + 8, y0 + 8, x1 - x0 - 16, y1 - y0 - 16, 2, {240, 230, 190});
        paintRegionName(im, x0, y0, x1, y1, reg);
    }
}

void paintIcon(Image& im) {
    gradientRect(im, 992, 550, 32, 32, {40, 90, 170}, {12, 30, 70});
    drawShip(im, 1008, 567, 26, {240, 200, 80}, {250, 250, 250});
}

// A 16 x 16 arrow. kind 0 points up-left (act), 1 the same with an hourglass
// beside it (waiting), 2 points right (continue), 3 points right, hollow
// (continue, waiting for the opponent).
void paintCursor(Image& im, int cellX, int cellY, int kind) {
    char grid[16][17];
    for (auto& row : grid) {
        std::memset(row, '.', 16);
        row[16] = '\0';
    }
    int hotX = 0, hotY = 0;
    if (kind <= 1) {
        // The classic pointer: tip at (1, 1), outlined in black, white inside.
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x <= y && x < 8; ++x) grid[1 + y][1 + x] = (x == 0 || x == y || y == 11 || x == 7) ? 'B' : 'W';
        for (int y = 11; y < 15; ++y) {   // the tail
            grid[y][4] = 'B';
            grid[y][5] = 'W';
            grid[y][6] = 'B';
        }
        grid[15][4] = grid[15][5] = grid[15][6] = 'B';
        hotX = 1;
        hotY = 1;
        if (kind == 1) {   // a small hourglass at the lower right
            const char* glass[] = {"BBBBB", "BWWWB", ".BWB.", "..B..", ".BWB.", "BWWWB", "BBBBB"};
            for (int y = 0; y < 7; ++y)
                for (int x = 0; x < 5; ++x)
                    if (glass[y][x] != '.') grid[8 + y][10 + x] = glass[y][x];
        }
    } else {
        // An arrow pointing right: tip at (14, 7).
        for (int y = 5; y <= 9; ++y)
            for (int x = 1; x <= 8; ++x) grid[y][x] = (y == 5 || y == 9 || x == 1) ? 'B' : 'W';
        for (int d = 0; d <= 6; ++d)
            for (int y = 7 - (6 - d); y <= 7 + (6 - d); ++y) {
                int x = 8 + d;
                grid[y][x] = (y == 7 - (6 - d) || y == 7 + (6 - d) || d == 0) ? 'B' : 'W';
            }
        for (int y = 6; y <= 8; ++y) grid[y][8] = 'W';   // join shaft and head
        hotX = 14;
        hotY = 7;
        if (kind == 3)   // hollow: the inside inverts the screen
            for (auto& row : grid)
                for (int x = 0; x < 16; ++x)
                    if (row[x] == 'W') row[x] = 'I';
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            CursorPixel what = kCursorClear;
            if (grid[y][x] == 'B') what = kCursorBlack;
            if (grid[y][x] == 'W') what = kCursorWhite;
            if (grid[y][x] == 'I') what = kCursorInvert;
            unsigned char rgb[3];
            cursorPixelColour(what, x == hotX && y == hotY, rgb);
            im.set(cellX + x, cellY + y, {rgb[0], rgb[1], rgb[2]});
        }
}

void paintEmblem(Image& im) {
    const double cx = 959.5, cy = 804.5;
    fillRect(im, 895, 740, 129, 129, {12, 18, 30});
    disc(im, cx, cy, 62, {226, 200, 110});
    disc(im, cx, cy, 57, {24, 60, 112});
    for (int k = 0; k < 8; ++k) {   // a compass rose
        double a = k * 3.14159265358979 / 4, len = k % 2 ? 30 : 50;
        thickLine(im, cx, cy, cx + len * std::cos(a), cy + len * std::sin(a), k % 2 ? 3 : 5, {226, 200, 110});
    }
    drawShip(im, cx, cy + 4, 50, {150, 40, 40}, {250, 250, 245});
}

bool writePng(const Image& im, const char* path) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, im.width, im.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < im.height; ++y)
        png_write_row(png, const_cast<png_bytep>(&im.px[static_cast<size_t>(y) * im.width * 3]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

bool cellFits(const PixelCell& c) {
    return c.x >= 0 && c.y >= 0 && c.width > 0 && c.height > 0 && c.x + c.width <= kAtlasSize &&
           c.y + c.height <= kAtlasSize;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "usage: make_textures saga.dat Texture1.png Texture2.png regular.ttf bold.ttf [narrow-bold.ttf]\n");
        return 1;
    }
    lettering.files[0] = argv[4];
    lettering.files[1] = argv[5];
    lettering.files[2] = argc == 7 ? argv[6] : nullptr;
    if (TTF_Init() != 0 || !lettering.font(false, 12) || !lettering.font(true, 12)) {
        std::fprintf(stderr, "make_textures: cannot open the lettering fonts\n");
        return 1;
    }
    static Board board;
    static GameText texts;
    constructBoard(board);
    if (loadDataFile(argv[1], board, texts) != 0) {
        std::fprintf(stderr, "make_textures: cannot read %s\n", argv[1]);
        return 1;
    }
    applyRegionTable(board);

    static Image pages[2];   // page 0 is "Texture2.png" (objects), page 1 "Texture1.png" (board)
    for (Image& p : pages) std::fill(p.px.begin(), p.px.end(), 0);
    paintBoard(pages[1], board);

    auto paint = [&](const BoardObject& o, auto&& front, int side) {
        Image& page = pages[o.texture == 1 ? 1 : 0];
        if (o.hasBack) {
            PixelCell b = cellOfRect(o.back);
            if (cellFits(b)) paintBack(page, b, side);
        }
        if (o.hasFront) {
            PixelCell c = cellOfRect(o.front);
            if (cellFits(c)) front(page, c);
            else std::fprintf(stderr, "make_textures: %s lies outside the page\n", o.name);
        }
    };
    for (int i = 0; i < kPieceCount; ++i) {
        const int side = pieceSide(i);
        paint(board.pieces[i], [&](Image& im, const PixelCell& c) { paintPieceFront(im, c, board.pieces[i], side); }, side);
    }
    for (int i = 0; i < kCardCount; ++i) {
        const int side = cardSide(i);
        paint(board.cards[i], [&](Image& im, const PixelCell& c) {
            paintCardFront(im, c, board.cards[i], side, isSpecialCard(i)); }, side);
    }
    for (int i = 0; i < kRegionCount; ++i)
        paint(board.regions[i], [&](Image& im, const PixelCell& c) {
            paintRegionFace(im, c, board.regions[i], regionTint(i)); }, 0);
    const Rgb buttonColours[kButtonCount] = {{150, 40, 40}, {40, 80, 160}, {90, 90, 100}, {40, 80, 160}, {150, 40, 40}, {140, 110, 30}};
    for (int i = 0; i < kButtonCount; ++i)
        paint(board.buttons[i], [&](Image& im, const PixelCell& c) {
            paintButton(im, c, board.buttons[i], buttonColours[i]); }, 0);

    paintIcon(pages[1]);
    paintCursor(pages[1], 992, 598, 0);
    paintCursor(pages[1], 1008, 598, 1);
    paintCursor(pages[1], 1008, 582, 2);
    paintCursor(pages[1], 992, 582, 3);
    paintEmblem(pages[1]);

    std::printf("make_textures: ship names in letters of %d pixels or more\n", smallestShipName);
    if (!writePng(pages[1], argv[2]) || !writePng(pages[0], argv[3])) {
        std::fprintf(stderr, "make_textures: cannot write the pictures\n");
        return 1;
    }
    TTF_Quit();
    return 0;
}

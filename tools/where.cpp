// Prints where the game draws its buttons, pieces and regions, for scripted clicks.
//
// Usage: where <saga.dat> <choose|setup> <localSide> <width> <height>
// Lays a match out exactly as the game does for that phase and local side,
// then prints one line per object: "<kind> <index> <x> <y>" in window pixels
// (cards at their places in the hand)
// (y from the top, as the mouse reports it). After them come the places of
// the pieces inside a region: "slot <region> <count> <k> <x> <y>" is where
// the piece in list entry k stands while the region holds count pieces.
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/clock.h"
#include "data/data_file.h"
#include "objects/region_slots.h"
#include "render/camera.h"
#include "render/status_rows.h"
#include "render/text_gl.h"
#include "rules/phases.h"
#include "rules/setup.h"

namespace {
// The game's font (arial.ttf beside the data file) at the status line's sizes.
TTF_Font* fonts[2] = {nullptr, nullptr};
int measure(void*, const char* text, int font) {
    int w = 0, h = 0;
    TTF_Font* f = fonts[font == kFontSmall ? 0 : 1];
    if (!f || !text || !text[0] || TTF_SizeText(f, text, &w, &h) != 0) return 0;
    return w;
}

void print(const End& e, const char* kind, int index, const BoardObject& o, int w, int h) {
    double px, py;
    if (boardToWindow(e.game, e.localSide, w, h, o.target.x, o.target.y, o.target.z, px, py))
        std::printf("%s %d %d %d\n", kind, index, static_cast<int>(px), static_cast<int>(py));
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s <saga.dat> <choose|setup> <localSide> <width> <height>\n", argv[0]);
        return 2;
    }
    static GameText texts;
    auto e = std::make_unique<End>();
    endInit(*e, true);
    e->texts = &texts;
    if (loadDataFile(argv[1], e->game, texts) != 0) return 1;
    // The layout keeps the status line free as the game measures it.
    std::string font = argv[1];
    const size_t slash = font.rfind('/');
    font = (slash == std::string::npos ? std::string() : font.substr(0, slash + 1)) + "arial.ttf";
    if (TTF_Init() != 0 || !(fonts[0] = TTF_OpenFont(font.c_str(), 10)) || !(fonts[1] = TTF_OpenFont(font.c_str(), 13))) {
        std::fprintf(stderr, "where: cannot open %s\n", font.c_str());
        return 1;
    }
    setStatusTexts(&texts, measure, nullptr);
    const int side = std::atoi(argv[3]) == 0 ? 0 : 1;
    const int w = std::atoi(argv[4]);
    const int h = std::atoi(argv[5]);
    e->localSide = side;
    e->remoteSide = 1 - side;
    clockUpdate(1000);
    resetBoard(*e);
    if (std::strcmp(argv[2], "setup") == 0) startNewGame(*e);
    else enterChooseSide(*e);
    for (int b = 0; b < kButtonCount; ++b) print(*e, "button", b, e->game.buttons[b], w, h);
    for (int p = 0; p < kPieceCount; ++p) print(*e, "piece", p, e->game.pieces[p], w, h);
    for (int r = 0; r < kRegionCount; ++r) print(*e, "region", r, e->game.regions[r], w, h);
    for (int c = 0; c < kCardCount; ++c) print(*e, "card", c, e->game.cards[c], w, h);   // in the hand
    for (int r = 0; r < kRegionCount; ++r) {
        const Region& region = e->game.regions[r];
        for (int count = 1; count <= kRegionSlots; ++count) {
            for (int k = 0; k < count; ++k) {
                double dx = 0, dy = 0, px = 0, py = 0;
                if (!slotOffset(count, region.upperHalf, k, dx, dy)) continue;
                if (boardToWindow(e->game, side, w, h, region.target.x + dx, region.target.y + dy, region.target.z,
                                  px, py))
                    std::printf("slot %d %d %d %d %d\n", r, count, k, static_cast<int>(px), static_cast<int>(py));
            }
        }
    }
    return 0;
}

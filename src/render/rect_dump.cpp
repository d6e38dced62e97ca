// The window rectangles of the last frame written to a file, for the tests of the window layout.
#include "render/rect_dump.h"

#include <cstdio>

namespace {

// Writes nothing for an object that was not drawn or is hidden; the last field is 1 when the
// object's current z is below 0 (lifted) and 0 otherwise.
void line(std::FILE* f, const char* kind, int index, const BoardObject& o) {
    if (!o.drawn || !o.visible) return;
    std::fprintf(f, "%s %d %d %d %d %d %d\n", kind, index, o.screenLeft, o.screenTop, o.screenRight,
                 o.screenBottom, o.current.z < 0 ? 1 : 0);
}

}  // namespace

bool writeRectDump(const char* path, const Game& g, int windowWidth, int windowHeight,
                   const ScreenRect* hoverPanel, const ScreenRect& statusLine, int reserveTop, int consoleTop) {
    char temporary[1024];
    // A path too long for the ".part" name to fit whole returns false before any file is opened.
    if (std::snprintf(temporary, sizeof temporary, "%s.part", path) >= static_cast<int>(sizeof temporary))
        return false;
    std::FILE* f = std::fopen(temporary, "w");
    if (!f) return false;
    std::fprintf(f, "window %d %d %d\n", windowWidth, windowHeight, g.phase);
    for (int i = 0; i < kRegionCount; ++i) line(f, "region", i, g.regions[i]);
    for (int i = 0; i < kPieceCount; ++i) line(f, "piece", i, g.pieces[i]);
    for (int i = 0; i < kPieceCount; ++i) line(f, "roster", i, g.roster[i]);
    for (int i = 0; i < kCardCount; ++i) line(f, "card", i, g.cards[i]);
    // There is only one face-down card, so its index is always 0.
    line(f, "facedown", 0, g.faceDownCard);
    for (int i = 0; i < kButtonCount; ++i) line(f, "button", i, g.buttons[i]);
    if (hoverPanel)
        std::fprintf(f, "panel 0 %d %d %d %d 0\n", hoverPanel->left, hoverPanel->top, hoverPanel->right,
                     hoverPanel->bottom);
    std::fprintf(f, "status 0 %d %d %d %d 0\n", statusLine.left, statusLine.top, statusLine.right, statusLine.bottom);
    // The reserve and console rows span the full width, from their top down to the window's
    // bottom, with left 0 and lifted 0.
    std::fprintf(f, "reserve 0 0 %d %d %d 0\n", reserveTop, windowWidth, windowHeight);
    std::fprintf(f, "console 0 0 %d %d %d 0\n", consoleTop, windowWidth, windowHeight);
    // If closing fails, the ".part" file is left in place and never renamed.
    const bool written = std::fclose(f) == 0;
    return written && std::rename(temporary, path) == 0;
}

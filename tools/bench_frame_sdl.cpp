// Times one full frame of a mid-game position, and the share of it spent on text.
//
// bench_frame <frames> [width height]...   (run in a folder with saga.dat,
// arial.ttf and the two pictures, under an X server)
#include <SDL.h>
#include <SDL_ttf.h>
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/clock.h"
#include "app/display_sdl.h"
#include "data/data_file.h"
#include "objects/tracks.h"
#include "render/picking.h"
#include "render/pictures_gl.h"
#include "render/scene_gl.h"
#include "render/text_gl.h"
#include "rules/phases.h"
#include "rules/setup.h"

namespace {
// Filled by loadDataFile in main and reached through e.texts.
GameText texts;

// glFinish before the second clock reading makes the time include the drawing the GPU has queued;
// the swap falls outside the timed span. The times are sorted and the middle one returned: for 3
// frames, the second fastest; for 1 frame, that frame's time.
double medianFrameMs(End& e, int frames) {
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        drawFrame(e);
        glFinish();
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        SDL_GL_SwapBuffers();
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The back buffer is read before the swap, since its contents are undefined once swapped; RGBA
// gives 4 bytes a pixel, so 500x500 needs 1,000,000 bytes.
std::vector<unsigned char> readFrame(End& e) {
    drawFrame(e);
    glFinish();
    std::vector<unsigned char> px(static_cast<size_t>(display.windowWidth) * display.windowHeight * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, display.windowWidth, display.windowHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    SDL_GL_SwapBuffers();
    return px;
}

// Builds a position in play: pieces 0 to 4 of side 0 in regions 10 to 14, pieces 9 to 13 in
// regions 1 to 5, the rest placed in region 15 (below 9) or 0, both ready, piece 11 selected, 30
// log lines whose kind cycles 0, 1, 2, and a typed chat line.
void midGame(End& e) {
    e.localSide = 0;
    e.remoteSide = 1;
    startNewGame(e);
    const int side0[] = {10, 11, 12, 13, 14}, side1[] = {1, 2, 3, 4, 5};
    for (int k = 0; k < 5; ++k) {
        placePiece(e, k, side0[k], 0);
        placePiece(e, 9 + k, side1[k], 0);
    }
    for (int p = 0; p < kPieceCount; ++p)
        if (e.game.pieces[p].region < 0) placePiece(e, p, p < 9 ? 15 : 0, 0);
    pressReady(e, kReadyButtonSide0);
    pressReady(e, kReadyButtonSide1);
    select(e.game.pieces[11]);
    for (int i = 0; i < 30; ++i) {
        char line[80];
        std::snprintf(line, sizeof line, "Line %d of the log: the fleets gather off Greyhaven", i);
        addLogLine(e.console, line, i % 3);
    }
    textSetText(e.console.chatLine, "a chat line being typed");
    // Equal current and target with zero start and end times leave the panel at 4 lines from the
    // first frame.
    e.console.panelLines.current = e.console.panelLines.target = 4;
    e.console.panelLines.startTime = e.console.panelLines.endTime = 0;
}
}  // namespace

int main(int argc, char** argv) {
    // A count missing or outside 1 to 100000 falls back to 200 frames.
    int frames = argc > 1 ? std::atoi(argv[1]) : 200;
    if (frames < 1 || frames > 100000) frames = 200;
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0 || !loadFonts()) {
        std::printf("cannot start SDL or the fonts\n");
        return 1;
    }
    loadPictures();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    displayInit(false);
    display.fullScreen = true;
    toggleDisplayMode();
    static End e;
    endInit(e, true);
    e.texts = &texts;
    clockUpdate(1000);
    initGame(e);
    if (loadDataFile("saga.dat", e.game, texts) != 0) return 1;
    resetBoard(e);
    midGame(e);
    clockUpdate(60000);

    std::vector<int> sizes;
    // Arguments after the frame count are read as width and height pairs; an unpaired last one is
    // ignored.
    for (int i = 2; i + 1 < argc; i += 2) {
        sizes.push_back(std::atoi(argv[i]));
        sizes.push_back(std::atoi(argv[i + 1]));
    }
    if (sizes.empty()) sizes = {500, 500, 1024, 768};
    for (size_t s = 0; s + 1 < sizes.size(); s += 2) {
        resizeWindow(sizes[s], sizes[s + 1]);
        // Five warm-up passes of three frames each at the new size, pumping SDL events before
        // each.
        for (int i = 0; i < 5; ++i) SDL_PumpEvents(), medianFrameMs(e, 3);
        // The hover panel is on: the mouse rests on a region.
        const Region& r = e.game.regions[7];
        // The hover point is the centre of region 7's screen rectangle.
        updateHover(e, (r.screenLeft + r.screenRight) / 2, (r.screenTop + r.screenBottom) / 2);
        // The four variants take turns frame by frame, so that other work on
        // the machine weighs on all of them alike.
        setTextCopyRows(true);
        std::vector<unsigned char> rowWise = readFrame(e);
        setTextCopyRows(false);
        // The two text copy modes are compared on whole-frame pixels.
        const bool same = rowWise == readFrame(e);
        // Console and hover are kept so the text-bearing variants can be restored after the bare
        // ones blank them.
        Console saved = e.console;
        const int hoverIndex = e.game.hoverIndex, hoverKind = e.game.hoverKind;
        std::vector<double> ms[4];
        for (int i = 0; i < frames; ++i)
            for (int v = 0; v < 4; ++v) {
                // v 0 and 1 copy text row by row, v 2 and 3 one copy per string; even v draw with
                // text, odd v without.
                const bool rows = v < 2, text = v % 2 == 0;
                setTextCopyRows(rows);
                if (text) {
                    e.console = saved;
                    e.game.hoverIndex = hoverIndex;
                    e.game.hoverKind = hoverKind;
                } else {
                    // The same frame without any text: no log, no chat line, no hover.
                    for (auto& line : e.console.log.lines) line[0] = '\0';
                    textClear(e.console.chatLine);
                    e.game.hoverIndex = e.game.hoverKind = -1;
                }
                ms[v].push_back(medianFrameMs(e, 1));
            }
        // Text and hover come back so the next size starts from the same frame.
        e.console = saved;
        e.game.hoverIndex = hoverIndex;
        e.game.hoverKind = hoverKind;
        double med[4];
        for (int v = 0; v < 4; ++v) {
            std::sort(ms[v].begin(), ms[v].end());
            med[v] = ms[v][ms[v].size() / 2];
        }
        for (int mode = 0; mode < 2; ++mode) {
            // The text share is (full - bare) / full: 10 ms with text and 8 ms without gives 20%.
            const double full = med[mode * 2], bare = med[mode * 2 + 1];
            std::printf("%dx%d %-22s frame %.2f ms, without text %.2f ms, text %.0f%%%s\n", display.windowWidth,
                        display.windowHeight, mode == 0 ? "row by row:" : "one copy per string:", full, bare,
                        full > 0 ? 100 * (full - bare) / full : 0,
                        mode == 0 ? "" : (same ? ", pixel-identical" : ", PIXELS DIFFER"));
        }
        // One copy per string is set again before the next size.
        setTextCopyRows(false);
    }
    return 0;
}

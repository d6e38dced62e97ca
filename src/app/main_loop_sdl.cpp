// The match view's single-threaded loop: input first, then one network line per idle pass.
#include "app/main_loop_sdl.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "app/clock.h"
#include "app/display_sdl.h"
#include "app/key_dispatch.h"
#include "net/dispatcher.h"
#include "net/peer_link.h"
#include "render/picking.h"
#include "render/scene_gl.h"
#include "rules/board_input.h"
#include "rules/setup.h"

namespace {
constexpr uint32_t kIdleRestMs = 8;

// Room for the longest line the transport hands over, with its terminator.
char gReceived[kMessageLineSize];

void quit() {
    std::fflush(stdout);
    std::exit(0);
}

void handleEvent(End& e, const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_KEYDOWN: {
            // The modifiers come from the event itself: SDL_GetModState would
            // report the state after every event already pumped.
            int unicode = static_cast<signed char>(ev.key.keysym.unicode & 0xFF);
            if (handleMatchKey(e, ev.key.keysym.sym, unicode, ev.key.keysym.mod)) requestRedraw();
            break;
        }
        case SDL_MOUSEMOTION:
            if (updateHover(e, ev.motion.x, ev.motion.y)) requestRedraw();
            break;
        case SDL_MOUSEBUTTONDOWN:
            handleMouseButton(e, ev.button.button, ev.type, ev.button.x, ev.button.y);
            break;
        case SDL_QUIT:
            quit();
            break;
        case SDL_VIDEORESIZE:
            resizeWindow(ev.resize.w, ev.resize.h);
            break;
        case SDL_VIDEOEXPOSE:
            drawFrame(e);
            SDL_GL_SwapBuffers();
            break;
        default:
            break;
    }
}
}  // namespace

void mainLoop(End& e) {
    SDL_Event ev;
    for (;;) {
        if (SDL_PollEvent(&ev)) {
            handleEvent(e, ev);
            continue;
        }
        clockUpdate(SDL_GetTicks());
        // The tests stop at the first that asks for a frame: the caret is
        // looked at only while the panel stands still. The caret shows only
        // on a chat line with text, so a blink of an empty line would draw
        // the very same picture: skip that frame.
        bool redraw = panelMoving(e.console) ||
                      (textBlinkChanged(e.console.chatLine) && !textIsEmpty(e.console.chatLine)) ||
                      isAnimating(e.game);
        if (redraw) requestRedraw();
        bool received = receiveLine(gReceived, sizeof gReceived);
        if (received) dispatchLine(e, gReceived);
        // Nothing moves and nothing arrived: rest a moment instead of spinning
        // a core. A few milliseconds are far below what a player notices.
        if (!redraw && !received) SDL_Delay(kIdleRestMs);
    }
}

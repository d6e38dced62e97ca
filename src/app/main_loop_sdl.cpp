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
#include "net/peer_reconnect.h"
#include "render/banners_gl.h"
#include "render/picking.h"
#include "render/scene_gl.h"
#include "rules/board_input.h"
#include "rules/setup.h"

namespace {
constexpr uint32_t kIdleRestMs = 8;
// How long the window stays, telling the player, once the opponent is gone.
constexpr uint32_t kLeavingMs = 3000;

// The last seconds of the match view after the peer has gone: the board
// stays drawn with a notice over it, the window answers resizes and closes
// at once on Escape or its close box, and the program ends as it always did
// when the peer went, with status 0.
struct Leaving {
    bool active;
    bool connectionLost;
    uint32_t endsAt;
};
Leaving gLeaving;
// The wait for the opponent's return after a dropped link.
Reconnect gReconnect;

// Room for the longest line the transport hands over, with its terminator.
char gReceived[kMessageLineSize];

void quit() {
    std::fflush(stdout);
    std::exit(0);
}

void startLeaving(End& e, bool connectionLost) {
    if (gLeaving.active) return;
    gReconnect.active = false;
    e.linkStatus[0] = '\0';
    gLeaving.active = true;
    gLeaving.connectionLost = connectionLost;
    gLeaving.endsAt = SDL_GetTicks() + kLeavingMs;
    requestRedraw();
}

void onPeerGone(void* user) {
    End& e = *static_cast<End*>(user);
    if (gLeaving.active) return;
    // A drop of a peer that can come back: the match waits for it.
    if (programLink().dropped) {
        reconnectStart(gReconnect, programLink(), e);
        requestRedraw();
        return;
    }
    startLeaving(e, programLink().connectionLost);
}

// The wait after a drop ended without a return, or the ends could not agree
// on the match: the end leaves as it did when the peer went.
void giveUpWaiting(End& e) {
    if (e.order.resume.stage == kResumeFailed) {
        // A program started again whose record did not fit leaves quietly:
        // its opponent's copy is whole, and it waits on for a better try.
        if (!e.order.resume.restarted) announceQuit();
        tcpClose(programLink().stream);
        programLink().accepted = false;
    }
    std::printf("OPPONENT DISCONNETTED!\n");
    std::fflush(stdout);
    startLeaving(e, true);
}

void drawWaitingFrame(End& e) {
    drawFrame(e);
    drawNotice(endText(e, kTextConnectionLost), e.linkStatus);
    SDL_GL_SwapBuffers();
}

void drawLeavingFrame(End& e) {
    drawFrame(e);
    drawNotice(endText(e, gLeaving.connectionLost ? kTextConnectionLost : kTextOpponentLeft),
               endText(e, kTextWindowCloses));
    SDL_GL_SwapBuffers();
}

// While leaving, input plays no more: of the keys only the ways out are
// taken, and clicks are ignored. True when the event was dealt with here.
bool leavingTakes(End& e, const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_KEYDOWN: {
            const SDLKey key = ev.key.keysym.sym;
            const bool ctrlAlt = (ev.key.keysym.mod & (KMOD_CTRL | KMOD_ALT)) != 0;
            if (key == SDLK_ESCAPE || (key == SDLK_F4 && ctrlAlt)) quit();
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
            return true;
        case SDL_VIDEOEXPOSE:
            drawLeavingFrame(e);
            return true;
        default:
            return false;
    }
}

void handleEvent(End& e, const SDL_Event& ev) {
    if (gLeaving.active && leavingTakes(e, ev)) return;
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
            if (gReconnect.active) {
                drawWaitingFrame(e);
                break;
            }
            drawFrame(e);
            SDL_GL_SwapBuffers();
            break;
        default:
            break;
    }
}
}  // namespace

void awaitRestartedMatch(End& e, const char* host, int port, const GameText& texts) {
    reconnectRestart(gReconnect, programLink(), e, host, port, texts);
    requestRedraw();
}

void mainLoop(End& e) {
    SDL_Event ev;
    setPeerGoneHandler(programLink(), onPeerGone, &e);
    for (;;) {
        if (SDL_PollEvent(&ev)) {
            handleEvent(e, ev);
            continue;
        }
        clockUpdate(SDL_GetTicks());
        if (gLeaving.active) {
            if (static_cast<int32_t>(SDL_GetTicks() - gLeaving.endsAt) >= 0) quit();
            if (isAnimating(e.game)) requestRedraw();
            else SDL_Delay(kIdleRestMs);
            continue;
        }
        // The tests stop at the first that asks for a frame: the caret is
        // looked at only while the panel stands still. The caret shows only
        // on a chat line with text, so a blink of an empty line would draw
        // the very same picture: skip that frame.
        bool redraw = panelMoving(e.console) ||
                      (textBlinkChanged(e.console.chatLine) && !textIsEmpty(e.console.chatLine)) ||
                      isAnimating(e.game);
        if (redraw) requestRedraw();
        if (gReconnect.active && reconnectPoll(gReconnect, programLink(), e) == kReconnectGiveUp) {
            giveUpWaiting(e);
            continue;
        }
        bool received = receiveLine(gReceived, sizeof gReceived);
        if (received) dispatchLine(e, gReceived);
        // Nothing moves and nothing arrived: rest a moment instead of spinning
        // a core. A few milliseconds are far below what a player notices.
        if (!redraw && !received) SDL_Delay(kIdleRestMs);
    }
}

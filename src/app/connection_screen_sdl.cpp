// The screen before a match: the server waits, the client types the server's address.
#include "app/connection_screen_sdl.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/address_history.h"
#include "app/clock.h"
#include "app/connection_keys.h"
#include "app/display_sdl.h"
#include "app/key_dispatch.h"
#include "app/server_address_line.h"
#include "net/peer_link.h"
#include "net/tcp_local_addresses.h"
#include "render/field_scroll.h"
#include "render/log_rows.h"
#include "render/overlays_gl.h"
#include "render/pictures_gl.h"
#include "render/text_gl.h"

namespace {

constexpr int kTextBufferSize = 1024;
constexpr uint32_t kDotStepMs = 400;
constexpr uint32_t kTransitionMs = 1000;

struct ConnectionScreen {
    ConnectionOptions options;
    AddressHistory history;
    AddressBox box;
    char failureText[kTextBufferSize];
    char waitingText[kTextBufferSize];
    char addressIntro[kTextBufferSize];  // server: where the opponent connects
    char addressText[kTextBufferSize];
    char listenText[kTextBufferSize];     // server: why its port cannot be opened
    uint32_t dotStep;
    bool connected;
    bool transition;
    uint32_t connectTime;
    bool trying;         // client: an attempt is under way (connecting or waiting for the answer)
    char usedAddress[kHistoryEntrySize];
    int firstShown;      // client: the first character of the address the box shows
};

ConnectionScreen gScreen;

const char* text(int entry) { return gScreen.options.texts ? gameText(*gScreen.options.texts, entry) : ""; }

void quit() {
    std::fflush(stdout);
    std::exit(0);
}

void markConnected() {
    clockUpdate(SDL_GetTicks());
    gScreen.connected = true;
    gScreen.transition = true;
    gScreen.connectTime = clockNow();
}

// What an attempt came to: the match begins, or the reason is shown.
void attemptResult(ConnectStatus st) {
    if (st == kConnectTrying) return;
    gScreen.trying = false;
    requestRedraw();
    if (st == kConnectAccepted) {
        markConnected();
        return;
    }
    // Entry 13 holds two string conversions (checked when the data file was read).
    std::snprintf(gScreen.failureText, sizeof gScreen.failureText, text(kTextFailureFormat), gScreen.usedAddress,
                  connectError);
}

// Starts an attempt; the loop's idle passes carry it on, so the screen keeps
// drawing and Escape, closing and resizing the window work all the while.
void tryToConnect() {
    std::snprintf(gScreen.usedAddress, sizeof gScreen.usedAddress, "%s", textJoined(gScreen.box.line));
    gScreen.failureText[0] = '\0';
    gScreen.trying = true;
    attemptResult(connectStart(gScreen.usedAddress, gScreen.options.port, *gScreen.options.texts, kGreetingWaitMs));
}

void handleKey(const SDL_keysym& key) {
    const bool ctrlAlt = (key.mod & kModCtrlAlt) != 0;
    if (key.sym == SDLK_ESCAPE || (ctrlAlt && key.sym == SDLK_F4)) quit();
    if (ctrlAlt && (key.sym == SDLK_RETURN || key.sym == SDLK_f)) {
        toggleDisplayMode();
        return;
    }
    if (gScreen.options.isServer) return;
    // While an attempt runs the box shows the address being tried.
    if (gScreen.trying) return;
    if (boxHandleKey(gScreen.box, gScreen.history, key.sym, key.unicode) == kBoxConnect) tryToConnect();
    requestRedraw();
}

void handleEvent(const SDL_Event& ev) {
    if (gScreen.transition && ev.type != SDL_VIDEOEXPOSE) return;
    switch (ev.type) {
        case SDL_KEYDOWN:
            handleKey(ev.key.keysym);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (gScreen.options.isServer || gScreen.trying) break;
            requestRedraw();
            if (ev.button.button == SDL_BUTTON_WHEELUP) boxSelectOlder(gScreen.box, gScreen.history);
            if (ev.button.button == SDL_BUTTON_WHEELDOWN) boxSelectNewer(gScreen.box, gScreen.history);
            break;
        case SDL_QUIT:
            quit();
            break;
        case SDL_VIDEORESIZE:
            resizeWindow(ev.resize.w, ev.resize.h);
            break;
        case SDL_VIDEOEXPOSE:
            drawConnectionScreen();
            break;
        default:
            break;
    }
}

// Work of a pass without events; true when something was done.
bool idlePass() {
    clockUpdate(SDL_GetTicks());
    if (gScreen.transition) {
        requestRedraw();
        return true;
    }
    bool busy = false;
    if (gScreen.options.isServer) {
        if (acceptOpponent()) {
            markConnected();
            busy = true;
        }
    } else if (gScreen.trying) {
        // One look at the attempt, which never waits.
        ConnectStatus st = connectPoll();
        attemptResult(st);
        busy = st != kConnectTrying;
    } else if (textBlinkChanged(gScreen.box.line)) {
        requestRedraw();
        busy = true;
    }
    // The waiting line of the server, or of a client waiting for its server,
    // grows by one dot every 400 ms.
    if (gScreen.options.isServer || gScreen.trying) {
        uint32_t step = clockNow() / kDotStepMs;
        if (step > gScreen.dotStep) {
            gScreen.dotStep = step;
            requestRedraw();
            busy = true;
        }
    }
    return busy;
}

int measureWith(void*, const char* text, int font) { return measureText(text, font); }

// A failure line over up to three rows upward from bottomY, from `left` to
// the window's right edge: in the medium font, or the small one when the
// medium needs more rows; what still does not fit ends with "...".
void drawFailureLine(const char* line, int left, int bottomY, int windowWidth) {
    constexpr int kRowsMax = 3;
    static TextPiece rows[kWrapTextMax];
    const int width = windowWidth - left - 5;
    int font = kFontMedium;
    int count = wrapTextPieces(line, width, measureWith, nullptr, font, rows, kWrapTextMax);
    if (count > kRowsMax) {
        font = kFontSmall;
        count = wrapTextPieces(line, width, measureWith, nullptr, font, rows, kWrapTextMax);
    }
    const bool cut = count > kRowsMax;
    if (cut) count = kRowsMax;
    const int step = font == kFontSmall ? 13 : 16;
    for (int i = 0; i < count; ++i) {
        char row[kWrapTextMax + 3];
        int length = rows[i].length;
        const bool dotted = cut && i == count - 1;
        for (;;) {
            std::snprintf(row, sizeof row, "%.*s%s", length, line + rows[i].start, dotted ? "..." : "");
            if (!dotted || length == 0 || measureText(row, font) <= width) break;
            --length;
        }
        drawText(left, bottomY + (count - 1 - i) * step, row, font);
    }
}

// The address being typed, inside the box from boxLeft to boxRight: the
// part around the caret, cut at the box's edges.
void drawAddressField(const TextLine& line, int boxLeft, int boxRight, int y, int boxBottom, int boxTop) {
    const int x = boxLeft + 5;
    const int width = boxRight - 5 - x;
    gScreen.firstShown = fieldFirstShown(line.left, line.right, gScreen.firstShown, width, measureText("|", kFontLarge),
                                         measureWith, nullptr, kFontLarge);
    GLint view[4];
    glGetIntegerv(GL_VIEWPORT, view);
    glEnable(GL_SCISSOR_TEST);
    glScissor(view[0] + boxLeft, view[1] + boxBottom, boxRight - boxLeft, boxTop - boxBottom);
    const int before = drawText(x, y, line.left + gScreen.firstShown, kFontLarge);
    // The caret is drawn over the first character after it.
    if (line.blinkPhase == 1) drawText(x + before, y, "|", kFontLarge);
    drawText(x + before, y, line.right, kFontLarge);
    glDisable(GL_SCISSOR_TEST);
}

void leave() {
    if (!gScreen.options.isServer) historyWrite(gScreen.history, kHistoryFile, gScreen.usedAddress);
}

}  // namespace

void runConnectionScreen(const ConnectionOptions& options) {
    gScreen = ConnectionScreen{};
    gScreen.options = options;
    if (!options.isServer) historyRead(gScreen.history, kHistoryFile);
    boxStart(gScreen.box, gScreen.history, options.presetAddress);
    if (options.isServer) {
        startServer(options.port);
        // Read once: the addresses are looked up when the screen opens, not
        // in every frame.
        char addresses[kMaxLocalAddresses][kAddressTextSize];
        const int count = localIpv4Addresses(addresses, kMaxLocalAddresses);
        const int port = programLink().listener.port > 0 ? programLink().listener.port : options.port;
        formatServerAddressLines(gScreen.addressIntro, gScreen.addressText, kTextBufferSize, text(kTextServerAddress),
                                 addresses, count, port);
    }
    clockUpdate(SDL_GetTicks());
    gScreen.dotStep = clockNow() / kDotStepMs;
    requestRedraw();

    SDL_Event ev;
    for (;;) {
        if (gScreen.connected && !gScreen.transition) break;
        if (SDL_PollEvent(&ev)) {
            handleEvent(ev);
            continue;
        }
        // Waiting for an opponent or for keys: rest a little rather than spin.
        if (!idlePass()) SDL_Delay(2);
    }
    leave();
}

void drawConnectionScreen() {
    const int width = display.windowWidth;
    const int height = display.windowHeight;
    double b = 1, g = 0, k = 1;
    if (gScreen.transition) {
        double t = static_cast<double>(clockNow() - gScreen.connectTime) / 1000.0;
        if (t > kTransitionMs / 1000.0) gScreen.transition = false;
        b = std::clamp(1.25 - 1.5 * t, 0.25, 1.0);
        g = std::min(2 * t, 1.0);
        k = std::max(1 - 2 * t, 0.0);
    }

    applyWindowViewport();  // the visible part of a drawable that may be larger
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, width, 0, height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(static_cast<float>(b), static_cast<float>(b), static_cast<float>(b), 1);
    glClear(GL_COLOR_BUFFER_BIT);

    const double s = std::min(std::min(width, height), 500);
    const double d = s / 500 * 85;
    const double size = g * 1.1 * std::max(width, height) + (1 - g) * d;
    const double shift = -150 * k;
    const int cx = width / 2;
    const int cy = height / 2;

    // The emblem: a corner of the board atlas, upright.
    if (texturesPresent) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, boardTexture);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    glColor3d(b, b, b);
    const double u0 = 895 / 1024.0, u1 = 1024 / 1024.0, v0 = 740 / 1024.0, v1 = 869 / 1024.0;
    const double x0 = cx - size + shift, x1 = cx + size + shift;
    const double y0 = cy - 1.2 * size + 8 * k, y1 = cy + 0.8 * size + 8 * k;
    glBegin(GL_QUADS);
    glTexCoord2d(u0, v1); glVertex2d(x0, y0);
    glTexCoord2d(u1, v1); glVertex2d(x1, y0);
    glTexCoord2d(u1, v0); glVertex2d(x1, y1);
    glTexCoord2d(u0, v0); glVertex2d(x0, y1);
    glEnd();
    glDisable(GL_TEXTURE_2D);

    static const char* const kDots[6] = {"", ".", "..", "...", "....", "....."};
    if (!gScreen.connected) {
        const double e = s / 500 * 28;
        const double left = x1;
        if (!gScreen.options.isServer) {
            if (gScreen.box.fromHistory) glColor3d(0.85, 0.85, 0.95);
            else glColor3d(0.85, 0.85, 0.85);
            // 300 pixels wide, or to 5 pixels from the window's right edge.
            const double boxRight = std::max(left + 40, std::min(left + 300, width - 5.0));
            glBegin(GL_QUADS);
            glVertex2d(left, cy - 15 + e);
            glVertex2d(boxRight, cy - 15 + e);
            glVertex2d(boxRight, cy + 15 + e);
            glVertex2d(left, cy + 15 + e);
            glEnd();
            setFontColour(127, 127, 127);
            drawText(static_cast<int>(left), static_cast<int>(cy - 27 + e), text(kTextAddressPrompt), kFontSmall);
            if (gScreen.trying) {
                // The waiting line of entry 12 (one string conversion, checked
                // when the data file was read) stands where a failure would.
                std::snprintf(gScreen.waitingText, sizeof gScreen.waitingText, text(kTextWaitingFormat),
                              kDots[gScreen.dotStep % 6]);
                drawText(static_cast<int>(left), static_cast<int>(cy + 20 + e), gScreen.waitingText, kFontMedium);
            } else if (gScreen.failureText[0] != '\0') {
                drawFailureLine(gScreen.failureText, static_cast<int>(left), static_cast<int>(cy + 20 + e), width);
            }
            setFontColour(0, 0, 0);
            drawAddressField(gScreen.box.line, static_cast<int>(left), static_cast<int>(boxRight),
                             static_cast<int>(cy - 15 + e + 8), static_cast<int>(cy - 15 + e),
                             static_cast<int>(cy + 15 + e));
        } else {
            // Entry 12 holds one string conversion (checked when the data file was read).
            std::snprintf(gScreen.waitingText, sizeof gScreen.waitingText, text(kTextWaitingFormat),
                          kDots[gScreen.dotStep % 6]);
            setFontColour(0, 0, 0);
            drawText(static_cast<int>(left + 5), static_cast<int>(cy - 15 + e + 8), gScreen.waitingText, kFontLarge);
            setFontColour(127, 127, 127);
            const PeerLink& link = programLink();
            if (link.listenError[0] != '\0') {
                // Nobody can connect while the port cannot be opened: say so
                // instead of where to connect (the listener tries again).
                char port[16];
                std::snprintf(port, sizeof port, "%d", link.port);
                const char* format = text(kTextListenFailed);
                if (format[0] != '\0')
                    std::snprintf(gScreen.listenText, sizeof gScreen.listenText, format, port, link.listenError);
                else
                    std::snprintf(gScreen.listenText, sizeof gScreen.listenText, "%s", link.listenError);
                drawFailureLine(gScreen.listenText, static_cast<int>(left + 5), static_cast<int>(cy - 54 + e), width);
            } else {
                drawText(static_cast<int>(left + 5), static_cast<int>(cy - 36 + e), gScreen.addressIntro, kFontMedium);
                drawText(static_cast<int>(left + 5), static_cast<int>(cy - 54 + e), gScreen.addressText, kFontMedium);
            }
        }
    }
    glDisable(GL_BLEND);
    SDL_GL_SwapBuffers();
}

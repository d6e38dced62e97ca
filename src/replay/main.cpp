// warboard-replay: a match record played back in the game window, with the real rules and drawing.
//
//   warboard-replay <record file>
//
// The record is read and checked before any window opens: a file that is no
// record prints one line and ends with status 3. Then the window shows the
// match from the side of the end that wrote it, one action at a time:
// Space pauses and goes on, Right steps one action, Left one back (by
// playing from the start again), Home goes to the start, End to the
// match's last picture (again: to the last action), 1 to 4 choose the speed,
// Escape closes; playing stops on the match's last picture, before the
// clicks that lead into the next match. Every digest of the record
// is compared on the way; where the replay parts from the record, or the
// record itself is damaged or holds withheld lines, the replay stops there
// and says why, on the console and on standard output.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/clock.h"
#include "app/console.h"
#include "app/display_sdl.h"
#include "app/window_start_sdl.h"
#include "data/data_file.h"
#include "record/record_replay.h"
#include "render/picking.h"
#include "render/pictures_gl.h"
#include "render/scene_gl.h"
#include "render/status_rows.h"
#include "render/text_gl.h"
#include "rules/phases.h"
#include "rules/setup.h"

namespace {

// Exit statuses: 0 closed by the user; 255 (-1) no file named; 3 the file
// cannot be read or is no record; -2 to -6 and 2 as the game's start-up.
constexpr int kExitNoRecord = 3;
constexpr uint32_t kIdleRestMs = 8;
// Milliseconds between two actions at speeds 1 to 4.
constexpr uint32_t kStepMs[5] = {0, 2000, 1000, 400, 100};
constexpr int kDefaultSpeed = 2;

RecordedMatch gRecord;
GameText gTexts;
Board gData;
End gEnd;
ReplayProgress gProgress;
const char* gPath = "";

struct Player {
    bool playing;
    int speed;
    uint32_t nextAt;
    bool told;       // the stop of the current run has been told
    bool toldEnd;    // the match's end has been told in this run
};
Player gPlayer;

// Where the clicks that close the match begin (closingClicksFrom).
int gClosingFrom;

// The match shown is over and only its closing clicks are left.
bool atMatchEnd() {
    return gProgress.applied == gClosingFrom && gClosingFrom < gRecord.actionCount && isMatchOver(gEnd.game);
}


// The status line tells the place in the record and what the keys do now.
void showPlace() {
    const char* state;
    char speed[48];
    if (gProgress.stopped) {
        state = gProgress.parted ? "stopped where it parts from the record" : "at its end";
    } else if (atMatchEnd()) {
        state = "the match is over (Right: the clicks after it)";
    } else if (gPlayer.playing) {
        std::snprintf(speed, sizeof speed, "playing, %g s an action", kStepMs[gPlayer.speed] / 1000.0);
        state = speed;
    } else {
        state = "paused (Space plays on)";
    }
    std::snprintf(gEnd.viewerStatus, sizeof gEnd.viewerStatus, "Replay: action %d of %d, %s.", gProgress.applied,
                  gRecord.actionCount, state);
}

void redraw() {
    showPlace();
    requestRedraw();
}

void hookRedraw(void*) { redraw(); }
void hookCursor(void*, int cursor) { setCursor(cursor); }


// One line on standard output and the same in the window's console.
void tell(const char* text) {
    std::printf("Replay: %s\n", text);
    std::fflush(stdout);
    char line[kLogLineSize];
    std::snprintf(line, sizeof line, "%s", text);
    const bool quiet = gEnd.quietLog;
    gEnd.quietLog = false;
    addLogLine(gEnd.console, line, kLogSystem);
    gEnd.quietLog = quiet;
}

void tellStop() {
    if (gPlayer.told || !gProgress.stopped) return;
    gPlayer.told = true;
    tell(gProgress.message);
    if (gRecord.haveKey) {
        char line[160];
        std::snprintf(line, sizeof line, "%d of %d digests checked", gProgress.digestsChecked, gRecord.digestCount);
        tell(line);
    }
    gPlayer.playing = false;
}

// Says once that the match is over, before its closing clicks.
void tellMatchEnd() {
    if (gPlayer.toldEnd || !atMatchEnd()) return;
    gPlayer.toldEnd = true;
    char line[160];
    std::snprintf(line, sizeof line, "The match is over after %d of the record's %d actions", gProgress.applied,
                  gRecord.actionCount);
    tell(line);
    if (gRecord.haveKey) {
        std::snprintf(line, sizeof line, "%d of %d digests checked", gProgress.digestsChecked, gRecord.digestCount);
        tell(line);
    }
}

bool stepOnce(bool draw = true) {
    const bool applied = replayStep(gEnd, gRecord, gProgress);
    if (!applied) tellStop();
    tellMatchEnd();
    if (draw) redraw();
    return applied;
}

// Plays the record again from its start up to `count` actions (at least the
// start itself), at once, and lets the picture rest there.
void replayTo(int count) {
    if (count < 1) count = 1;
    replayBegin(gEnd, gRecord, gData, gProgress);
    gEnd.console.panelLines.current = 4;
    gEnd.console.panelLines.target = 4;
    gPlayer.told = false;
    gPlayer.toldEnd = false;
    char line[kLogLineSize];
    std::snprintf(line, sizeof line, "%.40s against %.40s, seen by the %s", gRecord.header.serverName,
                  gRecord.header.clientName, gRecord.header.thisIsServer ? "server" : "client");
    // A name may hold any byte: the console shows the printable ones.
    for (char* c = line; *c; ++c)
        if (static_cast<unsigned char>(*c) < ' ' || static_cast<unsigned char>(*c) > '~') *c = '?';
    addLogLine(gEnd.console, line, kLogSystem);
    if (!gRecord.haveKey) addLogLine(gEnd.console, "No key in the record: its digests cannot be checked", kLogSystem);
    while (gProgress.applied < count && stepOnce(false)) {
    }
    settleAllTracks(gEnd.game);
    redraw();
}

void handleKey(const SDL_keysym& key) {
    const uint32_t now = SDL_GetTicks();
    switch (key.sym) {
        case SDLK_ESCAPE:
            std::exit(0);
        case SDLK_SPACE:
            gPlayer.playing = !gPlayer.playing && !gProgress.stopped;
            gPlayer.nextAt = now;
            break;
        case SDLK_RIGHT:
            gPlayer.playing = false;
            stepOnce();
            break;
        case SDLK_LEFT:
            gPlayer.playing = false;
            replayTo(gProgress.applied - 1);
            break;
        case SDLK_HOME:
            gPlayer.playing = false;
            replayTo(1);
            break;
        case SDLK_END:
            // The match's last picture, not the next match's choice of sides;
            // from there Right steps on through the closing clicks.
            gPlayer.playing = false;
            replayTo(gProgress.applied < gClosingFrom && gClosingFrom < gRecord.actionCount ? gClosingFrom
                                                                                            : kMaxRecordActions);
            break;
        default:
            if (key.sym >= SDLK_1 && key.sym <= SDLK_4) {
                gPlayer.speed = key.sym - SDLK_0;
                gPlayer.nextAt = now + kStepMs[gPlayer.speed];
            }
            break;
    }
    redraw();
}

void handleEvent(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_KEYDOWN: {
            const bool ctrlAlt = (ev.key.keysym.mod & (KMOD_CTRL | KMOD_ALT)) != 0;
            if (ev.key.keysym.sym == SDLK_F4 && ctrlAlt) std::exit(0);
            handleKey(ev.key.keysym);
            break;
        }
        case SDL_MOUSEMOTION:
            if (updateHover(gEnd, ev.motion.x, ev.motion.y)) redraw();
            break;
        case SDL_QUIT:
            std::exit(0);
        case SDL_VIDEORESIZE:
            resizeWindow(ev.resize.w, ev.resize.h);
            break;
        case SDL_VIDEOEXPOSE:
            drawFrame(gEnd);
            SDL_GL_SwapBuffers();
            break;
        default:
            break;
    }
}

[[noreturn]] void replayLoop() {
    SDL_Event ev;
    for (;;) {
        if (SDL_PollEvent(&ev)) {
            handleEvent(ev);
            continue;
        }
        const uint32_t now = SDL_GetTicks();
        clockUpdate(now);
        bool busy = false;
        if (gPlayer.playing && static_cast<int32_t>(now - gPlayer.nextAt) >= 0) {
            stepOnce();
            gPlayer.nextAt = now + kStepMs[gPlayer.speed];
            busy = true;
            // Playing stops on the match's last picture.
            if (atMatchEnd()) {
                gPlayer.playing = false;
                redraw();
            }
        }
        const bool moving = panelMoving(gEnd.console) || isAnimating(gEnd.game);
        if (moving) redraw();
        if (!moving && !busy) SDL_Delay(kIdleRestMs);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc != 2 || argv[1][0] == '\0') {
        std::printf("Usage: %s <match record file>\n", argc > 0 ? argv[0] : "warboard-replay");
        std::exit(-1);
    }
    gPath = argv[1];
    char why[160];
    if (!readRecordFile(gPath, gRecord, why, sizeof why)) {
        std::printf("%s: %s\n", gPath, why);
        std::exit(kExitNoRecord);
    }
    startWindowLibraries("replay");
    displayInit(false);
    display.fullScreen = !display.fullScreen;
    toggleDisplayMode();

    constructBoard(gData);
    const int loaded = loadDataFile("saga.dat", gData, gTexts);
    if (loaded != 0) std::exit(loaded);
    // The status line is as high as its tallest text needs, as in the game,
    // so the board is fitted to the same place.
    setStatusTexts(&gTexts, [](void*, const char* text, int font) { return measureText(text, font); }, nullptr);

    endInit(gEnd, gRecord.header.thisIsServer);
    gEnd.hooks.user = &gEnd;
    gEnd.hooks.requestRedraw = hookRedraw;
    gEnd.hooks.setCursor = hookCursor;
    gEnd.texts = &gTexts;
    setCursor(kCursorWaiting);
    setProjection(display.windowWidth, display.windowHeight);
    clockUpdate(SDL_GetTicks());
    std::printf("Replay of %s: %d actions, %d digests%s\n", gPath, gRecord.actionCount, gRecord.digestCount,
                gRecord.stopLine ? " (the record is damaged)" : "");
    gClosingFrom = closingClicksFrom(gRecord);
    replayTo(1);
    gEnd.console.panelLines.current = -4;
    startPanelAnimation(gEnd.console, 4, 600);
    gPlayer.playing = true;
    gPlayer.speed = kDefaultSpeed;
    gPlayer.nextAt = SDL_GetTicks() + kStepMs[kDefaultSpeed];
    replayLoop();
}

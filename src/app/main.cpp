// Program entry: start-up in its fixed order, then the main loop.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/clock.h"
#include "app/connection_screen_sdl.h"
#include "app/display_sdl.h"
#include "app/window_start_sdl.h"
#include "app/main_loop_sdl.h"
#include "app/options.h"
#include "app/program_sdl.h"
#include "app/random.h"
#include "data/data_file.h"
#include "net/action_order.h"
#include "net/greeting.h"
#include "net/match_transcript.h"
#include "net/peer_link.h"
#include "record/match_record.h"
#include "record/record_reader.h"
#include "render/pictures_gl.h"
#include "render/status_rows.h"
#include "render/text_gl.h"
#include "rules/phases.h"
#include "rules/setup.h"

namespace {

AppSettings gSettings;
GameText gTexts;
MatchTranscript gTranscript;
// Every match of the window is recorded into matches/ beside the game.
MatchRecorder gRecorder;

// A comparison file that waits for the end of a parted match is written
// however the program ends.
void finishOrder() { orderFinish(programEnd()); }

// A match taken up again from its record (-r:): the record as read.
RecordedMatch gRestartRecord;

// The exit status of a record that cannot be taken up, as the replay's.
constexpr int kNoRecordStatus = 3;

[[noreturn]] void refuseRecord(const char* path, const char* why) {
    std::printf("Cannot take up the match of %s: %s\n", path, why);
    std::fflush(stdout);
    std::exit(kNoRecordStatus);
}

// -r:<record>: the role, the names, the host and the port of the recorded
// match (a -c:<server> or -P:<port> on the command line wins over the
// record's). Ends the program with one line when the file is no record.
void readRestartRecord(AppSettings& s, char* host, int hostSize, int& port) {
    char why[200];
    if (!readRecordFile(s.recordPath, gRestartRecord, why, sizeof why)) refuseRecord(s.recordPath, why);
    const RecordHeader& h = gRestartRecord.header;
    const char* unfit = recordNameProblem(h.serverName, h.thisIsServer);
    if (!unfit) unfit = recordNameProblem(h.clientName, !h.thisIsServer);
    if (unfit) refuseRecord(s.recordPath, unfit);
    // Dialling some other machine than the record's would be a guess.
    if (!h.thisIsServer && !h.host[0] && !s.serverHost[0])
        refuseRecord(s.recordPath, "the record does not name the server; give it with -c:<server>");
    s.isServer = h.thisIsServer;
    std::snprintf(s.playerNames[0], sizeof s.playerNames[0], "%s", h.serverName);
    std::snprintf(s.playerNames[1], sizeof s.playerNames[1], "%s", h.clientName);
    const char* from = s.serverHost[0] ? s.serverHost : h.host;
    std::snprintf(host, static_cast<size_t>(hostSize), "%s", from);
    port = s.portGiven || h.port <= 0 ? s.portOption : h.port;
    std::printf("Taking up the match of %s (%s against %s, seed %d) as the %s\n", s.recordPath, h.serverName,
                h.clientName, h.seed, h.thisIsServer ? "server" : "client");
}

// However the player leaves (Escape, the window's close box, Ctrl/Alt+F4,
// "exit"), a peer that could wait for a return is told that none comes.
void leaveOnPurpose() { announceQuit(); }

}  // namespace

int main(int argc, char** argv) {
    // One diagnostic per line, visible at once even when the output is a file
    // or a pipe: both ends' logs are compared line by line.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!parseOptions(gSettings, argc, argv)) std::exit(-1);
    const bool restart = gSettings.recordPath[0] != '\0';
    char restartHost[kHostSize] = {};
    int restartPort = 0;
    if (restart) readRestartRecord(gSettings, restartHost, sizeof restartHost, restartPort);
    std::memcpy(playerNames, gSettings.playerNames, sizeof playerNames);

    startWindowLibraries("game");

    displayInit(gSettings.fullScreen);
    display.fullScreen = !display.fullScreen;
    toggleDisplayMode();

    End& e = programEnd();
    endInit(e, gSettings.isServer);
    connectProgramHooks(e);
    e.texts = &gTexts;
    e.transcript = &gTranscript;
    setCursor(kCursorAct);
    seedRandomFromClock(e.rng, SDL_GetTicks());
    initGame(e);

    int loaded = loadDataFile("saga.dat", e.game, gTexts);
    if (loaded != 0) std::exit(loaded);
    // The status line is as high as its tallest text needs, and the board's
    // fit keeps that height free.
    setStatusTexts(&gTexts, [](void*, const char* text, int font) { return measureText(text, font); }, nullptr);

    if (restart) {
        // The match as it stood before its "G"; the opponent who waits sends
        // the whole match again, and play goes on where it stands.
        static Board data;
        data = e.game;
        buildMatchStart(e, gRestartRecord.header, data);
        e.transcript = &gTranscript;
        orderStartRestarted(e, gRestartRecord.header.turnsBefore);
        std::atexit(finishOrder);
        std::atexit(leaveOnPurpose);
        recorderInit(gRecorder, "matches", playerNames[0], playerNames[1]);
        recorderSetLink(gRecorder, e.isServer ? "" : restartHost, restartPort);
        e.recorder = &gRecorder;
        setProjection(display.windowWidth, display.windowHeight);
        clockUpdate(SDL_GetTicks());
        e.console.panelLines.current = -4;
        startPanelAnimation(e.console, 4, 600);
        awaitRestartedMatch(e, restartHost, restartPort, gTexts);
        mainLoop(e);
    }

    ConnectionOptions connection{gSettings.isServer, gSettings.portOption, gSettings.serverHost, &gTexts};
    runConnectionScreen(connection);
    // What both ends announced in the greeting: the one order of actions and
    // the digests, or nothing with a peer that speaks the plain catalogue.
    const uint32_t shared = sharedFeatures(programLink());
    orderStart(e, shared, freshSecret(SDL_GetTicks()));
    programLink().resumable = e.order.resume.enabled;
    std::printf("Extensions: %s%s%s%s\n", shared & kFeatureOrder ? "order " : "", shared & kFeatureDigest ? "digest" : "",
                e.order.resume.enabled ? " resume" : "", shared ? "" : "none");
    std::atexit(finishOrder);
    std::atexit(leaveOnPurpose);
    recorderInit(gRecorder, "matches", playerNames[0], playerNames[1]);
    recorderSetLink(gRecorder, e.isServer ? "" : programLink().address,
                    e.isServer ? programLink().port : programLink().dialPort);
    e.recorder = &gRecorder;

    setProjection(display.windowWidth, display.windowHeight);
    requestRedraw();
    resetBoard(e);
    clockUpdate(SDL_GetTicks());
    e.console.panelLines.current = -4;
    startPanelAnimation(e.console, 4, 600);
    enterChooseSide(e);
    mainLoop(e);
}

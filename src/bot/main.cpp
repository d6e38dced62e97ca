// warboard-bot: a computer opponent without a window, a real peer over TCP that plays match after match.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ai/computer_end.h"
#include "app/random.h"
#include "data/data_file.h"
#include "net/action_order.h"
#include "net/dispatcher.h"
#include "net/greeting.h"
#include "net/match_transcript.h"
#include "net/peer_link.h"
#include "net/peer_reconnect.h"
#include "rules/phases.h"
#include "rules/setup.h"

namespace {

const char kUsage[] =
    "Usage: warboard-bot [-s|-c:<server>] [-P:<port>] [-n:<name>] [-l:<level 1-3>] [-t:<ms per decision>]\n"
    "                    [-b:<side button: 0 Harrowmere, 1 the League, 2 chance>] [-w:<ms between actions>]\n"
    "                    [-m:<matches, then quit>] [-v]\n";

constexpr int kDefaultPauseMs = 600;       // a human can follow each action
constexpr int kConnectWaitMs = 20000;
constexpr int kConnectTriesMs = 30000;     // the game's window may still be starting
constexpr int kIdleRestMs = 5;
constexpr int kLineSize = 512;

struct BotOptions {
    bool server = false;
    bool client = false;
    const char* host = "127.0.0.1";
    int port = kGamePort;
    const char* name = "Computer";
    int level = 2;
    int timeMs = 0;
    int sideButton = 2;
    int pauseMs = kDefaultPauseMs;
    int matches = 0;           // 0: play on until the opponent leaves
    bool verbose = false;      // one line for every action it takes
};

[[noreturn]] void usage() {
    std::fputs(kUsage, stdout);
    std::fflush(stdout);
    std::exit(255);
}

bool number(const char* text, long min, long max, int& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < min || v > max) return false;
    out = static_cast<int>(v);
    return true;
}

bool printable(const char* s, size_t limit) {
    size_t n = std::strlen(s);
    if (n == 0 || n > limit) return false;
    for (size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) < 32 || s[i] == 127) return false;
    return true;
}

BotOptions parse(int argc, char** argv) {
    BotOptions o;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "-s") == 0) {
            o.server = true;
        } else if (std::strcmp(a, "-v") == 0) {
            o.verbose = true;
        } else if (std::strcmp(a, "-c") == 0) {
            o.client = true;
        } else if (std::strncmp(a, "-c:", 3) == 0 && printable(a + 3, 511)) {
            o.client = true;
            o.host = a + 3;
        } else if ((std::strncmp(a, "-P:", 3) == 0 || std::strncmp(a, "-p:", 3) == 0) && number(a + 3, 1, 65535, o.port)) {
        } else if (std::strncmp(a, "-n:", 3) == 0 && printable(a + 3, 255)) {
            o.name = a + 3;
        } else if (std::strncmp(a, "-l:", 3) == 0 && number(a + 3, 1, 3, o.level)) {
        } else if (std::strncmp(a, "-t:", 3) == 0 && number(a + 3, 1, 1000, o.timeMs)) {
        } else if (std::strncmp(a, "-b:", 3) == 0 && number(a + 3, 0, 2, o.sideButton)) {
        } else if (std::strncmp(a, "-w:", 3) == 0 && number(a + 3, 0, 10000, o.pauseMs)) {
        } else if (std::strncmp(a, "-m:", 3) == 0 && number(a + 3, 0, 1000000, o.matches)) {
        } else {
            usage();
        }
    }
    if (o.server == o.client) {
        if (o.server) usage();
        o.server = true;  // listening is the default, as for the game
    }
    return o;
}

int64_t nowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void rest() { usleep(kIdleRestMs * 1000); }

// One line for an action the player took, as it chose it: a ship it has
// not seen is named by its place ("r4.0": region 4, first in its list), so
// the log tells no more than its screen showed.
void printDecision(const Action& a, double ms) {
    if (!a.letter) return;
    std::printf("Computer plays: %c", a.letter);
    for (int i = 0; i < actionNumberCount(a.letter); ++i) {
        if (isTokenRef(a.n[i]))
            std::printf(" r%d.%d", tokenRegion(a.n[i]), tokenSlot(a.n[i]));
        else
            std::printf(" %d", a.n[i]);
    }
    std::printf(" (%.0f ms)\n", ms);
}

bool hookSendLine(void*, const char* line) { return sendLine(line); }
void hookExit(void*, int status) {
    std::fflush(stdout);
    std::exit(status);
}

Board gBoard;
GameText gTexts;
MatchTranscript gTranscript;
Reconnect gReconnect;

// A drop of a peer that can come back: the match waits for it, as in the
// game's window. Any other loss ends the player as it always did.
void onPeerGone(void* user) {
    End& e = *static_cast<End*>(user);
    if (programLink().dropped) {
        reconnectStart(gReconnect, programLink(), e);
        return;
    }
    std::fflush(stdout);
    std::exit(0);
}

void leaveOnPurpose() { announceQuit(); }

void prepare(End& e, bool server, uint32_t seed) {
    endInit(e, server);
    static_cast<Board&>(e.game) = gBoard;
    e.texts = &gTexts;
    seedRandomFromClock(e.rng, seed);
    initGame(e);
}

void connect(const BotOptions& o) {
    if (o.server) {
        startServer(o.port);
        while (!acceptOpponent()) rest();
        return;
    }
    const int64_t giveUp = nowMs() + kConnectTriesMs;
    for (;;) {
        ConnectStatus st = connectStart(o.host, o.port, gTexts, kConnectWaitMs);
        while (st == kConnectTrying) {
            rest();
            st = connectPoll();
        }
        if (st == kConnectAccepted) return;
        std::printf("Could not reach %s: %s\n", o.host, connectError);
        if (nowMs() >= giveUp) {
            std::fflush(stdout);
            std::exit(1);
        }
        usleep(1000 * 1000);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    BotOptions o = parse(argc, argv);

    constructBoard(gBoard);
    int loaded = loadDataFile("saga.dat", gBoard, gTexts);
    if (loaded != 0) return loaded;

    // The name slot of this end's role, as the game fills it.
    std::snprintf(playerNames[o.server ? 0 : 1], kPlayerNameSize, "%s", o.name);

    static End e;
    prepare(e, o.server, static_cast<uint32_t>(nowMs()));
    e.hooks.sendLine = hookSendLine;
    e.hooks.exitProgram = hookExit;
    // A board built before any match: the game's content and nothing else.
    static End blank;
    prepare(blank, o.server, 1);
    resetBoard(blank);

    connect(o);
    const uint32_t shared = sharedFeatures(programLink());
    e.transcript = &gTranscript;
    orderStart(e, shared, freshSecret(static_cast<uint64_t>(nowMs())));
    programLink().resumable = e.order.resume.enabled;
    setPeerGoneHandler(programLink(), onPeerGone, &e);
    std::atexit(leaveOnPurpose);
    std::printf("Extensions: %s%s%s%s\n", shared & kFeatureOrder ? "order " : "", shared & kFeatureDigest ? "digest" : "",
                e.order.resume.enabled ? " resume" : "", shared ? "" : "none");
    resetBoard(e);
    enterChooseSide(e);

    PlayerSettings settings;
    settings.kind = kSearchPlayer;
    settings.level = o.level;
    settings.timeMs = o.timeMs;
    settings.sideButton = o.sideButton;
    settings.seed = static_cast<uint64_t>(nowMs());
    static ComputerEnd computer;
    computerEndInit(computer, e, settings, blank);

    static char line[kLineSize];
    int64_t nextAction = nowMs() + o.pauseMs;
    for (;;) {
        bool busy = false;
        if (gReconnect.active) {
            ReconnectResult r = reconnectPoll(gReconnect, programLink(), e);
            if (r == kReconnectGiveUp) {
                if (e.order.resume.stage == kResumeFailed) announceQuit();
                std::printf("OPPONENT DISCONNETTED!\n");
                std::fflush(stdout);
                std::exit(0);
            }
            if (r == kReconnectWaiting) {
                // Lines of the resume exchange still come in.
                while (receiveLine(line, sizeof line)) {
                    dispatchLine(e, line);
                    computerEndWatch(computer);
                }
                rest();
                continue;
            }
        }
        // Every line that has arrived is taken before the player acts.
        while (receiveLine(line, sizeof line)) {
            dispatchLine(e, line);
            computerEndWatch(computer);
            busy = true;
        }
        // A drop just noticed: nothing is played until the ends meet again.
        if (gReconnect.active) continue;
        if (nowMs() >= nextAction) {
            double ms = -1;
            if (computerEndAct(computer, &ms)) {
                if (o.verbose) printDecision(computer.lastDecision, ms);
                nextAction = nowMs() + o.pauseMs;
                busy = true;
            }
        }
        const Game& g = e.game;
        int played = g.gamesWon[0] + g.gamesWon[1] + g.gamesLost[0] + g.gamesLost[1];
        if (o.matches > 0 && played >= o.matches) {
            std::printf("Played %d matches\n", played);
            std::fflush(stdout);
            return 0;
        }
        if (!busy) rest();
    }
}

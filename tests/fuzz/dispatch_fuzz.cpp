// libFuzzer target: arbitrary peer lines through the dispatcher of an end in any phase of a match.
//
// The first byte picks the end that listens, how far a match is played before
// the garbage starts, and whether the two ends speak the ordering extension
// ("#o", "#a" and "#d" lines) or only the plain catalogue, and whether they
// announced the resume too and the listening end has just met its peer
// again after a drop (then "#r" and "#t" lines are taken); the second seeds
// the moves of that play. The rest
// is cut at line ends into at most kMaxLines lines. A line the dispatcher
// refuses must leave the match byte for byte as it was; after every line the
// region lists must agree with the pieces; the lines the listening end sends
// in answer go to the other end, so both are exercised.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/clock.h"
#include "data/data_file.h"
#include "match_driver.h"
#include "net/resume_exchange.h"

#ifndef WB_DATA_FILE
#define WB_DATA_FILE "assets/saga.dat"
#endif

namespace {

constexpr int kMaxLines = 48;
constexpr size_t kMaxLineBytes = 400;

struct Shipped {
    GameText texts;
    Board board;
};

const Shipped& shipped() {
    static Shipped* s = nullptr;
    if (!s) {
        s = static_cast<Shipped*>(std::calloc(1, sizeof(Shipped)));
        constructBoard(s->board);
        const char* path = std::getenv("WB_DATA_FILE");
        if (!path) path = WB_DATA_FILE;
        if (loadDataFile(path, s->board, s->texts) != 0) {
            std::fprintf(stderr, "dispatch fuzz: cannot load %s\n", path);
            std::abort();
        }
    }
    return *s;
}

driver::Player* players() {
    static driver::Player* p = static_cast<driver::Player*>(std::calloc(2, sizeof(driver::Player)));
    return p;
}

MatchTranscript* transcripts() {
    static MatchTranscript* t = static_cast<MatchTranscript*>(std::calloc(2, sizeof(MatchTranscript)));
    return t;
}

Game* frozenGame() {
    static Game* g = static_cast<Game*>(std::calloc(1, sizeof(Game)));
    return g;
}

void fail(const char* what, const char* detail, const char* line) {
    std::fprintf(stderr, "dispatch fuzz: %s (%s) after line \"%.120s\"\n", what, detail ? detail : "", line);
    std::abort();
}

// Plays the opening and `actions` legal actions; the stage decides how far.
void prepare(driver::Player& server, driver::Player& client, int stage, uint32_t features, driver::Dice& dice) {
    const Shipped& data = shipped();
    driver::resetPlayer(server, true, data.board, data.texts, features, &transcripts()[0]);
    driver::resetPlayer(client, false, data.board, data.texts, features, &transcripts()[1]);
    switch (stage) {
        case 0:  // choosing sides
            return;
        case 1:  // the server has chosen and waits for the client
            driver::pressSide(server.end, dice.below(3));
            driver::settle(server, client);
            return;
        case 2:  // the client has settled the sides and waits for the G
            driver::pressSide(server.end, 1);
            driver::settle(server, client);
            driver::pressSide(client.end, 0);
            client.out.count = 0;
            return;
        case 3:  // placing pieces
            driver::settleSides(server, client);
            driver::placePieces(server.end, dice.below(12), dice);
            driver::placePieces(client.end, dice.below(12), dice);
            driver::settle(server, client);
            return;
        case 4:  // one side complete and ready
            driver::settleSides(server, client);
            driver::completeSetup(server.end);
            driver::settle(server, client);
            driver::pressReadyButton(server.end);
            driver::settle(server, client);
            return;
        default: {  // play, up to a number of actions into the match
            driver::startPlay(server, client);
            int actions = (stage - 5) * 6 + dice.below(6);
            for (int i = 0; i < actions; ++i) {
                if (!driver::playOneAction(server, client, dice)) break;
                driver::settle(server, client);
                if (server.out.refused || client.out.refused) fail("honest line refused", nullptr, "");
                if (const char* d = driver::disagreement(server.end, client.end)) fail("ends differ", d, "");
            }
            return;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    clockUpdate(1000);
    driver::Player& server = players()[0];
    driver::Player& client = players()[1];
    driver::Dice dice{data[1]};
    int stage = data[0] % 32;
    const bool resume = (data[0] & 0x80) != 0;
    uint32_t features = resume ? 7u : (data[0] & 0x40) ? 3u : 0u;
    prepare(server, client, stage, features, dice);
    driver::Player& target = (data[0] & 0x20) ? client : server;
    driver::Player& other = &target == &server ? client : server;
    if (resume && (data[1] & 1)) {
        // The link dropped and the ends met again: the target awaits the
        // peer's place, the other end is still down.
        resumeLinkDown(target.end);
        resumeLinkDown(other.end);
        resumeBegin(target.end);
    }
    // Lines the opening left unsent do not belong to the garbage.
    target.out.count = 0;
    other.out.count = 0;

    static char line[kMaxLineBytes + 1];
    size_t at = 2;
    for (int n = 0; n < kMaxLines && at < size; ++n) {
        size_t end = at;
        while (end < size && data[end] != '\n') ++end;
        size_t length = end - at < kMaxLineBytes ? end - at : kMaxLineBytes;
        std::memcpy(line, data + at, length);
        line[length] = '\0';
        at = end + 1;

        std::memcpy(frozenGame(), &target.end.game, sizeof(Game));
        int head = target.end.console.log.head;
        if (!dispatchLine(target.end, line)) {
            if (std::memcmp(frozenGame(), &target.end.game, sizeof(Game)) != 0) {
                fail("refused line changed the match", nullptr, line);
            }
            if (head != target.end.console.log.head) fail("refused line was logged", nullptr, line);
        }
        if (const char* broken = driver::brokenInvariant(target.end)) fail("broken match", broken, line);
        // Whatever the target answered is an honest line for the other end.
        driver::deliver(target, other);
        driver::deliver(other, target);
        if (const char* broken = driver::brokenInvariant(other.end)) fail("broken peer", broken, line);
    }
    return 0;
}

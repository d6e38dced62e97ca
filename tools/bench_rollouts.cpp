// Measures random playouts of whole matches on copies of one end, the work a computer opponent's search repeats.
//
// Usage: bench_rollouts [seconds per measurement] [saga.dat] [plain|list|sample]
//
// One end (the server) is built from the data file as the program builds
// it, the sides are chosen, both set-ups placed and both ready buttons
// pressed, all through applyAction. From that start of play each playout
// copies the end and applies random legal actions of the side to act until
// the match ends (or a bound of actions is reached). Three ways are timed:
//   plain   the whole End copied, every action drawn from listLegalActions,
//           the rules drawing and printing as in a match (standard output
//           goes to /dev/null meanwhile)
//   list    the search copy and the lean rules, actions still drawn from
//           listLegalActions
//   sample  the search copy, the lean rules and sampleAction
// and the cost of one copy of each kind. A way named as the third argument
// is measured alone (for a profiler). Times are the thread's processor
// time, so that other work on a shared machine counts as little as it can.
#include <fcntl.h>
#include <unistd.h>

#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/random.h"
#include "data/data_file.h"
#include "rules/action_rules.h"
#include "rules/legal_actions.h"
#include "rules/phases.h"
#include "rules/rollout_policy.h"
#include "rules/rule_copy.h"
#include "rules/setup.h"

namespace {

constexpr int kActionBound = 2000;     // a playout that has not ended by then is cut off
constexpr uint32_t kClockSeed = 4242;  // the server's own stream, which draws the match seed

constexpr int kBatch = 16;             // playouts between two looks at the clock

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

void play(End& e, int side, const Action& a) {
    const char* why = checkAction(e, side, a);
    if (why) {
        char line[kActionLineSize];
        formatAction(a, line, sizeof line);
        std::fprintf(stderr, "bench_rollouts: \"%s\" of side %d refused: %s\n", line, side, why);
        std::exit(1);
    }
    applyAction(e, side, a);
}

// The server end at the start of play: sides chosen (the server plays side
// 1), the match started, each side's five outer regions taken by its first
// five pieces (the rest go home by themselves), both ready.
bool buildStart(End& e, const char* dataPath, GameText& texts) {
    endInit(e, true);
    e.texts = &texts;
    seedRandomFromClock(e.rng, kClockSeed);
    initGame(e);
    if (loadDataFile(dataPath, e.game, texts) != 0) return false;
    resetBoard(e);
    enterChooseSide(e);
    play(e, e.localSide, makeAction('P', 0));
    play(e, e.remoteSide, makeAction('P', 1));
    play(e, e.localSide, makeAction('G', e.remoteSide, e.game.matchSeed));
    for (int side = 0; side < kSideCount; ++side)
        for (int k = 0; k < 5; ++k) play(e, side, makeAction('W', side * 9 + k, side == 0 ? 10 + k : 1 + k, 0));
    play(e, 0, makeAction('R', kReadyButtonSide0));
    play(e, 1, makeAction('R', kReadyButtonSide1));
    return isPlaying(e.game);
}

// The plain playout's choice: any listed action but conceding and undo.
bool drawListed(const End& e, int side, uint32_t& rng, Action& out) {
    static Action all[kMaxLegalActions];
    const int n = listLegalActions(e, side, all, kMaxLegalActions);
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (all[i].letter != 'V' && all[i].letter != 'u' && all[i].letter != 'U') all[count++] = all[i];
    if (count == 0) return false;
    out = all[rolloutRandom(rng) % static_cast<uint32_t>(count)];
    return true;
}

enum class Way { kPlain, kList, kSample };

struct Figures {
    long playouts = 0;
    long ended = 0;        // reached the end of the match
    long wonBy[kSideCount] = {0, 0};
    long conceded = 0;     // ended by a concession (a side left with nothing but cycling)
    long actions = 0;
    double seconds = 0;
    double copyMicroseconds = 0;  // one copy, measured alone
};

// One playout from the copy in e; the number of actions applied.
int playOut(End& e, Way way, uint32_t& rng, bool& ended, bool& conceded) {
    int n = 0;
    ended = false;
    conceded = false;
    while (n < kActionBound) {
        if (isMatchOver(e.game)) {
            ended = true;
            break;
        }
        const int side = sideToAct(e);
        if (side < 0) break;
        Action a;
        const bool found = way == Way::kSample ? sampleAction(e, side, rng, a) : drawListed(e, side, rng, a);
        if (!found) break;
        if (a.letter == 'V') conceded = true;
        applyAction(e, side, a);
        ++n;
    }
    return n;
}

Figures measure(const End& start, Way way, double seconds) {
    auto work = std::make_unique<End>();
    Figures f;
    uint32_t rng = 12345;
    if (way == Way::kPlain)
        *work = start;
    else
        prepareSearchEnd(*work, start);
    const double t0 = cpuSeconds();
    while (f.playouts % kBatch != 0 || cpuSeconds() - t0 < seconds) {
        if (way == Way::kPlain)
            *work = start;
        else
            copySearchEnd(*work, start);
        bool ended = false, conceded = false;
        const int wonBefore = work->game.gamesWon[work->localSide];
        f.actions += playOut(*work, way, rng, ended, conceded);
        ++f.playouts;
        if (ended) {
            ++f.ended;
            // The end counts the result for the side it plays.
            const bool localWon = work->game.gamesWon[work->localSide] != wonBefore;
            ++f.wonBy[localWon ? work->localSide : work->remoteSide];
            if (conceded) ++f.conceded;
        }
    }
    f.seconds = cpuSeconds() - t0;
    return f;
}

// The cost of one copy, alone: many copies in a row.
double copyMicroseconds(const End& start, bool whole) {
    auto work = std::make_unique<End>();
    prepareSearchEnd(*work, start);
    const int copies = whole ? 2000 : 200000;
    const double t0 = cpuSeconds();
    for (int i = 0; i < copies; ++i) {
        if (whole)
            *work = start;
        else
            copySearchEnd(*work, start);
        // Keeps the copies from being folded into one.
        asm volatile("" : : "r"(work.get()) : "memory");
    }
    return (cpuSeconds() - t0) * 1e6 / copies;
}

void report(const char* name, const Figures& f) {
    const double perSecond = f.playouts / f.seconds;
    const double perPlayout = f.playouts ? static_cast<double>(f.actions) / f.playouts : 0;
    const double actionSeconds = f.seconds - f.playouts * f.copyMicroseconds * 1e-6;
    const double percent = f.playouts ? 100.0 / f.playouts : 0.0;
    std::printf("%-7s %9.0f playouts/s  %6.1f actions/playout  %7.3f us/action  (%ld playouts in %.1f s)\n", name,
                perSecond, perPlayout, f.actions ? actionSeconds * 1e6 / f.actions : 0.0, f.playouts, f.seconds);
    std::printf("        ended %.1f%%: side 0 won %.1f%%, side 1 won %.1f%%, by a concession %.1f%%\n",
                f.ended * percent, f.wonBy[0] * percent, f.wonBy[1] * percent, f.conceded * percent);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    const std::string data = argc > 2 ? argv[2] : std::string(WB_SOURCE_DIR) + "/assets/saga.dat";
    const std::string only = argc > 3 ? argv[3] : "";
    if (!(seconds > 0) || seconds > 600 || argc > 4 ||
        (only != "" && only != "plain" && only != "list" && only != "sample")) {
        std::fprintf(stderr, "usage: %s [seconds per measurement, up to 600] [saga.dat] [plain|list|sample]\n",
                     argv[0]);
        return 2;
    }
    static GameText texts;
    auto start = std::make_unique<End>();

    // The rules print their random draws and diagnostics on standard output,
    // as in a match: they go to /dev/null, and the figures are printed once
    // standard output is back.
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    if (saved < 0 || null < 0) return 1;
    dup2(null, 1);
    if (!buildStart(*start, data.c_str(), texts)) {
        std::fflush(stdout);
        dup2(saved, 1);
        std::fprintf(stderr, "bench_rollouts: cannot build the start of play from %s\n", data.c_str());
        return 1;
    }
    const bool all = only.empty();
    Figures plain, list, sample;
    if (all || only == "plain") plain = measure(*start, Way::kPlain, seconds);
    if (all || only == "list") list = measure(*start, Way::kList, seconds);
    if (all || only == "sample") sample = measure(*start, Way::kSample, seconds);
    const double wholeCopy = copyMicroseconds(*start, true);
    const double searchCopy = copyMicroseconds(*start, false);
    plain.copyMicroseconds = wholeCopy;
    list.copyMicroseconds = searchCopy;
    sample.copyMicroseconds = searchCopy;
    std::fflush(stdout);
    dup2(saved, 1);
    close(null);
    close(saved);

    std::printf("playouts from the start of play, at most %d actions each, %.1f s per way\n", kActionBound, seconds);
    if (all || only == "plain") report("plain", plain);
    if (all || only == "list") report("list", list);
    if (all || only == "sample") report("sample", sample);
    std::printf("copy    whole End (%zu bytes) %.2f us, search copy %.3f us\n", sizeof(End), wholeCopy, searchCopy);
    return 0;
}

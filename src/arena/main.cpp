// warboard-arena: plays matches between two computer players headless and prints the results.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "ai/arena.h"
#include "data/data_file.h"

namespace {

const char kUsage[] =
    "usage: warboard-arena -n:<matches> -a:<player> -b:<player> [-t:<ms per decision> | -i:<iterations per "
    "decision>] [-s:<seed>] [-d:<data file>] [-w]\n"
    "  players: random, greedy, bot1, bot2, bot3\n"
    "  times are each player's processor time, so a budget is the same search on a busy machine;\n"
    "  -w measures them on the wall clock instead\n";

// True only when the argument starts with the prefix and the rest is entirely a decimal number
// within min..max; otherwise out is untouched and the caller tries the next form. "-n:0" fails the
// minimum of 1, and a strtol overflow to LONG_MAX fails the maximum.
bool numberAfter(const char* arg, const char* prefix, long min, long max, long& out) {
    size_t n = std::strlen(prefix);
    if (std::strncmp(arg, prefix, n) != 0) return false;
    char* end = nullptr;
    long v = std::strtol(arg + n, &end, 10);
    if (end == arg + n || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}

// The usage text goes to standard error and the status is 255.
[[noreturn]] void usage() {
    std::fputs(kUsage, stderr);
    std::exit(255);
}

}  // namespace

int main(int argc, char** argv) {
    ArenaConfig config;
    const char* names[2] = {nullptr, nullptr};
    const char* dataPath = "saga.dat";
    long timeMs = 0, iterations = 0, matches = 0, seed = 1;
    bool wallClock = false;
    // Every argument must match one form or the run stops with the usage text; a repeated option
    // overwrites the earlier value.
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (numberAfter(a, "-n:", 1, 10000000, matches)) continue;
        if (numberAfter(a, "-t:", 1, 60000, timeMs)) continue;
        if (numberAfter(a, "-i:", 1, 10000000, iterations)) continue;
        if (numberAfter(a, "-s:", 0, 2000000000, seed)) continue;
        if (std::strcmp(a, "-w") == 0) {
            wallClock = true;
            continue;
        }
        if (std::strncmp(a, "-a:", 3) == 0 && a[3]) {
            names[0] = a + 3;
            continue;
        }
        if (std::strncmp(a, "-b:", 3) == 0 && a[3]) {
            names[1] = a + 3;
            continue;
        }
        if (std::strncmp(a, "-d:", 3) == 0 && a[3]) {
            dataPath = a + 3;
            continue;
        }
        usage();
    }
    // The match count and both players are required; a time budget and an iteration budget exclude
    // each other, but neither may be given.
    if (matches == 0 || !names[0] || !names[1] || (timeMs && iterations)) usage();
    if (!arenaPlayerByName(names[0], config.a) || !arenaPlayerByName(names[1], config.b)) usage();
    config.matches = static_cast<int>(matches);
    config.seed = static_cast<uint64_t>(seed);
    // Both players get the same budget, and processor time is used unless -w was given.
    for (PlayerSettings* p : {&config.a, &config.b}) {
        p->timeMs = static_cast<int>(timeMs);
        p->iterations = static_cast<int>(iterations);
        p->processorTime = !wallClock;
    }

    static Board board;
    static GameText texts;
    constructBoard(board);
    int loaded = loadDataFile(dataPath, board, texts);
    // A failure to load the data file becomes the exit status.
    if (loaded != 0) return loaded;

    // The two ends print what a program prints, one line per draw and
    // digest; the table goes to the standard output the program was given.
    ArenaResult r;
    std::FILE* out = stdout;
    if (!runArenaQuietly(config, board, texts, r, out)) return 1;
    const ArenaTimes times = arenaTimes(r);
    const double median = times.median, largest = times.largest, rate = times.rolloutsPerSecond;
    std::fprintf(out, "%-8s %6s %9s %9s %11s\n", "player", "wins", "as side 0", "as side 1", "concessions");
    for (int p = 0; p < 2; ++p) {
        // Each side column shows wins over matches played on that side, as in "  12/20  ".
        std::fprintf(out, "%-8s %6d %4d/%-4d %4d/%-4d %11d\n", names[p], r.wins[p], r.winsAsSide[p][0],
                     r.playedAsSide[p][0], r.winsAsSide[p][1], r.playedAsSide[p][1], r.concessions[p]);
    }
    std::fprintf(out, "unfinished (action bound %d): %d; refused lines %d, refused decisions %d, digests differing %d\n",
                 config.actionBound, r.unfinished, r.refusedLines, r.refusedDecisions, r.divergences);
    std::fprintf(out, "searches: %zu decisions, %.0f rollouts per second\n", r.decisionMs.size(), rate);
    std::fprintf(out, "arena: %s %d %s %d unfinished %d of %d; decisions median %.0f ms max %.0f ms\n", names[0],
                 r.wins[0], names[1], r.wins[1], r.unfinished, r.matches, median, largest);
    std::fflush(out);
    // Unfinished matches do not change the status; only refused lines, refused decisions or
    // differing digests make it 1.
    return r.refusedLines + r.refusedDecisions + r.divergences == 0 ? 0 : 1;
}

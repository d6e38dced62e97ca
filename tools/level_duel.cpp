// Plays two computer players against each other, each with its own search budget, to compare search ideas.
//
// Usage: level_duel <matches> <player a> <budget a> <player b> <budget b> [seed] [saga.dat]
//
// A budget is a number of iterations per decision ("2000", repeatable) or a
// time per decision ("t250"); 0 keeps the level's own. The players are the
// arena's (random, greedy, bot1, bot2, bot3) and the matches are the arena's
// (runArena: sides alternated, the real message lines between two ends). It
// prints the same table as warboard-arena, so that a budget of the level
// against another can be measured without changing the arena's options.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ai/arena.h"
#include "data/data_file.h"

namespace {

bool budget(const char* text, PlayerSettings& p) {
    char* end = nullptr;
    bool time = text[0] == 't';
    long v = std::strtol(text + (time ? 1 : 0), &end, 10);
    if (*end != '\0' || v < 0 || v > 10000000) return false;
    (time ? p.timeMs : p.iterations) = static_cast<int>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    ArenaConfig config;
    if (argc < 6 || !arenaPlayerByName(argv[2], config.a) || !arenaPlayerByName(argv[4], config.b) ||
        !budget(argv[3], config.a) || !budget(argv[5], config.b)) {
        std::fputs("usage: level_duel <matches> <player a> <budget a> <player b> <budget b> [seed] [saga.dat]\n"
                   "  budget: iterations per decision, or t<ms>; 0 the level's own\n",
                   stderr);
        return 255;
    }
    config.matches = std::atoi(argv[1]);
    config.seed = argc > 6 ? std::strtoull(argv[6], nullptr, 10) : 1;
    if (config.matches < 1) return 255;
    static Board board;
    static GameText texts;
    constructBoard(board);
    int loaded = loadDataFile(argc > 7 ? argv[7] : "saga.dat", board, texts);
    if (loaded != 0) return loaded;

    // The two ends print what a program prints, one line per draw and
    // digest; the table goes to the standard output the program was given.
    ArenaResult r;
    std::FILE* out = stdout;
    if (!runArenaQuietly(config, board, texts, r, out)) return 1;
    const ArenaTimes times = arenaTimes(r);
    const double median = times.median, largest = times.largest, rate = times.rolloutsPerSecond;
    for (int p = 0; p < 2; ++p)
        std::fprintf(out, "%-8s %-8s %6d  as side 0 %d/%d  as side 1 %d/%d  concessions %d\n", argv[2 + 2 * p],
                     argv[3 + 2 * p], r.wins[p], r.winsAsSide[p][0], r.playedAsSide[p][0], r.winsAsSide[p][1],
                     r.playedAsSide[p][1], r.concessions[p]);
    std::fprintf(out, "unfinished %d; refused lines %d, decisions %d, digests differing %d; %.0f rollouts/s; "
                 "decisions median %.1f ms max %.1f ms\n",
                 r.unfinished, r.refusedLines, r.refusedDecisions, r.divergences, rate, median, largest);
    std::fflush(out);
    return r.refusedLines + r.refusedDecisions + r.divergences == 0 ? 0 : 1;
}

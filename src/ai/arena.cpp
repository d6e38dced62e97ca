// Matches between two computer players in one process, over the real message lines.
#include "ai/arena.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "ai/computer_end.h"
#include "net/action_order.h"
#include "net/dispatcher.h"
#include "rules/phases.h"
#include "rules/setup.h"

namespace {

// Capacity of each inbox's ring; a full inbox drops further lines.
constexpr int kLinkLines = 256;
// Longer lines are cut by snprintf to 191 characters plus the terminator.
constexpr int kLinkLineSize = 192;

// Lines on their way to one end, in order.
struct Inbox {
    // A ring buffer: head is the oldest line and count the number queued, so the next line goes to
    // (head + count) % 256; with head 250 and count 10 that is slot 4.
    char lines[kLinkLines][kLinkLineSize];
    int head = 0;
    int count = 0;
    // Set when a line arrives at a full inbox; that line is dropped and linkSend returns false.
    bool overflowed = false;
};

struct Link {
    // The inbox of the opposite end, so whatever this end sends, the other end reads.
    Inbox* to;
};

// The sendLine hook of an end; user is that end's Link.
bool linkSend(void* user, const char* line) {
    Inbox& in = *static_cast<Link*>(user)->to;
    if (in.count == kLinkLines) {
        in.overflowed = true;
        return false;
    }
    std::snprintf(in.lines[(in.head + in.count) % kLinkLines], kLinkLineSize, "%s", line);
    ++in.count;
    return true;
}

// Games won plus games lost over both sides; runArena treats any change as the end of a match.
int scoreTotal(const End& e) {
    return e.game.gamesWon[0] + e.game.gamesWon[1] + e.game.gamesLost[0] + e.game.gamesLost[1];
}

void prepareEnd(End& e, bool server, const Board& board, const GameText& texts, uint32_t seed) {
    endInit(e, server);
    // Copies the given board over the Board part of the game record before initGame runs.
    static_cast<Board&>(e.game) = board;
    e.texts = &texts;
    seedRandomFromClock(e.rng, seed);
    initGame(e);
}

}  // namespace

bool arenaPlayerByName(const char* name, PlayerSettings& out) {
    out = PlayerSettings{};
    if (std::strcmp(name, "random") == 0) {
        out.kind = kRandomPlayer;
    } else if (std::strcmp(name, "greedy") == 0) {
        out.kind = kGreedyPlayer;
    } else if (std::strcmp(name, "bot1") == 0 || std::strcmp(name, "bot2") == 0 || std::strcmp(name, "bot3") == 0) {
        out.kind = kSearchPlayer;
        // The level is the name's digit: "bot2" gives level 2.
        out.level = name[3] - '0';
    } else {
        return false;
    }
    return true;
}

void runArena(const ArenaConfig& config, const Board& board, const GameText& texts, ArenaResult& result) {
    result = ArenaResult{};
    // A server end with a reset board, given to both players as the record of the game's content.
    std::unique_ptr<End> blank(new End());
    std::unique_ptr<End> ends[2] = {std::unique_ptr<End>(new End()), std::unique_ptr<End>(new End())};
    prepareEnd(*blank, true, board, texts, 1);
    resetBoard(*blank);
    std::unique_ptr<Inbox> inbox[2] = {std::make_unique<Inbox>(), std::make_unique<Inbox>()};
    // Crossed: end 0 writes into inbox 1 and end 1 into inbox 0.
    Link links[2] = {{inbox[1].get()}, {inbox[0].get()}};
    for (int i = 0; i < 2; ++i) {
        // Distinct seeds per end: with seed 1, end 0 gets 7924 and end 1 gets 7955.
        prepareEnd(*ends[i], i == 0, board, texts, static_cast<uint32_t>(config.seed * 7919u + 31u * i + 5u));
        ends[i]->hooks.user = &links[i];
        ends[i]->hooks.sendLine = linkSend;
        // Both announce the ordering and the digests; the server's key goes out first.
        orderStart(*ends[i], 3, config.seed * 0x9E3779B97F4A7C15ull + 7u + static_cast<uint64_t>(i));
        resetBoard(*ends[i]);
        enterChooseSide(*ends[i]);
    }
    // Player a sits at the server end, player b at the client end.
    ComputerEnd players[2];
    PlayerSettings settings[2] = {config.a, config.b};
    for (int i = 0; i < 2; ++i) {
        // With seed 1, player a gets 1000004 and player b 1000021.
        settings[i].seed = config.seed * 1000003u + 17u * i + 1u;
        computerEndInit(players[i], *ends[i], settings[i], *blank);
    }

    int lastTotal = 0;
    int lastServerWins = 0;
    int actionsThisMatch = 0;
    bool boundHit = false;
    int quietPasses = 0;
    while (result.matches < config.matches) {
        // Player a asks for side 0 in even matches, side 1 in odd ones.
        const int aSide = result.matches % 2;
        players[0].player.settings.sideButton = aSide == 0 ? 1 : 0;
        players[1].player.settings.sideButton = aSide == 0 ? 0 : 1;

        bool progress = false;
        for (int i = 0; i < 2; ++i) {
            Inbox& in = *inbox[i];
            // Each inbox is drained completely, and the player watches after every line so its
            // memory follows each applied action.
            while (in.count > 0) {
                char line[kLinkLineSize];
                std::memcpy(line, in.lines[in.head], kLinkLineSize);
                in.head = (in.head + 1) % kLinkLines;
                --in.count;
                // Lines starting with '!' are not counted when refused.
                if (!dispatchLine(*ends[i], line) && line[0] != '!') ++result.refusedLines;
                computerEndWatch(players[i]);
                progress = true;
            }
        }
        for (int i = 0; i < 2; ++i) {
            double ms = -1;
            // ms stays -1 when no time was reported; only a search player's times are kept.
            if (computerEndAct(players[i], &ms)) {
                progress = true;
                ++actionsThisMatch;
                if (ms >= 0 && players[i].player.settings.kind == kSearchPlayer) result.decisionMs.push_back(ms);
            }
        }
        if (actionsThisMatch > config.actionBound && !boundHit) {
            // The match drags on: the player to move gives it up, and the
            // match counts as unfinished.
            boundHit = true;
            // Only one end concedes: the loop stops at the first end whose 'V' is accepted.
            for (int i = 0; i < 2; ++i)
                if (isPlaying(ends[i]->game) && submitAction(*ends[i], makeAction('V'))) break;
        }
        int total = scoreTotal(*ends[0]);
        if (total != lastTotal) {
            // The server's score tells who won: player a sits at the server.
            const End& s = *ends[0];
            int serverWins = s.game.gamesWon[0] + s.game.gamesWon[1];
            // A rise in the server's wins means player a won, otherwise player b: from 2 to 3
            // server wins gives winner 0.
            int winner = serverWins > lastServerWins ? 0 : 1;
            lastServerWins = serverWins;
            lastTotal = total;
            // Player a takes the server's side and player b the other.
            int sideOf[2] = {s.localSide, 1 - s.localSide};
            for (int pl = 0; pl < 2; ++pl) ++result.playedAsSide[pl][sideOf[pl]];
            if (boundHit) {
                ++result.unfinished;
            } else {
                ++result.wins[winner];
                ++result.winsAsSide[winner][sideOf[winner]];
            }
            ++result.matches;
            actionsThisMatch = 0;
            boundHit = false;
        }
        quietPasses = progress ? 0 : quietPasses + 1;
        // After 51 passes in a row with no line handled and no action taken, the run stops and
        // reports both phases.
        if (quietPasses > 50) {
            std::fprintf(stderr, "Arena: the match stopped in phase %d/%d\n", ends[0]->game.phase, ends[1]->game.phase);
            break;
        }
    }
    // Copies each player's and end's figures into the result, then frees the player's search
    // records.
    for (int i = 0; i < 2; ++i) {
        result.concessions[i] = static_cast<int>(players[i].concessions);
        result.refusedDecisions += static_cast<int>(players[i].refusedDecisions);
        result.rollouts += players[i].searchIterations;
        result.searchMs += players[i].searchMs;
        result.divergences += static_cast<int>(ends[i]->order.divergences);
        computerEndFree(players[i]);
    }
}

bool runArenaQuietly(const ArenaConfig& config, const Board& board, const GameText& texts, ArenaResult& result,
                     std::FILE*& table) {
    // Flushes first so buffered output still reaches the original standard output.
    std::fflush(stdout);
    // The duplicate keeps the original standard output for the table; if dup or fdopen fails,
    // table is stdout, which is then turned to /dev/null too.
    const int fd = dup(1);
    table = fd >= 0 ? fdopen(fd, "w") : stdout;
    if (!table) table = stdout;
    if (!std::freopen("/dev/null", "w", stdout)) return false;
    runArena(config, board, texts, result);
    // Sorted so arenaTimes can read the median and the largest time by index.
    std::sort(result.decisionMs.begin(), result.decisionMs.end());
    return true;
}

ArenaTimes arenaTimes(const ArenaResult& r) {
    ArenaTimes t;
    // With an even count this takes the upper middle: 4 times give index 2.
    t.median = r.decisionMs.empty() ? 0 : r.decisionMs[r.decisionMs.size() / 2];
    t.largest = r.decisionMs.empty() ? 0 : r.decisionMs.back();
    // For example, 5000 rollouts over 2500 ms of search give 2000 per second.
    t.rolloutsPerSecond = r.searchMs > 0 ? r.rollouts / (r.searchMs / 1000.0) : 0;
    return t;
}

// Soak: whole matches between two ends whose players click at random, from many seeds.
//
// Every line is delivered as the main loop would deliver it, and whenever the
// link falls quiet both copies of the match must agree. The players also chat
// and use the console commands now and then, so that every message of the
// catalogue travels. A match that drags on past a bound of clicks is conceded
// (and counted); one that cannot even be conceded has stopped making progress.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "two_end_harness.h"

using harness::kClient;
using harness::kServer;
using harness::RandomPlayer;
using harness::TwoEnds;
using harness::lastLines;
using harness::scoreTotal;

namespace {

constexpr int kClickBound = 2500;       // clicks in one match before its player concedes
constexpr int kStallBound = 400;        // clicks in a row without a line while nobody may act
constexpr const char kCatalogue[] = "AMCScE!XKskHPGWRVuU?$";

struct SoakStats {
    int matches = 0;
    int concededAtBound = 0;     // the match dragged on past the bound
    long clicks = 0;
    long crossedClicks = 0;      // a second click before the first one's lines arrived
    long letters[128] = {};
    std::string failure;         // the first thing that went wrong, with its context
};

constexpr int kMaxSeeds = 80;

bool allLetters(const SoakStats& stats) {
    for (const char* c = kCatalogue; *c; ++c)
        if (stats.letters[static_cast<int>(*c)] == 0) return false;
    return true;
}

// The end whose player clicks next: one who may act, now and then the other
// (a click out of turn must change nothing), and the end showing an undo
// offer half of the time.
int chooseActor(TwoEnds& h, RandomPlayer& dice) {
    for (int i = 0; i < 2; ++i) {
        const Game& g = h.end(i).game;
        if (g.buttons[kUndoButton].visible && dice.chance(0.5)) return i;
    }
    bool may[2] = {isMyAction(h.end(kServer)), isMyAction(h.end(kClient))};
    if (dice.chance(0.1) || (!may[0] && !may[1])) return dice.below(2);
    if (may[0] && may[1]) return dice.below(2);
    return may[0] ? kServer : kClient;
}

// Now and then a player types on the console instead of clicking.
bool maybeType(TwoEnds& h, RandomPlayer& dice) {
    int i = dice.below(2);
    if (dice.chance(0.004)) return h.chat(i, "well played, captain"), true;
    if (dice.chance(0.003)) return h.command(i, "status");
    if (dice.chance(0.003)) return h.command(i, "score");
    if (dice.chance(0.008)) return h.command(i, "undo");
    if (dice.chance(0.0004)) return h.command(i, "concede");
    return false;
}

void playMatches(uint32_t seed, int matches, SoakStats& stats) {
    TwoEnds h(seed * 7919u + 17u, seed * 104729u + 3u);
    RandomPlayer players[2] = {RandomPlayer(seed * 31u + 1u), RandomPlayer(seed * 37u + 2u)};
    RandomPlayer dice(seed * 41u + 5u);
    h.tolerated = "c";

    int clicksThisMatch = 0;
    int quietClicks = 0;
    bool concededAtBound = false;
    int lastTotal = 0;
    while (scoreTotal(h.server()) < matches || !(h.server().game.phase == kPhaseChooseSide)) {
        size_t sentBefore = h.sentBy[0].size() + h.sentBy[1].size();
        if (!maybeType(h, dice)) {
            int actor = chooseActor(h, dice);
            if (dice.chance(0.01)) {
                h.clickAt(actor, dice.chance(0.5) ? 4 : 5, dice.below(600), dice.below(600));
            } else {
                // In a pause and at the side choice both players may click
                // at the same moment: their lines cross on the link.
                int phase = h.end(actor).game.phase;
                bool offer = h.end(kServer).game.buttons[kUndoButton].visible ||
                             h.end(kClient).game.buttons[kUndoButton].visible;
                players[actor].click(h, actor);
                if (!offer && (phase == kPhaseAcknowledge || phase == kPhaseChooseSide) && dice.chance(0.3)) {
                    players[1 - actor].click(h, 1 - actor);
                    ++stats.crossedClicks;
                }
            }
            ++stats.clicks;
            ++clicksThisMatch;
        }
        h.settle();
        if (!h.problems.empty()) {
            stats.failure = "seed " + std::to_string(seed) + ", match " + std::to_string(lastTotal + 1) +
                            ", click " + std::to_string(clicksThisMatch) + ": " + h.problems.front() + lastLines(h);
            return;
        }
        size_t sentAfter = h.sentBy[0].size() + h.sentBy[1].size();
        quietClicks = sentAfter == sentBefore ? quietClicks + 1 : 0;

        if (scoreTotal(h.server()) != lastTotal) {
            lastTotal = scoreTotal(h.server());
            concededAtBound = false;
            clicksThisMatch = 0;
            continue;
        }
        if (clicksThisMatch > kClickBound && !concededAtBound) {
            // The match drags on: the player to move gives it up.
            int i = isMyAction(h.end(kServer)) ? kServer : kClient;
            if (isPlaying(h.end(i).game)) {
                h.command(i, "concede");
                concededAtBound = true;
                ++stats.concededAtBound;
                h.settle();
                continue;
            }
        }
        if (clicksThisMatch > 3 * kClickBound || quietClicks > kStallBound) {
            stats.failure = "seed " + std::to_string(seed) + ": no progress in phase " +
                            std::to_string(h.server().game.phase) + "/" + std::to_string(h.client().game.phase) +
                            " after " + std::to_string(clicksThisMatch) + " clicks" + lastLines(h);
            return;
        }
    }
    stats.matches += scoreTotal(h.server());
    for (int c = 0; c < 128; ++c) stats.letters[c] += h.letterCount[c];
}

TEST(Soak, RandomPlayersFinishEveryMatchAndTheEndsAlwaysAgree) {
    bool longRun = std::getenv("WB_LONG_TESTS") && std::getenv("WB_LONG_TESTS")[0] == '1';
    int seeds = longRun ? 200 : 12;
    int matchesPerSeed = longRun ? 6 : 3;

    SoakStats stats;
    std::string printed;
    {
        harness::StdoutCapture capture;
        // The rarest lines (an ambush struck, piece 10 standing in) need the
        // right position; more seeds are played until every letter has
        // travelled, up to a limit.
        int played = 0;
        for (int s = 1; stats.failure.empty() && (s <= seeds || (!allLetters(stats) && s <= kMaxSeeds)); ++s) {
            playMatches(static_cast<uint32_t>(s), matchesPerSeed, stats);
            ++played;
        }
        seeds = played;
        printed = capture.finish();
    }
    ASSERT_EQ("", stats.failure);
    EXPECT_EQ(seeds * matchesPerSeed, stats.matches);
    EXPECT_EQ(0, harness::countOf(printed, "Oh No!!!"));
    EXPECT_EQ(0, harness::countOf(printed, "oh No!"));
    // Only a crossed "c" may be dropped (see above); anything else refused
    // means the two copies of the match no longer saw the same game.
    EXPECT_EQ(harness::countOf(printed, "Refused message: \"c\""), harness::countOf(printed, "Refused message"));
    EXPECT_EQ(0, harness::countOf(printed, "WARNING!!!"));
    for (const char* c = kCatalogue; *c; ++c) EXPECT_GT(stats.letters[static_cast<int>(*c)], 0) << "letter " << *c;
    // A few matches may drag on, but random players must mostly reach an end.
    EXPECT_LE(stats.concededAtBound * 2, stats.matches);
    std::printf("soak: %d matches from %d seeds, %ld clicks (%ld crossing another), %d conceded at the bound of %d clicks\n",
                stats.matches, seeds, stats.clicks, stats.crossedClicks, stats.concededAtBound, kClickBound);
    std::printf("soak: lines by letter:");
    for (const char* c = kCatalogue; *c; ++c) std::printf(" %c=%ld", *c, stats.letters[static_cast<int>(*c)]);
    std::printf("\n");
}

}  // namespace

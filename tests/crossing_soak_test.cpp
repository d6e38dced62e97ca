// Crossing soak: whole matches in which both players click while lines are in flight, in every phase.
//
// Both ends announce the ordering of actions. The link delivers lines late
// and in bursts, so clicks cross everywhere: in the side choice, the set-up,
// fights, pauses, undo requests and grants, concessions. Whenever the link
// falls quiet both ends must hold the same match, the same snapshots and the
// same digest; no line may ever be refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "two_end_harness.h"

using harness::kClient;
using harness::kOrdered;
using harness::kServer;
using harness::RandomPlayer;
using harness::TwoEnds;
using harness::lastLines;
using harness::scoreTotal;

namespace {

constexpr int kClickBound = 1500;     // clicks in one match before its player concedes
constexpr int kUndoRequestsPerMatch = 4;

struct CrossingStats {
    long matches = 0;
    long crossed = 0;
    long dropped = 0;
    long divergences = 0;
    long undoGrants = 0;
    std::string failure;
};

// The end that clicks next: mostly one whose player may act, now and then
// the other (a click out of turn must change nothing).
int chooseActor(TwoEnds& h, RandomPlayer& dice) {
    bool may[2] = {isMyAction(h.end(kServer)), isMyAction(h.end(kClient))};
    if (dice.chance(0.15) || (!may[0] && !may[1]) || (may[0] && may[1])) return dice.below(2);
    return may[0] ? kServer : kClient;
}

void playMatches(uint32_t seed, int matches, CrossingStats& stats) {
    TwoEnds h(seed * 7919u + 17u, seed * 104729u + 3u, kOrdered);
    RandomPlayer players[2] = {RandomPlayer(seed * 31u + 1u), RandomPlayer(seed * 37u + 2u)};
    RandomPlayer dice(seed * 41u + 5u);

    int clicks = 0;
    int undoRequests = 0;
    int lastTotal = 0;
    bool concededAtBound = false;
    while (scoreTotal(h.server()) < matches || h.server().game.phase != kPhaseChooseSide) {
        int roll = dice.below(100);
        if (roll < 50) {
            int actor = chooseActor(h, dice);
            players[actor].click(h, actor);
            ++clicks;
        } else if (roll < 56) {
            // A grant, when an offer is on screen, often at the moment the
            // requester acts too.
            for (int i = 0; i < 2; ++i) {
                if (h.end(i).game.buttons[kUndoButton].visible && h.clickButton(i, kUndoButton)) {
                    ++stats.undoGrants;
                    if (dice.chance(0.5)) players[1 - i].click(h, 1 - i);
                    break;
                }
            }
        } else if (roll < 58) {
            if (undoRequests < kUndoRequestsPerMatch) {
                h.command(dice.below(2), "undo");
                ++undoRequests;
            }
        } else if (roll < 85) {
            // Late lines, and bursts of them.
            int i = dice.below(2);
            int burst = 1 + dice.below(4);
            for (int k = 0; k < burst; ++k) h.deliverOne(i);
        } else {
            h.settle();
        }
        if (dice.chance(0.0015)) h.command(dice.below(2), "concede");
        if (dice.chance(0.2)) h.advance(200);

        if (!h.problems.empty()) {
            stats.failure = "seed " + std::to_string(seed) + ", match " + std::to_string(lastTotal + 1) + ": " +
                            h.problems.front() + lastLines(h, 8);
            return;
        }
        if (scoreTotal(h.server()) != lastTotal) {
            lastTotal = scoreTotal(h.server());
            clicks = 0;
            undoRequests = 0;
            concededAtBound = false;
            continue;
        }
        if (clicks > kClickBound && !concededAtBound) {
            h.settle();
            int i = isMyAction(h.end(kServer)) ? kServer : kClient;
            h.command(i, "concede");
            concededAtBound = true;
        }
        if (clicks > 3 * kClickBound) {
            h.settle();
            stats.failure = "seed " + std::to_string(seed) + ": no progress in phase " +
                            std::to_string(h.server().game.phase) + "/" + std::to_string(h.client().game.phase) +
                            lastLines(h, 8);
            return;
        }
    }
    h.settle();
    if (!h.problems.empty()) stats.failure = "seed " + std::to_string(seed) + ": " + h.problems.front();
    if (!h.disagreement().empty()) stats.failure = "seed " + std::to_string(seed) + ": " + h.disagreement();
    stats.matches += scoreTotal(h.server());
    stats.crossed += h.server().order.crossed;
    stats.dropped += h.server().order.dropped;
    stats.divergences += h.server().order.divergences + h.client().order.divergences;
    if (h.server().order.dropped != h.client().order.dropped)
        stats.failure = "seed " + std::to_string(seed) + ": the two ends withdrew different actions";
}

TEST(CrossingSoak, ClicksCrossEverywhereAndTheEndsNeverPart) {
    bool longRun = std::getenv("WB_LONG_TESTS") && std::getenv("WB_LONG_TESTS")[0] == '1';
    long wanted = longRun ? 100000 : 2000;
    // A shorter run while looking into a failure: WB_SOAK_MATCHES=50.
    if (const char* n = std::getenv("WB_SOAK_MATCHES")) wanted = std::atol(n) > 0 ? std::atol(n) : wanted;
    const int perSeed = 10;
    CrossingStats stats;
    {
        harness::StdoutCapture capture;
        for (uint32_t seed = 1; stats.failure.empty() && stats.matches < wanted; ++seed)
            playMatches(seed, perSeed, stats);
        std::string printed = capture.finish();
        EXPECT_EQ(0, harness::countOf(printed, "Refused message"));
        EXPECT_EQ(0, harness::countOf(printed, "Out of sync"));
        EXPECT_EQ(0, harness::countOf(printed, "Oh No!!!"));
        EXPECT_EQ(0, harness::countOf(printed, "oh No!"));
    }
    ASSERT_EQ("", stats.failure);
    EXPECT_GE(stats.matches, wanted);
    EXPECT_EQ(0, stats.divergences);
    // The soak must really cross actions, and some must have been withdrawn.
    EXPECT_GT(stats.crossed, stats.matches);
    EXPECT_GT(stats.dropped, 0);
    EXPECT_GT(stats.undoGrants, stats.matches / 10);
    std::printf("crossing soak: %ld matches, %ld crossed actions, %ld dropped, %ld divergences\n", stats.matches,
                stats.crossed, stats.dropped, stats.divergences);
}

}  // namespace

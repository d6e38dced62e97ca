// The destinations shown for a selected piece: exactly the regions its legal actions name, worked out only on change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "rules/action_rules.h"
#include "rules/legal_targets.h"
#include "two_end_harness.h"
#include "two_end_scenes.h"

using harness::kClient;
using harness::kServer;
using harness::RandomPlayer;
using harness::TwoEnds;

namespace {

// Slots a player may name; legality never hangs on which of them.
constexpr int kSlotsTried[] = {0, 1, 2, kSlotAtEnd};
constexpr char kToRegion[] = {'M', 'E', 'W'};

// The regions the piece may go to, asked of the one legality check action by
// action and slot by slot, without the list.
std::set<int> regionsByCheck(const End& e, int piece) {
    std::set<int> out;
    for (int r = 0; r < kRegionCount; ++r)
        for (char letter : kToRegion)
            for (int slot : kSlotsTried)
                if (checkAction(e, e.localSide, makeAction(letter, piece, r, slot)) == nullptr) out.insert(r);
    return out;
}

// The local fighter that may give way now (retreat, side-step, turn back), -1 none.
int fighterGivingWay(const End& e) {
    for (int p = 0; p < kPieceCount; ++p) {
        if (pieceSide(p) != e.localSide) continue;
        for (int r = 0; r < kRegionCount; ++r)
            if (checkAction(e, e.localSide, makeAction('E', p, r, 0)) == nullptr) return p;
    }
    return -1;
}

std::set<int> shownRegions(const LegalTargets& t) {
    std::set<int> out;
    for (int r = 0; r < kRegionCount; ++r)
        if (t.regions[r]) out.insert(r);
    return out;
}

std::string describe(const std::set<int>& s) {
    std::string out;
    for (int r : s) out += std::to_string(r) + " ";
    return out;
}

struct Coverage {
    long positions = 0;
    long shownSets = 0;                 // selections with at least one region shown
    long byPhase[kPhaseCount] = {};     // of those, by phase
};

// Every own piece selected in turn (and no selection): the regions shown are
// exactly those the piece may go to.
void checkEverySelection(End& e, Action* scratch, Coverage& cov) {
    const int saved = e.selected;
    const int fighter = fighterGivingWay(e);
    ++cov.positions;
    for (int candidate = -1; candidate < kPieceCount; ++candidate) {
        if (candidate >= 0 && pieceSide(candidate) != e.localSide) continue;
        e.selected = candidate;
        LegalTargets t;
        findLegalTargets(e, scratch, kMaxLegalActions, t);
        const int piece = fighter >= 0 ? fighter : candidate;
        ASSERT_EQ(t.piece, piece) << "phase " << e.game.phase << ", selected " << candidate;
        if (piece < 0) {
            EXPECT_EQ(t.count, 0);
            continue;
        }
        const std::set<int> want = regionsByCheck(e, piece);
        ASSERT_EQ(describe(shownRegions(t)), describe(want))
            << "phase " << e.game.phase << ", piece " << piece << ", local side " << e.localSide;
        EXPECT_EQ(t.count, static_cast<int>(want.size()));
        if (!want.empty()) {
            ++cov.shownSets;
            ++cov.byPhase[e.game.phase];
        }
    }
    e.selected = saved;
}

// The end whose player clicks next: mostly one who may act.
int nextActor(TwoEnds& h, RandomPlayer& dice) {
    bool may[2] = {isMyAction(h.end(kServer)), isMyAction(h.end(kClient))};
    if (dice.chance(0.05) || may[0] == may[1]) return dice.below(2);
    return may[0] ? kServer : kClient;
}

}  // namespace

TEST(LegalTargets, EverySelectablePieceShowsExactlyTheRegionsItsLegalActionsName) {
    auto scratch = std::make_unique<Action[]>(kMaxLegalActions);
    Coverage cov;
    const char* longRuns = std::getenv("WB_LONG_TESTS");
    const int clicks = longRuns && longRuns[0] == '1' ? 6000 : 900;
    for (uint32_t seed : {3u, 11u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        TwoEnds h(seed * 7919u + 17u, seed * 104729u + 3u);
        h.tolerated = "c";
        RandomPlayer players[2] = {RandomPlayer(seed * 31u + 1u, 0.9), RandomPlayer(seed * 37u + 2u, 0.9)};
        RandomPlayer dice(seed * 41u + 5u);
        for (int k = 0; k < clicks; ++k) {
            const int actor = nextActor(h, dice);
            players[actor].click(h, actor);
            h.settle();
            ASSERT_TRUE(h.problems.empty()) << h.problems.front();
            for (int i = 0; i < 2; ++i) {
                checkEverySelection(h.end(i), scratch.get(), cov);
                if (testing::Test::HasFatalFailure()) return;
            }
            // A long match is given up, so that set-ups and ends come round again.
            if (k % 300 == 299 && isPlaying(h.server().game)) {
                h.command(isMyAction(h.server()) ? kServer : kClient, "concede");
                h.settle();
            }
        }
    }
    // The random matches reached the set-up, ordinary moves and attacks.
    EXPECT_GT(cov.byPhase[kPhaseSetup], 50);
    EXPECT_GT(cov.byPhase[kPhaseMove], 200);
    std::printf("positions %ld, selections with regions shown %ld (set-up %ld, move %ld, retreat %ld, "
                "side 1's choice %ld, cards %ld)\n",
                cov.positions, cov.shownSets, cov.byPhase[kPhaseSetup], cov.byPhase[kPhaseMove],
                cov.byPhase[kPhaseRetreat], cov.byPhase[kPhaseSide1Choice], cov.byPhase[kPhaseCombatCards]);
}

TEST(LegalTargets, TheScreenWorksThemOutOnlyWhenTheMatchOrTheSelectionChanges) {
    TwoEnds h;
    harness::scenes::startMatch(h, 0, 1);   // the client plays side 0 and moves first
    End& mover = h.client();
    End& watcher = h.server();
    ASSERT_EQ(mover.localSide, 0);
    auto cache = std::make_unique<LegalTargetCache>();
    auto watcherCache = std::make_unique<LegalTargetCache>();

    EXPECT_EQ(currentLegalTargets(mover, *cache).piece, -1);
    currentLegalTargets(watcher, *watcherCache);
    EXPECT_EQ(cache->computations, 1);
    // Frames without any change: the list is not taken again.
    for (int f = 0; f < 30; ++f) {
        h.advance(16);
        bool changed = true;
        currentLegalTargets(mover, *cache, &changed);
        EXPECT_FALSE(changed);
    }
    EXPECT_EQ(cache->computations, 1);

    // Piece 4 stands in region 12 (the scene's layout): selecting it shows where it may sail.
    ASSERT_TRUE(h.clickPiece(kClient, 4));
    const LegalTargets& t = currentLegalTargets(mover, *cache);
    EXPECT_EQ(cache->computations, 2);
    EXPECT_EQ(t.piece, 4);
    EXPECT_EQ(shownRegions(t), regionsByCheck(mover, 4));
    ASSERT_GT(t.count, 0);
    currentLegalTargets(mover, *cache);
    EXPECT_EQ(cache->computations, 2);

    // The move changes the match on both ends: both work the set out again,
    // and with the turn gone nothing is shown.
    int target = -1;
    for (int r = 0; r < kRegionCount && target < 0; ++r)
        if (t.regions[r] && regionOwner(mover.game, r) == -1) target = r;
    ASSERT_GE(target, 0);
    ASSERT_TRUE(h.clickRegion(kClient, target));
    h.settle();
    ASSERT_EQ(mover.game.pieces[4].region, target);
    EXPECT_EQ(currentLegalTargets(mover, *cache).count, 0);
    EXPECT_EQ(cache->computations, 3);
    bool changed = false;
    currentLegalTargets(watcher, *watcherCache, &changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(watcherCache->computations, 2);
}

// The computer player: honest by construction, legal in every phase, and stronger than chance.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "ai/arena.h"
#include "ai/computer_end.h"
#include "ai/computer_player.h"
#include "ai/observation.h"
#include "rules/action_rules.h"
#include "rules/legal_actions.h"
#include "rules/setup.h"
#include "test_support.h"
#include "two_end_harness.h"

using harness::kClient;
using harness::kServer;
using harness::RandomPlayer;
using harness::TwoEnds;

namespace {

std::unique_ptr<End> blankBoard() {
    std::unique_ptr<End> b = makeEnd(true);
    initGame(*b);
    resetBoard(*b);
    return b;
}

// Exchanges two pieces of one side where they stand: every place and every
// reference of the match follows, as if the set-up had put each where the
// other is.
void exchangeIdentities(End& e, int a, int b) {
    Game& g = e.game;
    auto swapRef = [&](int32_t& ref) {
        if (ref == a)
            ref = b;
        else if (ref == b)
            ref = a;
    };
    for (Region& r : g.regions)
        for (int k = 0; k < r.pieceCount; ++k) swapRef(r.pieces[k]);
    for (Piece& p : g.pieces) swapRef(p.opponent);
    swapRef(g.ambushedPiece);
    swapRef(g.attacker);
    swapRef(g.defender);
    swapRef(g.side0Fighter);
    swapRef(g.side1Fighter);
    swapRef(g.ambushWatcher);
    Piece& pa = g.pieces[a];
    Piece& pb = g.pieces[b];
    std::swap(pa.region, pb.region);
    std::swap(pa.opponent, pb.opponent);
    std::swap(pa.target, pb.target);
    std::swap(pa.current, pb.current);
    std::swap(pa.visible, pb.visible);
    swapRef(pa.opponent);
    swapRef(pb.opponent);
}

struct Decision {
    bool found;
    Action action;
};

Decision decideWith(const End& e, const ObserverMemory& memory, const End& blank, uint64_t seed, Observation& obs) {
    ObserverMemory m = memory;
    observe(e, m, obs);
    ComputerPlayer p;
    PlayerSettings s;
    s.kind = kSearchPlayer;
    s.iterations = 60;
    s.seed = seed;
    playerInit(p, s, blank);
    Decision d;
    d.found = decide(p, obs, d.action);
    playerFree(p);
    return d;
}

TEST(ComputerPlayer, HiddenIdentitiesAndAFaceDownCardChangeNothingItDecides) {
    harness::StdoutCapture quiet;
    std::unique_ptr<End> blank = blankBoard();
    TwoEnds h(31, 57, harness::kOrdered);
    RandomPlayer players[2] = {RandomPlayer(8), RandomPlayer(9)};
    ObserverMemory memory[2];
    observerReset(memory[0]);
    observerReset(memory[1]);
    std::unique_ptr<End> changed = makeEnd(true);
    int compared = 0, permuted = 0, cardsChanged = 0;
    for (int step = 0; step < 4000 && compared < 40; ++step) {
        int i = isMyAction(h.end(kServer)) ? kServer : kClient;
        players[i].click(h, i);
        h.settle();
        Observation scratch;
        for (int k = 0; k < 2; ++k) observe(h.end(k), memory[k], scratch);
        if (step % 5 != 0) continue;
        for (int k = 0; k < 2; ++k) {
            const End& e = h.end(k);
            if (!isPlaying(e.game) || !isMyAction(e)) continue;
            Observation before, after;
            Decision d1 = decideWith(e, memory[k], *blank, 1234 + step, before);
            // Every pair of the opponent's pieces this player has not seen
            // exchanges places.
            *changed = e;
            std::vector<int> unseen;
            for (int q = 0; q < kPieceCount; ++q)
                if (pieceSide(q) != e.localSide && e.game.pieces[q].region >= 0 && !memory[k].seen[q] &&
                    std::fmod(e.game.pieces[q].target.flip, 360.0) != 0)
                    unseen.push_back(q);
            for (size_t u = 0; u + 1 < unseen.size(); u += 2) {
                exchangeIdentities(*changed, unseen[u], unseen[u + 1]);
                ++permuted;
            }
            // A card laid face down may be any the opponent could have laid.
            Game& cg = changed->game;
            int them = 1 - e.localSide;
            if (cg.cardChoice[them] >= 0 && cg.faceDownShown) {
                for (int c = them * 11; c < them * 11 + 9; ++c) {
                    if (c != cg.cardChoice[them] && cg.cards[c].played == (cg.cardRechoice != 0)) {
                        cg.cardChoice[them] = c;
                        ++cardsChanged;
                        break;
                    }
                }
            }
            Decision d2 = decideWith(*changed, memory[k], *blank, 1234 + step, after);
            EXPECT_EQ(0, std::memcmp(&before, &after, sizeof before)) << "step " << step;
            EXPECT_EQ(d1.found, d2.found);
            EXPECT_TRUE(sameAction(d1.action, d2.action)) << "step " << step << ": " << d1.action.letter << " / "
                                                          << d2.action.letter;
            ++compared;
        }
    }
    quiet.finish();
    EXPECT_GE(compared, 40);
    EXPECT_GT(permuted, 40);
}

TEST(ComputerPlayer, ObservationNamesOnlyOwnAndRevealedPieces) {
    harness::StdoutCapture quiet;
    TwoEnds h(5, 6, harness::kOrdered);
    RandomPlayer players[2] = {RandomPlayer(1), RandomPlayer(2)};
    ObserverMemory memory[2];
    observerReset(memory[0]);
    observerReset(memory[1]);
    int hiddenSeen = 0;
    for (int step = 0; step < 1500; ++step) {
        int i = isMyAction(h.end(kServer)) ? kServer : kClient;
        players[i].click(h, i);
        h.settle();
        for (int k = 0; k < 2; ++k) {
            const End& e = h.end(k);
            Observation obs;
            observe(e, memory[k], obs);
            for (int r = 0; r < kRegionCount; ++r) {
                for (int s = 0; s < obs.regionCount[r]; ++s) {
                    int p = obs.regionPieces[r][s];
                    if (p == kHiddenPiece) {
                        ++hiddenSeen;
                        continue;
                    }
                    ASSERT_TRUE(isPieceIndex(p));
                    // A named opponent piece must have been face up on this screen.
                    if (pieceSide(p) != e.localSide) {
                        ASSERT_TRUE(memory[k].seen[p]) << "piece " << p;
                    }
                    ASSERT_EQ(p, e.game.regions[r].pieces[s]);
                }
            }
        }
    }
    quiet.finish();
    EXPECT_GT(hiddenSeen, 1000);
}

// Level 1 searches its own small number of iterations, never more, and a
// budget given in iterations or in time replaces the level's own.
TEST(ComputerPlayer, LevelOneSearchesItsOwnIterationsAndAGivenBudgetReplacesThem) {
    harness::StdoutCapture quiet;
    std::unique_ptr<End> blank = blankBoard();
    TwoEnds h(12, 13, harness::kOrdered);
    RandomPlayer players[2] = {RandomPlayer(3), RandomPlayer(4)};
    ObserverMemory memory[2];
    observerReset(memory[0]);
    observerReset(memory[1]);
    auto search = [&](const Observation& obs, int level, int iterations, int timeMs) {
        ComputerPlayer p;
        PlayerSettings s;
        s.kind = kSearchPlayer;
        s.level = level;
        s.iterations = iterations;
        s.timeMs = timeMs;
        // Timed on its own processor time, so that a machine busy with
        // other work still gives the search the whole of its time.
        s.processorTime = true;
        playerInit(p, s, *blank);
        Action a;
        decide(p, obs, a);
        DecisionStats d = p.last;
        playerFree(p);
        return d;
    };
    ASSERT_GT(levelIterations(1), 0);
    EXPECT_EQ(0, levelIterations(2));
    EXPECT_EQ(0, levelIterations(3));
    int searched = 0;
    for (int step = 0; step < 3000 && searched < 6; ++step) {
        int i = isMyAction(h.end(kServer)) ? kServer : kClient;
        players[i].click(h, i);
        h.settle();
        Observation obs;
        for (int k = 0; k < 2; ++k) observe(h.end(k), memory[k], obs);
        const End& e = h.end(i);
        if (step % 7 != 0 || !isPlaying(e.game) || e.game.phase != kPhaseMove || !isMyAction(e)) continue;
        observe(e, memory[i], obs);
        DecisionStats own = search(obs, 1, 0, 0);
        if (own.winEstimate < 0) continue;   // one legal action: no search
        ++searched;
        EXPECT_GT(own.iterations, 0);
        EXPECT_LE(own.iterations, levelIterations(1));
        EXPECT_EQ(levelIterations(1) + 7, search(obs, 1, levelIterations(1) + 7, 0).iterations);
        // A time of its own: level 1 searches by the clock, past its iterations.
        DecisionStats timed = search(obs, 1, 0, 150);
        EXPECT_GE(timed.ms, 150);
        EXPECT_GT(timed.iterations, levelIterations(1));
    }
    quiet.finish();
    EXPECT_EQ(6, searched);
}

// Matches of the search player against the others: every action it sends is
// accepted by the peer's check, and it beats chance.
TEST(ComputerPlayer, ArenaMatchesAreLegalThroughout) {
    harness::StdoutCapture quiet;
    ArenaConfig config;
    ASSERT_TRUE(arenaPlayerByName("bot2", config.a));
    ASSERT_TRUE(arenaPlayerByName("random", config.b));
    config.a.iterations = 40;
    config.matches = 30;
    ArenaResult r;
    runArena(config, shippedBoard(), shippedTexts(), r);
    ArenaConfig greedy;
    ASSERT_TRUE(arenaPlayerByName("greedy", greedy.a));
    ASSERT_TRUE(arenaPlayerByName("bot1", greedy.b));
    greedy.b.iterations = 20;
    greedy.matches = 20;
    ArenaResult g;
    runArena(greedy, shippedBoard(), shippedTexts(), g);
    std::string printed = quiet.finish();
    EXPECT_EQ(r.matches, 30);
    EXPECT_EQ(0, r.refusedLines + r.refusedDecisions + r.divergences);
    EXPECT_EQ(0, g.refusedLines + g.refusedDecisions + g.divergences);
    EXPECT_EQ(0, harness::countOf(printed, "Refused message"));
    EXPECT_GE(r.wins[0], 24) << "bot2 " << r.wins[0] << " random " << r.wins[1];
    EXPECT_EQ(g.matches, 20);
}

}  // namespace

// A computer player that leaves the sides to chance gives a person the side
// he asked for: after the two choices differed, its next press fits his.
TEST(ComputerPlayer, LeavingTheSidesToChanceItFollowsTheSideItsOpponentAskedFor) {
    for (int asked : {0, 1}) {
        harness::StdoutCapture quiet;
        TwoEnds h;
        std::unique_ptr<End> blank = blankBoard();
        PlayerSettings s;
        s.kind = kSearchPlayer;
        s.iterations = 20;
        ComputerEnd c;
        computerEndInit(c, h.end(kServer), s, *blank);
        ASSERT_TRUE(computerEndAct(c, nullptr));
        EXPECT_EQ(c.lastAction.letter, 'P');
        EXPECT_EQ(c.lastAction.n[0], 2);
        h.settle();
        ASSERT_TRUE(h.clickButton(kClient, asked));
        h.settle();
        ASSERT_EQ(h.end(kServer).game.phase, kPhaseChooseSide);
        ASSERT_TRUE(computerEndAct(c, nullptr));
        EXPECT_EQ(c.lastAction.n[0], 1 - asked);
        h.settle();
        ASSERT_TRUE(h.clickButton(kClient, asked));
        h.settle();
        // Button 0 asks for Harrowmere (side 1), button 1 for the League.
        EXPECT_EQ(h.end(kClient).localSide, asked == 0 ? 1 : 0);
        EXPECT_EQ(h.end(kServer).localSide, asked == 0 ? 0 : 1);
        EXPECT_EQ(h.end(kClient).game.phase, kPhaseSetup);
        computerEndFree(c);
        quiet.finish();
    }
    // Told a side, it keeps asking for it.
    TwoEnds h;
    std::unique_ptr<End> blank = blankBoard();
    PlayerSettings s;
    s.kind = kSearchPlayer;
    s.iterations = 20;
    s.sideButton = 0;
    ComputerEnd c;
    computerEndInit(c, h.end(kServer), s, *blank);
    harness::StdoutCapture quiet;
    ASSERT_TRUE(computerEndAct(c, nullptr));
    h.settle();
    ASSERT_TRUE(h.clickButton(kClient, 0));
    h.settle();
    ASSERT_TRUE(computerEndAct(c, nullptr));
    EXPECT_EQ(c.lastAction.n[0], 0);
    computerEndFree(c);
    quiet.finish();
}

// Resume after a dropped link: two ends in one process lose their link in every kind of moment and meet again.
//
// The link is cut with lines in flight lost (or half of them delivered), the
// ends meet again and run the resume exchange, and both must hold the same
// match (the whole rule state, snapshots and digest) and play it to its end.
// A stranger from another match is refused without a change; a peer that
// did not announce the resume plays as before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "net/action_order.h"
#include "net/greeting.h"
#include "net/match_transcript.h"
#include "net/resume_exchange.h"
#include "record/match_record.h"
#include "record/record_reader.h"
#include "two_end_harness.h"

using harness::kClient;
using harness::kServer;
using harness::RandomPlayer;
using harness::TwoEnds;
using harness::lastLines;
using harness::scoreTotal;

namespace {

constexpr uint32_t kResumable = kFeatureOrder | kFeatureDigest | kFeatureResume;
constexpr uint32_t kOlder = kFeatureOrder | kFeatureDigest;
constexpr int kClickBound = 3000;

// Keeps the diagnostics of a passing test out of the way; a failing test
// shows the end of what was printed (its failure messages among it).
class Quiet {
public:
    ~Quiet() {
        std::string text = capture_.finish();
        if (!::testing::Test::HasFailure()) return;
        const size_t keep = 6000;
        std::fputs(text.size() > keep ? text.c_str() + text.size() - keep : text.c_str(), stderr);
    }
    std::string finish() { return capture_.finish(); }

private:
    harness::StdoutCapture capture_;
};

struct Pair {
    TwoEnds h;
    MatchTranscript transcripts[2];
    RandomPlayer players[2];
    RandomPlayer dice;
    explicit Pair(uint32_t seed, uint32_t features = kResumable)
        : h(seed * 7919u + 17u, seed * 104729u + 3u, features),
          players{RandomPlayer(seed * 31u + 1u), RandomPlayer(seed * 37u + 2u)},
          dice(seed * 41u + 5u) {
        for (int i = 0; i < 2; ++i) {
            transcriptClear(transcripts[i]);
            h.end(i).transcript = &transcripts[i];
        }
        // A "#d" sent while catching up may name a turn the end ahead has
        // long compared; it is dropped there, which is no fault.
        h.tolerated = "";
    }

    // One click of a player who may act (now and then of the other), then
    // everything delivered.
    void step() {
        bool may[2] = {isMyAction(h.end(kServer)), isMyAction(h.end(kClient))};
        int actor = dice.below(2);
        if (!dice.chance(0.15) && may[0] != may[1]) actor = may[0] ? kServer : kClient;
        players[actor].click(h, actor);
        h.settle();
    }

    // Plays on until the predicate holds (false when it never did).
    // Random players can wander for long: past half the bound one of them
    // concedes, as the soak's players do.
    template <typename Pred>
    bool playUntil(Pred done) {
        for (int k = 0; k < kClickBound; ++k) {
            if (done()) return true;
            if (k > kClickBound / 2 && k % 50 == 0 && isPlaying(h.server().game)) {
                h.command(dice.below(2), "concede");
                h.settle();
            }
            step();
        }
        return done();
    }

    // The link drops: what is in flight towards each end is lost, but for
    // the first `keep` lines towards it, which arrived before the drop.
    void cut(int keepToServer = 0, int keepToClient = 0) {
        // Until they meet again the copies differ by what was lost.
        h.checkAgreement = false;
        for (int i = 0; i < 2; ++i) {
            int keep = i == kServer ? keepToServer : keepToClient;
            while (static_cast<int>(h.inbox[i].size()) > keep) h.inbox[i].pop_back();
            while (!h.inbox[i].empty()) h.deliverOne(i);
        }
        // What those lines made the ends send was sent into a dead link.
        for (int i = 0; i < 2; ++i) h.inbox[i].clear();
        for (int i = 0; i < 2; ++i) resumeLinkDown(h.end(i));
    }

    // They meet again: both tell their places, and everything is delivered.
    void meet() {
        resumeBegin(h.end(kServer));
        resumeBegin(h.end(kClient));
        h.deliverAll();
        h.checkAgreement = true;
    }

    int stage(int i) const { return h.end(i).order.resume.stage; }
};

// Both ends resumed, hold the same match and play it to its end.
// An end started again from a record holds the match from its "G" only, so
// its transcript counts fewer actions than the other's.
void expectResumedAndFinish(Pair& p, const char* where, bool sameTranscripts = true) {
    TwoEnds& h = p.h;
    ASSERT_EQ(p.stage(kServer), kResumeNone) << where;
    ASSERT_EQ(p.stage(kClient), kResumeNone) << where;
    EXPECT_EQ(h.disagreement(), "") << where << lastLines(h);
    EXPECT_EQ(ruleDigest(h.server(), h.server().order.digestKey), ruleDigest(h.client(), h.client().order.digestKey))
        << where;
    if (sameTranscripts) {
        EXPECT_EQ(p.transcripts[0].total, p.transcripts[1].total) << where;
    }
    const int before = scoreTotal(h.server());
    EXPECT_TRUE(p.playUntil([&] { return scoreTotal(h.server()) > before; })) << where << lastLines(h);
    EXPECT_EQ(scoreTotal(h.client()), scoreTotal(h.server())) << where;
    EXPECT_EQ(h.disagreement(), "") << where;
    EXPECT_EQ(h.server().order.divergences, 0) << where;
    EXPECT_EQ(h.client().order.divergences, 0) << where;
    EXPECT_TRUE(h.problems.empty()) << where << ": " << (h.problems.empty() ? "" : h.problems.front());
}

bool inSetup(const Game& g) { return g.phase == kPhaseSetup; }

TEST(Resume, CutInTheSetUpWithLinesInFlightLost) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        Quiet quiet;
        Pair p(seed);
        TwoEnds& h = p.h;
        ASSERT_TRUE(p.playUntil([&] { return inSetup(h.server().game) && h.server().game.piecesToPlace[0] < 7; }));
        // Both place pieces; none of their lines arrive.
        for (int k = 0; k < 4; ++k) {
            p.players[kServer].click(h, kServer);
            p.players[kClient].click(h, kClient);
        }
        p.cut();
        p.meet();
        expectResumedAndFinish(p, ("set-up, seed " + std::to_string(seed)).c_str());
    }
}

TEST(Resume, CutInAFightWithACardLaidOnOneSideOnly) {
    int fights = 0;
    for (uint32_t seed = 1; seed <= 20 && fights < 6; ++seed) {
        Quiet quiet;
        Pair p(seed);
        TwoEnds& h = p.h;
        if (!p.playUntil([&] { return h.server().game.phase == kPhaseCombatCards; })) continue;
        // One player lays a card (the server's player in even seeds, the
        // client's in odd ones); its line never arrives.
        const int layer = seed % 2 == 0 ? kServer : kClient;
        const int side = h.end(layer).localSide;
        for (int k = 0; k < 40 && h.end(layer).game.cardChoice[side] == -1; ++k) p.players[layer].click(h, layer);
        if (h.end(layer).game.cardChoice[side] == -1 || h.end(layer).game.phase != kPhaseCombatCards) continue;
        ASSERT_EQ(h.end(1 - layer).game.cardChoice[side], -1);
        ++fights;
        p.cut();
        p.meet();
        // The card stands on both ends: sent again by the server, or by the
        // client as its own action the server never took.
        EXPECT_NE(h.end(1 - layer).game.cardChoice[side], -1) << "seed " << seed;
        expectResumedAndFinish(p, ("fight, seed " + std::to_string(seed)).c_str());
    }
    EXPECT_GE(fights, 4);
}

TEST(Resume, CutInAPauseAfterOneContinueClick) {
    int pauses = 0;
    for (uint32_t seed = 1; seed <= 20 && pauses < 5; ++seed) {
        Quiet quiet;
        Pair p(seed);
        TwoEnds& h = p.h;
        if (!p.playUntil([&] { return h.server().game.phase == kPhaseAcknowledge; })) continue;
        const int clicker = seed % 2 == 0 ? kServer : kClient;
        for (int k = 0; k < 10 && !h.end(clicker).game.done[h.end(clicker).localSide]; ++k)
            p.players[clicker].click(h, clicker);
        ++pauses;
        p.cut();
        p.meet();
        expectResumedAndFinish(p, ("pause, seed " + std::to_string(seed)).c_str());
    }
    EXPECT_GE(pauses, 4);
}

// The client has actions pending that crossed the server's; some of its
// lines reach the server before the drop, the server's answers do not.
TEST(Resume, CrossingActionsPendingOnTheClient) {
    int cuts = 0;
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        Quiet quiet;
        Pair p(seed);
        TwoEnds& h = p.h;
        const int target = 2 + static_cast<int>(seed % 3);
        if (!p.playUntil([&] { return isPlaying(h.server().game) && h.server().game.phase == kPhaseMove; })) continue;
        for (int round = 0; round < 6; ++round) {
            p.players[kClient].click(h, kClient);
            p.players[kServer].click(h, kServer);
            p.players[kClient].click(h, kClient);
            if (h.client().order.pendingCount >= target) break;
            h.deliverOne(kServer);
        }
        if (h.client().order.pendingCount == 0) continue;
        ++cuts;
        const int keepToServer = static_cast<int>(h.inbox[kServer].size()) / 2;
        // The client's actions whose lines are lost: each must go again (or
        // be told withdrawn when it no longer fits).
        int lostOwn = 0;
        for (size_t k = keepToServer; k < h.inbox[kServer].size(); ++k)
            if (h.inbox[kServer][k].rfind("#o ", 0) == 0) ++lostOwn;
        const int64_t droppedBefore = h.client().order.dropped;
        p.cut(keepToServer, 0);
        h.sentBy[kClient].clear();
        p.meet();
        int resent = 0;
        for (const std::string& line : h.sentBy[kClient])
            if (line.rfind("#o ", 0) == 0) ++resent;
        EXPECT_EQ(resent + (h.client().order.dropped - droppedBefore), lostOwn) << "seed " << seed;
        expectResumedAndFinish(p, ("crossing, seed " + std::to_string(seed)).c_str());
        if (HasFailure()) break;
    }
    EXPECT_GE(cuts, 10);
}

// Random cuts anywhere in whole matches: every one resumes.
TEST(Resume, RandomCutsThroughWholeMatches) {
    int allCuts = 0;
    int64_t allMissed = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        Quiet quiet;
        Pair p(seed);
        TwoEnds& h = p.h;
        int cuts = 0;
        for (int k = 0; k < 2 * kClickBound && scoreTotal(h.server()) < 2; ++k) {
            if (k % 600 == 599 && isPlaying(h.server().game)) {
                h.command(p.dice.below(2), "concede");
                h.settle();
            }
            int actor = p.dice.below(2);
            p.players[actor].click(h, actor);
            if (p.dice.chance(0.5)) h.deliverOne(p.dice.below(2));
            if (p.dice.chance(0.02)) {
                p.cut(p.dice.below(3), p.dice.below(3));
                p.meet();
                ++cuts;
                ++allCuts;
                ASSERT_EQ(p.stage(kServer), kResumeNone) << "seed " << seed << lastLines(h);
                ASSERT_EQ(p.stage(kClient), kResumeNone) << "seed " << seed << lastLines(h);
                ASSERT_EQ(h.disagreement(), "") << "seed " << seed << lastLines(h);
            }
            if (p.dice.chance(0.3)) h.settle();
        }
        h.settle();
        EXPECT_GE(scoreTotal(h.server()), 2) << "seed " << seed;
        EXPECT_EQ(h.disagreement(), "") << "seed " << seed;
        EXPECT_GT(cuts, 0);
        EXPECT_TRUE(h.problems.empty()) << "seed " << seed << ": " << (h.problems.empty() ? "" : h.problems.front());
        allMissed += p.transcripts[0].total;
    }
    std::fprintf(stderr, "random cuts: %d cuts in 12 pairs of two matches (%lld actions), all resumed\n", allCuts,
                 static_cast<long long>(allMissed));
}

// A program of another match dials in during the wait: it is refused, the
// server's match stays as it was, and the real opponent then resumes.
TEST(Resume, AStrangerFromAnotherMatchIsRefused) {
    Quiet quiet;
    Pair p(3);
    Pair other(11);
    TwoEnds& h = p.h;
    ASSERT_TRUE(p.playUntil([&] { return isPlaying(h.server().game) && h.server().game.phase == kPhaseMove; }));
    ASSERT_TRUE(other.playUntil([&] { return inSetup(other.h.server().game); }));
    ASSERT_NE(h.server().game.matchSeed, other.h.server().game.matchSeed);
    p.players[kServer].click(h, kServer);
    p.cut();
    const uint64_t before = ruleDigest(h.server());

    End& stranger = other.h.client();
    resumeLinkDown(stranger);
    resumeBegin(h.server());
    resumeBegin(stranger);
    h.inbox[kClient].clear();   // the server's place went to the stranger
    ASSERT_EQ(other.h.inbox[kServer].size(), 1u);
    const std::string place = other.h.inbox[kServer].front();
    EXPECT_FALSE(dispatchLine(h.server(), place.c_str()));
    EXPECT_EQ(p.stage(kServer), kResumeRefused);
    EXPECT_EQ(ruleDigest(h.server()), before);

    // Turned away: the wait goes on, and the real opponent comes.
    h.server().order.resume.stage = kResumeLinkDown;
    p.meet();
    expectResumedAndFinish(p, "after the stranger");
}

// A client that says the server took actions it never sent is no opponent.
TEST(Resume, AServerThatTookMoreThanWasSentIsRefused) {
    Quiet quiet;
    Pair p(5);
    TwoEnds& h = p.h;
    ASSERT_TRUE(p.playUntil([&] { return inSetup(h.server().game); }));
    p.cut();
    resumeBegin(h.client());
    h.inbox[kServer].clear();
    const uint64_t before = ruleDigest(h.client());
    char line[96];
    std::snprintf(line, sizeof line, "#r %d 1 1 %d 0123456789abcdef", h.server().game.matchSeed,
                  h.client().order.ownSent + 5);
    EXPECT_FALSE(dispatchLine(h.client(), line));
    EXPECT_EQ(p.stage(kClient), kResumeRefused);
    EXPECT_EQ(ruleDigest(h.client()), before);
}

// While the ends are meeting again, an action or a confirmation of the
// broken link's counts cannot be placed: refused, nothing changed.
TEST(Resume, NoActionLineIsTakenBeforeThePlacesAgree) {
    Quiet quiet;
    Pair p(8);
    TwoEnds& h = p.h;
    ASSERT_TRUE(p.playUntil([&] { return inSetup(h.server().game); }));
    p.players[kClient].click(h, kClient);
    p.cut();
    resumeBegin(h.client());
    resumeBegin(h.server());
    h.inbox[kServer].clear();
    h.inbox[kClient].clear();
    for (int i = 0; i < 2; ++i) {
        const uint64_t before = ruleDigest(h.end(i));
        for (const char* line : {"#a 5", "#a 0", "#o 0 c", "#o 3 W 0 12 0"}) EXPECT_FALSE(dispatchLine(h.end(i), line));
        EXPECT_EQ(ruleDigest(h.end(i)), before);
    }
    h.refusedLines = 0;
    h.problems.clear();
    // The real places still bring them together.
    h.server().order.resume.stage = kResumeLinkDown;
    h.client().order.resume.stage = kResumeLinkDown;
    p.meet();
    expectResumedAndFinish(p, "after refused lines");
}

// Two copies that differ are not resumed: both end with the out-of-sync message.
TEST(Resume, DifferingCopiesEndTheResume) {
    Quiet capture;
    Pair p(7);
    TwoEnds& h = p.h;
    ASSERT_TRUE(p.playUntil([&] { return isPlaying(h.server().game) && h.server().game.phase == kPhaseMove; }));
    p.cut();
    // The client's copy is corrupted while the link is down.
    h.client().game.cards[0].played = !h.client().game.cards[0].played;
    p.meet();
    EXPECT_EQ(p.stage(kServer), kResumeFailed);
    EXPECT_EQ(p.stage(kClient), kResumeFailed);
    EXPECT_NE(capture.finish().find("Out of sync when resuming"), std::string::npos);
}

// While the link is down no action is taken or sent.
TEST(Resume, NoActionWhileTheLinkIsDown) {
    Quiet quiet;
    Pair p(2);
    TwoEnds& h = p.h;
    ASSERT_TRUE(p.playUntil([&] { return inSetup(h.server().game); }));
    p.cut();
    const uint64_t before[2] = {ruleDigest(h.server()), ruleDigest(h.client())};
    for (int k = 0; k < 30; ++k) {
        p.players[kServer].click(h, kServer);
        p.players[kClient].click(h, kClient);
    }
    EXPECT_TRUE(h.quiet());
    EXPECT_EQ(ruleDigest(h.server()), before[0]);
    EXPECT_EQ(ruleDigest(h.client()), before[1]);
    p.meet();
    expectResumedAndFinish(p, "after clicks during the wait");
}

// The end behind may be a whole match start behind: the client missed the
// server's "G" (and its own last side button's fate).
TEST(Resume, CutAcrossTheStartOfTheNextMatch) {
    int cuts = 0;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        Quiet quiet;
        Pair p(seed);
        TwoEnds& h = p.h;
        // Into the side choice of the second match.
        if (!p.playUntil([&] { return scoreTotal(h.server()) == 1 && h.server().game.phase == kPhaseChooseSide; }))
            continue;
        // The client chooses first (its line reaches the server), then the
        // server: the server starts the match, and nothing reaches the client.
        for (int k = 0; k < 10 && h.server().game.cardChoice[0] == -1; ++k) {
            p.players[kClient].click(h, kClient);
            h.deliverOne(kServer);
        }
        for (int k = 0; k < 10 && h.server().game.phase == kPhaseChooseSide; ++k) p.players[kServer].click(h, kServer);
        if (h.server().game.phase == kPhaseChooseSide) continue;
        ASSERT_EQ(h.client().game.phase, kPhaseChooseSide);
        ++cuts;
        p.cut();
        p.meet();
        expectResumedAndFinish(p, ("next match, seed " + std::to_string(seed)).c_str());
    }
    EXPECT_GE(cuts, 3);
}

// An older program ("order,digest") and a plain one: no resume lines, the
// transcript still follows the order, and a "#r" is refused.
TEST(Resume, OlderAndPlainPeersPlayAsBefore) {
    for (uint32_t features : {kOlder, 0u}) {
        Quiet quiet;
        Pair p(4, features);
        TwoEnds& h = p.h;
        EXPECT_FALSE(h.server().order.resume.enabled);
        ASSERT_TRUE(p.playUntil([&] { return scoreTotal(h.server()) == 1; }));
        EXPECT_EQ(h.disagreement(), "");
        for (int i = 0; i < 2; ++i)
            for (const std::string& line : h.sentBy[i]) EXPECT_FALSE(line.rfind("#r", 0) == 0 || line.rfind("#t", 0) == 0);
        EXPECT_EQ(p.transcripts[0].total, p.transcripts[1].total);
        EXPECT_GT(p.transcripts[0].total, 20);
        EXPECT_FALSE(dispatchLine(h.server(), "#r 5 1 1 0 0123456789abcdef"));
    }
}

// The transcript holds the same actions in the same order on both ends.
TEST(Resume, BothTranscriptsHoldTheOneOrder) {
    Quiet quiet;
    Pair p(9);
    TwoEnds& h = p.h;
    for (int k = 0; k < 400; ++k) {
        int actor = p.dice.below(2);
        p.players[actor].click(h, actor);
        if (p.dice.chance(0.4)) h.deliverOne(p.dice.below(2));
    }
    h.settle();
    const MatchTranscript& a = p.transcripts[0];
    const MatchTranscript& b = p.transcripts[1];
    ASSERT_EQ(a.total, b.total);
    ASSERT_GT(a.total, 10);
    for (int64_t i = transcriptFirst(a); i < a.total; ++i) {
        EXPECT_EQ(transcriptAt(a, i)->sender, transcriptAt(b, i)->sender) << i;
        EXPECT_TRUE(sameAction(transcriptAt(a, i)->action, transcriptAt(b, i)->action)) << i;
    }
}

// ---- a program started again from its record --------------------------

// One end records its matches into a folder of its own, as the window does.
struct RecordedEnd {
    std::string folder;
    std::unique_ptr<MatchRecorder> recorder{new MatchRecorder()};
    RecordedEnd(Pair& p, int end) {
        char pattern[] = "/tmp/wb_restart.XXXXXX";
        const char* made = mkdtemp(pattern);
        folder = made ? made : "/tmp";
        recorderInit(*recorder, folder.c_str(), "Ann", "Bo");
        p.h.end(end).recorder = recorder.get();
    }
    ~RecordedEnd() {
        recorderClose(*recorder);
        const std::string command = "rm -rf '" + folder + "'";
        if (folder != "/tmp" && std::system(command.c_str()) != 0) std::printf("could not remove %s\n", folder.c_str());
    }
};

// End k starts again from a record's header, as "-r:" does.
void startAgain(Pair& p, int k, const RecordHeader& header) {
    End& e = p.h.end(k);
    std::unique_ptr<Board> data(new Board(static_cast<const Board&>(e.game)));
    buildMatchStart(e, header, *data);
    transcriptClear(p.transcripts[k]);
    e.transcript = &p.transcripts[k];
    e.recorder = nullptr;
    orderStartRestarted(e, header.turnsBefore);
    EXPECT_TRUE(resumeHoldsActions(e));
}

// The program of end k is killed: what was in flight is lost, except the
// first `keepToOther` lines towards the end that lives on, which it took
// before it noticed. The other end waits; end k is started again from the
// record it was writing, as "-r:" does, and both meet again.
void killAndRestart(Pair& p, int k, RecordedEnd& rec, int keepToOther) {
    TwoEnds& h = p.h;
    const int other = 1 - k;
    h.checkAgreement = false;
    h.inbox[k].clear();
    while (static_cast<int>(h.inbox[other].size()) > keepToOther) h.inbox[other].pop_back();
    while (!h.inbox[other].empty()) h.deliverOne(other);
    h.inbox[k].clear();
    resumeLinkDown(h.end(other));
    std::unique_ptr<RecordedMatch> m(new RecordedMatch());
    char why[200] = {};
    const std::string path = rec.recorder->path;
    recorderClose(*rec.recorder);
    ASSERT_TRUE(readRecordFile(path.c_str(), *m, why, sizeof why)) << path << ": " << why;
    startAgain(p, k, m->header);
}

// Killed at random moments of a match, with the client's own actions in
// flight and half of them taken by the server: the end started again from
// its record is sent the whole match, both hold the same copy, the client's
// actions the server never took go again, and the match is played out.
TEST(Restart, AKilledEndStartedAgainFromItsRecordResumes) {
    int restarts[2] = {0, 0};
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        for (int k : {kServer, kClient}) {
            Quiet quiet;
            Pair p(seed + 100u * static_cast<uint32_t>(k));
            TwoEnds& h = p.h;
            RecordedEnd rec(p, k);
            // Into a match, some actions deep (the second match now and then).
            const int depth = 3 + static_cast<int>(p.dice.below(60));
            const int startScore = seed % 4 == 0 ? 1 : 0;
            if (!p.playUntil([&] {
                    return isPlaying(h.server().game) && scoreTotal(h.server()) >= startScore &&
                           transcriptPlace(p.transcripts[kServer], p.transcripts[kServer].total).count >= depth;
                }))
                continue;
            // The client acts with lines in flight.
            for (int i = 0; i < 3; ++i) p.players[kClient].click(h, kClient);
            const int keep = static_cast<int>(h.inbox[1 - k].size()) / 2;
            killAndRestart(p, k, rec, keep);
            if (HasFailure()) return;
            p.meet();
            const std::string where =
                std::string(k == kServer ? "server" : "client") + " restarted, seed " + std::to_string(seed);
            expectResumedAndFinish(p, where.c_str(), false);
            if (HasFailure()) return;
            ++restarts[k];
        }
    }
    EXPECT_GE(restarts[kServer], 12);
    EXPECT_GE(restarts[kClient], 12);
}

// The record names its match by the seed and the checkpoints before it: a
// record of an earlier match than the peer's is sent that whole match and
// everything after it, and resumes.
TEST(Restart, ARecordOfAnEarlierMatchIsSentAllFromItsStart) {
    for (uint32_t seed = 7; seed <= 10; ++seed) {
        Quiet quiet;
        Pair p(seed);
        TwoEnds& h = p.h;
        RecordedEnd rec(p, kClient);
        ASSERT_TRUE(p.playUntil([&] { return isPlaying(h.server().game) && h.server().game.phase == kPhaseMove; }));
        const std::string first = rec.recorder->path;
        // On to the next match: the client's record of the first one is kept.
        ASSERT_TRUE(p.playUntil([&] { return p.transcripts[kClient].matches >= 2 && isPlaying(h.client().game); }));
        ASSERT_NE(first, std::string(rec.recorder->path));
        std::snprintf(rec.recorder->path, sizeof rec.recorder->path, "%s", first.c_str());
        killAndRestart(p, kClient, rec, 0);
        ASSERT_FALSE(HasFailure());
        p.meet();
        expectResumedAndFinish(p, ("earlier record, seed " + std::to_string(seed)).c_str(), false);
        if (HasFailure()) return;
    }
}

// The server is killed right after it began the next match, before its "G"
// reached the client: the record of that match fits nothing the client
// holds. The client turns it away and waits on with its whole copy; started
// again from the record before, the server resumes.
TEST(Restart, ARecordThatFitsNothingIsTurnedAwayAndTheWaitGoesOn) {
    int tried = 0;
    for (uint32_t seed = 1; seed <= 12 && tried < 4; ++seed) {
        Quiet quiet;
        Pair p(seed);
        TwoEnds& h = p.h;
        RecordedEnd rec(p, kServer);
        if (!p.playUntil([&] { return scoreTotal(h.server()) == 1 && h.server().game.phase == kPhaseChooseSide; }))
            continue;
        const std::string previous = rec.recorder->path;
        // The sides of the next match: the client's choice reaches the
        // server, the server's "G" stays on its way.
        for (int k = 0; k < 10 && h.server().game.cardChoice[0] == -1; ++k) {
            p.players[kClient].click(h, kClient);
            h.deliverOne(kServer);
        }
        for (int k = 0; k < 10 && h.server().game.phase == kPhaseChooseSide; ++k) p.players[kServer].click(h, kServer);
        if (h.server().game.phase == kPhaseChooseSide || p.transcripts[kServer].matches != 2) continue;
        ++tried;
        const int64_t clientActions = p.transcripts[kClient].total;
        killAndRestart(p, kServer, rec, 0);
        ASSERT_FALSE(HasFailure());
        p.meet();
        EXPECT_EQ(p.stage(kClient), kResumeRefused) << "seed " << seed;
        EXPECT_EQ(p.stage(kServer), kResumeCatchingUp) << "seed " << seed;
        EXPECT_EQ(p.transcripts[kClient].total, clientActions) << "the waiting end changed its match";
        // The one line refused: the restarted server's place.
        ASSERT_EQ(h.problems.size(), 1u);
        EXPECT_NE(h.problems[0].find("refused \"#r "), std::string::npos) << h.problems[0];
        h.problems.clear();
        // The program is started again from the record before.
        std::snprintf(rec.recorder->path, sizeof rec.recorder->path, "%s", previous.c_str());
        resumeLinkDown(h.client());
        killAndRestart(p, kServer, rec, 0);
        ASSERT_FALSE(HasFailure());
        p.meet();
        expectResumedAndFinish(p, ("record before, seed " + std::to_string(seed)).c_str(), false);
        if (HasFailure()) return;
    }
    EXPECT_GE(tried, 3);
}

// Another seed (another pair of programs) is turned away.
TEST(Restart, ARecordOfAnotherSeedIsTurnedAway) {
    Quiet quiet;
    Pair q(8);
    RecordedEnd other(q, kClient);
    ASSERT_TRUE(q.playUntil([&] { return isPlaying(q.h.server().game) && q.h.server().game.phase == kPhaseMove; }));
    std::unique_ptr<RecordedMatch> m(new RecordedMatch());
    char why[200] = {};
    ASSERT_TRUE(readRecordFile(other.recorder->path, *m, why, sizeof why)) << why;
    m->header.seed += 1;
    q.h.checkAgreement = false;
    q.h.inbox[0].clear();
    q.h.inbox[1].clear();
    resumeLinkDown(q.h.server());
    startAgain(q, kClient, m->header);
    const int64_t serverActions = q.transcripts[kServer].total;
    q.meet();
    EXPECT_EQ(q.stage(kClient), kResumeRefused);
    EXPECT_EQ(q.transcripts[kServer].total, serverActions) << "the waiting end changed its match";
    EXPECT_EQ(q.transcripts[kClient].total, 0);
}

TEST(Transcript, PlacesAreCountedFromTheStartOfTheirMatch) {
    MatchTranscript t;
    transcriptClear(t);
    transcriptAdd(t, kSentByServer, makeAction('P', 0));
    transcriptAdd(t, kSentByClient, makeAction('P', 0));
    EXPECT_EQ(transcriptPlace(t, 2).seed, kNoMatchSeed);
    transcriptAdd(t, kSentByServer, makeAction('G', 0, 77));
    transcriptAdd(t, kSentByClient, makeAction('W', 0, 12, 0));
    OrderPlace place = transcriptPlace(t, t.total);
    EXPECT_EQ(place.seed, 77);
    EXPECT_EQ(place.match, 1);
    EXPECT_EQ(place.count, 2);
    int64_t index = -1;
    EXPECT_TRUE(transcriptIndexOf(t, OrderPlace{77, 1, 1}, index));
    EXPECT_EQ(index, 3);
    EXPECT_TRUE(transcriptIndexOf(t, OrderPlace{77, kLatestMatch, 0}, index));
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(transcriptIndexOf(t, OrderPlace{kNoMatchSeed, 0, 1}, index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(transcriptIndexOf(t, OrderPlace{77, 1, 9}, index));   // ahead of this end
    EXPECT_EQ(index, 11);
    EXPECT_FALSE(transcriptIndexOf(t, OrderPlace{kNoMatchSeed, 0, 4}, index));   // a match began before
    EXPECT_FALSE(transcriptIndexOf(t, OrderPlace{78, 1, 1}, index));
    EXPECT_FALSE(transcriptIndexOf(t, OrderPlace{77, 2, 1}, index));
    // The next match with the same seed: places of the first stay within it.
    transcriptAdd(t, kSentByClient, makeAction('c'));
    transcriptAdd(t, kSentByServer, makeAction('G', 1, 77));
    EXPECT_EQ(transcriptPlace(t, t.total).match, 2);
    EXPECT_EQ(transcriptPlace(t, 4).match, 1);
    EXPECT_TRUE(transcriptIndexOf(t, OrderPlace{77, 1, 3}, index));
    EXPECT_EQ(index, 5);
    EXPECT_FALSE(transcriptIndexOf(t, OrderPlace{77, 1, 4}, index));
    EXPECT_TRUE(transcriptIndexOf(t, OrderPlace{77, kLatestMatch, 1}, index));
    EXPECT_EQ(index, 6);
    // The oldest actions fall out of the front.
    for (int i = 0; i < kTranscriptCapacity; ++i) transcriptAdd(t, kSentByClient, makeAction('X', 3));
    EXPECT_EQ(transcriptAt(t, 0), nullptr);
    EXPECT_EQ(transcriptPlace(t, t.total).seed, kLostMatchSeed);
    EXPECT_FALSE(transcriptIndexOf(t, OrderPlace{77, 2, 2}, index));
}

}  // namespace

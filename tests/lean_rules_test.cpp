// The lean rules of a search against the rules of a match: the same actions, the same rule state, nothing printed.
//
// A normal end and its lean copy take the same random actions, side choice
// to set-up, fights, cards, pauses, the end of a match and the next one;
// after every action both must have the same rule state, the same random
// stream and the same legal actions. The lean copy must not print a line.
// The search copy and the playout policy are judged on the same positions.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/random.h"
#include "rules/action_rules.h"
#include "rules/digest.h"
#include "rules/legal_actions.h"
#include "rules/phases.h"
#include "rules/rollout_policy.h"
#include "rules/rule_copy.h"
#include "rules/setup.h"
#include "test_support.h"

namespace {

constexpr const char kActionLetters[] = "AMCScEXKskHPGWRVuU";

// Standard output goes to one of two temporary files while an end acts: the
// normal end's lines to one, the lean end's to the other.
class OutputFiles {
public:
    OutputFiles() {
        std::fflush(stdout);
        saved_ = dup(1);
        normal_ = std::tmpfile();
        lean_ = std::tmpfile();
    }
    ~OutputFiles() {
        restore();
        if (normal_) std::fclose(normal_);
        if (lean_) std::fclose(lean_);
    }
    bool ready() const { return saved_ >= 0 && normal_ && lean_; }
    void toNormal() { redirect(normal_); }
    void toLean() { redirect(lean_); }
    void restore() {
        std::fflush(stdout);
        if (saved_ >= 0) dup2(saved_, 1);
    }
    std::string normalText() { return text(normal_); }
    std::string leanText() { return text(lean_); }

private:
    void redirect(std::FILE* f) {
        std::fflush(stdout);
        dup2(fileno(f), 1);
    }
    static std::string text(std::FILE* f) {
        std::fflush(f);
        std::string s;
        std::rewind(f);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) s.append(buffer, n);
        std::fseek(f, 0, SEEK_END);
        return s;
    }
    int saved_ = -1;
    std::FILE* normal_ = nullptr;
    std::FILE* lean_ = nullptr;
};

std::string describe(const Action& a) {
    char line[kActionLineSize];
    return formatAction(a, line, sizeof line) > 0 ? line : "?";
}

std::vector<std::string> legalLines(const End& e, int side) {
    static Action all[kMaxLegalActions];
    const int n = listLegalActions(e, side, all, kMaxLegalActions);
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) lines.push_back(describe(all[i]));
    return lines;
}

// An end as the program builds it at start-up (the data loaded, its own
// seed drawn, the board reset, the side choice open).
std::unique_ptr<End> freshEnd(bool isServer, uint32_t clockSeed) {
    auto e = makeEnd(isServer);
    seedRandomFromClock(e->rng, clockSeed);
    initGame(*e);
    resetBoard(*e);
    enterChooseSide(*e);
    return e;
}

// The player of both sides in the tests: half of the time the playout
// policy for the side the match waits for, else a listed action of either
// side (a cycle, an undo, a concession, a choice out of turn), its letter
// drawn first among the letters listed, so that the rare ones (a
// substitution, an ambush, the region card) come up as often as a move. A
// concession is taken only one time in twenty that it is drawn, or matches
// would rarely be played out.
struct Dice {
    uint32_t state;
    int below(int n) { return static_cast<int>(rolloutRandom(state) % static_cast<uint32_t>(n)); }
};

bool chooseAction(const End& e, Dice& dice, int& side, Action& a) {
    side = sideToAct(e);
    if (side >= 0 && dice.below(2) == 0) return sampleAction(e, side, dice.state, a);
    if (side < 0 || dice.below(10) < 2) side = dice.below(2);
    static Action all[kMaxLegalActions];
    const int n = listLegalActions(e, side, all, kMaxLegalActions);
    std::string letters;
    for (int i = 0; i < n; ++i)
        if (letters.find(all[i].letter) == std::string::npos) letters += all[i].letter;
    if (letters.empty()) return false;
    char letter = letters[dice.below(static_cast<int>(letters.size()))];
    if (letter == 'V' && dice.below(20) != 0) {
        if (letters.size() == 1) return false;
        while (letter == 'V') letter = letters[dice.below(static_cast<int>(letters.size()))];
    }
    int count = 0;
    for (int i = 0; i < n; ++i)
        if (all[i].letter == letter) all[count++] = all[i];
    a = all[dice.below(count)];
    return true;
}

struct Tally {
    long actions = 0;
    long letters[128] = {};
    long matchesEnded = 0;
    long positionsJudged = 0;
};

// Plays one random sequence on a normal end and on its lean copy and
// compares them after every action. Also judges the playout policy and the
// search copy in each position. Returns false after the first failure.
bool playAlongside(bool isServer, uint32_t seed, int steps, OutputFiles& out, Tally& tally) {
    out.toNormal();
    auto normal = freshEnd(isServer, seed);
    out.restore();
    auto lean = std::make_unique<End>();
    prepareSearchEnd(*lean, *normal);
    auto search = std::make_unique<End>();
    prepareSearchEnd(*search, *normal);
    Dice dice{seed * 2654435761u + 1};
    const std::string where = std::string(isServer ? "server" : "client") + " seed " + std::to_string(seed);

    for (int step = 0; step < steps; ++step) {
        const std::string at = where + " step " + std::to_string(step);
        int side = 0;
        Action a{};
        if (!chooseAction(*normal, dice, side, a)) continue;
        EXPECT_EQ(checkAction(*normal, side, a), nullptr) << at << " " << describe(a);
        EXPECT_EQ(checkAction(*lean, side, a), nullptr) << at << " " << describe(a);
        if (checkAction(*normal, side, a) || checkAction(*lean, side, a)) return false;

        const bool wasOver = isMatchOver(normal->game);
        out.toNormal();
        applyAction(*normal, side, a);
        out.toLean();
        applyAction(*lean, side, a);
        out.restore();
        ++tally.actions;
        ++tally.letters[static_cast<unsigned char>(a.letter)];
        if (!wasOver && isMatchOver(normal->game)) ++tally.matchesEnded;

        EXPECT_EQ(ruleDigest(*normal), ruleDigest(*lean)) << at << " after " << describe(a);
        EXPECT_EQ(normal->rng.state, lean->rng.state) << at << " after " << describe(a);
        if (ruleDigest(*normal) != ruleDigest(*lean) || normal->rng.state != lean->rng.state) return false;

        // Every few actions, a closer look at the position: the legal
        // actions of both sides, the policy, and a search copy made after
        // the search end played a match of its own.
        if (step % 5 != 0) continue;
        ++tally.positionsJudged;
        copySearchEnd(*search, *lean);
        EXPECT_EQ(ruleDigest(*search), ruleDigest(*normal)) << at;
        EXPECT_EQ(search->rng.state, normal->rng.state) << at;
        for (int s = 0; s < kSideCount; ++s) {
            const std::vector<std::string> listed = legalLines(*normal, s);
            EXPECT_EQ(legalLines(*lean, s), listed) << at << " side " << s;
            EXPECT_EQ(legalLines(*search, s), listed) << at << " side " << s;
            uint32_t policyState = dice.state + static_cast<uint32_t>(s);
            Action drawn{};
            const bool found = sampleAction(*search, s, policyState, drawn);
            // The list leaves out the start a client waits for from the
            // server; whatever the list holds, the policy finds something.
            if (!listed.empty()) {
                EXPECT_TRUE(found) << at << " side " << s << " phase " << normal->game.phase;
            }
            if (found) {
                EXPECT_EQ(checkAction(*normal, s, drawn), nullptr) << at << " side " << s << " " << describe(drawn);
            }
        }
        // The side the match waits for can move it on: it has an action
        // other than conceding and undo, and when either side has one the
        // match waits for somebody.
        const int actor = normal->game.phase == kPhaseWaitForStart && !isServer ? -1 : sideToAct(*normal);
        bool progress[kSideCount] = {false, false};
        for (int s = 0; s < kSideCount; ++s)
            for (const std::string& line : legalLines(*normal, s))
                if (line[0] != 'V' && line[0] != 'u' && line[0] != 'U') progress[s] = true;
        if (progress[0] || progress[1]) {
            EXPECT_GE(actor, 0) << at;
        }
        if (actor >= 0) {
            EXPECT_TRUE(progress[actor]) << at << " side " << actor;
        }
        if (::testing::Test::HasFailure()) return false;

        // The search end plays on to the end of its copy's match, so the
        // next copy lands on an end that has moved far from the source.
        uint32_t playout = dice.state ^ 0x5bd1e995u;
        for (int k = 0; k < 400 && !isMatchOver(search->game); ++k) {
            const int s = sideToAct(*search);
            Action b{};
            if (s < 0 || !sampleAction(*search, s, playout, b)) break;
            out.toLean();
            applyAction(*search, s, b);
            out.restore();
        }
    }
    return true;
}

TEST(LeanRules, TheSameActionsGiveTheSameRuleStateTheSameDrawsAndNoOutput) {
    OutputFiles out;
    ASSERT_TRUE(out.ready());
    Tally tally;
    const int sequences = std::getenv("WB_LONG_TESTS") ? 400 : 48;
    for (int k = 0; k < sequences; ++k) {
        const bool isServer = k % 2 == 0;
        if (!playAlongside(isServer, 1000u + static_cast<uint32_t>(k), 1500, out, tally)) break;
    }
    out.restore();
    const std::string leanText = out.leanText();
    EXPECT_TRUE(leanText.empty()) << "the lean ends printed: " << leanText.substr(0, 400);
    // The normal ends printed their draws as in a match, so the capture
    // worked and the lean ends' silence means something.
    EXPECT_NE(out.normalText().find("Rand..."), std::string::npos);
    EXPECT_NE(out.normalText().find("Srand:"), std::string::npos);
    for (const char* l = kActionLetters; *l; ++l)
        EXPECT_GT(tally.letters[static_cast<unsigned char>(*l)], 0) << "no action " << *l << " was taken";
    EXPECT_GE(tally.matchesEnded, 300);
    EXPECT_GE(tally.positionsJudged, 10000);
}

// A normal end at the start of play: sides, start, set-up and ready, all
// through the one application. Its lines go to out's normal file.
std::unique_ptr<End> startOfPlay(uint32_t clockSeed, Dice& dice, OutputFiles& out) {
    out.toNormal();
    auto start = freshEnd(true, clockSeed);
    for (int guard = 0; guard < 500 && !isPlaying(start->game); ++guard) {
        const int side = sideToAct(*start);
        Action a{};
        if (side < 0 || !sampleAction(*start, side, dice.state, a)) break;
        applyAction(*start, side, a);
    }
    out.restore();
    return start;
}

// From the start of play a playout with the policy ends its match, and a
// lean end prints nothing while it plays.
TEST(LeanRules, PlayoutsFromTheStartOfPlayEndTheirMatch) {
    Dice dice{99};
    OutputFiles out;
    ASSERT_TRUE(out.ready());
    auto start = startOfPlay(77, dice, out);
    ASSERT_TRUE(isPlaying(start->game));

    auto search = std::make_unique<End>();
    prepareSearchEnd(*search, *start);
    long actions = 0;
    int ended = 0;
    constexpr int kPlayouts = 300;
    out.toLean();
    for (int k = 0; k < kPlayouts; ++k) {
        copySearchEnd(*search, *start);
        for (int n = 0; n < 1000 && !isMatchOver(search->game); ++n) {
            const int side = sideToAct(*search);
            Action a{};
            if (side < 0 || !sampleAction(*search, side, dice.state, a)) break;
            if (checkAction(*search, side, a) != nullptr) {
                out.restore();
                FAIL() << "illegal " << describe(a);
            }
            applyAction(*search, side, a);
            ++actions;
        }
        if (isMatchOver(search->game)) ++ended;
    }
    out.restore();
    EXPECT_EQ(ended, kPlayouts);
    const std::string leanText = out.leanText();
    EXPECT_TRUE(leanText.empty()) << "the lean end printed: " << leanText.substr(0, 400);
    // The matches were really played: more than the few actions a
    // concession at once would take.
    EXPECT_GT(actions, 20L * kPlayouts);
}

// A search beside the window: playouts on a lean end in another thread
// push no keyframe of their own and leave the tracks of the end that is
// drawn (here moved on this thread meanwhile) as they would be.
TEST(LeanRules, ALeanEndDrawsNothingAndLeavesTheDrawingOfOtherEndsAlone) {
    Dice dice{4321};
    OutputFiles out;
    ASSERT_TRUE(out.ready());
    auto start = startOfPlay(55, dice, out);
    ASSERT_TRUE(isPlaying(start->game));

    auto search = std::make_unique<End>();
    prepareSearchEnd(*search, *start);
    auto keyCounts = [](const Game& g) {
        std::vector<int> counts;
        for (const Piece& p : g.pieces) counts.push_back(p.keyCount);
        for (const Card& c : g.cards) counts.push_back(c.keyCount);
        for (const Piece& r : g.roster) counts.push_back(r.keyCount);
        return counts;
    };
    const std::vector<int> leanBefore = keyCounts(search->game);
    bool leanPushed = false;
    std::atomic<bool> started{false}, stop{false};
    int playoutCount = 0;
    std::thread playouts([&] {
        uint32_t rng = 8;
        for (; !stop || playoutCount < 50; ++playoutCount) {
            started = true;
            copySearchEnd(*search, *start);
            for (int n = 0; n < 1000 && !isMatchOver(search->game); ++n) {
                const int side = sideToAct(*search);
                Action a{};
                if (side < 0 || !sampleAction(*search, side, rng, a)) break;
                applyAction(*search, side, a);
                const std::vector<int> now = keyCounts(search->game);
                for (size_t i = 0; i < now.size(); ++i)
                    if (now[i] > leanBefore[i]) leanPushed = true;
            }
        }
    });
    // Meanwhile moves on a normal copy, each from tracks at rest: the moved
    // piece must start a track.
    auto shown = std::make_unique<End>();
    *shown = *start;
    int moves = 0, withTrack = 0;
    while (!started) std::this_thread::yield();
    out.toNormal();
    for (int n = 0; n < 5000; ++n) {
        const int side = sideToAct(*shown);
        Action a{};
        if (side < 0 || !sampleAction(*shown, side, dice.state, a)) break;
        for (Piece& p : shown->game.pieces) p.keyCount = 0;
        applyAction(*shown, side, a);
        if (a.letter == 'M') {
            ++moves;
            if (shown->game.pieces[a.n[0]].keyCount > 0) ++withTrack;
        }
        if (isMatchOver(shown->game)) *shown = *start;
    }
    out.restore();
    stop = true;
    playouts.join();
    EXPECT_FALSE(leanPushed);
    EXPECT_GT(moves, 100);
    EXPECT_EQ(withTrack, moves);
}

}  // namespace

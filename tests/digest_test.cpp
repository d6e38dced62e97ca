// The rule-state digest: equal on two ends that played the same matches, moved by every rule field and by nothing drawn.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "rules/digest.h"
#include "rules_fixture.h"
#include "two_end_harness.h"

using harness::kClient;
using harness::kServer;
using harness::RandomPlayer;
using harness::TwoEnds;
using namespace rules_fixture;

namespace {

std::string stateText(const End& e) {
    std::vector<char> buffer(kRuleStateTextSize);
    int n = formatRuleState(e, buffer.data(), kRuleStateTextSize);
    return std::string(buffer.data(), static_cast<size_t>(n));
}

// The first line in which two texts differ, with the heading above it; empty
// when they are the same. Keeps failures readable.
std::string differentLine(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string la, lb, heading;
    for (;;) {
        bool moreA = static_cast<bool>(std::getline(x, la));
        bool moreB = static_cast<bool>(std::getline(y, lb));
        if (!moreA && !moreB) return "";
        if (!moreA || !moreB) return heading + " one text ends before the other";
        if (la.rfind("==", 0) == 0) heading = la;
        if (la != lb) return heading + " " + la + " / " + lb;
    }
}

std::string firstDifference(const End& a, const End& b) { return differentLine(stateText(a), stateText(b)); }

// The lines of the text under one heading.
std::string section(const std::string& text, const std::string& heading) {
    size_t at = text.find("== " + heading + " ==\n");
    if (at == std::string::npos) return "";
    at = text.find('\n', at) + 1;
    size_t end = text.find("==", at);
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

int scoreTotal(const End& e) {
    return e.game.gamesWon[0] + e.game.gamesWon[1] + e.game.gamesLost[0] + e.game.gamesLost[1];
}

// The end whose player clicks next: mostly one who may act.
int chooseActor(TwoEnds& h, RandomPlayer& dice) {
    for (int i = 0; i < 2; ++i)
        if (h.end(i).game.buttons[kUndoButton].visible && dice.chance(0.5)) return i;
    bool may[2] = {isMyAction(h.end(kServer)), isMyAction(h.end(kClient))};
    if (dice.chance(0.1) || may[0] == may[1]) return dice.below(2);
    return may[0] ? kServer : kClient;
}

struct QuietCheck {
    int compared = 0;
    std::set<uint64_t> seen;
    std::string failure;
};

// Delivers the lines in flight one at a time, as the two main loops do, and
// compares the digests at every moment the link is quiet once the server's
// first start line has made the match seed one.
void deliverComparing(TwoEnds& h, QuietCheck& check) {
    int guard = 0;
    while (!h.quiet() && guard++ < 10000) {
        for (int i = 0; i < 2; ++i) {
            if (h.inbox[i].empty()) continue;
            h.deliverOne(i);
            if (!h.quiet() || h.letterCount[static_cast<int>('G')] == 0 || !check.failure.empty()) continue;
            const End& s = h.server();
            const End& c = h.client();
            ++check.compared;
            uint64_t d = ruleDigest(s);
            check.seen.insert(d);
            if (d != ruleDigest(c))
                check.failure = "digests differ in phase " + std::to_string(s.game.phase) + ": " + firstDifference(s, c);
            else if (ruleDigest(s.game) != ruleDigest(c.game) ||
                     ruleDigest(s.snapshots[0]) != ruleDigest(c.snapshots[0]) ||
                     ruleDigest(s.snapshots[1]) != ruleDigest(c.snapshots[1]))
                check.failure = "the whole digests agree but a record's does not";
        }
    }
}

// Plays matches between two random players until the given number has ended
// (a match that drags on is conceded), comparing digests all the while.
void playComparing(TwoEnds& h, uint32_t seed, int matches, QuietCheck& check) {
    RandomPlayer players[2] = {RandomPlayer(seed * 31u + 1u), RandomPlayer(seed * 37u + 2u)};
    RandomPlayer dice(seed * 41u + 5u);
    h.tolerated = "c";
    int clicksThisMatch = 0;
    int lastTotal = 0;
    for (int click = 0; click < 6000 && check.failure.empty(); ++click) {
        if (scoreTotal(h.server()) >= matches && h.server().game.phase == kPhaseChooseSide) return;
        int actor = chooseActor(h, dice);
        int phase = h.end(actor).game.phase;
        players[actor].click(h, actor);
        // In a pause and at the side choice both players may click at once.
        if ((phase == kPhaseAcknowledge || phase == kPhaseChooseSide) && dice.chance(0.3))
            players[1 - actor].click(h, 1 - actor);
        deliverComparing(h, check);
        h.advance();
        ++clicksThisMatch;
        if (scoreTotal(h.server()) != lastTotal) {
            lastTotal = scoreTotal(h.server());
            clicksThisMatch = 0;
        } else if (clicksThisMatch > 250 && isPlaying(h.server().game)) {
            // Long enough for this test: the server's player gives up.
            h.command(kServer, "concede");
            deliverComparing(h, check);
            h.advance();
            clicksThisMatch = 0;
        }
        if (!h.problems.empty()) check.failure = "the ends disagree: " + h.problems.front();
    }
    if (check.failure.empty()) check.failure = "the matches did not end";
}

// One end in the middle of a fight, both turn-start snapshots taken, a card
// chosen and a region holding several pieces.
std::unique_ptr<End> endInAFight() {
    auto e = emptyMatch(0);
    put(*e, 8, 15);
    put(*e, 5, 15);
    put(*e, 6, 7);
    put(*e, 9, 0);
    put(*e, 10, 0);
    put(*e, 12, 3);
    startPlay(*e, 1);
    EXPECT_FALSE(movePiece(*e, 12, 7, 10));
    EXPECT_EQ(e->game.phase, kPhaseCombatCards);
    chooseCombatCard(*e, 0, 2);
    EXPECT_EQ(e->game.cardChoice[0], 2);
    return e;
}

std::unique_ptr<End> copyOf(const End& e) { return std::make_unique<End>(e); }

}  // namespace

TEST(Digest, TwoEndsAgreeWheneverTheLinkIsQuiet) {
    for (uint32_t seed : {5u, 11u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        QuietCheck check;
        harness::StdoutCapture capture;
        TwoEnds h(seed * 7919u + 17u, seed * 104729u + 3u);
        playComparing(h, seed, 4, check);
        capture.finish();
        ASSERT_EQ("", check.failure);
        // The digest follows the play: one value would mean it saw nothing.
        EXPECT_GT(check.compared, 150);
        EXPECT_GT(check.seen.size(), 75u);
        EXPECT_GE(scoreTotal(h.server()), 4);

        // Each end counts its own side's matches; the score seen from the
        // server is one text on both ends, and it is the server's own count.
        const End& s = h.server();
        const End& c = h.client();
        std::string score = section(stateText(s), "score");
        EXPECT_EQ(score, section(stateText(c), "score"));
        char expected[200];
        std::snprintf(expected, sizeof expected,
                      "serverWon[0] %d\nserverWon[1] %d\nserverLost[0] %d\nserverLost[1] %d\nserverSide %d\nclientSide %d\n",
                      s.game.gamesWon[0], s.game.gamesWon[1], s.game.gamesLost[0], s.game.gamesLost[1], s.localSide,
                      c.localSide);
        EXPECT_EQ(score, expected);
        EXPECT_EQ(ruleDigest(s), ruleDigest(c));
    }
}

TEST(Digest, EveryRuleFieldMovesIt) {
    auto base = endInAFight();
    const End& e = *base;
    for (const Game* g : {&e.game, &e.snapshots[0], &e.snapshots[1]}) ASSERT_EQ(listOf(*g, 0), "9 10 ");
    ASSERT_EQ(e.snapshots[1].phase, kPhaseMove) << "side 1's turn-start snapshot is taken";
    const uint64_t whole = ruleDigest(e);

    struct Change {
        const char* what;
        std::function<void(End&)> apply;
    };
    auto swapFirstTwo = [](Game& g, int r) {
        std::swap(g.regions[r].pieces[0], g.regions[r].pieces[1]);
    };
    const Change inGame[] = {
        {"a piece's region", [](End& x) { x.game.pieces[6].region = 8; }},
        {"a region's list order", [&](End& x) { swapFirstTwo(x.game, 0); }},
        {"a region's count", [](End& x) { x.game.regions[0].pieceCount = 1; }},
        {"a region's list entry", [](End& x) { x.game.regions[0].pieces[1] = 11; }},
        {"phase", [](End& x) { x.game.phase = kPhaseRetreat; }},
        {"currentSide", [](End& x) { x.game.currentSide ^= 1; }},
        {"pauseReason", [](End& x) { x.game.pauseReason = kPauseAmbush; }},
        {"extraMovePending", [](End& x) { x.game.extraMovePending ^= 1; }},
        {"cardRechoice", [](End& x) { x.game.cardRechoice ^= 1; }},
        {"done 0", [](End& x) { x.game.done[0] ^= 1; }},
        {"done 1", [](End& x) { x.game.done[1] ^= 1; }},
        {"cardChoice 0", [](End& x) { x.game.cardChoice[0] = 3; }},
        {"cardChoice 1", [](End& x) { x.game.cardChoice[1] = 13; }},
        {"retreatPending 0", [](End& x) { x.game.retreatPending[0] ^= 1; }},
        {"retreatPending 1", [](End& x) { x.game.retreatPending[1] ^= 1; }},
        {"ambushedPiece", [](End& x) { x.game.ambushedPiece = 12; }},
        {"piece7Ready", [](End& x) { x.game.piece7Ready ^= 1; }},
        {"substituted", [](End& x) { x.game.substituted ^= 1; }},
        {"side1Fighter", [](End& x) { x.game.side1Fighter = 10; }},
        {"side0Fighter", [](End& x) { x.game.side0Fighter = 5; }},
        {"attacker", [](End& x) { x.game.attacker = 6; }},
        {"defender", [](End& x) { x.game.defender = 12; }},
        {"combatRegion", [](End& x) { x.game.combatRegion = 3; }},
        {"matchSeed", [](End& x) { x.game.matchSeed += 1; }},
        {"piecesToPlace 0", [](End& x) { x.game.piecesToPlace[0] += 1; }},
        {"piecesToPlace 1", [](End& x) { x.game.piecesToPlace[1] += 1; }},
        {"discardedChoice 0", [](End& x) { x.game.discardedChoice[0] = 8; }},
        {"discardedChoice 1", [](End& x) { x.game.discardedChoice[1] = 19; }},
        {"undoAllowed", [](End& x) { x.game.undoAllowed ^= 1; }},
        {"a card's played flag", [](End& x) { x.game.cards[17].played = !x.game.cards[17].played; }},
        {"a piece's opponent", [](End& x) { x.game.pieces[5].opponent = 12; }},
    };
    for (const Change& c : inGame) {
        SCOPED_TRACE(c.what);
        auto x = copyOf(e);
        c.apply(*x);
        EXPECT_NE(ruleDigest(x->game), ruleDigest(e.game));
        EXPECT_NE(ruleDigest(*x), whole);
        // The same change in a turn-start snapshot moves the whole digest too.
        for (int s = 0; s < kSideCount; ++s) {
            auto y = copyOf(e);
            Game saved = y->game;
            y->game = y->snapshots[s];
            c.apply(*y);
            y->snapshots[s] = y->game;
            y->game = saved;
            EXPECT_NE(ruleDigest(y->snapshots[s]), ruleDigest(e.snapshots[s])) << "snapshot " << s;
            EXPECT_NE(ruleDigest(*y), whole) << "snapshot " << s;
        }
    }

    const Change ofTheEnd[] = {
        {"won as side 0", [](End& x) { x.game.gamesWon[0] += 1; }},
        {"won as side 1", [](End& x) { x.game.gamesWon[1] += 1; }},
        {"lost as side 0", [](End& x) { x.game.gamesLost[0] += 1; }},
        {"lost as side 1", [](End& x) { x.game.gamesLost[1] += 1; }},
        {"the sides", [](End& x) {
             x.localSide ^= 1;
             x.remoteSide ^= 1;
         }},
    };
    for (const Change& c : ofTheEnd) {
        SCOPED_TRACE(c.what);
        auto x = copyOf(e);
        c.apply(*x);
        EXPECT_NE(ruleDigest(*x), whole);
        EXPECT_TRUE(stateText(*x) != stateText(e));
    }
}

TEST(Digest, WhatIsDrawnOrOnlyOnOneScreenLeavesItAlone) {
    auto base = endInAFight();
    const End& e = *base;
    const uint64_t whole = ruleDigest(e);
    const std::string text = stateText(e);
    auto scribble = [](BoardObject& o, unsigned char byte) {
        std::memset(o.name, byte, sizeof o.name);
        std::memset(o.description, byte, sizeof o.description);
        std::memset(&o.target, byte, sizeof o.target);
        std::memset(&o.current, byte, sizeof o.current);
        std::memset(o.keys, byte, sizeof o.keys);
        o.keyCount = byte % kMaxKeys;
        o.visible = !o.visible;
        o.drawn = !o.drawn;
        o.screenLeft = o.screenTop = byte;
        o.screenRight = o.screenBottom = -byte;
        o.screenDepth = byte;
        o.colour[0] = o.textColour[2] = byte / 255.0;
        o.width += 3;
    };
    struct Change {
        const char* what;
        std::function<void(End&)> apply;
    };
    const Change changes[] = {
        {"poses, tracks, names and colours of everything", [&](End& x) {
             for (Game* g : {&x.game, &x.snapshots[0], &x.snapshots[1]}) {
                 for (auto& o : g->pieces) scribble(o, 0x5a);
                 for (auto& o : g->regions) scribble(o, 0xa5);
                 for (auto& o : g->cards) scribble(o, 0x33);
                 for (auto& o : g->roster) scribble(o, 0x71);
                 for (auto& o : g->buttons) scribble(o, 0x19);
                 scribble(g->faceDownCard, 0x42);
                 scribble(g->undoFlash, 0x24);
             }
         }},
        {"hover", [](End& x) {
             x.game.hoverIndex = 7;
             x.game.hoverKind = kHoverRegion;
         }},
        {"selection", [](End& x) { x.selected = 6; }},
        {"cursor", [](End& x) { x.cursor = kCursorContinueWaiting; }},
        {"buttons pressed", [](End& x) {
             for (auto& b : x.game.buttons) b.pressed = !b.pressed;
         }},
        {"the face-down card shown", [](End& x) { x.game.faceDownShown ^= 1; }},
        {"the tilted watcher of region 7", [](End& x) { x.game.ambushWatcher = 6; }},
        {"the random stream", [](End& x) { nextRandom(x.rng); }},
        {"the console", [](End& x) { endLogSystem(x, "a line of our own"); }},
        // Only the watcher's end marks that it has shown an opponent's
        // shuffle; the region lists themselves are what both share.
        {"a region's shuffle flag", [](End& x) { x.game.regions[3].shuffled = !x.game.regions[3].shuffled; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        auto x = copyOf(e);
        c.apply(*x);
        EXPECT_EQ(ruleDigest(*x), whole);
        EXPECT_EQ(differentLine(stateText(*x), text), "");
    }

    // While the sides are chosen each end keeps its own button in element 1
    // of the card choices and the peer's in element 0: they do not count.
    auto choosing = copyOf(e);
    enterChooseSide(*choosing);
    const uint64_t before = ruleDigest(*choosing);
    chooseSide(*choosing, 1, 2);
    EXPECT_EQ(choosing->game.cardChoice[1], 2);
    EXPECT_EQ(ruleDigest(*choosing), before);
    // During play they are the cards chosen, and do.
    auto x = copyOf(e);
    x->game.cardChoice[1] = 14;
    EXPECT_NE(ruleDigest(*x), whole);
}

TEST(Digest, TurnStartSnapshotDigestsAsItsRecord) {
    auto e = emptyMatch(0);
    put(*e, 8, 15);
    put(*e, 9, 0);
    put(*e, 6, 10);
    startPlay(*e);
    // Side 0's turn starts: its snapshot is the match record itself.
    EXPECT_EQ(ruleDigest(e->snapshots[0]), ruleDigest(e->game));
    const uint64_t atStart = ruleDigest(e->game);
    movePiece(*e, 6, 7, 0);
    EXPECT_NE(ruleDigest(e->game), atStart);
    EXPECT_EQ(ruleDigest(e->snapshots[0]), atStart);
    EXPECT_EQ(ruleDigest(e->snapshots[1]), ruleDigest(e->game)) << "side 1's turn has started";
}

TEST(Digest, ScoreIsSeenFromTheServerOnBothEnds) {
    Duel d;  // side 1 is played by the server end
    End& server = d.of(1);
    End& client = d.of(0);
    ASSERT_TRUE(server.isServer);
    ASSERT_FALSE(client.isServer);
    EXPECT_EQ(ruleDigest(server), ruleDigest(client));
    // The server's player won two matches playing side 1 and lost one
    // playing side 0; the client counts the same matches for its own sides.
    server.game.gamesWon[1] = 2;
    server.game.gamesLost[0] = 1;
    client.game.gamesLost[0] = 2;
    client.game.gamesWon[1] = 1;
    EXPECT_EQ(ruleDigest(server), ruleDigest(client)) << firstDifference(server, client);
    EXPECT_NE(ruleDigest(server), ruleDigest(*emptyMatch(1))) << "the score counts";
    // A client that counted them like the server would not agree.
    auto copied = copyOf(client);
    copied->game.gamesWon[0] = 0;
    copied->game.gamesWon[1] = 2;
    copied->game.gamesLost[0] = 1;
    copied->game.gamesLost[1] = 0;
    EXPECT_NE(ruleDigest(*copied), ruleDigest(server));
    // Nor one whose sides are the other way round.
    auto turned = copyOf(client);
    turned->localSide = 1;
    turned->remoteSide = 0;
    EXPECT_NE(ruleDigest(*turned), ruleDigest(server));

    // The two ends of a fight agree on it as they do on the board.
    d.both([](End& x) { startPlay(x, 1); });
    EXPECT_EQ(ruleDigest(server), ruleDigest(client)) << firstDifference(server, client);
}

TEST(Digest, TextIsBoundedAndNamesEveryField) {
    auto e = endInAFight();
    std::vector<char> big(kRuleStateTextSize);
    const int n = formatRuleState(*e, big.data(), kRuleStateTextSize);
    ASSERT_GT(n, 0);
    ASSERT_LT(n, kRuleStateTextSize - 1) << "the whole text fits";
    ASSERT_EQ(std::strlen(big.data()), static_cast<size_t>(n));
    const std::string text(big.data(), static_cast<size_t>(n));

    // Three records, then the score.
    for (const char* h : {"match", "snapshot 0", "snapshot 1", "score"})
        EXPECT_EQ(harness::countOf(text, (std::string("== ") + h + " ==\n").c_str()), 1) << h;
    // One "name value" line each.
    std::istringstream lines(text);
    std::string line;
    const std::regex field(R"(^[A-Za-z0-9]+(\[[0-9]+\])?(\.[A-Za-z]+)? (-?[0-9]+( -?[0-9]+)*|none)$)");
    const std::regex heading(R"(^== [a-z0-9 ]+ ==$)");
    int fieldLines = 0;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, heading)) continue;
        EXPECT_TRUE(std::regex_match(line, field)) << line;
        ++fieldLines;
    }
    EXPECT_GT(fieldLines, 3 * (2 * kPieceCount + 2 * kRegionCount + kCardCount));

    // Every field of a record, in each of the three records.
    std::vector<std::string> names = {"phase",          "currentSide",     "pauseReason",      "extraMovePending",
                                      "cardRechoice",   "done[0]",         "done[1]",          "cardChoice[0]",
                                      "cardChoice[1]",  "retreatPending[0]", "retreatPending[1]", "ambushedPiece",
                                      "piece7Ready",    "substituted",     "side1Fighter",     "side0Fighter",
                                      "attacker",       "defender",        "combatRegion",     "matchSeed",
                                      "piecesToPlace[0]", "piecesToPlace[1]", "discardedChoice[0]", "discardedChoice[1]",
                                      "undoAllowed"};
    for (int p = 0; p < kPieceCount; ++p)
        for (const char* f : {".region", ".slot", ".opponent"}) names.push_back("piece[" + std::to_string(p) + "]" + f);
    for (int r = 0; r < kRegionCount; ++r)
        for (const char* f : {".count", ".pieces"}) names.push_back("region[" + std::to_string(r) + "]" + f);
    for (int c = 0; c < kCardCount; ++c) names.push_back("card[" + std::to_string(c) + "].played");
    for (const char* h : {"match", "snapshot 0", "snapshot 1"}) {
        std::string part = "\n" + section(text, h);
        for (const std::string& name : names)
            EXPECT_EQ(harness::countOf(part, ("\n" + name + " ").c_str()), 1) << h << ": " << name;
    }
    std::string score = "\n" + section(text, "score");
    for (const char* name : {"serverWon[0]", "serverWon[1]", "serverLost[0]", "serverLost[1]", "serverSide", "clientSide"})
        EXPECT_EQ(harness::countOf(score, ("\n" + std::string(name) + " ").c_str()), 1) << name;
    // The values are the record's.
    EXPECT_NE(text.find("\nphase " + std::to_string(e->game.phase) + "\n"), std::string::npos);
    EXPECT_NE(text.find("\ncardChoice[0] 2\n"), std::string::npos);
    EXPECT_NE(text.find("\nregion[7].pieces " + listOf(e->game, 7).substr(0, listOf(e->game, 7).size() - 1) + "\n"),
              std::string::npos);
    EXPECT_NE(text.find("\nregion[1].pieces none\n"), std::string::npos);

    // Small buffers take the start of the text and nothing beyond their end.
    constexpr int kGuard = 32;
    for (int size : {1, 2, 7, 16, 100, 4096, n, n + 1}) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        std::vector<char> buffer(static_cast<size_t>(size + 2 * kGuard), '#');
        int written = formatRuleState(*e, buffer.data() + kGuard, size);
        EXPECT_EQ(written, std::min(n, size - 1));
        EXPECT_EQ(buffer[static_cast<size_t>(kGuard + written)], '\0');
        EXPECT_EQ(std::string(buffer.data() + kGuard, static_cast<size_t>(written)), text.substr(0, written));
        for (int k = 0; k < kGuard; ++k) {
            EXPECT_EQ(buffer[static_cast<size_t>(k)], '#');
            EXPECT_EQ(buffer[static_cast<size_t>(kGuard + size + k)], '#');
        }
    }
    char untouched[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(formatRuleState(*e, untouched, 0), 0);
    EXPECT_EQ(formatRuleState(*e, untouched, -5), 0);
    EXPECT_EQ(formatRuleState(*e, nullptr, 100), 0);
    EXPECT_EQ(untouched[0], '#');
}

TEST(Digest, ComparisonFileHoldsTheDigestAndTheText) {
    auto e = endInAFight();
    const std::string path = testing::TempDir() + "warboard_rule_state.txt";
    std::remove(path.c_str());
    ASSERT_TRUE(writeRuleStateFile(*e, path.c_str()));
    std::ifstream in(path, std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    char first[64];
    std::snprintf(first, sizeof first, "digest %016" PRIx64 "\n", ruleDigest(*e));
    EXPECT_EQ(std::strlen(first), 24u);
    EXPECT_EQ(differentLine(read.str(), first + stateText(*e)), "");
    EXPECT_EQ(read.str().size(), std::strlen(first) + stateText(*e).size());
    std::remove(path.c_str());

    // A place that cannot take the file: a refusal, not a crash.
    harness::StdoutCapture capture;
    EXPECT_FALSE(writeRuleStateFile(*e, "/nonexistent-warboard-dir/state.txt"));
    EXPECT_FALSE(writeRuleStateFile(*e, testing::TempDir().c_str()));
    EXPECT_FALSE(writeRuleStateFile(*e, ""));
    EXPECT_FALSE(writeRuleStateFile(*e, nullptr));
    EXPECT_FALSE(writeRuleStateFile(*e, "/dev/full"));
    capture.finish();
}

TEST(Digest, AKeyMakesADigestNobodyCanRecomputeWithoutIt) {
    std::unique_ptr<End> e = makeEnd(true);
    initGame(*e);
    resetBoard(*e);
    const uint64_t plain = ruleDigest(*e);
    EXPECT_NE(plain, ruleDigest(*e, 1));
    EXPECT_NE(ruleDigest(*e, 1), ruleDigest(*e, 2));
    EXPECT_NE(ruleDigest(*e, 1), ruleDigest(*e, 1ull << 40));
    EXPECT_EQ(ruleDigest(*e, 77), ruleDigest(*e, 77));
    // The key does not stand in for the state: another state, another digest.
    e->game.pieces[3].region = 7;
    EXPECT_NE(ruleDigest(*e, 77), ruleDigest(*makeEnd(true), 77));
}

TEST(Digest, TextReadsBackExactlySixteenLowerCaseHexDigits) {
    char text[32];
    for (uint64_t v : {uint64_t{0}, uint64_t{1}, uint64_t{0x0123456789abcdef}, ~uint64_t{0}}) {
        std::snprintf(text, sizeof text, "%016" PRIx64, v);
        uint64_t back = 7;
        EXPECT_TRUE(parseDigestText(text, back)) << text;
        EXPECT_EQ(back, v) << text;
    }
    const char* bad[] = {"",
                         "0123456789abcde",     // 15 digits
                         "0123456789abcdef0",   // 17 digits
                         "0123456789ABCDEF",    // upper case
                         "0123456789abcdeg",    // not a digit
                         "0123456789abcdef ",   // something after it
                         " 0123456789abcdef",   // something before it
                         "ffffffffffffffffffff"};  // would overflow
    for (const char* b : bad) {
        uint64_t value = 42;
        EXPECT_FALSE(parseDigestText(b, value)) << '"' << b << '"';
        EXPECT_EQ(value, 42u) << '"' << b << '"';
    }
}

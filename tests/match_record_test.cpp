// Match records: the writer and the reader, damaged and foreign files, hidden ships, and replays of recorded matches.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ai/observation.h"
#include "record/match_record.h"
#include "record/record_reader.h"
#include "record/record_replay.h"
#include "rules/legal_actions.h"
#include "two_end_harness.h"

using harness::kClient;
using harness::kOrdered;
using harness::kPlain;
using harness::kServer;
using harness::RandomPlayer;
using harness::TwoEnds;
using harness::scoreTotal;

namespace {

std::string makeTempFolder() {
    char pattern[] = "/tmp/wb_records.XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? std::string(made) : std::string();
}

void removeFolder(const std::string& folder) {
    if (folder.empty()) return;
    std::string command = "rm -rf '" + folder + "'";
    if (std::system(command.c_str()) != 0) std::printf("could not remove %s\n", folder.c_str());
}

std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> out;
    DIR* d = opendir(folder.c_str());
    if (!d) return out;
    while (dirent* entry = readdir(d)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") out.push_back(folder + "/" + name);
    }
    closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::unique_ptr<RecordedMatch> freshMatch() { return std::unique_ptr<RecordedMatch>(new RecordedMatch()); }

// Two ends in one process, each recording into a folder of its own.
struct RecordingPair {
    std::unique_ptr<TwoEnds> h;
    std::unique_ptr<MatchRecorder> recorders[2];
    std::string folders[2];
    std::string names[2] = {"Ann", "Bo \\ \"the\"\tclient"};

    RecordingPair(uint32_t seed, uint32_t features) {
        h.reset(new TwoEnds(seed * 7919u + 17u, seed * 104729u + 3u, features));
        for (int i = 0; i < 2; ++i) {
            folders[i] = makeTempFolder() + "/matches";
            recorders[i].reset(new MatchRecorder());
            recorderInit(*recorders[i], folders[i].c_str(), names[0].c_str(), names[1].c_str());
            recorders[i]->fixedTime = 1765312867;   // one fixed moment: names get suffixes
            h->end(i).recorder = recorders[i].get();
        }
    }
    ~RecordingPair() {
        for (int i = 0; i < 2; ++i) {
            recorderClose(*recorders[i]);
            removeFolder(folders[i].substr(0, folders[i].size() - 8));
        }
    }
};

// Plays random matches with clicks crossing on the link, undo requests and
// grants and concessions now and then, as the crossing soak does.
std::string playMatches(RecordingPair& pair, uint32_t seed, int matches) {
    TwoEnds& h = *pair.h;
    // Without the ordering, lines that cross part the two ends (each applies
    // its own action first): a plain peer's match is played without crossings.
    const bool crossing = h.server().order.ordered;
    RandomPlayer players[2] = {RandomPlayer(seed * 31u + 1u), RandomPlayer(seed * 37u + 2u)};
    RandomPlayer dice(seed * 41u + 5u);
    int clicks = 0;
    int lastTotal = 0;
    while (scoreTotal(h.server()) < matches || h.server().game.phase != kPhaseChooseSide) {
        const int roll = dice.below(100);
        if (roll < 50) {
            bool may[2] = {isMyAction(h.end(kServer)), isMyAction(h.end(kClient))};
            int actor = dice.below(2);
            if (may[0] != may[1] && !dice.chance(0.15)) actor = may[0] ? kServer : kClient;
            players[actor].click(h, actor);
            ++clicks;
        } else if (roll < 55) {
            for (int i = 0; i < 2; ++i) {
                if (h.end(i).game.buttons[kUndoButton].visible && h.clickButton(i, kUndoButton)) {
                    if (crossing && dice.chance(0.5)) players[1 - i].click(h, 1 - i);
                    break;
                }
            }
        } else if (roll < 57) {
            h.command(dice.below(2), "undo");
        } else if (roll < 85) {
            const int i = dice.below(2);
            const int burst = 1 + dice.below(4);
            for (int k = 0; k < burst; ++k) h.deliverOne(i);
        } else {
            h.settle();
        }
        if (!crossing) h.settle();
        if (dice.chance(0.002)) h.command(dice.below(2), "concede");
        if (!crossing) h.settle();
        if (dice.chance(0.2)) h.advance(200);
        if (!h.problems.empty()) return "seed " + std::to_string(seed) + ": " + h.problems.front();
        if (scoreTotal(h.server()) != lastTotal) {
            lastTotal = scoreTotal(h.server());
            clicks = 0;
            continue;
        }
        if (clicks > 1500) {
            h.settle();
            h.command(isMyAction(h.end(kServer)) ? kServer : kClient, "concede");
            clicks = 0;
        }
    }
    h.settle();
    if (!h.problems.empty()) return "seed " + std::to_string(seed) + ": " + h.problems.front();
    return "";
}

struct ReplayOutcome {
    bool read = false;
    std::string why;
    ReplayProgress progress{};
    int32_t winner = -1;
    int32_t rule = -1;
    bool over = false;
    int closingFrom = 0;          // where the clicks that close the match begin
    bool overAtClosing = false;   // the match was over there
};

// Replays a record headless on a fresh end with the shipped data.
ReplayOutcome replayText(const std::string& text, RecordedMatch& m, bool lean = false) {
    ReplayOutcome out;
    char why[160];
    out.read = readRecord(text.data(), text.size(), m, why, sizeof why);
    out.why = why;
    if (!out.read) return out;
    std::unique_ptr<End> e = makeEnd(m.header.thisIsServer);
    e->lean = lean;
    replayBegin(*e, m, shippedBoard(), out.progress);
    out.closingFrom = closingClicksFrom(m);
    while (replayStep(*e, m, out.progress)) {
        if (out.progress.applied == out.closingFrom) out.overAtClosing = isMatchOver(e->game);
    }
    out.winner = e->matchWinner;
    out.rule = e->matchEndRule;
    out.over = isMatchOver(e->game);
    return out;
}

// One line of a record's body for an action.
std::string actionLine(int index, bool byServer, const Action& a) {
    char text[kActionLineSize];
    formatAction(a, text, sizeof text);
    return "a " + std::to_string(index) + (byServer ? " server " : " client ") + text + "\n";
}

std::string headerText(const RecordHeader& h) {
    char text[2048];
    EXPECT_GT(formatRecordHeader(h, text, sizeof text), 0);
    return text;
}

RecordHeader sampleHeader() {
    RecordHeader h{};
    std::snprintf(h.serverName, sizeof h.serverName, "Ann");
    std::snprintf(h.clientName, sizeof h.clientName, "Bo");
    h.thisIsServer = true;
    h.side = 1;
    h.seed = 517;
    std::snprintf(h.started, sizeof h.started, "2026-12-09 20:41:07");
    h.score[0] = 1;
    h.score[3] = 2;
    h.turnsBefore = 12;
    return h;
}

// ---- the format -----------------------------------------------------------

TEST(MatchRecordFormat, EveryActionLetterAndNameRoundTrips) {
    RecordHeader h = sampleHeader();
    std::snprintf(h.clientName, sizeof h.clientName, "B\\o \x01\x7f\xe9 \"x\"");
    std::string text = headerText(h);
    // Every letter of an action, with numbers at the edges of what a line can carry.
    const std::vector<Action> actions = {
        makeAction('G', 0, 517),       makeAction('A', 3, 12),        makeAction('M', 0, 6, 10),
        makeAction('C', -1),           makeAction('C', 21),           makeAction('S', 20),
        makeAction('c'),               makeAction('E', 9, 2, 1),      makeAction('X', 14),
        makeAction('K'),               makeAction('s', 3),            makeAction('k'),
        makeAction('H'),               makeAction('P', 2),            makeAction('W', 3, 5, -100),
        makeAction('R', 4),            makeAction('V'),               makeAction('u'),
        makeAction('U'),               makeAction('M', INT32_MIN, INT32_MAX, -1)};
    std::set<char> letters;
    for (size_t i = 0; i < actions.size(); ++i) {
        text += actionLine(static_cast<int>(i), i % 2 == 0, actions[i]);
        letters.insert(actions[i].letter);
    }
    for (const char* p = "AMCScEXKskHPGWRVuU"; *p; ++p) EXPECT_TRUE(letters.count(*p)) << *p;
    text += "d 13 0123456789abcdef\nend 0 4 conceded\nk fedcba9876543210\n";
    auto m = freshMatch();
    char why[160];
    ASSERT_TRUE(readRecord(text.data(), text.size(), *m, why, sizeof why)) << why;
    EXPECT_EQ(0, m->stopLine) << m->stopReason;
    EXPECT_STREQ(h.clientName, m->header.clientName);
    EXPECT_STREQ("Ann", m->header.serverName);
    EXPECT_EQ(517, m->header.seed);
    EXPECT_EQ(12, m->header.turnsBefore);
    EXPECT_EQ(2, m->header.score[3]);
    ASSERT_EQ(static_cast<int>(actions.size()), m->actionCount);
    for (size_t i = 0; i < actions.size(); ++i) {
        EXPECT_TRUE(sameAction(actions[i], m->actions[i].action)) << i;
        EXPECT_EQ(i % 2 == 0, m->actions[i].byServer != 0);
    }
    EXPECT_EQ(1, m->digestCount);
    EXPECT_EQ(0x0123456789abcdefull, m->digests[0].value);
    EXPECT_EQ(1, m->endCount);
    EXPECT_TRUE(m->haveKey);
    // The escaped name stays on its one line.
    const std::string header = headerText(h);
    EXPECT_EQ(11, std::count(header.begin(), header.end(), '\n'));
}

// A program started again from a record greets under the name the record
// keeps: only a whole, printable name that -n: would take serves; a record
// made to carry a line break must not put one into the greeting.
TEST(MatchRecordFormat, OnlyWholePlainNamesServeARestart) {
    EXPECT_EQ(nullptr, recordNameProblem("Ann", true));
    EXPECT_EQ(nullptr, recordNameProblem("Bo the \"2nd\"", false));
    EXPECT_NE(nullptr, recordNameProblem("Bo the 2nd", true));
    EXPECT_NE(nullptr, recordNameProblem("Ann:x", true));
    EXPECT_NE(nullptr, recordNameProblem("Ann,x", true));
    EXPECT_NE(nullptr, recordNameProblem("", false));
    EXPECT_NE(nullptr, recordNameProblem("Ann\r\n#q", false));
    EXPECT_NE(nullptr, recordNameProblem("Ann\x1b[2J", false));
    EXPECT_NE(nullptr, recordNameProblem("\xe9" "l\xe9" "a", false));
    const std::string longest(kRecordNameChars - 1, 'a');
    EXPECT_EQ(nullptr, recordNameProblem(longest.c_str(), true));
    // A name read back at the length a record keeps may have been cut.
    RecordHeader h = sampleHeader();
    std::snprintf(h.clientName, sizeof h.clientName, "%s", std::string(200, 'b').c_str());
    const std::string text = headerText(h);
    auto m = freshMatch();
    char why[160];
    ASSERT_TRUE(readRecord(text.data(), text.size(), *m, why, sizeof why)) << why;
    EXPECT_NE(nullptr, recordNameProblem(m->header.clientName, false));
}

// The link line tells a program started again from the record where its
// opponent is; version 1 records, which have none, are still read.
TEST(MatchRecordFormat, TheLinkRoundTripsAndOlderRecordsHaveNone) {
    RecordHeader h = sampleHeader();
    h.thisIsServer = false;
    const char* hosts[] = {"127.0.0.1", "game host.example\\x", "", "::1"};
    for (const char* host : hosts) {
        std::snprintf(h.host, sizeof h.host, "%s", host);
        h.port = 65535;
        const std::string text = headerText(h);
        auto m = freshMatch();
        char why[160];
        ASSERT_TRUE(readRecord(text.data(), text.size(), *m, why, sizeof why)) << why << "\n" << text;
        EXPECT_STREQ(host, m->header.host);
        EXPECT_EQ(65535, m->header.port);
        EXPECT_FALSE(m->header.thisIsServer);
    }
    // Version 1: the same header without its link line.
    std::string old = headerText(sampleHeader());
    old.replace(old.find(" 2\n"), 3, " 1\n");
    old.erase(old.find("link "), old.find("side ") - old.find("link "));
    old += actionLine(0, true, makeAction('G', 0, 517));
    auto m = freshMatch();
    char why[160];
    ASSERT_TRUE(readRecord(old.data(), old.size(), *m, why, sizeof why)) << why << "\n" << old;
    EXPECT_EQ(0, m->header.port);
    EXPECT_STREQ("", m->header.host);
    EXPECT_EQ(517, m->header.seed);
    EXPECT_EQ(1, m->actionCount);
    // A version 2 header without it, or with a port out of range, is no record.
    for (const char* bad : {"link 127.0.0.1 65536\n", "link 127.0.0.1\n", "link  5\n", ""}) {
        std::string text = headerText(sampleHeader());
        const size_t at = text.find("link ");
        text.replace(at, text.find("side ") - at, bad);
        EXPECT_FALSE(readRecord(text.data(), text.size(), *m, why, sizeof why)) << bad;
    }
}

TEST(MatchRecordFormat, ForeignFilesAndOtherVersionsAreNoRecords) {
    auto m = freshMatch();
    char why[160];
    const std::string version3 = "warboard-match-record 3\nserver a\n";
    EXPECT_FALSE(readRecord(version3.data(), version3.size(), *m, why, sizeof why));
    EXPECT_NE(nullptr, std::strstr(why, "version 3")) << why;
    for (const std::string& text : {std::string(), std::string("hello\n"), std::string("\x7f" "ELF\x02\x01", 6),
                                    std::string("warboard-match-record\n"), std::string("warboard-match-record 1"),
                                    std::string("warboard-match-record 1\nserver a\nclient b\nthis nobody\n")}) {
        EXPECT_FALSE(readRecord(text.data(), text.size(), *m, why, sizeof why)) << text;
        EXPECT_NE('\0', why[0]);
    }
    EXPECT_FALSE(readRecordFile("/nonexistent/file.txt", *m, why, sizeof why));
}

TEST(MatchRecordFormat, GarbageStopsTheReadingAtItsLine) {
    const RecordHeader h = sampleHeader();
    const std::string head = headerText(h) + actionLine(0, true, makeAction('G', 0, 517)) +
                             actionLine(1, true, makeAction('W', 9, 1, 0));
    const std::vector<std::pair<std::string, std::string>> garbage = {
        {"zzz\n", "unknown line"},
        {"a 5 server M 0 1 2\n", "action out of order"},
        {"a 2 nobody M 0 1 2\n", "unknown sender"},
        {"a 2 server Q 1\n", "unknown action letter"},
        {"a 2 server M 1 2\n", "malformed action"},
        {"a 2 server M 01 2 3\n", "malformed action"},
        {"a 2 server M 1 2 99999999999\n", "malformed action"},
        {"a 2 server withheld\n", "an own action withheld"},
        {"d 3 0123\n", "malformed digest line"},
        {"d 5 0123456789abcdef\n", "digest out of order"},
        {"end 2 1 side0-gone\n", "malformed end line"},
        {"end 1 1 conceded\n", "malformed end line"},
        {"r 1 W 9 1 0\n", "a reveal before the end of the match"},
        {"k 0123456789abcdef\n", "a key out of place"},
        {std::string("a 2 server c\0x\n", 15), "not a line of text"},
        {std::string(400, 'a') + "\n", "not a line of text"},
    };
    auto m = freshMatch();
    char why[160];
    for (const auto& [line, reason] : garbage) {
        const std::string text = head + line + actionLine(2, true, makeAction('R', 4));
        ASSERT_TRUE(readRecord(text.data(), text.size(), *m, why, sizeof why)) << why;
        EXPECT_EQ(2, m->actionCount) << line;
        EXPECT_EQ(14, m->stopLine) << line;
        EXPECT_STREQ(reason.c_str(), m->stopReason) << line;
    }
    // The start must agree with the header.
    const std::string wrongStart = headerText(h) + actionLine(0, true, makeAction('G', 1, 517));
    ASSERT_TRUE(readRecord(wrongStart.data(), wrongStart.size(), *m, why, sizeof why));
    EXPECT_EQ(0, m->actionCount);
    EXPECT_STREQ("the start does not match the header", m->stopReason);
}

// ---- recorded matches -------------------------------------------------------

// A replay must reach the end of the record, compare every digest and end
// the match as the record says.
void expectSoundReplay(const std::string& path, const RecordedMatch& m, const ReplayOutcome& out) {
    ASSERT_TRUE(out.read) << path << ": " << out.why;
    EXPECT_EQ(0, m.stopLine) << path << ": " << m.stopReason;
    EXPECT_FALSE(out.progress.parted) << path << ": " << out.progress.message;
    EXPECT_EQ(m.actionCount, out.progress.applied) << path << ": " << out.progress.message;
    int known = 0;
    for (int d = 0; d < m.digestCount; ++d) known += m.digests[d].known;
    EXPECT_EQ(known, out.progress.digestsChecked) << path;
    ASSERT_GE(m.endCount, 1) << path;
    EXPECT_EQ(m.ends[m.endCount - 1].winner, out.winner) << path;
    EXPECT_EQ(m.ends[m.endCount - 1].rule, out.rule) << path;
    // The replay can stop on the match's last picture: only continue clicks
    // (and undo requests, which change nothing then) follow it.
    if (out.closingFrom < m.actionCount) {
        EXPECT_TRUE(out.overAtClosing) << path << ": closing from " << out.closingFrom;
    }
    for (int i = out.closingFrom; i < m.actionCount; ++i) {
        const char letter = m.actions[i].action.letter;
        EXPECT_TRUE(letter == 'c' || letter == 'u') << path << ": " << letter;
    }
}

// What the writer's screen showed of the opponent's cards, taken after each
// action of a replay by the observation the computer player decides from:
// every time the opponent chooses a card (its own "C" line), that card must
// come into view once, turned over in the fight or sprung back from it
// (cards 8 and 19). A choice that never came into view (taken back while
// face down, or not kept) names a card the player never saw.
struct OpponentCardWatch {
    int laid[kCardCount] = {};
    int seen[kCardCount] = {};
    bool inView[kCardCount] = {};
    ObserverMemory memory{};

    void after(const End& e, const RecordedMatch& m, const RecordedAction& r) {
        const bool theirs = (r.byServer != 0) != m.header.thisIsServer;
        if (theirs && r.action.letter == 'C' && isCardIndex(r.action.n[0])) ++laid[r.action.n[0]];
        Observation o;
        observe(e, memory, o);
        const int them = 1 - o.mySide;
        bool now[kCardCount] = {};
        for (int c : {o.cardChoice[them], o.discardedChoice[them]})
            if (isCardIndex(c)) now[c] = true;
        for (int c = 0; c < kCardCount; ++c) {
            if (now[c] && !inView[c]) ++seen[c];
            inView[c] = now[c];
        }
    }
    int unseenLayings() const {
        int n = 0;
        for (int c = 0; c < kCardCount; ++c) n += std::max(0, laid[c] - seen[c]);
        return n;
    }
};

// Gives a record hidden for good its withheld lines from the other end's
// record of the same match (its own lines there, in full), and the key of
// the digests as the server drew it (both ends' records may be hidden).
void completeFromPeer(RecordedMatch& target, const RecordedMatch& peer, uint64_t key) {
    if (!target.hiddenForGood) return;
    for (int a = 0; a < target.actionCount && a < peer.actionCount; ++a) {
        if (!target.actions[a].withheld) continue;
        target.actions[a].action = peer.actions[a].action;
        target.actions[a].revealed = 1;
    }
    if (peer.haveKey) {
        EXPECT_EQ(key, peer.key);
    }
    target.haveKey = true;
    target.key = key;
}

// Replays a whole record (hidden ones completed first) and counts the
// opponent's layings its writer's screen never showed.
ReplayOutcome replayWatchingCards(const RecordedMatch& target, OpponentCardWatch& watch) {
    ReplayOutcome out;
    harness::StdoutCapture capture;
    std::unique_ptr<End> e = makeEnd(target.header.thisIsServer);
    replayBegin(*e, target, shippedBoard(), out.progress);
    out.closingFrom = closingClicksFrom(target);
    while (replayStep(*e, target, out.progress)) {
        watch.after(*e, target, target.actions[out.progress.applied - 1]);
        if (out.progress.applied == out.closingFrom) out.overAtClosing = isMatchOver(e->game);
    }
    out.read = true;
    out.winner = e->matchWinner;
    out.rule = e->matchEndRule;
    out.over = isMatchOver(e->game);
    return out;
}

TEST(MatchRecordReplay, RecordedMatchesWithCrossingClicksReplayToTheSameDigests) {
    const bool longRun = std::getenv("WB_LONG_TESTS") && std::getenv("WB_LONG_TESTS")[0] == '1';
    const int wanted = longRun ? 2000 : 300;
    const int perSeed = 10;
    int matches = 0, records = 0, digests = 0, withheldShown = 0, hiddenRecords = 0, unseenRecords = 0;
    int closedByClicks = 0;   // records whose last actions are the clicks after the match
    std::set<char> letters;
    std::string printed;
    auto m = freshMatch();
    auto other = freshMatch();
    for (uint32_t seed = 1; matches < wanted; ++seed) {
        RecordingPair pair(seed, seed % 5 == 0 ? kPlain : kOrdered);
        std::string failure;
        {
            harness::StdoutCapture capture;
            failure = playMatches(pair, seed, perSeed);
            printed += capture.finish();
        }
        ASSERT_EQ("", failure);
        matches += scoreTotal(pair.h->server());
        const std::vector<std::string> files[2] = {filesIn(pair.folders[0]), filesIn(pair.folders[1])};
        ASSERT_EQ(files[0].size(), files[1].size());
        ASSERT_EQ(static_cast<size_t>(scoreTotal(pair.h->server())), files[0].size());
        const bool ordered = pair.h->server().order.ordered;
        for (size_t k = 0; k < files[0].size(); ++k) {
            RecordedMatch* both[2] = {m.get(), other.get()};
            for (int i = 0; i < 2; ++i) {
                char why[160];
                const std::string text = readText(files[i][k]);
                ASSERT_TRUE(readRecord(text.data(), text.size(), *both[i], why, sizeof why)) << why;
            }
            // With one order of actions the two ends recorded the same match.
            if (ordered) {
                ASSERT_EQ(m->actionCount, other->actionCount) << files[0][k];
                for (int a = 0; a < m->actionCount; ++a) {
                    const RecordedAction& x = m->actions[a];
                    const RecordedAction& y = other->actions[a];
                    ASSERT_EQ(x.byServer, y.byServer) << files[0][k] << " " << a;
                    if ((!x.withheld || x.revealed) && (!y.withheld || y.revealed)) {
                        ASSERT_TRUE(sameAction(x.action, y.action)) << files[0][k] << " " << a;
                    }
                }
                ASSERT_EQ(m->digestCount, other->digestCount);
                for (int d = 0; d < m->digestCount; ++d) {
                    EXPECT_EQ(m->digests[d].turn, other->digests[d].turn);
                    // A place without its value is one end's own secret (see the writer).
                    if (m->digests[d].known && other->digests[d].known) {
                        EXPECT_EQ(m->digests[d].value, other->digests[d].value);
                    }
                }
            }
            for (int i = 0; i < 2; ++i) {
                RecordedMatch& target = *both[i];
                const RecordedMatch& peer = *both[1 - i];
                if (target.hiddenForGood) {
                    ++hiddenRecords;
                    if (!ordered) continue;
                    // Its withheld lines are the other end's own lines, in full there.
                    completeFromPeer(target, peer, pair.h->server().order.digestKey);
                }
                OpponentCardWatch watch;
                const ReplayOutcome out = replayWatchingCards(target, watch);
                expectSoundReplay(files[i][k], target, out);
                closedByClicks += out.closingFrom < target.actionCount;
                // The opponent's lines are out exactly when the writer saw
                // every card the opponent laid.
                EXPECT_EQ(target.hiddenForGood, watch.unseenLayings() > 0) << files[i][k];
                unseenRecords += watch.unseenLayings() > 0;
                if (::testing::Test::HasFailure()) return;
                ++records;
                digests += out.progress.digestsChecked;
                for (int a = 0; a < target.actionCount; ++a) {
                    letters.insert(target.actions[a].action.letter);
                    withheldShown += target.actions[a].revealed;
                }
            }
        }
        for (int i = 0; i < 2; ++i) EXPECT_EQ(0, pair.recorders[i]->digestMismatches);
    }
    EXPECT_EQ(0, harness::countOf(printed, "Record:"));
    EXPECT_EQ(0, harness::countOf(printed, "Matches are not recorded"));
    // The matches went through every rule of the game that a line can carry.
    for (const char* p = "AMCScEXsWRGVuU"; *p; ++p) EXPECT_TRUE(letters.count(*p)) << "no " << *p << " recorded";
    EXPECT_GT(withheldShown, records);
    EXPECT_GT(closedByClicks, 0);
    std::printf("record soak: %d matches, %d records replayed, %d digests compared, %d records hidden for good "
                "(%d replayed with an opponent's card never shown)\n",
                matches, records, digests, hiddenRecords, unseenRecords);
}

TEST(MatchRecordReplay, ACutAtEveryByteReplaysAsFarAsItIsSound) {
    RecordingPair pair(3, kOrdered);
    ASSERT_EQ("", playMatches(pair, 3, 1));
    const std::vector<std::string> files = filesIn(pair.folders[kClient]);
    ASSERT_EQ(1u, files.size());
    const std::string whole = readText(files[0]);
    // The fuzzer's seed is such a record: WB_KEEP_RECORD=<path> keeps a copy.
    if (const char* keep = std::getenv("WB_KEEP_RECORD")) std::ofstream(keep, std::ios::binary) << whole;
    auto m = freshMatch();
    const ReplayOutcome full = replayText(whole, *m, true);
    expectSoundReplay(files[0], *m, full);
    const int total = m->actionCount;
    const size_t headerEnd = whole.find("\nactions\n") + 9;
    int lastApplied = 0;
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        const ReplayOutcome out = replayText(whole.substr(0, cut), *m, true);
        if (cut < headerEnd) {
            ASSERT_FALSE(out.read) << cut;
            continue;
        }
        ASSERT_TRUE(out.read) << cut << ": " << out.why;
        ASSERT_FALSE(out.progress.parted) << cut << ": " << out.progress.message;
        ASSERT_TRUE(out.progress.stopped);
        // The longer the text, the further the replay goes; never past the whole.
        ASSERT_GE(out.progress.applied, lastApplied) << cut;
        ASSERT_LE(out.progress.applied, total);
        lastApplied = out.progress.applied;
        if (whole[cut - 1] != '\n') {
            ASSERT_TRUE(m->cut) << cut;
        }
    }
    EXPECT_EQ(total, lastApplied);
}

TEST(MatchRecordReplay, DamagedRecordsNeverCrashTheReplay) {
    RecordingPair pair(5, kOrdered);
    ASSERT_EQ("", playMatches(pair, 5, 1));
    const std::vector<std::string> files = filesIn(pair.folders[kServer]);
    ASSERT_EQ(1u, files.size());
    const std::string whole = readText(files[0]);
    auto m = freshMatch();
    std::mt19937 rng(99);
    int parted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = whole;
        const int changes = 1 + static_cast<int>(rng() % 4);
        for (int k = 0; k < changes; ++k) {
            const size_t at = rng() % text.size();
            switch (rng() % 3) {
            case 0: text[at] = static_cast<char>(rng() % 256); break;
            case 1: text.erase(at, 1 + rng() % 8); break;
            default: text.insert(at, 1, "0123456789 -\nadrkM"[rng() % 18]); break;
            }
        }
        const ReplayOutcome out = replayText(text, *m, true);
        if (!out.read) continue;
        EXPECT_TRUE(out.progress.stopped);
        EXPECT_NE('\0', out.progress.message[0]);
        parted += out.progress.parted;
    }
    // A changed number is caught by the legality check or by a digest.
    EXPECT_GT(parted, 0);
    // A digest changed by one digit names its action.
    std::string text = whole;
    const size_t d = text.find("\nd ");
    ASSERT_NE(std::string::npos, d);
    const size_t digit = text.find('\n', d + 1) - 1;
    text[digit] = text[digit] == '0' ? '1' : '0';
    const ReplayOutcome out = replayText(text, *m, true);
    EXPECT_TRUE(out.progress.parted);
    EXPECT_NE(nullptr, std::strstr(out.progress.message, "differs")) << out.progress.message;
}

// While the match is on, a record holds no line of the opponent; what its
// own lines name of the opponent's ships was face up on the writer's screen.
TEST(MatchRecordHidden, AnUnfinishedRecordNamesNoHiddenShip) {
    for (uint32_t seed = 11; seed < 17; ++seed) {
        RecordingPair pair(seed, kOrdered);
        TwoEnds& h = *pair.h;
        RandomPlayer players[2] = {RandomPlayer(seed), RandomPlayer(seed + 100)};
        int checked = 0;
        for (int click = 0; click < 3000 && scoreTotal(h.server()) == 0; ++click) {
            const int i = isMyAction(h.end(kServer)) ? kServer : kClient;
            players[i].click(h, i);
            h.settle();
            if (click % 50 != 49 || !isPlaying(h.server().game) || isMatchOver(h.server().game)) continue;
            for (int w = 0; w < 2; ++w) {
                const std::vector<std::string> files = filesIn(pair.folders[w]);
                ASSERT_EQ(1u, files.size());
                const std::string text = readText(files[0]);
                EXPECT_EQ(std::string::npos, text.find("\nr ")) << text;
                EXPECT_EQ(std::string::npos, text.find("\nk ")) << text;
                auto m = freshMatch();
                char why[160];
                ASSERT_TRUE(readRecord(text.data(), text.size(), *m, why, sizeof why)) << why;
                ASSERT_EQ(0, m->stopLine) << m->stopReason;
                for (int a = 1; a < m->actionCount; ++a) {
                    const RecordedAction& r = m->actions[a];
                    if ((r.byServer != 0) != m->header.thisIsServer) {
                        EXPECT_TRUE(r.withheld) << files[0] << " " << a;
                    }
                }
                std::unique_ptr<End> e = makeEnd(m->header.thisIsServer);
                ReplayProgress p;
                replayBegin(*e, *m, shippedBoard(), p);
                while (replayStep(*e, *m, p)) {
                    const RecordedAction& r = m->actions[p.applied - 1];
                    // An attacked ship is named by the attacker's line: she
                    // rises face up as the attack begins.
                    if (r.action.letter == 'A') {
                        const Piece& d = e->game.pieces[r.action.n[1]];
                        EXPECT_EQ(0, static_cast<int>(d.target.flip) % 360) << files[0] << " " << p.applied - 1;
                    }
                }
                EXPECT_FALSE(p.parted) << p.message;
                ++checked;
            }
        }
        EXPECT_GT(checked, 0);
    }
}

// A concession while the opponent's card lies face down leaves it hidden:
// that end's record keeps the opponent's lines withheld for good, and no key.
TEST(MatchRecordHidden, AConcessionOverAFaceDownCardKeepsTheLinesWithheld) {
    bool seen = false;
    for (uint32_t seed = 21; seed < 80 && !seen; ++seed) {
        RecordingPair pair(seed, kOrdered);
        TwoEnds& h = *pair.h;
        RandomPlayer players[2] = {RandomPlayer(seed), RandomPlayer(seed + 100)};
        // Play until one end shows the back of the opponent's chosen card.
        int watcher = -1;
        for (int click = 0; click < 4000 && scoreTotal(h.server()) == 0 && watcher < 0; ++click) {
            const int i = isMyAction(h.end(kServer)) ? kServer : kClient;
            players[i].click(h, i);
            h.settle();
            for (int w = 0; w < 2; ++w)
                if (h.end(w).game.faceDownShown && h.end(w).game.phase == kPhaseCombatCards) watcher = w;
        }
        if (watcher < 0 || scoreTotal(h.server()) != 0) continue;
        ASSERT_TRUE(h.command(watcher, "concede"));
        h.settle();
        ASSERT_EQ(1, scoreTotal(h.server()));
        const std::string watched = readText(filesIn(pair.folders[watcher])[0]);
        const std::string other = readText(filesIn(pair.folders[1 - watcher])[0]);
        EXPECT_NE(std::string::npos, watched.find("\nhidden\n")) << watched;
        EXPECT_EQ(std::string::npos, watched.find("\nr ")) << watched;
        EXPECT_EQ(std::string::npos, watched.find("\nk ")) << watched;
        EXPECT_EQ(std::string::npos, other.find("\nhidden\n")) << other;
        EXPECT_NE(std::string::npos, other.find("\nk ")) << other;
        auto m = freshMatch();
        const ReplayOutcome out = replayText(watched, *m);
        EXPECT_FALSE(out.progress.parted);
        EXPECT_NE(nullptr, std::strstr(out.progress.message, "face down")) << out.progress.message;
        seen = true;
    }
    EXPECT_TRUE(seen) << "no match reached a card laid face down";
}

// Every way a match ends shows the opponent's ships face up on both screens:
// a record reveals its opponent's lines and key unless a card of the
// opponent lay face down at a concession or went back to the hand unseen.
TEST(MatchRecordHidden, EveryVictoryShowsTheOpponentsShips) {
    std::set<int> rules;
    int revealedWithCards = 0;
    auto m = freshMatch();
    auto other = freshMatch();
    for (uint32_t seed = 31; seed < 60 && rules.size() < 5; ++seed) {
        RecordingPair pair(seed, kOrdered);
        ASSERT_EQ("", playMatches(pair, seed, 3));
        const std::vector<std::string> files[2] = {filesIn(pair.folders[0]), filesIn(pair.folders[1])};
        ASSERT_EQ(files[0].size(), files[1].size());
        for (size_t k = 0; k < files[0].size(); ++k) {
            RecordedMatch* both[2] = {m.get(), other.get()};
            for (int w = 0; w < 2; ++w) {
                const std::string text = readText(files[w][k]);
                char why[160];
                ASSERT_TRUE(readRecord(text.data(), text.size(), *both[w], why, sizeof why));
                ASSERT_GE(both[w]->endCount, 1);
            }
            for (int w = 0; w < 2; ++w) {
                RecordedMatch& target = *both[w];
                rules.insert(target.ends[0].rule);
                if (!target.hiddenForGood) {
                    EXPECT_TRUE(target.haveKey) << files[w][k];
                }
                const bool hidden = target.hiddenForGood;
                completeFromPeer(target, *both[1 - w], pair.h->server().order.digestKey);
                OpponentCardWatch watch;
                const ReplayOutcome out = replayWatchingCards(target, watch);
                expectSoundReplay(files[w][k], target, out);
                EXPECT_EQ(hidden, watch.unseenLayings() > 0) << files[w][k];
                // Cards laid face down and turned over in their fights leave
                // the record as it was: lines and key out.
                int laid = 0;
                for (int c = 0; c < kCardCount; ++c) laid += watch.laid[c];
                revealedWithCards += !hidden && laid > 0;
            }
        }
    }
    EXPECT_GT(revealedWithCards, 0);
    EXPECT_GE(rules.size(), 3u);
}

// The opponent lays a card face down, and the fight is called off (a
// retreat before the cards), goes on without cards (piece 0), or is taken
// back by an undo: the card goes back to the hand never shown on this end's
// screen. The match then ends by a victory, every ship face up, and still
// this end's record keeps the opponent's lines withheld for good, and no key.
TEST(MatchRecordHidden, ACardTakenBackUnseenKeepsTheLinesWithheld) {
    std::set<char> routes;   // 'E' a retreat, 'C' no cards, 'U' an undo granted
    int matches = 0;
    for (uint32_t seed = 101; seed < 700 && routes.size() < 3; ++seed) {
        RecordingPair pair(seed, kOrdered);
        TwoEnds& h = *pair.h;
        RandomPlayer players[2] = {RandomPlayer(seed), RandomPlayer(seed + 100)};
        int watcher = -1;
        char route = 0;
        for (int click = 0; click < 4000 && scoreTotal(h.server()) == 0 && watcher < 0; ++click) {
            const int i = isMyAction(h.end(kServer)) ? kServer : kClient;
            players[i].click(h, i);
            h.settle();
            for (int w = 0; w < 2 && watcher < 0; ++w) {
                const End& e = h.end(w);
                if (!e.game.faceDownShown || e.game.phase != kPhaseCombatCards) continue;
                Action all[kMaxLegalActions];
                const int n = listLegalActions(e, e.localSide, all, kMaxLegalActions);
                for (int k = 0; k < n && watcher < 0; ++k) {
                    const char letter = all[k].letter;
                    const bool takesBack = letter == 'E' || (letter == 'C' && all[k].n[0] == -1);
                    if (!takesBack || routes.count(letter)) continue;
                    ASSERT_TRUE(submitAction(h.end(w), all[k]));
                    watcher = w;
                    route = letter;
                }
                // The opponent asks to take its card back, and is granted.
                if (watcher < 0 && !routes.count('U') && submitAction(h.end(1 - w), makeAction('u'))) {
                    h.settle();
                    ASSERT_TRUE(submitAction(h.end(w), makeAction('U')));
                    watcher = w;
                    route = 'U';
                }
            }
        }
        if (watcher < 0) continue;
        h.settle();
        // The card is back in the opponent's hand, never turned over here.
        const Game& g = h.end(watcher).game;
        ASSERT_EQ(-1, g.cardChoice[h.end(watcher).remoteSide]);
        ASSERT_EQ(0, g.faceDownShown);
        for (int click = 0; click < 6000 && scoreTotal(h.server()) == 0; ++click) {
            const int i = isMyAction(h.end(kServer)) ? kServer : kClient;
            players[i].click(h, i);
            h.settle();
        }
        if (scoreTotal(h.server()) == 0) continue;
        ASSERT_TRUE(h.problems.empty()) << h.problems.front();
        const std::string watched = readText(filesIn(pair.folders[watcher])[0]);
        const std::string peerText = readText(filesIn(pair.folders[1 - watcher])[0]);
        auto m = freshMatch();
        auto peer = freshMatch();
        char why[160];
        ASSERT_TRUE(readRecord(watched.data(), watched.size(), *m, why, sizeof why)) << why;
        ASSERT_TRUE(readRecord(peerText.data(), peerText.size(), *peer, why, sizeof why)) << why;
        ASSERT_GE(m->endCount, 1);
        if (m->ends[0].rule == kEndConceded) continue;   // RandomPlayer never concedes; kept safe
        EXPECT_NE(std::string::npos, watched.find("\nhidden\n")) << route << " " << watched;
        EXPECT_EQ(std::string::npos, watched.find("\nr ")) << route << " " << watched;
        EXPECT_EQ(std::string::npos, watched.find("\nk ")) << route << " " << watched;
        // On its own the record replays up to the first withheld line.
        {
            auto alone = freshMatch();
            const ReplayOutcome out = replayText(watched, *alone);
            EXPECT_FALSE(out.progress.parted);
            EXPECT_NE(nullptr, std::strstr(out.progress.message, "never turned over")) << out.progress.message;
        }
        // Completed from the other end's own lines it replays whole, and
        // names the card the screen never showed.
        completeFromPeer(*m, *peer, h.server().order.digestKey);
        OpponentCardWatch watch;
        const ReplayOutcome out = replayWatchingCards(*m, watch);
        expectSoundReplay(filesIn(pair.folders[watcher])[0], *m, out);
        EXPECT_GT(watch.unseenLayings(), 0);
        routes.insert(route);
        ++matches;
    }
    EXPECT_EQ(3u, routes.size()) << matches << " matches";
    std::printf("cards taken back unseen: %d matches, %zu ways\n", matches, routes.size());
}

TEST(MatchRecordFolder, AFolderThatCannotBeWrittenCostsOneNote) {
    TwoEnds h(1, 2, kOrdered);
    MatchRecorder* r = new MatchRecorder();
    recorderInit(*r, "/proc/no_such_folder/matches", "Ann", "Bo");
    h.server().recorder = r;
    RandomPlayer players[2] = {RandomPlayer(1), RandomPlayer(2)};
    harness::StdoutCapture capture;
    int consoleNotes = 0;
    for (int click = 0; click < 2000 && scoreTotal(h.server()) < 2; ++click) {
        const int i = isMyAction(h.end(kServer)) ? kServer : kClient;
        const int head = h.server().console.log.head;
        players[i].click(h, i);
        h.settle();
        // The lines this click added to the server's console.
        const int added = (h.server().console.log.head - head + kLogLines) % kLogLines;
        for (int back = 0; back < added; ++back)
            consoleNotes += std::strstr(logLineBack(h.server().console, back), "Matches are not recorded") != nullptr;
        if (click % 300 == 299) {
            h.command(i, "concede");
            h.settle();
        }
    }
    const std::string printed = capture.finish();
    EXPECT_GE(scoreTotal(h.server()), 2);
    EXPECT_EQ(1, harness::countOf(printed, "Matches are not recorded"));
    EXPECT_EQ(1, consoleNotes);
    delete r;
}

}  // namespace

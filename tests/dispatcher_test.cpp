// Two ends talking through the dispatcher, and a peer that sends garbage.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "net/action_order.h"
#include "net/dispatcher.h"
#include "net/messages.h"
#include "objects/legality.h"
#include "rules/cards.h"
#include "rules/combat.h"
#include "rules/phases.h"
#include "rules/setup.h"
#include "test_support.h"
#include "fuzz/match_driver.h"

namespace {

struct Wire {
    std::vector<std::string> out;
    int redraws = 0;
};

bool wireSend(void* user, const char* line) {
    static_cast<Wire*>(user)->out.push_back(line);
    return true;
}
void wireRedraw(void* user) { static_cast<Wire*>(user)->redraws++; }

void attach(End& e, Wire& w) {
    e.hooks.user = &w;
    e.hooks.sendLine = wireSend;
    e.hooks.requestRedraw = wireRedraw;
}

// Both ends as the program leaves them after the connection screen.
struct Pair {
    std::unique_ptr<End> server = makeEnd(true);
    std::unique_ptr<End> client = makeEnd(false);
    Wire serverWire, clientWire;

    Pair() {
        attach(*server, serverWire);
        attach(*client, clientWire);
        for (End* e : {server.get(), client.get()}) {
            initGame(*e);
            resetBoard(*e);
            enterChooseSide(*e);
        }
    }

    // Hands every line sent so far to the other end, until both are quiet.
    void flush() {
        for (int round = 0; round < 50 && (!serverWire.out.empty() || !clientWire.out.empty()); ++round) {
            deliver(serverWire, *client);
            deliver(clientWire, *server);
        }
    }

    static void deliver(Wire& from, End& to) {
        std::vector<std::string> lines;
        lines.swap(from.out);
        for (const std::string& line : lines) EXPECT_TRUE(dispatchLine(to, line.c_str())) << line;
    }
};

// The local halves of the players' clicks, in the click handler's order.
void pressSide(End& e, int button) {
    submitAction(e, makeAction('P', button));
}

void place(End& e, int piece, int region, int slot) {
    sendPlace(e, piece, region, slot);
    placePiece(e, piece, region, slot);
    checkSetupDone(e, pieceSide(piece));
}

void swap(End& e, int a, int b) {
    swapPieces(e, a, b);
    checkSetupDone(e, pieceSide(a));
    sendSwap(e, a, b);
}

void ready(End& e) {
    int button = e.localSide == 0 ? kReadyButtonSide0 : kReadyButtonSide1;
    sendReady(e, button);
    pressReady(e, button);
}

// Server plays side 0, client side 1; both in Phase Setup.
void settleSides(Pair& p) {
    pressSide(*p.client, 0);
    p.flush();
    pressSide(*p.server, 1);
    p.flush();
}

// One piece in each of the five outer regions of the half; the other four
// go home by themselves.
void completeSetup(End& e) {
    int first = e.localSide == 0 ? 0 : 9;
    int firstRegion = e.localSide == 0 ? 10 : 1;
    for (int i = 0; i < 5; ++i) place(e, first + i, firstRegion + i, 0);
}

void startPlay(Pair& p) {
    settleSides(p);
    completeSetup(*p.server);
    completeSetup(*p.client);
    p.flush();
    ready(*p.server);
    ready(*p.client);
    p.flush();
}

// A byte copy of everything a refused line must leave alone.
struct Frozen {
    std::unique_ptr<Game> game = std::make_unique<Game>();
    std::unique_ptr<Game> snapshots = std::make_unique<Game>();
    int head;
    explicit Frozen(const End& e) {
        std::memcpy(game.get(), &e.game, sizeof(Game));
        std::memcpy(snapshots.get(), &e.snapshots[0], sizeof(Game));
        head = e.console.log.head;
    }
    bool same(const End& e) const {
        return std::memcmp(game.get(), &e.game, sizeof(Game)) == 0 &&
               std::memcmp(snapshots.get(), &e.snapshots[0], sizeof(Game)) == 0 && head == e.console.log.head;
    }
};

int countLines(const std::string& out, const char* prefix) {
    int n = 0;
    for (size_t at = out.find(prefix); at != std::string::npos; at = out.find(prefix, at + 1)) ++n;
    return n;
}

// Each line must be refused with the match untouched, no redraw, and
// exactly one diagnostic line.
void expectRefused(End& e, Wire& w, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        Frozen before(e);
        int redraws = w.redraws;
        testing::internal::CaptureStdout();
        bool applied = dispatchLine(e, line.c_str());
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(applied) << line;
        EXPECT_TRUE(before.same(e)) << line;
        EXPECT_EQ(w.redraws, redraws) << line;
        EXPECT_EQ(countLines(out, "Refused message: "), 1) << line << " printed: " << out;
        EXPECT_EQ(countLines(out, "\n"), 1) << line;
        EXPECT_TRUE(w.out.empty()) << line;
    }
}

}  // namespace

TEST(Dispatcher, ServersLastSideButtonSendsPThenG) {
    Pair p;
    pressSide(*p.client, 0);  // asks for side 1
    p.flush();
    EXPECT_EQ(p.server->game.phase, kPhaseChooseSide);
    EXPECT_EQ(p.server->game.cardChoice[0], 0);

    pressSide(*p.server, 1);  // asks for side 0: the sides are settled
    ASSERT_EQ(p.serverWire.out.size(), 2u);
    EXPECT_EQ(p.serverWire.out[0], "P 1");
    EXPECT_EQ(p.serverWire.out[1], "G 1 " + std::to_string(p.server->game.matchSeed));
    EXPECT_EQ(p.server->localSide, 0);
    EXPECT_EQ(p.server->game.phase, kPhaseSetup);

    // The client reads each line out of its own message buffer, which its
    // reply could overwrite; the line must be taken apart first.
    std::vector<std::string> lines;
    lines.swap(p.serverWire.out);
    std::snprintf(p.client->messageLine, sizeof p.client->messageLine, "%s", lines[0].c_str());
    EXPECT_TRUE(dispatchLine(*p.client, p.client->messageLine));
    EXPECT_EQ(p.client->game.phase, kPhaseWaitForStart);
    p.client->game.matchSeed = -5;  // the G must override whatever the client drew
    std::snprintf(p.client->messageLine, sizeof p.client->messageLine, "%s", lines[1].c_str());
    EXPECT_TRUE(dispatchLine(*p.client, p.client->messageLine));
    EXPECT_EQ(p.client->game.phase, kPhaseSetup);
    EXPECT_EQ(p.client->localSide, 1);
    EXPECT_EQ(p.client->remoteSide, 0);
    EXPECT_EQ(p.client->game.matchSeed, p.server->game.matchSeed);
    EXPECT_EQ(p.client->rng.state, p.server->rng.state);
    EXPECT_EQ(p.clientWire.redraws, 2);
}

TEST(Dispatcher, BothAskingAtRandomFollowTheServer) {
    Pair p;
    pressSide(*p.client, 2);
    p.flush();
    pressSide(*p.server, 2);
    p.flush();
    EXPECT_EQ(p.server->game.phase, kPhaseSetup);
    EXPECT_EQ(p.client->game.phase, kPhaseSetup);
    EXPECT_EQ(p.client->localSide, p.server->remoteSide);
    EXPECT_EQ(p.client->remoteSide, p.server->localSide);
}

TEST(Dispatcher, PlacementsAndSwapsRunTheOwnersCompletenessCheck) {
    Pair p;
    settleSides(p);
    End& c = *p.client;

    // The ready button of side 0 is hidden on the client whenever side 0's
    // set-up is incomplete: proof that the check ran for the piece's owner.
    c.game.buttons[kReadyButtonSide0].visible = true;
    c.game.buttons[kReadyButtonSide1].visible = true;
    place(*p.server, 3, 12, 2);
    place(*p.server, 5, 13, 0);
    EXPECT_EQ(p.serverWire.out, (std::vector<std::string>{"W 3 12 2", "W 5 13 0"}));
    p.flush();
    EXPECT_EQ(c.game.pieces[3].region, 12);
    EXPECT_EQ(c.game.pieces[5].region, 13);
    EXPECT_FALSE(c.game.buttons[kReadyButtonSide0].visible);
    EXPECT_TRUE(c.game.buttons[kReadyButtonSide1].visible);
    c.game.buttons[kReadyButtonSide1].visible = false;

    c.game.buttons[kReadyButtonSide0].visible = true;
    swap(*p.server, 3, 5);
    EXPECT_EQ(p.serverWire.out.back(), "W 3 5 -100");
    p.flush();
    EXPECT_EQ(c.game.pieces[3].region, 13);
    EXPECT_EQ(c.game.pieces[5].region, 12);
    EXPECT_FALSE(c.game.buttons[kReadyButtonSide0].visible);

    // Three more placements complete the half; the last four go home alike
    // on both ends, since both draw from the match seed.
    place(*p.server, 0, 10, 0);
    place(*p.server, 1, 11, 0);
    place(*p.server, 2, 14, 0);
    p.flush();
    for (int r = 10; r <= 15; ++r) {
        ASSERT_EQ(c.game.regions[r].pieceCount, p.server->game.regions[r].pieceCount) << r;
        for (int k = 0; k < c.game.regions[r].pieceCount; ++k) {
            EXPECT_EQ(c.game.regions[r].pieces[k], p.server->game.regions[r].pieces[k]);
        }
    }
    EXPECT_EQ(c.game.regions[15].pieceCount, 4);
    // Only the end that plays side 0 shows its ready button.
    EXPECT_FALSE(c.game.buttons[kReadyButtonSide0].visible);

    ready(*p.server);
    p.flush();
    EXPECT_TRUE(c.game.done[0]);
    EXPECT_EQ(c.game.phase, kPhaseSetup);
}

TEST(Dispatcher, AWholeSetupLeadsBothEndsIntoPlay) {
    Pair p;
    startPlay(p);
    for (End* e : {p.server.get(), p.client.get()}) {
        EXPECT_EQ(e->game.phase, kPhaseMove);
        EXPECT_EQ(e->game.currentSide, 0);
        for (int piece = 0; piece < kPieceCount; ++piece) EXPECT_GE(e->game.pieces[piece].region, 0);
    }
}

TEST(Dispatcher, ALegalMoveArrivesAndAnIllegalOneIsRefused) {
    Pair p;
    startPlay(p);
    End& s = *p.server;
    End& c = *p.client;
    // Any legal step into a free region.
    int mover = -1, target = -1;
    for (int piece = 0; piece < 9 && mover == -1; ++piece) {
        for (int r = 0; r < kRegionCount; ++r) {
            if (r != s.game.pieces[piece].region && s.game.regions[r].pieceCount == 0 &&
                canMove(s.game, piece, r)) {
                mover = piece;
                target = r;
                break;
            }
        }
    }
    ASSERT_NE(mover, -1);
    int from = c.game.pieces[mover].region;
    // Straight back home is no move a piece of the outer row may make.
    expectRefused(c, p.clientWire, {"M " + std::to_string(mover) + " 0 0"});
    sendMove(s, mover, target, 0);
    movePiece(s, mover, target, 0);
    p.flush();
    EXPECT_EQ(c.game.pieces[mover].region, target);
    EXPECT_NE(from, target);
    EXPECT_EQ(c.game.currentSide, 1);
    EXPECT_EQ(s.game.currentSide, 1);
}

TEST(Dispatcher, SkipLineMeansDeclineOnSide1AndNoCardOnSide0) {
    Pair p;
    startPlay(p);
    End& s = *p.server;  // side 0
    End& c = *p.client;  // side 1

    // Side 1 receives "C -1": side 0 fights with piece 0 and no cards, and
    // side 1's card already chosen goes back to the hand.
    Game& g1 = c.game;
    g1.phase = kPhaseCombatCards;
    g1.attacker = 0;
    g1.defender = 12;
    g1.side0Fighter = 0;
    g1.side1Fighter = 12;
    g1.combatRegion = g1.pieces[12].region;
    g1.cardChoice[0] = -1;
    g1.cardChoice[1] = 13;
    g1.cardRechoice = 0;
    EXPECT_TRUE(dispatchLine(c, "C -1"));
    EXPECT_EQ(g1.cardChoice[1], -1);
    EXPECT_EQ(g1.cardChoice[0], -1);
    EXPECT_NE(g1.phase, kPhaseCombatCards);

    // Side 0 receives "C -1" in Phase Side1Choice: side 1 fights on without
    // a card, and the card choice begins.
    Game& g0 = s.game;
    g0.phase = kPhaseSide1Choice;
    g0.attacker = 0;
    g0.defender = 9;
    g0.side0Fighter = 0;
    g0.side1Fighter = 9;
    g0.combatRegion = g0.pieces[9].region;
    g0.cardChoice[0] = g0.cardChoice[1] = -1;
    EXPECT_TRUE(dispatchLine(s, "C -1"));
    EXPECT_EQ(g0.phase, kPhaseCombatCards);
    EXPECT_EQ(g0.cardChoice[0], -1);
    EXPECT_EQ(g0.cardChoice[1], -1);

    // Side 1 never sends -1 while the cards are being chosen, and a side
    // names only its own combat cards.
    expectRefused(s, p.serverWire, {"C -1", "C 3", "C 20", "C 21"});
    EXPECT_TRUE(dispatchLine(s, "C 14"));
    EXPECT_EQ(g0.cardChoice[1], 14);
    // A second card for the same side is not a choice the peer could make.
    expectRefused(s, p.serverWire, {"C 15"});
}

TEST(Dispatcher, ChatArrivesWholeAndBadChatIsRefused) {
    Pair p;
    End& c = *p.client;
    std::string text;
    for (int i = 0; i < 98; ++i) text += static_cast<char>('a' + i % 26);
    sendChat(*p.server, text.c_str());
    ASSERT_EQ(p.serverWire.out[0].size(), 100u);
    p.flush();
    EXPECT_EQ(logLineBack(c.console, 0), text);
    EXPECT_EQ(logKindBack(c.console, 0), kLogRemoteChat);
    EXPECT_EQ(c.console.log.scroll, 0);

    // The longest chat the sender writes arrives whole too.
    std::string longest(149, 'x');
    c.console.log.scroll = 7;
    EXPECT_TRUE(dispatchLine(c, ("! " + longest).c_str()));
    EXPECT_EQ(logLineBack(c.console, 0), longest);
    EXPECT_EQ(c.console.log.scroll, 0);
    EXPECT_TRUE(dispatchLine(c, "! %s%n 100%"));
    EXPECT_STREQ(logLineBack(c.console, 0), "%s%n 100%");

    expectRefused(c, p.clientWire,
                  {"!", "! ", "!hi", "! " + longest + "y", "! ring\x1b[2Jbell", "! tab\there", "! del\x7f"});
}

TEST(Dispatcher, UnknownLetterWarnsAndDoesNothing) {
    Pair p;
    End& c = *p.client;
    Frozen before(c);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(dispatchLine(c, "Z 1 2"));
    EXPECT_FALSE(dispatchLine(c, " M 1 2 3"));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "WARNING!!! Unandled message: \"Z 1 2\"WARNING!!! Unandled message: \" M 1 2 3\"");
    EXPECT_TRUE(before.same(c));
    EXPECT_EQ(p.clientWire.redraws, 0);

    // An endless line of unknown letters is shown short and escaped.
    std::string junk(3000, 'z');
    junk[5] = '\x01';
    testing::internal::CaptureStdout();
    EXPECT_FALSE(dispatchLine(c, junk.c_str()));
    out = testing::internal::GetCapturedStdout();
    EXPECT_LT(out.size(), 200u);
    EXPECT_NE(out.find("zzzzz\\x01zz"), std::string::npos);
    EXPECT_EQ(out.find('\x01'), std::string::npos);
}

TEST(Dispatcher, StatusAndScoreLogTheReceiversOwnTexts) {
    Pair p;
    startPlay(p);
    End& s = *p.server;
    End& c = *p.client;
    // Side 0 is to move: the two ends read different phase texts.
    std::string serverText = statusText(s);
    std::string clientText = statusText(c);
    ASSERT_NE(serverText, clientText);
    int redraws = p.clientWire.redraws;
    sendStatus(s);
    sendScore(s);
    p.flush();
    EXPECT_EQ(p.clientWire.redraws, redraws + 2);
    EXPECT_EQ(logLineBack(c.console, 1), clientText);
    EXPECT_EQ(logKindBack(c.console, 1), kLogSystem);
    EXPECT_STREQ(logLineBack(c.console, 0), scoreText(c));
    EXPECT_EQ(logKindBack(c.console, 0), kLogSystem);
}

TEST(Dispatcher, MalformedLinesNeverReachTheMatch) {
    Pair p;
    startPlay(p);
    std::vector<std::string> bad = {
        "M 1 2",            // a number missing
        "M 1 10 0 0",       // one too many
        "M 1 10 0x",        // trailing garbage
        "M 1 10 0 ",        // trailing blank
        "M  1 10 0",        // two blanks
        "M1 10 0",          // no blank
        "M 01 10 0",        // not as %d writes it
        "M -0 10 0",
        "M +1 10 0",
        "M 1 10 -",
        "M 99999999999 10 0",  // beyond 32 bits
        "M 2147483648 10 0",
        "M 1 16 0",         // region out of range
        "M 18 10 0",        // piece out of range
        "M -1 10 0",
        "M 1 10 11",        // slot out of range
        "M 1 10 -1",
        "A 18 0",
        "A 0 -1",
        "E 0 16 0",
        "C 22",
        "C -2",
        "C",
        "S 8",               // a combat card is no special card
        "S 22",
        "X 16",
        "X -1",
        "s 16",
        "P 3",
        "P -1",
        "R 2",
        "R 5",
        "G 2 5",
        "G 0 32768",
        "G 0 -1",
        "W 0 12 -99",
        "W 0 18 -100",
        "W 18 12 0",
        "c 1",
        "c ",
        "K 0",
        "k x",
        "H 10",
        "V!",
        "u 1",
        "U 0",
        "? ",
        "$$",
        "M 1 10 0\r",         // a control character
        "M " + std::string(200, '1') + " 10 0",  // far too long
    };
    expectRefused(*p.client, p.clientWire, bad);
    expectRefused(*p.server, p.serverWire, bad);
}

TEST(Dispatcher, LinesThatMakeNoSenseNowAreRefused) {
    Pair p;
    // Before any match: nothing to concede, no snapshot to offer or restore,
    // no placements, and no game start for the server.
    expectRefused(*p.server, p.serverWire, {"V", "u", "U", "W 3 12 2", "R 3", "G 1 5", "c", "M 0 10 0"});
    expectRefused(*p.client, p.clientWire, {"G 1 5", "A 0 9", "K", "k", "H"});

    startPlay(p);
    End& c = *p.client;  // side 1; side 0 is to move
    End& s = *p.server;
    expectRefused(c, p.clientWire,
                  {"W 3 12 2",  // the set-up is over
                   "W 3 4 -100", "R 3", "P 1", "G 0 5",
                   "A 0 9",     // no target to choose
                   "E 0 14 0",  // no retreat
                   "c",         // no pause
                   "K", "k",    // no ambush
                   "H",         // side 0 never substitutes
                   "s 3",       // no region claim
                   "C 3",       // no combat
                   "X 0",       // region 0 is side 1's
                   "S 20",      // side 1's card
                   "U"});       // this end's own snapshot has no undo yet
    // Side 1 may not move while side 0 is to move.
    expectRefused(s, p.serverWire, {"M 9 1 0", "X 1", "S 20", "E 9 1 0"});

    // A piece off the board cannot be attacked with, moved or retreated.
    Game& g = c.game;
    g.phase = kPhaseChooseTarget;
    g.attacker = 0;
    int region0 = g.pieces[0].region;
    g.pieces[0].region = -1;
    expectRefused(c, p.clientWire, {"A 0 9", "M 0 10 0"});
    g.pieces[0].region = region0;
    // The attacker must be the mover, and its target an enemy in its region.
    expectRefused(c, p.clientWire, {"A 1 9", "A 0 1"});
    g.phase = kPhaseRetreat;
    g.retreatPending[0] = 1;
    g.side0Fighter = 0;
    g.pieces[0].region = -1;
    expectRefused(c, p.clientWire, {"E 0 10 0"});
    g.pieces[0].region = region0;
}

// Whole matches of random legal play: every honest line must be accepted,
// and after every action the two copies must agree.
// Random matches, with the plain catalogue and with the ordering extension.
class RandomMatches : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RandomMatches, StayInStep) {
    auto server = std::make_unique<driver::Player>();
    auto client = std::make_unique<driver::Player>();
    int combats = 0, matchesEnded = 0;
    const char* longRun = std::getenv("WB_LONG_TESTS");
    const uint32_t seeds = longRun && std::strcmp(longRun, "1") == 0 ? 3000 : 40;
    for (uint32_t seed = 1; seed <= seeds; ++seed) {
        driver::resetPlayer(*server, true, shippedBoard(), shippedTexts(), GetParam());
        driver::resetPlayer(*client, false, shippedBoard(), shippedTexts(), GetParam());
        driver::Dice dice{seed};
        testing::internal::CaptureStdout();
        driver::startPlay(*server, *client);
        int step = 0;
        for (; step < 600; ++step) {
            if (!driver::playOneAction(*server, *client, dice)) break;
            driver::settle(*server, *client);
            if (server->end.game.phase == kPhaseCombatCards) ++combats;
            if (server->out.refused || client->out.refused) break;
            if (driver::disagreement(server->end, client->end)) break;
            if (server->end.game.phase == kPhaseChooseSide) {
                ++matchesEnded;
                break;
            }
        }
        std::string out = testing::internal::GetCapturedStdout();
        ASSERT_EQ(server->out.refused + client->out.refused, 0) << "seed " << seed << " step " << step << "\n"
                                                                  << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
        const char* differs = driver::disagreement(server->end, client->end);
        ASSERT_EQ(differs, nullptr) << "seed " << seed << " step " << step << ": " << differs;
        ASSERT_EQ(driver::brokenInvariant(server->end), nullptr) << "seed " << seed;
        ASSERT_EQ(driver::brokenInvariant(client->end), nullptr) << "seed " << seed;
    }
    // The dice must really have led into fights and to the end of matches.
    EXPECT_GT(combats, 20);
    EXPECT_GT(matchesEnded, 5);
}

INSTANTIATE_TEST_SUITE_P(Dispatcher, RandomMatches, ::testing::Values(0u, 3u));

TEST(Dispatcher, PauseEndsWhenBothHaveClicked) {
    Pair p;
    startPlay(p);
    for (End* e : {p.server.get(), p.client.get()}) {
        e->game.phase = kPhaseAcknowledge;
        e->game.pauseReason = kPauseAmbush;
        e->game.currentSide = 1;
        e->game.done[0] = e->game.done[1] = 0;
        e->game.ambushedPiece = -1;
    }
    // The client clicks first: on the server the line only marks the client
    // as done, and still asks for a redraw.
    sendAcknowledge(*p.client);
    acknowledge(*p.client, p.client->localSide);
    int redraws = p.serverWire.redraws;
    p.flush();
    EXPECT_EQ(p.serverWire.redraws, redraws + 1);
    EXPECT_EQ(p.server->game.phase, kPhaseAcknowledge);
    EXPECT_TRUE(p.server->game.done[1]);
    EXPECT_FALSE(p.server->game.done[0]);

    sendAcknowledge(*p.server);
    acknowledge(*p.server, p.server->localSide);
    p.flush();
    for (End* e : {p.server.get(), p.client.get()}) {
        EXPECT_EQ(e->game.phase, kPhaseMove);
        EXPECT_EQ(e->game.currentSide, 0);
    }
    // A late click after the pause has no pause to end.
    expectRefused(*p.client, p.clientWire, {"c"});
}

TEST(Dispatcher, GrantedUndoTakesBothEndsBackToTheTurnStart) {
    Pair p;
    startPlay(p);
    End& s = *p.server;  // side 0, to move
    End& c = *p.client;
    int mover = -1, target = -1;
    for (int piece = 0; piece < 9 && mover == -1; ++piece) {
        for (int r = 0; r < kRegionCount; ++r) {
            if (s.game.regions[r].pieceCount == 0 && canMove(s.game, piece, r)) {
                mover = piece;
                target = r;
                break;
            }
        }
    }
    ASSERT_NE(mover, -1);
    int from = s.game.pieces[mover].region;
    sendMove(s, mover, target, 0);
    movePiece(s, mover, target, 0);
    p.flush();
    ASSERT_EQ(c.game.pieces[mover].region, target);

    ASSERT_TRUE(undoAvailable(s, 0));
    ASSERT_TRUE(submitAction(s, makeAction('u')));
    p.flush();
    EXPECT_EQ(logLineBack(c.console, 0), std::string(endText(c, kTextOpponentAsksUndo)));
    EXPECT_TRUE(c.game.buttons[kUndoButton].visible);

    // The client grants it as its undo button does.
    ASSERT_TRUE(submitAction(c, makeAction('U')));
    p.flush();
    EXPECT_EQ(logLineBack(s.console, 0), std::string(endText(s, kTextUndoGranted)));
    for (End* e : {p.server.get(), p.client.get()}) {
        EXPECT_EQ(e->game.pieces[mover].region, from);
        EXPECT_EQ(e->game.currentSide, 0);
        EXPECT_EQ(e->game.phase, kPhaseMove);
    }
    // The granting side's snapshot lost its undo: the client cannot be
    // offered one now, so its own request line would be refused at the server.
    expectRefused(s, p.serverWire, {"u"});
}

TEST(Dispatcher, SpecialCardAndRegionClaimAreDifferentLetters) {
    Pair p;
    startPlay(p);
    End& s = *p.server;  // side 0, to move
    End& c = *p.client;
    // "s" is no special card, and side 0 cannot claim before playing card 9.
    expectRefused(c, p.clientWire, {"s 3", "s 9"});
    ASSERT_TRUE(canPlaySpecialCard(s, 9));
    playSpecialCard(s, 9);
    sendSpecialCard(s, 9);
    EXPECT_EQ(p.serverWire.out, std::vector<std::string>{"S 9"});
    p.flush();
    EXPECT_EQ(c.game.phase, kPhaseCardRegion);
    // Region 0 and side 0's own regions cannot be claimed; the card is out.
    expectRefused(c, p.clientWire, {"s 0", "s 12", "S 9", "S 10"});
    sendClaimRegion(s, 3);
    claimRegion(s, 3);
    p.flush();
    for (End* e : {p.server.get(), p.client.get()}) {
        EXPECT_EQ(e->game.phase, kPhaseMove);
        EXPECT_TRUE(e->game.cards[9].played);
    }
}

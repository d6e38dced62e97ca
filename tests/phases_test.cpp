// The phase machine on two ends: side choice, turn changes, victory and score, conceding and undo.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "match_helpers.h"
#include "objects/tracks.h"
#include "rules/cards.h"

namespace {

// Two ends joined; serverButton and clientButton settle the sides. When play
// is true both set-ups are made and both players press ready.
struct Match {
    Wire serverWire, clientWire;
    std::unique_ptr<End> server, client;
    bool started = false;

    Match(int serverButton, int clientButton, bool play, int serverClock = 5) {
        clockUpdate(2000);
        server = startEnd(true, serverWire, serverClock);
        client = startEnd(false, clientWire, 4242);
        started = chooseSides(*server, serverWire, *client, serverButton, clientButton);
        if (!play || !started) return;
        setUpSide(*server, *client, 0);
        setUpSide(*server, *client, 1);
        for (int button : {kReadyButtonSide0, kReadyButtonSide1}) {
            pressReady(*server, button);
            pressReady(*client, button);
        }
    }
    // The end that plays side 0, and the one that plays side 1.
    End& e0() { return endOf(0, *server, *client); }
    End& e1() { return endOf(1, *server, *client); }
};

// A position with both sides on the board: side 0 in regions 10 to 15, side 1
// in regions 0 to 5; the callers move single pieces around from there.
void spreadOut(Game& g) {
    clearBoard(g);
    for (int i = 0; i < 9; ++i) stand(g, i, i < 4 ? 15 : 10 + (i - 4));
    for (int i = 9; i < 18; ++i) stand(g, i, i < 13 ? 0 : 1 + (i - 13));
}

void take(Game& g, int piece) {
    int r = g.pieces[piece].region;
    regionRemove(g, r, piece);
    g.pieces[piece].region = -1;
}

void moveTo(Game& g, int piece, int region) {
    take(g, piece);
    stand(g, piece, region);
}

}  // namespace

TEST(SideChoice, MatchingRequestsSettleTheSides) {
    Match m(1, 0, false);
    ASSERT_TRUE(m.started);
    EXPECT_EQ(m.server->localSide, 0);
    EXPECT_EQ(m.client->localSide, 1);
    ASSERT_EQ(m.serverWire.lines.size(), 1u);
    EXPECT_EQ(m.serverWire.lines[0], "G 1 " + std::to_string(m.server->game.matchSeed));
    EXPECT_TRUE(m.clientWire.lines.empty());

    Match n(0, 1, false);
    ASSERT_TRUE(n.started);
    EXPECT_EQ(n.server->localSide, 1);
    EXPECT_EQ(n.client->localSide, 0);
    EXPECT_EQ(n.serverWire.lines.back(), "G 0 " + std::to_string(n.server->game.matchSeed));
    EXPECT_EQ(n.server->game.phase, kPhaseSetup);
    EXPECT_EQ(n.client->game.phase, kPhaseSetup);
}

TEST(SideChoice, ClientWaitsForTheStartLine) {
    Wire sw, cw;
    clockUpdate(2000);
    auto server = startEnd(true, sw, 3);
    auto client = startEnd(false, cw, 4);
    // The client presses last: it settles its half and waits for the server.
    chooseSide(*server, 1, 1);
    chooseSide(*client, 0, 1);
    chooseSide(*client, 1, 0);
    EXPECT_EQ(client->game.phase, kPhaseWaitForStart);
    EXPECT_TRUE(isMyAction(*client));
    EXPECT_TRUE(cw.lines.empty());
    chooseSide(*server, 0, 0);
    startMatchIfSettled(*server);
    ASSERT_EQ(sw.lines.size(), 1u);
    ASSERT_TRUE(applyGameStart(*client, sw.lines[0]));
    EXPECT_EQ(client->localSide, 1);
    EXPECT_EQ(client->game.matchSeed, server->game.matchSeed);
}

TEST(SideChoice, BothLeavingItToChanceFollowTheServer) {
    std::set<int> seen;
    for (int clock = 1; clock < 60 && seen.size() < 2; ++clock) {
        Match m(2, 2, false, clock);
        ASSERT_TRUE(m.started);
        seen.insert(m.server->localSide);
        // Whatever the client drew for itself, the start line decides.
        EXPECT_EQ(m.client->localSide, 1 - m.server->localSide);
        EXPECT_EQ(m.client->remoteSide, m.server->localSide);
        EXPECT_EQ(m.client->game.matchSeed, m.server->game.matchSeed);
        EXPECT_EQ(m.serverWire.lines.back(),
                  "G " + std::to_string(m.server->remoteSide) + " " + std::to_string(m.server->game.matchSeed));
        EXPECT_EQ(m.client->game.phase, kPhaseSetup);
        EXPECT_EQ(nextRandom(m.server->rng), nextRandom(m.client->rng));
    }
    EXPECT_EQ(seen.size(), 2u);  // chance gives the server either side
}

TEST(SideChoice, OtherPairsAreAskedAgain) {
    const int pairs[][2] = {{0, 2}, {2, 0}, {1, 2}, {2, 1}, {0, 0}, {1, 1}};
    for (const auto& pr : pairs) {
        SCOPED_TRACE(testing::Message() << pr[0] << " and " << pr[1]);
        Match m(pr[0], pr[1], false);
        EXPECT_FALSE(m.started);
        for (End* e : {m.server.get(), m.client.get()}) {
            EXPECT_EQ(e->game.phase, kPhaseChooseSide);
            EXPECT_EQ(e->game.cardChoice[0], -1);
            EXPECT_EQ(e->game.cardChoice[1], -1);
            for (int k = 0; k < kSideButtonCount; ++k) EXPECT_TRUE(e->game.buttons[k].pressed);
            EXPECT_TRUE(isMyAction(*e));
        }
        EXPECT_TRUE(m.serverWire.lines.empty());
        // A second round with matching buttons settles it.
        EXPECT_TRUE(chooseSides(*m.server, m.serverWire, *m.client, 1, 0));
        EXPECT_EQ(m.client->localSide, 1);
    }
}

TEST(SideChoice, PressesOutsideTheChoiceAreRefused) {
    Match m(1, 0, true);
    End& e = *m.server;
    ASSERT_EQ(e.game.phase, kPhaseMove);
    chooseSide(e, 0, 2);
    chooseSide(e, 1, 7);
    EXPECT_EQ(e.game.cardChoice[0], -1);
    EXPECT_EQ(e.game.cardChoice[1], -1);
    EXPECT_EQ(e.game.phase, kPhaseMove);
}

TEST(SideChoice, TheNextChoiceDescribesNothingOfTheLastMatch) {
    Match m(1, 0, true);
    for (End* e : {m.server.get(), m.client.get()}) {
        Game& g = e->game;
        // The mouse rested on a ship, then on a region, when the match ended.
        for (int kind : {kHoverPiece, kHoverRegion}) {
            g.hoverKind = kind;
            g.hoverIndex = 3;
            enterChooseSide(*e);
            EXPECT_EQ(g.phase, kPhaseChooseSide);
            EXPECT_EQ(g.hoverKind, kHoverNone);
            EXPECT_EQ(g.hoverIndex, -1);
        }
    }
}

TEST(Victory, RulesInTheirOrder) {
    struct Case {
        const char* name;
        void (*arrange)(Game&);
        int winner;  // -1 play goes on
    };
    const Case cases[] = {
        {"three in region 0",
         [](Game& g) {
             for (int i = 9; i < 13; ++i) moveTo(g, i, 6 + (i - 9));
             for (int i = 0; i < 3; ++i) moveTo(g, i, 0);
         },
         -1},
        {"four in region 0",
         [](Game& g) {
             for (int i = 9; i < 13; ++i) moveTo(g, i, 6 + (i - 9));
             for (int i = 0; i < 4; ++i) moveTo(g, i, 0);
         },
         0},
        {"piece 9 home over four in region 0",
         [](Game& g) {
             for (int i = 9; i < 13; ++i) moveTo(g, i, 6 + (i - 9));
             for (int i = 0; i < 4; ++i) moveTo(g, i, 0);
             moveTo(g, 9, 15);
         },
         1},
        {"no side-0 piece left", [](Game& g) { for (int i = 0; i < 9; ++i) take(g, i); }, 1},
        {"piece 9 lost with the last side-0 piece",
         [](Game& g) {
             for (int i = 0; i < 9; ++i) take(g, i);
             take(g, 9);
         },
         0},
        {"piece 9 lost", [](Game& g) { take(g, 9); }, 0},
        {"piece 9 in region 15", [](Game& g) { moveTo(g, 9, 15); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Match m(1, 0, true);
        for (End* e : {m.server.get(), m.client.get()}) {
            spreadOut(e->game);
            c.arrange(e->game);
            EXPECT_EQ(checkVictory(*e), c.winner >= 0);
        }
        if (c.winner < 0) {
            EXPECT_EQ(m.server->game.phase, kPhaseMove);
            continue;
        }
        for (End* e : {m.server.get(), m.client.get()}) {
            const Game& g = e->game;
            EXPECT_EQ(g.phase, kPhaseAcknowledge);
            EXPECT_EQ(g.pauseReason, kPauseMatchEnd);
            int me = e->localSide;
            EXPECT_EQ(g.gamesWon[me], c.winner == me ? 1 : 0);
            EXPECT_EQ(g.gamesLost[me], c.winner == me ? 0 : 1);
            EXPECT_EQ(g.gamesWon[1 - me] + g.gamesLost[1 - me], 0);
            for (int i = 0; i < kPieceCount; ++i) {
                if (pieceSide(i) == 1 - c.winner) {
                    EXPECT_EQ(g.pieces[i].region, -1) << i;
                }
                if (pieceSide(i) != me) {
                    EXPECT_EQ(g.pieces[i].target.flip, 0) << i;
                }
            }
        }
    }
}

TEST(Victory, TheLosersFallAfterThePauseAsInAFight) {
    Match m(1, 0, true);  // the server plays side 0
    for (End* e : {m.server.get(), m.client.get()}) {
        Game& g = e->game;
        spreadOut(g);
        take(g, 9);
        // Every piece idle; the opponent's pieces face down, so that they
        // all turn face up at the end.
        for (Piece& p : g.pieces) {
            p.keyCount = 0;
            p.target.flip = p.side == e->localSide ? 0 : 180;
        }
        const double now = clockNowSeconds();
        const double turn = 0.25;
        ASSERT_TRUE(checkVictory(*e));
        // Side 1 lost: each of its pieces waits half a second, then falls as
        // a piece does in a fight (longer on its owner's screen), then fades.
        for (int i = 10; i < kPieceCount; ++i) {
            const Piece& p = g.pieces[i];
            const bool own = e->localSide == 1;
            const double fall = own ? 0.9 : 0.44;
            SCOPED_TRACE(testing::Message() << "piece " << i << " on side " << e->localSide << "'s end");
            EXPECT_EQ(p.region, -1);
            EXPECT_EQ(p.keyCount, own ? 3 : 4);
            EXPECT_NEAR(p.target.time, now + 0.5 + fall + 0.15 + (own ? 0 : turn), 1e-9);
        }
        // The winners only get the pause (and turn face up on side 1's end).
        for (int i = 0; i < 9; ++i) {
            const bool own = e->localSide == 0;
            EXPECT_EQ(g.pieces[i].keyCount, own ? 1 : 2) << i;
            EXPECT_NEAR(g.pieces[i].target.time, now + 0.5 + (own ? 0 : turn), 1e-9) << i;
        }
    }
}

TEST(Victory, ScoreIsCountedPerEndAndPerSide) {
    Match m(1, 0, true);  // the server plays side 0
    spreadOut(m.e0().game);
    spreadOut(m.e1().game);
    take(m.e0().game, 9);
    take(m.e1().game, 9);
    ASSERT_TRUE(checkVictory(m.e0()));
    ASSERT_TRUE(checkVictory(m.e1()));
    EXPECT_STREQ(scoreText(m.e0()),
                 "Score: 1 won, 0 lost of 1. League 1-0 of 1. Harrowmere 0-0 of 0.");
    EXPECT_STREQ(scoreText(m.e1()),
                 "Score: 0 won, 1 lost of 1. League 0-0 of 0. Harrowmere 0-1 of 1.");

    // Both click on: the next side choice opens, and the score stays.
    acknowledge(m.e0(), 0);
    EXPECT_EQ(m.e0().cursor, kCursorContinueWaiting);
    acknowledge(m.e0(), 1);
    acknowledge(m.e1(), 1);
    acknowledge(m.e1(), 0);
    for (End* e : {m.server.get(), m.client.get()}) {
        EXPECT_EQ(e->game.phase, kPhaseChooseSide);
        EXPECT_EQ(e->cursor, kCursorAct);
        for (int k = 0; k < kSideButtonCount; ++k) EXPECT_TRUE(e->game.buttons[k].visible);
    }
    // The next match is played with the sides turned round.
    ASSERT_TRUE(chooseSides(*m.server, m.serverWire, *m.client, 0, 1));
    EXPECT_EQ(m.server->localSide, 1);
    EXPECT_EQ(m.server->game.gamesWon[0], 1);
    setUpSide(*m.server, *m.client, 0);
    setUpSide(*m.server, *m.client, 1);
    for (int button : {kReadyButtonSide0, kReadyButtonSide1}) {
        pressReady(*m.server, button);
        pressReady(*m.client, button);
    }
    // The server, now side 1, concedes: the client (side 0) wins.
    concede(*m.server, 0);
    concede(*m.client, 0);
    EXPECT_STREQ(scoreText(*m.server),
                 "Score: 1 won, 1 lost of 2. League 1-0 of 1. Harrowmere 0-1 of 1.");
    EXPECT_STREQ(scoreText(*m.client),
                 "Score: 1 won, 1 lost of 2. League 1-0 of 1. Harrowmere 0-1 of 1.");
}

TEST(Conceding, EndsTheMatchOnceAndOnlyInPlay) {
    Match m(1, 0, true);
    End& a = m.e0();
    End& b = m.e1();
    // Side 0's player concedes: side 1 wins on both ends.
    concede(a, a.remoteSide);
    concede(b, b.localSide);
    EXPECT_EQ(a.game.gamesLost[0], 1);
    EXPECT_EQ(b.game.gamesWon[1], 1);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(a.game.pieces[i].region, -1);
    EXPECT_GE(b.game.pieces[9].region, 0);
    // The match is over: a second concession counts nothing.
    concede(a, a.remoteSide);
    concede(b, b.localSide);
    EXPECT_EQ(a.game.gamesLost[0], 1);
    EXPECT_EQ(b.game.gamesWon[1], 1);
    EXPECT_EQ(a.game.gamesWon[0], 0);

    Match setup(1, 0, false);
    concede(*setup.server, 1);
    EXPECT_EQ(setup.server->game.phase, kPhaseSetup);
    EXPECT_EQ(setup.server->game.gamesLost[0], 0);
}

TEST(Turns, EndTurnPassesTheTurnAndTakesTheSnapshot) {
    Match m(1, 0, true);
    End& e = m.e0();  // plays side 0
    Game& g = e.game;
    ASSERT_EQ(g.currentSide, 0);
    Game side0Start = e.snapshots[0];

    // During side 0's turn a side-1 piece was shown and an own piece tilted.
    g.pieces[14].target.flip = 0;
    g.pieces[2].target.spin = 30;
    e.selected = 3;
    select(g.pieces[3]);
    g.cardChoice[0] = 4;
    g.substituted = 1;
    g.piece7Ready = 0;
    g.regions[4].shuffled = true;
    take(g, 16);
    endTurn(e);
    EXPECT_EQ(g.currentSide, 1);
    EXPECT_EQ(g.phase, kPhaseMove);
    EXPECT_EQ(e.selected, -1);
    EXPECT_EQ(g.pieces[14].target.flip, 180);
    EXPECT_EQ(g.pieces[2].target.spin, 0);
    EXPECT_EQ(g.pieces[3].target.z, 0);
    EXPECT_EQ(g.cardChoice[0], -1);
    EXPECT_EQ(g.substituted, 0);
    EXPECT_EQ(g.piece7Ready, 1);
    EXPECT_FALSE(g.regions[4].shuffled);
    EXPECT_FALSE(g.pieces[16].visible);
    EXPECT_EQ(g.roster[16].target.brightness, 0);
    EXPECT_EQ(std::memcmp(&e.snapshots[1], &g, sizeof g), 0);
    EXPECT_EQ(std::memcmp(&e.snapshots[0], &side0Start, sizeof g), 0);
    EXPECT_FALSE(isMyAction(e));
    EXPECT_EQ(e.cursor, kCursorWaiting);
}

TEST(Turns, SpecialCardsAreSpentAtTheTurnsEnd) {
    Match m(1, 0, true);
    End& e = m.e1();  // plays side 1
    Game& g = e.game;
    endTurn(e);  // side 1 to move
    ASSERT_EQ(g.currentSide, 1);
    // Card 20: the same side moves again, and its snapshot is taken anew
    // before the second move.
    g.extraMovePending = 1;
    moveTo(g, 13, 7);
    endTurn(e);
    EXPECT_EQ(g.currentSide, 1);
    EXPECT_EQ(g.extraMovePending, 0);
    EXPECT_TRUE(g.cards[20].played);
    EXPECT_EQ(e.snapshots[1].pieces[13].region, 7);
    EXPECT_EQ(std::memcmp(&e.snapshots[1], &g, sizeof g), 0);
    EXPECT_TRUE(isMyAction(e));

    endTurn(e);  // side 0 to move
    g.phase = kPhaseCardMoveHome;
    endTurn(e);
    EXPECT_TRUE(g.cards[10].played);
    EXPECT_FALSE(g.cards[9].played);
    EXPECT_EQ(g.phase, kPhaseMove);
}

TEST(Pauses, AmbushPauseGivesSideZeroTheMove) {
    Match m(1, 0, true);
    for (End* e : {m.server.get(), m.client.get()}) {
        Game& g = e->game;
        g.ambushedPiece = 12;
        take(g, 12);
        g.pieces[1].target.flip = 0;  // piece 1 showed itself when it struck
        g.currentSide = 1;
        g.done[0] = g.done[1] = 0;
        g.phase = kPhaseAcknowledge;
        g.pauseReason = kPauseAmbush;
        acknowledge(*e, 0);
        EXPECT_EQ(g.phase, kPhaseAcknowledge);
        acknowledge(*e, 1);
        EXPECT_EQ(g.phase, kPhaseMove);
        EXPECT_EQ(g.currentSide, 0);
        EXPECT_EQ(g.ambushedPiece, -1);
        EXPECT_FALSE(g.pieces[12].visible);
        // Only side 1's player loses sight of piece 1 again.
        EXPECT_EQ(g.pieces[1].target.flip, e->localSide == 1 ? 180 : 0);
    }
    // A click after the pause is over changes nothing.
    End& e = *m.server;
    Game before = e.game;
    acknowledge(e, 0);
    EXPECT_EQ(e.game.done[0], before.done[0]);
    EXPECT_EQ(e.game.phase, kPhaseMove);
}

TEST(Undo, RestoresTheTurnStartAndTheGranterLosesHisUndo) {
    Match m(1, 0, true);
    End& a = m.e0();
    End& b = m.e1();
    // Side 1 has had a turn, so both sides may ask for an undo.
    endTurn(a);
    endTurn(b);
    endTurn(a);
    endTurn(b);
    ASSERT_TRUE(undoAvailable(a, 0));
    ASSERT_TRUE(undoAvailable(b, 1));
    Game turnStart = a.game;

    // Side 0 is half-way through its turn: a piece has moved and waits for a target.
    for (End* e : {&a, &b}) {
        moveTo(e->game, 4, 5);
        e->game.phase = kPhaseChooseTarget;
    }
    a.selected = 4;
    // Side 0 asks, side 1 is offered the button and grants.
    offerUndo(b);
    EXPECT_TRUE(b.game.buttons[kUndoButton].visible);
    EXPECT_TRUE(b.game.buttons[kUndoButton].pressed);
    restoreSnapshot(b, b.remoteSide);
    restoreSnapshot(a, a.localSide);
    for (End* e : {&a, &b}) {
        const Game& g = e->game;
        EXPECT_EQ(g.phase, kPhaseMove);
        EXPECT_EQ(g.currentSide, 0);
        EXPECT_EQ(g.pieces[4].region, turnStart.pieces[4].region);
        EXPECT_EQ(listOf(g, 5), listOf(turnStart, 5));
        EXPECT_EQ(e->selected, -1);
        EXPECT_FALSE(g.buttons[kUndoButton].visible);
        // The window flashes white and fades.
        EXPECT_EQ(g.undoFlash.keys[0].brightness, 1.0);
        EXPECT_EQ(g.undoFlash.target.brightness, 0.0);
        EXPECT_GT(g.undoFlash.keyCount, 0);
        // The granting side cannot ask back before its next turn; the asking side may ask again.
        EXPECT_FALSE(undoAvailable(*e, 1));
        EXPECT_TRUE(undoAvailable(*e, 0));
    }
    // Any action lets an open offer lapse.
    offerUndo(b);
    updateCursor(b);
    EXPECT_FALSE(b.game.buttons[kUndoButton].visible);
}

TEST(Undo, AfterACardTheFightStartsAgain) {
    Match m(1, 0, true);
    for (End* e : {m.server.get(), m.client.get()}) {
        Game& g = e->game;
        // Piece 1 has attacked piece 12 in region 4.
        moveTo(g, 12, 4);
        moveTo(g, 1, 4);
        g.pieces[1].opponent = 12;
        g.phase = kPhaseCombatCards;
        g.attacker = 1;
        g.defender = 12;
        g.side0Fighter = 1;
        g.side1Fighter = 12;
        g.combatRegion = 4;
        g.cardChoice[0] = g.cardChoice[1] = -1;
        Game beforeCards = g;
        chooseCombatCard(*e, 1, 12);
        chooseCombatCard(*e, 0, 3);
        EXPECT_EQ(g.phase, kPhaseAcknowledge);
        // Side 0 asks and side 1 grants (or the other way round): both
        // snapshots hold the moment before the first card.
        restoreSnapshot(*e, 0);
        EXPECT_EQ(g.phase, kPhaseCombatCards);
        EXPECT_EQ(g.cardChoice[0], -1);
        EXPECT_EQ(g.cardChoice[1], -1);
        EXPECT_EQ(g.pieces[1].region, 4);
        EXPECT_EQ(g.pieces[12].region, 4);
        EXPECT_EQ(listOf(g, 4), listOf(beforeCards, 4));
        EXPECT_EQ(e->snapshots[1].undoAllowed, 0);
    }
}

TEST(Undo, NothingToRestoreOutsidePlay) {
    Wire sw;
    clockUpdate(2000);
    auto e = startEnd(true, sw, 9);
    // No snapshot was ever taken in this end's life.
    EXPECT_FALSE(undoAvailable(*e, 0));
    Game before = e->game;
    restoreSnapshot(*e, 0);
    EXPECT_EQ(std::memcmp(&before, &e->game, sizeof before), 0);

    Match m(1, 0, true);
    End& a = m.e0();
    std::memset(&a.snapshots[1], 0, sizeof a.snapshots[1]);
    before = a.game;
    restoreSnapshot(a, 1);
    EXPECT_EQ(std::memcmp(&before, &a.game, sizeof before), 0);
    concede(a, 1);
    acknowledge(a, 0);
    acknowledge(a, 1);
    EXPECT_EQ(a.game.phase, kPhaseChooseSide);
    EXPECT_FALSE(undoAvailable(a, 0));
}

TEST(Status, PhaseTextsAndCursorsFollowWhoMayAct) {
    Match m(1, 0, true);
    End& a = m.e0();
    End& b = m.e1();
    // Side 0 moves first.
    EXPECT_STREQ(statusText(a), endText(a, kTextPhaseFirst));
    EXPECT_STREQ(statusText(b), endText(b, kTextPhaseFirst + 1));
    EXPECT_EQ(a.cursor, kCursorAct);
    EXPECT_EQ(b.cursor, kCursorWaiting);
    struct Row {
        int phase;
        void (*arrange)(Game&);
        bool side0, side1;
    };
    const Row rows[] = {
        {kPhaseCombatCards, [](Game& g) { g.cardChoice[0] = 3; }, false, true},
        // Piece 16 fighting: side 1 chooses only after side 0 (not against pieces 8 and 3).
        {kPhaseCombatCards,
         [](Game& g) {
             g.cardChoice[0] = g.cardChoice[1] = -1;
             g.cardRechoice = 0;
             g.side1Fighter = 16;
             g.side0Fighter = 5;
         },
         true, false},
        {kPhaseCombatCards, [](Game& g) { g.side0Fighter = 8; }, true, true},
        {kPhaseCombatCards, [](Game& g) { g.side0Fighter = 5; g.cardChoice[0] = 2; }, false, true},
        {kPhaseAcknowledge, [](Game& g) { g.done[0] = 0; g.done[1] = 1; }, true, false},
        {kPhaseRetreat, [](Game& g) { g.retreatPending[1] = 1; }, false, true},
        {kPhaseAmbushChoice, [](Game&) {}, true, false},
        {kPhaseSide1Choice, [](Game&) {}, false, true},
        {kPhaseCardRegion, [](Game& g) { g.currentSide = 1; }, false, true},
        {kPhaseSetup, [](Game& g) { g.done[0] = 1; g.done[1] = 0; }, false, true},
        {kPhaseChooseSide, [](Game& g) { g.cardChoice[1] = 2; }, false, false},
        {kPhaseWaitForStart, [](Game&) {}, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.phase);
        for (End* e : {&a, &b}) {
            e->game.phase = r.phase;
            r.arrange(e->game);
            bool expected = e->localSide == 0 ? r.side0 : r.side1;
            EXPECT_EQ(isMyAction(*e), expected);
            EXPECT_STREQ(statusText(*e), endText(*e, kTextPhaseFirst + 2 * r.phase + (expected ? 0 : 1)));
            updateCursor(*e);
            int want = r.phase == kPhaseAcknowledge ? (expected ? kCursorContinue : kCursorContinueWaiting)
                                                    : (expected ? kCursorAct : kCursorWaiting);
            EXPECT_EQ(e->cursor, want);
            Wire& w = e == m.server.get() ? m.serverWire : m.clientWire;
            ASSERT_FALSE(w.cursors.empty());
            EXPECT_EQ(w.cursors.back(), want);
        }
    }
    a.game.phase = kPhaseCount;
    EXPECT_STREQ(statusText(a), "");
    a.game.phase = -3;
    EXPECT_STREQ(statusText(a), "");
    for (int phase = 0; phase < kPhaseCount; ++phase) {
        a.game.phase = phase;
        EXPECT_EQ(isPlaying(a.game), phase < kPhaseSetup) << phase;
    }
}

TEST(Status, ScoreFormatIsFilledSafely) {
    Match m(1, 0, false);
    End& e = *m.server;
    auto texts = std::make_unique<GameText>(shippedTexts());
    e.texts = texts.get();
    e.game.gamesWon[0] = 1;
    e.game.gamesWon[1] = 2;
    e.game.gamesLost[0] = 3;
    e.game.gamesLost[1] = 4;
    // Conversions that are not ints are text; numbers run out after nine.
    std::snprintf(texts->single[kTextScoreFormat], kSingleTextSize, "%s",
                  "%s%n %d %5d %% %x %d%d%d%d%d%d%d%d%d");
    EXPECT_STREQ(scoreText(e), "%s%n 3     7 % %x 10134246%d%d");
    // However wide the numbers, the line stays within its buffer.
    std::snprintf(texts->single[kTextScoreFormat], kSingleTextSize, "%s", "%0999d%0999d|");
    const char* s = scoreText(e);
    EXPECT_EQ(std::strlen(s), sizeof e.scoreBuffer - 1);
    EXPECT_EQ(s[0], '0');
    e.texts = nullptr;
    EXPECT_STREQ(scoreText(e), "");
}

TEST(Status, RefusedArgumentsChangeNothing) {
    Match m(1, 0, true);
    End& e = *m.server;
    Game before = e.game;
    chooseSide(e, 2, 0);
    chooseSide(e, 0, -1);
    acknowledge(e, 5);
    acknowledge(e, -1);
    concede(e, 3);
    concede(e, -1);
    restoreSnapshot(e, -1);
    restoreSnapshot(e, 2);
    EXPECT_FALSE(undoAvailable(e, 2));
    EXPECT_FALSE(undoAvailable(e, -1));
    EXPECT_EQ(std::memcmp(&before, &e.game, sizeof before), 0);
}

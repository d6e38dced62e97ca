// The console's command words and the function keys that share their code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/console_commands.h"
#include "net/action_order.h"
#include "net/dispatcher.h"
#include "net/messages.h"
#include "rules/phases.h"
#include "rules/setup.h"
#include "test_support.h"

namespace {

// Records every call the end makes through its hooks, so tests can check what was sent, how often
// fullscreen was toggled and which exit statuses were asked for, with no real link or window.
struct Hooks {
    std::vector<std::string> sent;
    int fullscreen = 0;
    std::vector<int> exits;
};

// Reports every send as successful; the line waits in sent until flush hands it to the other end.
bool hookSend(void* u, const char* line) {
    static_cast<Hooks*>(u)->sent.push_back(line);
    return true;
}
void hookFullscreen(void* u) { static_cast<Hooks*>(u)->fullscreen++; }
void hookExit(void* u, int status) { static_cast<Hooks*>(u)->exits.push_back(status); }

// Builds one end as server or client, points its hooks at this Player's own hooks member through
// the user pointer, and brings the end to the side choice.
struct Player {
    std::unique_ptr<End> end;
    Hooks hooks;
    explicit Player(bool server) : end(makeEnd(server)) {
        end->hooks.user = &hooks;
        end->hooks.sendLine = hookSend;
        end->hooks.toggleFullscreen = hookFullscreen;
        end->hooks.exitProgram = hookExit;
        initGame(*end);
        resetBoard(*end);
        enterChooseSide(*end);
    }
    // The log head moves forward by one for each line added and wraps at kLogLines, so tests count
    // added lines by comparing it modulo kLogLines.
    int head() const { return end->console.log.head; }
    // line(0) is the newest log line, and line(1) is the one before it.
    std::string line(int back) const { return logLineBack(end->console, back); }
};

// Hands the lines of one player to the other until both are quiet.
void flush(Player& a, Player& b) {
    // The limit of 50 rounds stops two ends that keep answering each other from looping forever.
    // In each round a's pending lines go to b, and then b's go to a, including any replies b just
    // made.
    for (int round = 0; round < 50 && (!a.hooks.sent.empty() || !b.hooks.sent.empty()); ++round) {
        for (Player* from : {&a, &b}) {
            Player& to = from == &a ? b : a;
            std::vector<std::string> lines;
            // Swapping takes the pending lines out and leaves the queue empty, so lines produced
            // during dispatch wait for the next pass.
            lines.swap(from->hooks.sent);
            for (const std::string& l : lines) EXPECT_TRUE(dispatchLine(*to.end, l.c_str())) << l;
        }
    }
}

// The shortest way into play: the server takes side 0, each half is set up
// with one piece per outer region, and both press ready.
void startPlay(Player& server, Player& client) {
    submitAction(*client.end, makeAction('P', 0));
    flush(server, client);
    submitAction(*server.end, makeAction('P', 1));
    flush(server, client);
    for (Player* p : {&server, &client}) {
        End& e = *p->end;
        // Side 0 places pieces 0 to 4 in regions 10 to 14, and side 1 places pieces 9 to 13 in
        // regions 1 to 5. Each placement is sent and also applied locally, so both ends record it.
        int first = e.localSide == 0 ? 0 : 9;
        int firstRegion = e.localSide == 0 ? 10 : 1;
        for (int i = 0; i < 5; ++i) {
            sendPlace(e, first + i, firstRegion + i, 0);
            placePiece(e, first + i, firstRegion + i, 0);
            checkSetupDone(e, e.localSide);
        }
    }
    flush(server, client);
    for (Player* p : {&server, &client}) {
        End& e = *p->end;
        // Each end presses only its own side's ready button, sent and applied like the placements;
        // after the last flush both ends are in play.
        int button = e.localSide == 0 ? kReadyButtonSide0 : kReadyButtonSide1;
        sendReady(e, button);
        pressReady(e, button);
    }
    flush(server, client);
}

}  // namespace

// Only an exact match is a command: a different case, surrounding spaces, extra characters, the
// empty string and null all return false, with no log line, no sent line and no hook call.
TEST(ConsoleCommands, OnlyTheExactWordIsACommand) {
    Player p(true);
    int head = p.head();
    for (const char* text : {"help me", " help", "Help", "help ", "HELP", "", "exi", "exit\n", "undo!",
                             "fullscreen2", "score board", "status?", "concede now"}) {
        EXPECT_FALSE(runCommand(*p.end, text)) << text;
    }
    EXPECT_FALSE(runCommand(*p.end, nullptr));
    EXPECT_EQ(p.head(), head);
    EXPECT_TRUE(p.hooks.sent.empty());
    EXPECT_EQ(p.hooks.fullscreen, 0);
    EXPECT_TRUE(p.hooks.exits.empty());
}

TEST(ConsoleCommands, HelpFullscreenAndExit) {
    Player p(true);
    int head = p.head();
    EXPECT_TRUE(runCommand(*p.end, "help"));
    // Help writes two system lines, so the head advances by two.
    EXPECT_EQ(p.head(), (head + 2) % kLogLines);
    EXPECT_EQ(p.line(1), endText(*p.end, kTextHelp1));
    EXPECT_EQ(p.line(0), endText(*p.end, kTextHelp2));
    EXPECT_EQ(logKindBack(p.end->console, 0), kLogSystem);
    EXPECT_EQ(logKindBack(p.end->console, 1), kLogSystem);

    head = p.head();
    EXPECT_TRUE(runCommand(*p.end, "fullscreen"));
    EXPECT_EQ(p.hooks.fullscreen, 1);
    // Fullscreen and exit only call their hooks, and exit passes status 0; neither writes to the
    // log or sends a line.
    EXPECT_TRUE(runCommand(*p.end, "exit"));
    EXPECT_EQ(p.hooks.exits, std::vector<int>{0});
    EXPECT_EQ(p.head(), head);
    EXPECT_TRUE(p.hooks.sent.empty());
}

TEST(ConsoleCommands, UndoAsksOnlyWhenAnUndoIsPossible) {
    Player p(true);
    int head = p.head();
    // In the side choice no undo is possible, so the command logs one refusal and sends nothing.
    EXPECT_TRUE(runCommand(*p.end, "undo"));
    EXPECT_EQ(p.head(), (head + 1) % kLogLines);
    EXPECT_EQ(p.line(0), endText(*p.end, kTextUndoRefused));
    EXPECT_EQ(logKindBack(p.end->console, 0), kLogSystem);
    EXPECT_TRUE(p.hooks.sent.empty());

    // In play, with this side's turn-start snapshot open for an undo.
    Player client(false);
    startPlay(p, client);
    ASSERT_TRUE(undoAvailable(*p.end, p.end->localSide));
    head = p.head();
    // Once an undo is available, commandUndo logs that it asked and sends exactly one line, "u".
    commandUndo(*p.end);
    EXPECT_EQ(p.head(), (head + 1) % kLogLines);
    EXPECT_EQ(p.line(0), endText(*p.end, kTextUndoAsked));
    EXPECT_EQ(p.hooks.sent, std::vector<std::string>{"u"});
    // The opponent is told and offered the undo button.
    flush(p, client);
    EXPECT_EQ(client.line(0), endText(*client.end, kTextOpponentAsksUndo));
}

TEST(ConsoleCommands, ConcedeOutsideAMatchOnlyLogs) {
    Player server(true), client(false);
    // Stage 0 tries to concede during the side choice, and stage 1 tries after both side choices
    // have moved the game into set-up. Each time the concession is refused with one log line, the
    // phase is unchanged and nothing is sent.
    for (int stage = 0; stage < 2; ++stage) {
        if (stage == 1) {
            // Placing pieces is not a match yet either.
            submitAction(*client.end, makeAction('P', 0));
            flush(server, client);
            submitAction(*server.end, makeAction('P', 1));
            flush(server, client);
            ASSERT_EQ(server.end->game.phase, kPhaseSetup);
        }
        int head = server.head();
        int phase = server.end->game.phase;
        EXPECT_TRUE(runCommand(*server.end, "concede"));
        EXPECT_EQ(server.head(), (head + 1) % kLogLines);
        EXPECT_EQ(server.line(0), endText(*server.end, kTextConcedeRefused));
        EXPECT_EQ(server.end->game.phase, phase);
        EXPECT_TRUE(server.hooks.sent.empty());
    }
}

TEST(ConsoleCommands, ConcedeInPlayEndsTheMatchOnBothEnds) {
    Player server(true), client(false);
    startPlay(server, client);
    ASSERT_TRUE(isPlaying(server.end->game));
    int lost = server.end->game.gamesLost[server.end->localSide];
    // The conceding end sends "V", counts the loss and enters the acknowledge phase at once,
    // before the other end has heard of it.
    commandConcede(*server.end);
    EXPECT_EQ(server.hooks.sent, std::vector<std::string>{"V"});
    // The concession, then who won by it.
    EXPECT_EQ(server.line(1), endText(*server.end, kTextYouConceded));
    EXPECT_EQ(server.line(0), "Harrowmere won the war: the League conceded.");
    EXPECT_EQ(server.end->game.phase, kPhaseAcknowledge);
    EXPECT_EQ(server.end->game.gamesLost[server.end->localSide], lost + 1);
    flush(server, client);
    EXPECT_EQ(client.line(1), endText(*client.end, kTextOpponentConceded));
    EXPECT_EQ(client.line(0), server.line(0));
    EXPECT_EQ(client.end->game.phase, kPhaseAcknowledge);
    // A fresh Player starts with no wins, so 1 shows the client counted the concession once.
    EXPECT_EQ(client.end->game.gamesWon[client.end->localSide], 1);

    // Conceding again during the pause that ends the match is refused: the
    // match is over, and it must not be scored twice on either end.
    server.hooks.sent.clear();
    commandConcede(*server.end);
    EXPECT_TRUE(server.hooks.sent.empty());
    EXPECT_EQ(server.line(0), endText(*server.end, kTextConcedeRefused));
    EXPECT_EQ(server.end->game.gamesLost[server.end->localSide], lost + 1);
}

TEST(ConsoleCommands, StatusAndScoreLogHereAndAskThere) {
    Player server(true), client(false);
    int head = server.head();
    // Each word logs its text locally and sends a line, "?" and then "$". The other end answers
    // these by logging its own status and score text, two lines in the same order.
    runCommand(*server.end, "status");
    EXPECT_EQ(server.line(0), statusText(*server.end));
    runCommand(*server.end, "score");
    EXPECT_EQ(server.line(0), scoreText(*server.end));
    EXPECT_EQ(server.head(), (head + 2) % kLogLines);
    EXPECT_EQ(server.hooks.sent, (std::vector<std::string>{"?", "$"}));
    int clientHead = client.head();
    flush(server, client);
    EXPECT_EQ(client.head(), (clientHead + 2) % kLogLines);
    EXPECT_EQ(client.line(1), statusText(*client.end));
    EXPECT_EQ(client.line(0), scoreText(*client.end));
    // Called directly on the client, the command functions send the same two lines.
    commandStatus(*client.end);
    commandScore(*client.end);
    EXPECT_EQ(client.hooks.sent, (std::vector<std::string>{"?", "$"}));
}

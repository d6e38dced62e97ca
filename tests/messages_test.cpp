// The senders write exactly the lines the peer's dispatcher reads back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/dispatcher.h"
#include "net/messages.h"
#include "test_support.h"

namespace {

// Collects every line handed to the send hook, in order, so a test can compare the whole sequence
// at once.
struct Wire {
    std::vector<std::string> lines;
};

// Serves as the sendLine hook: user is the Wire that Sender points the hook at, and returning true
// reports the line as sent.
bool captureLine(void* user, const char* line) {
    static_cast<Wire*>(user)->lines.push_back(line);
    return true;
}

// Points a fresh end's send hook at its own Wire, so each test reads back exactly what the senders
// wrote.
struct Sender {
    std::unique_ptr<End> end = makeEnd(true);
    Wire wire;
    Sender() {
        end->hooks.user = &wire;
        end->hooks.sendLine = captureLine;
    }
};

}  // namespace

TEST(Messages, EverySenderWritesItsLine) {
    Sender s;
    End& e = *s.end;
    sendAttack(e, 3, 14);
    sendMove(e, 17, 0, 10);
    sendSkipCards(e);
    sendCombatCard(e, 13);
    sendCombatCard(e, -1);
    sendSpecialCard(e, 20);
    sendAcknowledge(e);
    sendRetreat(e, 9, 2, 1);
    sendCycleRegion(e, 15);
    sendAmbushStrike(e);
    sendClaimRegion(e, 4);
    sendAmbushDecline(e);
    sendSubstitute(e);
    sendSideChoice(e, 2);
    sendSwap(e, 3, 5);
    sendPlace(e, 3, 12, 2);
    sendReady(e, 4);
    sendConcede(e);
    sendUndoRequest(e);
    sendUndoGrant(e);
    sendStatus(e);
    sendScore(e);
    sendChat(e, "well met, neighbour");
    // sendSkipCards shows up as "C -1", the same line as sendCombatCard with -1, and sendSwap
    // fills the third field with -100.
    const std::vector<std::string> expected = {
        "A 3 14", "M 17 0 10", "C -1", "C 13", "C -1", "S 20", "c", "E 9 2 1", "X 15", "K", "s 4",
        "k", "H", "P 2", "W 3 5 -100", "W 3 12 2", "R 4", "V", "u", "U", "?", "$",
        "! well met, neighbour"};
    EXPECT_EQ(s.wire.lines, expected);
    // The line goes through the end's one shared buffer.
    EXPECT_STREQ(e.messageLine, "! well met, neighbour");
}

TEST(Messages, GameStartCarriesTheReceiversSideAndTheSeed) {
    Sender s;
    End& e = *s.end;
    e.localSide = 0;
    e.remoteSide = 1;
    e.game.matchSeed = 1023;
    // The line carries remoteSide, the receiver's side, not localSide: localSide 0 and remoteSide
    // 1 give "G 1 1023".
    sendGameStart(e);
    e.localSide = 1;
    e.remoteSide = 0;
    e.game.matchSeed = 7;
    sendGameStart(e);
    EXPECT_EQ(s.wire.lines, (std::vector<std::string>{"G 1 1023", "G 0 7"}));
}

TEST(Messages, ChatIsCutToALogLineAndSurvivesOddText) {
    Sender s;
    End& e = *s.end;
    std::string longText(300, 'w');
    sendChat(e, longText.c_str());
    sendChat(e, "100% %d %s sure");  // formats in chat are text, not conversions
    // A null text still sends a chat line, with nothing after the "! " prefix.
    sendChat(e, nullptr);
    ASSERT_EQ(s.wire.lines.size(), 3u);
    // The 300 'w's arrive as 149 after the "! " prefix.
    EXPECT_EQ(s.wire.lines[0], "! " + std::string(149, 'w'));
    EXPECT_EQ(s.wire.lines[1], "! 100% %d %s sure");
    EXPECT_EQ(s.wire.lines[2], "! ");
}

TEST(Messages, ControlBytesTypedIntoChatTravelAsBlanksAndArrive) {
    // Tab and keypad Enter type control bytes into the chat line; the peer
    // would refuse them, and a carriage return would end the line early.
    Sender s;
    sendChat(*s.end, "fair\twinds\rcaptain\x7f!");
    ASSERT_EQ(s.wire.lines.size(), 1u);
    // Tab, carriage return and the 0x7f byte each become one blank.
    EXPECT_EQ(s.wire.lines[0], "! fair winds captain !");
    auto peer = makeEnd(false);
    // The peer logs the text without its "! " prefix, as remote chat.
    EXPECT_TRUE(dispatchLine(*peer, s.wire.lines[0].c_str()));
    EXPECT_STREQ(logLineBack(peer->console, 0), "fair winds captain !");
    EXPECT_EQ(logKindBack(peer->console, 0), kLogRemoteChat);
}

TEST(Messages, SendingWithoutALinkIsHarmless) {
    auto e = makeEnd(false);
    sendMove(*e, 1, 2, 3);
    sendConcede(*e);
    // No hook is set on this end, yet each sender still fills messageLine, so after sendConcede it
    // holds "V".
    EXPECT_STREQ(e->messageLine, "V");
}

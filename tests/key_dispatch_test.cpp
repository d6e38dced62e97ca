// The match view's keys: modifiers from the event, the chat line, scrolling and quitting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/key_dispatch.h"
#include "test_support.h"

namespace {

// Collects what the end's hooks hand out: each sent line, each fullscreen toggle, each exit call,
// and the status of the last exit (-1 until one happens).
struct Recorder {
    std::vector<std::string> sent;
    int fullscreen = 0;
    int exits = 0;
    int lastStatus = -1;
};

// A server end whose send, fullscreen and exit hooks all write into `r`, so `r` must outlive the
// returned end. Each send reports success.
std::unique_ptr<End> recordingEnd(Recorder& r) {
    auto e = makeEnd(true);
    e->hooks.user = &r;
    e->hooks.sendLine = [](void* u, const char* line) {
        static_cast<Recorder*>(u)->sent.push_back(line);
        return true;
    };
    e->hooks.toggleFullscreen = [](void* u) { static_cast<Recorder*>(u)->fullscreen++; };
    e->hooks.exitProgram = [](void* u, int status) {
        static_cast<Recorder*>(u)->exits++;
        static_cast<Recorder*>(u)->lastStatus = status;
    };
    return e;
}

constexpr int kCtrl = 0x0040;
constexpr int kRightAlt = 0x0200;
constexpr int kShift = 0x0001;

// Outside play, Ctrl-Z and Right-Alt-Z both reach the undo request, which is refused in the log
// without a line to the peer; with Shift, Z is ordinary typing.
TEST(MatchKeys, CtrlOrAltZAsksForAnUndoWhilePlainZTypes) {
    Recorder r;
    auto e = recordingEnd(r);
    e->game.phase = kPhaseSetup;  // not playing: the request is refused and logged
    handleMatchKey(*e, kKeyZ, 'z', kCtrl);
    handleMatchKey(*e, kKeyZ, 'z', kRightAlt);
    EXPECT_TRUE(r.sent.empty());
    EXPECT_STREQ(logLineBack(e->console, 0), endText(*e, kTextUndoRefused));
    EXPECT_TRUE(textIsEmpty(e->console.chatLine));
    handleMatchKey(*e, kKeyZ, 'z', kShift);
    EXPECT_STREQ(textJoined(e->console.chatLine), "z");
}

TEST(MatchKeys, ReturnSendsChatRunsCommandsOrTogglesThePanel) {
    Recorder r;
    auto e = recordingEnd(r);
    // Plain text followed by Return is chat: it goes out with a "! " prefix and is logged as the
    // local player's line.
    for (char c : std::string("help me")) handleMatchKey(*e, c, c, 0);
    handleMatchKey(*e, kKeyReturn, 13, 0);
    ASSERT_EQ(r.sent.size(), 1u);
    EXPECT_EQ(r.sent[0], "! help me");
    EXPECT_STREQ(logLineBack(e->console, 0), "help me");
    EXPECT_EQ(logKindBack(e->console, 0), kLogLocalChat);
    EXPECT_TRUE(textIsEmpty(e->console.chatLine));

    // "help" is a command. It sends nothing and logs two help lines, the second one newest.
    for (char c : std::string("help")) handleMatchKey(*e, c, c, 0);
    handleMatchKey(*e, kKeyReturn, 13, 0);
    EXPECT_EQ(r.sent.size(), 1u);  // a command is not chat
    EXPECT_STREQ(logLineBack(e->console, 0), endText(*e, kTextHelp2));
    EXPECT_STREQ(logLineBack(e->console, 1), endText(*e, kTextHelp1));

    EXPECT_FALSE(e->console.expanded);
    // Return on an empty line expands the panel, with a target of 20 lines.
    handleMatchKey(*e, kKeyReturn, 13, 0);  // empty line: the panel grows
    EXPECT_TRUE(e->console.expanded);
    EXPECT_DOUBLE_EQ(e->console.panelLines.target, 20);

    // Ctrl-Return goes to the fullscreen hook instead of the panel.
    handleMatchKey(*e, kKeyReturn, 13, kCtrl);
    EXPECT_EQ(r.fullscreen, 1);
    EXPECT_TRUE(e->console.expanded);  // the display switch does not toggle the panel
}

TEST(MatchKeys, ScrollingStaysInRangeAndStillRedraws) {
    Recorder r;
    auto e = recordingEnd(r);
    // Scrolling up stops at 100 however often it is pressed, and each press still returns true.
    for (int i = 0; i < 150; ++i) EXPECT_TRUE(handleMatchKey(*e, kKeyUp, 0, 0));
    EXPECT_EQ(e->console.log.scroll, 100);
    // Keypad plus scrolls one line down (100 to 99) instead of typing.
    handleMatchKey(*e, kKeyKpPlus, '+', 0);
    EXPECT_EQ(e->console.log.scroll, 99);
    for (int i = 0; i < 150; ++i) handleMatchKey(*e, kKeyDown, 0, 0);
    EXPECT_EQ(e->console.log.scroll, 0);
    // At the bottom a further Down still reports true.
    EXPECT_TRUE(handleMatchKey(*e, kKeyDown, 0, 0));
    EXPECT_TRUE(textIsEmpty(e->console.chatLine));  // keypad plus scrolls, it types nothing
}

TEST(MatchKeys, TypingStopsAt149CharactersAndKeypadEnterTypesACarriageReturn) {
    Recorder r;
    auto e = recordingEnd(r);
    // A non-zero scroll shows that typing jumps back to the newest line.
    e->console.log.scroll = 5;
    // Of 150 keys only 149 are kept, so that is the chat line's limit.
    for (int i = 0; i < 150; ++i) handleMatchKey(*e, 'a', 'a', 0);
    EXPECT_EQ(textLength(e->console.chatLine), 149);
    EXPECT_EQ(e->console.log.scroll, 0);
    // Backspace leaves 148 characters; keypad Enter then appends '\r' at index 148 instead of
    // sending.
    handleMatchKey(*e, kKeyBackspace, 8, 0);
    handleMatchKey(*e, kKeyKpEnter, 13, 0);
    EXPECT_EQ(textLength(e->console.chatLine), 149);
    EXPECT_EQ(textJoined(e->console.chatLine)[148], '\r');
    EXPECT_TRUE(r.sent.empty());
}

TEST(MatchKeys, EscapeAndCtrlAltF4QuitButF4AloneDoesNothing) {
    Recorder r;
    auto e = recordingEnd(r);
    handleMatchKey(*e, kKeyF4, 0, 0);
    EXPECT_EQ(r.exits, 0);
    // F4 with the 0x0100 bit quits, where bare F4 did not.
    handleMatchKey(*e, kKeyF4, 0, 0x0100);
    EXPECT_EQ(r.exits, 1);
    handleMatchKey(*e, kKeyEscape, 27, 0);
    EXPECT_EQ(r.exits, 2);
    EXPECT_EQ(r.lastStatus, 0);
    EXPECT_TRUE(r.sent.empty());  // quitting tells the peer nothing
}

TEST(MatchKeys, FunctionKeysRunTheirCommands) {
    Recorder r;
    auto e = recordingEnd(r);
    e->game.phase = kPhaseSetup;
    // F12 is refused outside play; F2 and F3 each send one line, and F1 logs the help.
    handleMatchKey(*e, kKeyF12, 0, 0);  // no match is being played
    EXPECT_STREQ(logLineBack(e->console, 0), endText(*e, kTextConcedeRefused));
    handleMatchKey(*e, kKeyF2, 0, 0);
    handleMatchKey(*e, kKeyF3, 0, 0);
    ASSERT_EQ(r.sent.size(), 2u);
    EXPECT_EQ(r.sent[0], "?");
    EXPECT_EQ(r.sent[1], "$");
    handleMatchKey(*e, kKeyF1, 0, 0);
    EXPECT_STREQ(logLineBack(e->console, 0), endText(*e, kTextHelp2));
}

}  // namespace

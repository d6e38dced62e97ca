// The match view's keyboard: console editing, commands, scrolling and quitting.
#include "app/key_dispatch.h"

#include <cstdio>

#include "app/console_commands.h"
#include "net/messages.h"

namespace {
// Return with text on the chat line: a command, or chat for the opponent.
void confirmChatLine(End& e) {
    // The joined text is copied out because the chat line is cleared at the end, while it is still
    // sent or logged.
    char text[kTextLineBuffer * 2];
    std::snprintf(text, sizeof text, "%s", textJoined(e.console.chatLine));
    // A command word runs and is neither sent nor logged. Any other text goes to the opponent and
    // into the log as local chat.
    if (!runCommand(e, text)) {
        sendChat(e, text);
        addLogLine(e.console, text, kLogLocalChat);
    }
    textClear(e.console.chatLine);
}
}  // namespace

bool handleMatchKey(End& e, int keySymbol, int unicode, int mod) {
    const bool ctrlAlt = (mod & kModCtrlAlt) != 0;
    Console& c = e.console;

    // Ctrl or Alt with Z asks for an undo. It is checked before the chat line's editing keys can
    // take the key.
    if (ctrlAlt && keySymbol == kKeyZ) {
        commandUndo(e);
        return true;
    }
    // Editing keys are consumed here, before any of the keys in the switch below.
    if (textHandleEditKey(c.chatLine, keySymbol)) return true;

    switch (keySymbol) {
        case kKeyEscape:
            endExit(e, 0);
            return false;
        case kKeyReturn:
            if (ctrlAlt) {
                endToggleFullscreen(e);
                return false;
            }
            if (!textIsEmpty(c.chatLine)) {
                confirmChatLine(e);
                return true;
            }
            toggleExpanded(c);
            return false;  // the idle pass sees the panel moving
        case kKeyUp:
        case kKeyKpMinus:
            scrollOlder(c);
            return true;
        case kKeyDown:
        case kKeyKpPlus:
            scrollNewer(c);
            return true;
        case kKeyF1:
            commandHelp(e);
            return true;
        case kKeyF2:
            commandStatus(e);
            return true;
        case kKeyF3:
            commandScore(e);
            return true;
        case kKeyF4:
            // F4 without Ctrl or Alt does nothing and asks for no redraw.
            if (ctrlAlt) endExit(e, 0);
            return false;
        case kKeyF12:
            commandConcede(e);
            return true;
        default:
            break;
    }
    // A zero byte means the key types nothing. Typing stops at 149 characters, and each typed
    // character jumps the log back to its newest line.
    char typed = static_cast<char>(unicode & 0xFF);
    if (typed != '\0' && textLength(c.chatLine) < kChatMaxChars) {
        textAppendChar(c.chatLine, typed);
        c.log.scroll = 0;
    }
    // Every other key asks for a redraw, even when it typed nothing.
    return true;
}

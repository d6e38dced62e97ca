// The console's seven commands, typed on the chat line or reached by the function keys.
#include "app/console_commands.h"

#include <cstring>

#include "net/action_order.h"
#include "net/messages.h"
#include "rules/action.h"
#include "rules/phases.h"

void commandUndo(End& e) {
    // Only the opponent can grant an undo; the request just asks for it.
    if (!submitAction(e, makeAction('u'))) endLogSystem(e, endText(e, kTextUndoRefused));
}

void commandConcede(End& e) {
    // During the pause at the end of a match there is no war left to concede.
    if (!submitAction(e, makeAction('V'))) endLogSystem(e, endText(e, kTextConcedeRefused));
}

void commandStatus(End& e) {
    endLogSystem(e, statusText(e));
    sendStatus(e);
}

void commandScore(End& e) {
    endLogSystem(e, scoreText(e));
    sendScore(e);
}

void commandHelp(End& e) {
    endLogSystem(e, endText(e, kTextHelp1));
    endLogSystem(e, endText(e, kTextHelp2));
}

bool runCommand(End& e, const char* text) {
    // The whole text must be the word: "help me", " help" and "Help" are chat.
    if (!text) return false;
    if (std::strcmp(text, "undo") == 0) {
        commandUndo(e);
    } else if (std::strcmp(text, "concede") == 0) {
        commandConcede(e);
    } else if (std::strcmp(text, "status") == 0) {
        commandStatus(e);
    } else if (std::strcmp(text, "score") == 0) {
        commandScore(e);
    } else if (std::strcmp(text, "help") == 0) {
        commandHelp(e);
    } else if (std::strcmp(text, "fullscreen") == 0) {
        endToggleFullscreen(e);
    } else if (std::strcmp(text, "exit") == 0) {
        endExit(e, 0);
    } else {
        return false;
    }
    return true;
}

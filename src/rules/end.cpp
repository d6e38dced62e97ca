// One end of a match: its Game, snapshots, sides, selection, console and hooks.
#include "rules/end.h"

#include <cstring>

void endInit(End& e, bool isServer) {
    // Zeroing clears texts and every hook, so until the program sets them each hook helper below
    // does nothing and endText gives "".
    std::memset(&e, 0, sizeof e);
    e.isServer = isServer;
    // The server end plays side 1 and the client side 0; remoteSide is always the other one.
    e.localSide = isServer ? 1 : 0;
    e.remoteSide = 1 - e.localSide;
    e.selected = -1;
    e.cursor = kCursorWaiting;
    // -1 marks none yet in matchWinner, matchEndRule and remoteSideRequest, where zero would name
    // side 0, a rule or button 0.
    e.matchWinner = -1;
    e.matchEndRule = -1;
    e.remoteSideRequest = -1;
    consoleInit(e.console);
    constructBoard(e.game);
}

bool endSendLine(End& e, const char* line) {
    return e.hooks.sendLine ? e.hooks.sendLine(e.hooks.user, line) : false;
}

void endRequestRedraw(End& e) {
    if (e.hooks.requestRedraw) e.hooks.requestRedraw(e.hooks.user);
}

void endSetCursor(End& e, int cursor) {
    e.cursor = cursor;
    if (e.hooks.setCursor) e.hooks.setCursor(e.hooks.user, cursor);
}

void endToggleFullscreen(End& e) {
    if (e.hooks.toggleFullscreen) e.hooks.toggleFullscreen(e.hooks.user);
}

void endExit(End& e, int status) {
    if (e.hooks.exitProgram) e.hooks.exitProgram(e.hooks.user, status);
}

const char* endText(const End& e, int entry) {
    return e.texts ? gameText(*e.texts, entry) : "";
}

void endLogSystem(End& e, const char* text) {
    if (e.quietLog || e.lean) return;
    addLogLine(e.console, text, kLogSystem);
}

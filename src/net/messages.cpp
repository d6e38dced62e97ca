// The message catalogue: one sender per line the two ends exchange.
#include "net/messages.h"

#include <cstdio>

#include "app/console.h"

namespace {
// Every sender formats into the end's shared line buffer and hands it to the
// transport at once; nothing is ever held back for batching.
void sendBuffered(End& e) { endSendLine(e, e.messageLine); }

void sendFixed(End& e, const char* text) {
    std::snprintf(e.messageLine, sizeof e.messageLine, "%s", text);
    sendBuffered(e);
}
}  // namespace

void sendAttack(End& e, int attacker, int defender) {
    std::snprintf(e.messageLine, sizeof e.messageLine, "A %d %d", attacker, defender);
    sendBuffered(e);
}

void sendMove(End& e, int piece, int region, int slot) {
    std::snprintf(e.messageLine, sizeof e.messageLine, "M %d %d %d", piece, region, slot);
    sendBuffered(e);
}

void sendSkipCards(End& e) { sendFixed(e, "C -1"); }

void sendCombatCard(End& e, int card) {
    std::snprintf(e.messageLine, sizeof e.messageLine, "C %d", card);
    sendBuffered(e);
}

void sendSpecialCard(End& e, int card) {
    std::snprintf(e.messageLine, sizeof e.messageLine, "S %d", card);
    sendBuffered(e);
}

void sendAcknowledge(End& e) { sendFixed(e, "c"); }

void sendRetreat(End& e, int piece, int region, int slot) {
    std::snprintf(e.messageLine, sizeof e.messageLine, "E %d %d %d", piece, region, slot);
    sendBuffered(e);
}

void sendChat(End& e, const char* text) {
    // The chat line never holds more than a log line, and the peer keeps no
    // more than that; a longer text would only be refused over there.
    std::snprintf(e.messageLine, sizeof e.messageLine, "! %.*s", kChatMaxChars, text ? text : "");
    // Keys such as Tab or keypad Enter put control bytes on the chat line. A
    // carriage return would end the line on the wire and the peer refuses
    // control bytes, so they travel as blanks.
    for (char* c = e.messageLine + 2; *c != '\0'; ++c) {
        unsigned char u = static_cast<unsigned char>(*c);
        if (u < 32 || u == 127) *c = ' ';
    }
    sendBuffered(e);
}

void sendCycleRegion(End& e, int region) {
    std::snprintf(e.messageLine, sizeof e.messageLine, "X %d", region);
    sendBuffered(e);
}

void sendAmbushStrike(End& e) { sendFixed(e, "K"); }

void sendClaimRegion(End& e, int region) {
    std::snprintf(e.messageLine, sizeof e.messageLine, "s %d", region);
    sendBuffered(e);
}

void sendAmbushDecline(End& e) { sendFixed(e, "k"); }
void sendSubstitute(End& e) { sendFixed(e, "H"); }

void sendSideChoice(End& e, int button) {
    std::snprintf(e.messageLine, sizeof e.messageLine, "P %d", button);
    sendBuffered(e);
}

void sendGameStart(End& e) {
    // The receiver plays the side this end does not.
    std::snprintf(e.messageLine, sizeof e.messageLine, "G %d %d", e.remoteSide, e.game.matchSeed);
    sendBuffered(e);
}

void sendSwap(End& e, int a, int b) {
    std::snprintf(e.messageLine, sizeof e.messageLine, "W %d %d -100", a, b);
    sendBuffered(e);
}

void sendPlace(End& e, int piece, int region, int slot) {
    std::snprintf(e.messageLine, sizeof e.messageLine, "W %d %d %d", piece, region, slot);
    sendBuffered(e);
}

void sendReady(End& e, int button) {
    std::snprintf(e.messageLine, sizeof e.messageLine, "R %d", button);
    sendBuffered(e);
}

void sendConcede(End& e) { sendFixed(e, "V"); }
void sendUndoRequest(End& e) { sendFixed(e, "u"); }
void sendUndoGrant(End& e) { sendFixed(e, "U"); }
void sendStatus(End& e) { sendFixed(e, "?"); }
void sendScore(End& e) { sendFixed(e, "$"); }

// The message catalogue: the plain line of every message the two ends exchange.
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

void send(End& e, char letter, int a = 0, int b = 0, int c = 0) { sendPlainAction(e, makeAction(letter, a, b, c)); }
}  // namespace

void sendPlainAction(End& e, const Action& a) {
    if (formatAction(a, e.messageLine, sizeof e.messageLine) < 0) return;
    sendBuffered(e);
}

void sendAttack(End& e, int attacker, int defender) { send(e, 'A', attacker, defender); }
void sendMove(End& e, int piece, int region, int slot) { send(e, 'M', piece, region, slot); }
void sendSkipCards(End& e) { send(e, 'C', -1); }
void sendCombatCard(End& e, int card) { send(e, 'C', card); }
void sendSpecialCard(End& e, int card) { send(e, 'S', card); }
void sendAcknowledge(End& e) { send(e, 'c'); }
void sendRetreat(End& e, int piece, int region, int slot) { send(e, 'E', piece, region, slot); }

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

void sendCycleRegion(End& e, int region) { send(e, 'X', region); }
void sendAmbushStrike(End& e) { send(e, 'K'); }
void sendClaimRegion(End& e, int region) { send(e, 's', region); }
void sendAmbushDecline(End& e) { send(e, 'k'); }
void sendSubstitute(End& e) { send(e, 'H'); }
void sendSideChoice(End& e, int button) { send(e, 'P', button); }
// The receiver plays the side this end does not.
void sendGameStart(End& e) { send(e, 'G', e.remoteSide, e.game.matchSeed); }
void sendSwap(End& e, int a, int b) { send(e, 'W', a, b, kSwapMarker); }
void sendPlace(End& e, int piece, int region, int slot) { send(e, 'W', piece, region, slot); }
void sendReady(End& e, int button) { send(e, 'R', button); }
void sendConcede(End& e) { send(e, 'V'); }
void sendUndoRequest(End& e) { send(e, 'u'); }
void sendUndoGrant(End& e) { send(e, 'U'); }
void sendStatus(End& e) { sendFixed(e, "?"); }
void sendScore(End& e) { sendFixed(e, "$"); }

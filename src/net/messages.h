// The message catalogue: the plain line of every message the two ends exchange.
#pragma once

#include "rules/action.h"
#include "rules/end.h"

// Writes the action's plain catalogue line (no ordering) and sends it. The
// action path (submitAction) is how the game sends; these plain writers are
// what a peer without the ordering puts on the wire.
void sendPlainAction(End& e, const Action& a);

void sendAttack(End& e, int attacker, int defender);
void sendMove(End& e, int piece, int region, int slot);
void sendSkipCards(End& e);
void sendCombatCard(End& e, int card);
void sendSpecialCard(End& e, int card);
void sendAcknowledge(End& e);
void sendRetreat(End& e, int piece, int region, int slot);
void sendChat(End& e, const char* text);
void sendCycleRegion(End& e, int region);
void sendAmbushStrike(End& e);
void sendClaimRegion(End& e, int region);
void sendAmbushDecline(End& e);
void sendSubstitute(End& e);
void sendSideChoice(End& e, int button);
void sendGameStart(End& e);
void sendSwap(End& e, int a, int b);
void sendPlace(End& e, int piece, int region, int slot);
void sendReady(End& e, int button);
void sendConcede(End& e);
void sendUndoRequest(End& e);
void sendUndoGrant(End& e);
void sendStatus(End& e);
void sendScore(End& e);

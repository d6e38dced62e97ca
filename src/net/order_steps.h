// The steps of the one order that the resume exchange shares with it: the end's base, checkpoints, counts, parsing.
#pragma once

#include <cstdint>

#include "rules/action.h"
#include "rules/end.h"

// The match as it stood before the client's first pending action.
void orderSaveBase(End& e);
void orderRestoreBase(End& e);
// Applies an action that has been checked; true when it reached a checkpoint.
bool orderApplyCounted(End& e, int side, const Action& a);
// A checkpoint of the match order reached, with this end's digest there.
void orderEmitTurn(End& e, uint64_t digest);
// The one place where an action becomes final in the order on this end:
// the server's own and the taken client actions, on the client the server's
// actions and its own once placed. `sender` is kSentByServer or kSentByClient.
void orderActionFinal(End& e, int sender, const Action& a);
// The server starts the match itself once the sides are settled.
void orderAfterAction(End& e);
// The extension lines' counts, as %d writes them (moves p past it); their
// digests and keys are read by parseDigestText.
bool orderParseCount(const char*& p, int32_t& value);

// Combat cards chosen in secret, and the four special cards.
#pragma once

#include "rules/end.h"

void chooseCombatCard(End& e, int side, int card);
void skipCombatCards(End& e);
bool canPlaySpecialCard(const End& e, int card);
void playSpecialCard(End& e, int card);
void claimRegion(End& e, int region);

// Messages over the board in window pixels: the end-of-match banner and the notice that the opponent has gone.
#pragma once

#include "rules/end.h"

// While the end of a match is shown: who won, by which rule, and the click
// that goes on to the next match. Nothing when the data file lacks the texts.
void drawMatchBanner(End& e);

// The notice of the window's last seconds: a headline and a line below it.
void drawNotice(const char* headline, const char* line);

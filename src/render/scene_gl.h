// The board scene: one complete frame for the local side, overlays included.
#pragma once

#include "rules/end.h"

void drawFrame(End& e);     // the caller swaps buffers afterwards
void drawObject(BoardObject& o);

// The regions the selected piece may go to, drawn as a glow over the board picture.
#pragma once

#include "rules/end.h"

// In the scene's matrices, after the regions and before the cards and
// pieces, so that the glow lies on the board under the ships.
void drawTargetGlow(End& e);

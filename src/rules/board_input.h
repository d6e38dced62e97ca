// Mouse clicks on the board turned into rule operations and message lines.
#pragma once

#include "rules/end.h"

constexpr int kMouseButtonDownEvent = 5;

// button: 1 left, 2 middle, 3 right, 4 wheel up, 5 wheel down.
void handleMouseButton(End& e, int button, int eventType, int x, int y);

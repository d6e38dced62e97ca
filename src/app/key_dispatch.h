// The match view's keyboard: console editing, commands, scrolling and quitting.
#pragma once

#include "rules/end.h"

// Ctrl or Alt, left or right, as SDL 1.2 reports them in a key event's mod.
constexpr int kModCtrlAlt = 0x0040 | 0x0080 | 0x0100 | 0x0200;

// One key press of the match view. mod is the modifier state carried by the
// key event itself; unicode is the typed character's low byte as a signed
// byte (0 when the key types nothing). Quitting and the display switch go
// through the end's hooks. Returns true when the screen must be redrawn.
bool handleMatchKey(End& e, int keySymbol, int unicode, int mod);

// The table of user-facing texts: lookup of one entry by its number.
#include "data/game_text.h"

const char* gameText(const GameText& t, int entry) {
    if (entry >= 0 && entry < kSingleTextCount) return t.single[entry];
    if (entry >= kSingleTextCount && entry < kGameTextCount) return t.phase[entry - kSingleTextCount];
    return "";
}

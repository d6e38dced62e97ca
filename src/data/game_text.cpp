// The table of user-facing texts: lookup of one entry by its number.
#include "data/game_text.h"

const char* gameText(const GameText& t, int entry) {
    if (entry >= 0 && entry < kSingleTextCount) return t.single[entry];
    if (entry >= kSingleTextCount && entry < kExtraTextFirst) return t.phase[entry - kSingleTextCount];
    if (entry >= kExtraTextFirst && entry < kGameTextCount) return t.extra[entry - kExtraTextFirst];
    return "";
}

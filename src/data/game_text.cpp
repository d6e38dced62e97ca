// The table of user-facing texts: lookup of one entry by its number.
#include "data/game_text.h"

// Finds one entry of the text table by its number, in the single, phase or extra array, and builds
// a text by filling its %s conversions from a list of arguments into a bounded buffer.
const char* gameText(const GameText& t, int entry) {
    if (entry >= 0 && entry < kSingleTextCount) return t.single[entry];
    if (entry >= kSingleTextCount && entry < kExtraTextFirst) return t.phase[entry - kSingleTextCount];
    if (entry >= kExtraTextFirst && entry < kGameTextCount) return t.extra[entry - kExtraTextFirst];
    return "";
}

int fillText(char* out, int size, const char* format, const char* const* args, int count) {
    if (!out || size <= 0) return 0;
    int len = 0;
    int used = 0;
    auto put = [&](char c) {
        // Keeps one byte for the terminator: with size 4, at most three characters are written.
        if (len + 1 < size) out[len++] = c;
    };
    for (const char* f = format ? format : ""; *f; ++f) {
        if (f[0] == '%' && f[1] == 's') {
            // A null or used-up argument becomes empty, yet used still advances, so each later %s
            // keeps its own argument.
            const char* arg = used < count && args[used] ? args[used] : "";
            ++used;
            for (; *arg; ++arg) put(*arg);
            // Skips the conversion letter. A lone % at the end is copied as it stands.
            ++f;
        } else if (f[0] == '%' && f[1] == '%') {
            put('%');
            ++f;
        } else {
            put(*f);
        }
    }
    out[len] = '\0';
    return len;
}

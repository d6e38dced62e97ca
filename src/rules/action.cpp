// One player action as a record: the message line it travels as, parsed and formatted.
#include "rules/action.h"

#include <cstdio>
#include <cstring>

namespace {

// Ten digits at most keeps v well inside long long, so the range check below sees the true value.
constexpr int kNumberDigits = 10;   // an int32 has at most ten

// One number as %d writes it, after its single blank.
bool parseNumber(const char*& p, int32_t& value) {
    if (*p != ' ') return false;
    ++p;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    if (*p < '0' || *p > '9') return false;
    // A zero may only stand alone: " 07" and " -0" fail, " 0" passes.
    if (*p == '0' && (negative || (p[1] >= '0' && p[1] <= '9'))) return false;
    long long v = 0;
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
        if (++digits > kNumberDigits) return false;
        v = v * 10 + (*p - '0');
        ++p;
    }
    if (negative) v = -v;
    // Checked after negation, so " -2147483648" gives exactly INT32_MIN and passes, while "
    // 2147483648" fails.
    if (v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int32_t>(v);
    return true;
}

}  // namespace

// strchr would find the string's terminator for '\0', so it is ruled out first.
bool isActionLetter(char c) { return c != '\0' && std::strchr("AMCScEXKskHPGWRVuU", c) != nullptr; }

bool isCatalogueLetter(char c) { return c != '\0' && std::strchr("AMCScE!XKskHPGWRVuU?$", c) != nullptr; }

int actionNumberCount(char letter) {
    switch (letter) {
    case 'A': case 'G': return 2;
    case 'M': case 'E': case 'W': return 3;
    case 'C': case 'S': case 'X': case 's': case 'P': case 'R': return 1;
    default: return 0;
    }
}

int formatAction(const Action& a, char* out, int size) {
    if (!out || size <= 1 || !isActionLetter(a.letter)) return -1;
    int len = std::snprintf(out, static_cast<size_t>(size), "%c", a.letter);
    for (int i = 0; i < actionNumberCount(a.letter); ++i) {
        int wrote = std::snprintf(out + len, static_cast<size_t>(size - len), " %d", a.n[i]);
        // A result of size - len or more means snprintf cut the text short, so the line does not
        // fit.
        if (wrote < 0 || wrote >= size - len) return -1;
        len += wrote;
    }
    return len;
}

bool parseAction(const char* line, Action& out) {
    if (!line || !isActionLetter(line[0])) return false;
    Action a = makeAction(line[0]);
    const char* p = line + 1;
    // The letter fixes the count: "M 3 5 10" reads three numbers, and "M 3 5 10 0" then fails on
    // its leftover text.
    for (int i = 0; i < actionNumberCount(a.letter); ++i)
        if (!parseNumber(p, a.n[i])) return false;
    if (*p != '\0') return false;
    // out is written only after a full parse, so it keeps its old value on failure.
    out = a;
    return true;
}

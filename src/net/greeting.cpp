// The greeting lines of both ends and the extension token they carry: formatting and reading, no sockets.
#include "net/greeting.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

struct FeatureName {
    uint32_t bit;
    const char* name;
};

constexpr FeatureName kFeatureNames[] = {
    {kFeatureOrder, "order"},
    {kFeatureDigest, "digest"},
    {kFeatureResume, "resume"},
    {kFeatureQuit, "quit"},
};

// "+wb:" and every feature name with its comma.
constexpr int kLongestToken = 4 + 5 + 1 + 6 + 1 + 6 + 1 + 4;
static_assert(sizeof kHelloPrefix - 1 + 255 + 1 + kLongestToken < kGreetingLineSize,
              "a greeting with the longest name and every feature fits the readers' line");

// The blanks that end a word for the peer's "%s" scan.
bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Writes the token for the bits into out (empty for none that has a name).
void formatToken(char* out, int size, uint32_t features) {
    int used = std::snprintf(out, static_cast<size_t>(size), "%s", kFeatureTokenPrefix);
    bool any = false;
    for (const FeatureName& f : kFeatureNames) {
        if ((features & f.bit) == 0) continue;
        used += std::snprintf(out + used, static_cast<size_t>(size - used), "%s%s", any ? "," : "", f.name);
        any = true;
    }
    if (!any) out[0] = '\0';
}

uint32_t featureBit(const char* word, size_t length) {
    for (const FeatureName& f : kFeatureNames) {
        if (std::strlen(f.name) == length && std::strncmp(word, f.name, length) == 0) return f.bit;
    }
    return 0;
}

}  // namespace

int formatGreeting(char* out, int size, const char* prefix, const char* name, uint32_t features) {
    if (!out || size <= 0) return 0;
    if (!prefix) prefix = "";
    if (!name) name = "";
    char token[kLongestToken + 1];
    formatToken(token, sizeof token, features);
    const int prefixLength = static_cast<int>(std::strlen(prefix));
    const int tokenRoom = token[0] != '\0' ? 1 + static_cast<int>(std::strlen(token)) : 0;
    int nameRoom = size - 1 - prefixLength - tokenRoom;
    if (nameRoom < 0) nameRoom = 0;
    int n = std::snprintf(out, static_cast<size_t>(size), "%s%.*s%s%s", prefix, nameRoom, name,
                          token[0] != '\0' ? " " : "", token);
    if (n < 0) {
        out[0] = '\0';
        return 0;
    }
    return n < size ? n : size - 1;
}

uint32_t greetingFeatures(const char* line) {
    if (!line) return 0;
    // The words of the line, and where the last one starts.
    int words = 0;
    const char* last = nullptr;
    size_t lastLength = 0;
    for (const char* p = line; *p;) {
        while (isBlank(*p)) ++p;
        if (!*p) break;
        const char* start = p;
        while (*p && !isBlank(*p)) ++p;
        ++words;
        last = start;
        lastLength = static_cast<size_t>(p - start);
    }
    const size_t prefixLength = sizeof kFeatureTokenPrefix - 1;
    if (words < 3 || lastLength < prefixLength || std::strncmp(last, kFeatureTokenPrefix, prefixLength) != 0)
        return 0;
    uint32_t features = 0;
    const char* p = last + prefixLength;
    const char* end = last + lastLength;
    while (p < end) {
        const char* comma = p;
        while (comma < end && *comma != ',') ++comma;
        features |= featureBit(p, static_cast<size_t>(comma - p));
        p = comma < end ? comma + 1 : end;
    }
    return features;
}

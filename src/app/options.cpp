// The command line: role, port, server host, player name and full screen.
#include "app/options.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// The invocation name is printed at most this long: it comes from outside
// and may be anything, even missing.
constexpr int kMaxProgramNameChars = 1024;

void printUsage(char** argv, int argc) {
    const char* program = (argc > 0 && argv && argv[0]) ? argv[0] : "warboard";
    std::printf(
        "Usage: %.*s [-s|-c:<server>] [-P:<port>] [-n:<name>] [-f]\n"
        "  -s: launch server \n"
        "  -c: launch client \n"
        "      <server>: specify the server (a IP # or a computer name)\n"
        "                (default: 127.0.0.1)\n"
        "  -p: specify port (default: 5555)\n"
        "  -f: fullscreen (default: off)\n",
        kMaxProgramNameChars, program);
}

// Length of an option value: it ends at the end of the argument, at ":", at
// a blank or at ",". Whatever follows is ignored.
int valueLength(const char* value) {
    int n = 0;
    while (value[n] != '\0' && value[n] != ':' && value[n] != ' ' && value[n] != ',') ++n;
    return n;
}

// A value that will travel in the greeting line or be shown on screen must
// not carry control characters: a line break would split the greeting.
bool printable(const char* value, int length) {
    for (int i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(value[i]) < 32 || value[i] == 127) return false;
    }
    return true;
}

// The port as "%d" reads it: blanks skipped, a sign, at least one digit,
// anything after the digits ignored. A number beyond the range of an int is
// refused instead of wrapping into some other port.
bool readPort(const char* text, int length, int32_t& port) {
    int i = 0;
    while (i < length && (text[i] == '\t' || text[i] == '\n' || text[i] == '\v' || text[i] == '\f' ||
                          text[i] == '\r')) {
        ++i;
    }
    bool negative = false;
    if (i < length && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= length || text[i] < '0' || text[i] > '9') return false;
    long long value = 0;
    while (i < length && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) return false;
        ++i;
    }
    if (negative) value = -value;
    if (value > INT_MAX || value < INT_MIN) return false;
    port = static_cast<int32_t>(value);
    return true;
}

void copyValue(char* dst, const char* value, int length) {
    std::memcpy(dst, value, static_cast<size_t>(length));
    dst[length] = '\0';
}

}  // namespace

bool parseOptions(AppSettings& s, int argc, char** argv) {
    // Only what this command line says counts.
    s.serverHost[0] = '\0';
    s.playerNames[0][0] = '\0';
    s.playerNames[1][0] = '\0';
    s.recordPath[0] = '\0';
    s.portGiven = false;
    char name[kMaxNameChars + 1] = {};
    bool named = false;

    for (int i = 1; i < argc; ++i) {
        const char* arg = argv ? argv[i] : nullptr;
        if (!arg || arg[0] != '-' || arg[1] == '\0') {
            printUsage(argv, argc);
            return false;
        }
        char option = arg[1];
        if (option >= 'A' && option <= 'Z') option = static_cast<char>(option - 'A' + 'a');
        bool hasValue = arg[2] == ':';
        const char* value = hasValue ? arg + 3 : "";
        int length = hasValue ? valueLength(value) : 0;
        bool ok = true;
        switch (option) {
            case 's':
                s.isServer = true;
                break;
            case 'f':
                s.fullScreen = true;
                break;
            case 'c':
                s.isServer = false;
                if (hasValue) {
                    ok = length > 0 && length <= kMaxHostChars && printable(value, length);
                    if (ok) copyValue(s.serverHost, value, length);
                }
                break;
            case 'p':
                ok = hasValue && length > 0 && length <= kMaxPortChars && readPort(value, length, s.portOption);
                s.portGiven = ok;
                break;
            case 'r': {
                // A file's path may hold any character the others end at.
                const size_t whole = std::strlen(value);
                ok = hasValue && whole > 0 && whole <= static_cast<size_t>(kMaxHostChars);
                if (ok) copyValue(s.recordPath, value, static_cast<int>(whole));
                break;
            }
            case 'n':
                ok = hasValue && length > 0 && length <= kMaxNameChars && printable(value, length);
                if (ok) {
                    copyValue(name, value, length);
                    named = true;
                }
                break;
            default:
                ok = false;
                break;
        }
        if (!ok) {
            printUsage(argv, argc);
            return false;
        }
    }

    // The name belongs to the role this end finally takes.
    int slot = s.isServer ? 0 : 1;
    if (named) {
        std::snprintf(s.playerNames[slot], kNameSlotSize, "%s", name);
    } else {
        std::snprintf(s.playerNames[slot], kNameSlotSize, "%s", s.isServer ? "Server" : "Client");
    }
    return true;
}

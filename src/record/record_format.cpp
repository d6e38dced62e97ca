// The text format of a match record: its header, its line keywords, names made safe for one line.
#include "record/record_format.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

// The longest name fileSafeName writes, not counting its terminating zero.
constexpr int kFileNameChars = 32;

// The value of one hex digit in either case, or -1 for any other character; -1 is how
// unescapeRecordName rejects a bad escape, and a terminating zero also gives -1, so the && chain
// never reads past the end of the text.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Each byte becomes one piece of 1, 2 or 4 characters: "a" stays "a", a backslash becomes "\\",
// and byte 0xE9 becomes "\xe9". With 64 input bytes at 4 characters at most,
// kRecordEscapedNameSize always holds a whole name.
void escapeRecordName(const char* name, char* out, int size) {
    if (!out || size < 1) return;
    int n = 0;
    out[0] = '\0';
    if (!name) return;
    for (int i = 0; name[i] && i < kRecordNameChars; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        char piece[5];
        if (c == '\\')
            std::snprintf(piece, sizeof piece, "\\\\");
        else if (c >= ' ' && c <= '~')
            std::snprintf(piece, sizeof piece, "%c", c);
        else
            std::snprintf(piece, sizeof piece, "\\x%02x", c);
        const int len = static_cast<int>(std::strlen(piece));
        // Stops before a piece that would leave no room for the terminator, so a small buffer
        // holds a shorter name but never half of an escape.
        if (n + len >= size) break;
        std::memcpy(out + n, piece, static_cast<size_t>(len));
        n += len;
    }
    out[n] = '\0';
}

// Any raw byte outside the printable range is refused, so a tab or a non-ASCII byte must come
// escaped. The hex digits may be in either case.
bool unescapeRecordName(const char* text, char* out, int size) {
    if (!text || !out || size < 1) return false;
    int n = 0;
    for (const char* p = text; *p;) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < ' ' || c > '~') return false;
        if (c == '\\') {
            if (p[1] == '\\') {
                c = '\\';
                p += 2;
            } else if (p[1] == 'x' && hexValue(p[2]) >= 0 && hexValue(p[3]) >= 0) {
                c = static_cast<unsigned char>(hexValue(p[2]) * 16 + hexValue(p[3]));
                // "\x00" would end the name early inside out, so it counts as malformed.
                if (c == 0) return false;
                p += 4;
            } else {
                return false;
            }
        } else {
            ++p;
        }
        // A name that decodes to more bytes than a record keeps, or that does not fit out, fails
        // instead of being cut short.
        if (n >= kRecordNameChars || n + 1 >= size) return false;
        out[n++] = static_cast<char>(c);
    }
    out[n] = '\0';
    return true;
}

void fileSafeName(const char* name, char* out, int size) {
    if (!out || size < 1) return;
    int n = 0;
    for (int i = 0; name && name[i] && n < kFileNameChars && n + 1 < size; ++i) {
        const char c = name[i];
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        out[n++] = keep ? c : '_';
    }
    out[n] = '\0';
    // A name with nothing left but underscores, for example "!!!" becoming "___", or an empty or
    // null name, is replaced by "opponent".
    bool meaningful = false;
    for (int i = 0; i < n; ++i) meaningful = meaningful || out[i] != '_';
    if (!meaningful) std::snprintf(out, static_cast<size_t>(size), "opponent");
}

const char* recordRuleWord(int rule) {
    static const char* const words[] = {"four-in-home", "side0-gone", "keystone-home", "keystone-lost", "conceded"};
    // The index is checked against the table's own length, so a rule number from a record can
    // never read past it.
    if (rule < 0 || rule >= static_cast<int>(sizeof words / sizeof words[0])) return nullptr;
    return words[rule];
}

int formatRecordHeader(const RecordHeader& h, char* out, int size) {
    if (!out || size < 1) return -1;
    char server[kRecordEscapedNameSize];
    char client[kRecordEscapedNameSize];
    escapeRecordName(h.serverName, server, sizeof server);
    escapeRecordName(h.clientName, client, sizeof client);
    char host[kRecordEscapedNameSize];
    escapeRecordName(h.host, host, sizeof host);
    // An empty host is written as "-" so the link line always has two fields; readLink turns "-"
    // back into "".
    if (!host[0]) std::snprintf(host, sizeof host, "-");
    const int n = std::snprintf(out, static_cast<size_t>(size),
                                "%s %d\nserver %s\nclient %s\nthis %s\nlink %s %d\nside %d\nseed %d\nstarted %s\n"
                                "score %d %d %d %d\nturns %d\nactions\n",
                                kRecordMagic, kRecordVersion, server, client, h.thisIsServer ? "server" : "client",
                                host, h.port, h.side, h.seed, h.started, h.score[0], h.score[1], h.score[2], h.score[3],
                                h.turnsBefore);
    // snprintf returns the length the text would need, so a value of size or more means out was
    // too small and the header was cut.
    return n < 0 || n >= size ? -1 : n;
}


// A record keeps 64 bytes of a name, so one of that length may have been
// cut; a blank, a colon or a comma ends a value of -n:.
const char* recordNameProblem(const char* name, bool own) {
    const size_t length = std::strlen(name);
    if (length == 0) return "a player's name is empty";
    if (length >= static_cast<size_t>(kRecordNameChars)) return "a player's name is longer than a record keeps whole";
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c < 32 || c > 126) return "a player's name holds a character that is no text";
        if (own && (c == ' ' || c == ':' || c == ',')) return "this end's name holds a blank, a colon or a comma";
    }
    return nullptr;
}

// The reader of match records: a record's text checked line by line into a plain struct.
#include "record/record_reader.h"

#include <cstdio>
#include <cstring>

#include "rules/digest.h"
#include "rules/phases.h"

namespace {

// One line of the text, without its end, cut at kRecordLineSize.
struct LineCursor {
    // The text need not end in a zero byte: size alone bounds it. at is where the next line
    // starts, and number counts the lines handed out so far.
    const char* text;
    size_t size;
    size_t at;
    int number;
    bool endedInside;   // the last line had no '\n'
    bool tooLong;

    // out must hold kRecordLineSize bytes. One '\r' before the '\n' is dropped, so a record saved
    // with CRLF endings reads the same. A longer line is cut to 319 characters, and the rest of it
    // is skipped, because at moves past the line's own '\n'. tooLong is cleared on every call, but
    // endedInside stays set once the final line turns out to have no '\n'.
    bool next(char* out) {
        tooLong = false;
        if (at >= size) return false;
        size_t end = at;
        while (end < size && text[end] != '\n') ++end;
        if (end == size) endedInside = true;
        size_t length = end - at;
        if (length > 0 && text[at + length - 1] == '\r') --length;
        if (length >= static_cast<size_t>(kRecordLineSize)) {
            tooLong = true;
            length = kRecordLineSize - 1;
        }
        std::memcpy(out, text + at, length);
        out[length] = '\0';
        // A zero byte inside a line is no text.
        if (std::strlen(out) != length) tooLong = true;
        // At the end of the text, at stays equal to size, so the next call returns false.
        at = end < size ? end + 1 : end;
        ++number;
        return true;
    }
};

// A whole non-negative decimal number below the bound, as %d writes it.
bool parseBounded(const char*& p, int64_t bound, int32_t& value) {
    // Moves p past the digits and leaves the check of what follows to the caller. "0" is taken,
    // but "07" is refused, so each value has the single spelling %d gives it. The check after
    // every digit stops at the first value over the bound, so "70000" against 65535 fails at its
    // fifth digit.
    if (*p < '0' || *p > '9') return false;
    if (*p == '0' && p[1] >= '0' && p[1] <= '9') return false;
    int64_t v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p - '0');
        if (v > bound) return false;
        ++p;
    }
    value = static_cast<int32_t>(v);
    return true;
}

// p is a copy here, so the caller's pointer does not move, and the number must fill the whole
// string.
bool wholeNumber(const char* p, int64_t bound, int32_t& value) { return parseBounded(p, bound, value) && *p == '\0'; }

// "<keyword> <rest>": the rest, or null when the line has another keyword.
const char* after(const char* line, const char* keyword) {
    // Needs the keyword followed by exactly one blank: after("a 3 server G", "a") gives "3 server
    // G", and "ab 3" gives null. A bare "actions" line has no blank, so it is matched separately.
    const size_t n = std::strlen(keyword);
    if (std::strncmp(line, keyword, n) != 0 || line[n] != ' ') return nullptr;
    return line + n + 1;
}

// why is optional: a null pointer or a zero size leaves the message unwritten.
void say(char* why, int size, const char* text) {
    if (why && size > 0) std::snprintf(why, static_cast<size_t>(size), "%s", text);
}

// The header's fields after its first line, in their order.
enum HeaderField : int {
    // The order here is the order of the lines in the file, and readHeader walks it field by
    // field.
    kFieldServer,
    kFieldClient,
    kFieldThis,
    kFieldLink,
    kFieldSide,
    kFieldSeed,
    kFieldStarted,
    kFieldScore,
    kFieldTurns,
    kFieldActions,
    kFieldCount
};
// The actions line has no value after its keyword, so it has no key to match with after().
const char* const kFieldKeys[kFieldCount] = {"server", "client",  "this",  "link",  "side",
                                             "seed",   "started", "score", "turns", nullptr};

// "<host> <port>": the host escaped as a name ("-" for none), the port 0 to 65535.
bool readLink(const char* rest, RecordHeader& h) {
    if (!rest) return false;
    // The split is at the last blank because escaping leaves blanks in a host as they are. "-
    // 5000" gives an empty host and port 5000, and a line that starts with its only blank has no
    // host at all and is refused.
    const char* blank = std::strrchr(rest, ' ');
    if (!blank || blank == rest) return false;
    char host[kRecordEscapedNameSize];
    const size_t length = static_cast<size_t>(blank - rest);
    if (length >= sizeof host) return false;
    std::memcpy(host, rest, length);
    host[length] = '\0';
    if (std::strcmp(host, "-") == 0) h.host[0] = '\0';
    else if (!unescapeRecordName(host, h.host, sizeof h.host)) return false;
    return wholeNumber(blank + 1, 65535, h.port);
}

bool readHeader(LineCursor& c, RecordHeader& h, char* why, int whySize) {
    char line[kRecordLineSize];
    char message[160];
    // Clearing h first leaves a version-1 record with an empty host and port 0, since it has no
    // link line.
    std::memset(&h, 0, sizeof h);
    int32_t version = 0;
    // Line 0 names the format; then one field a line, the link from version 2 on.
    for (int field = -1; field <= kFieldActions; ++field) {
        const bool first = field < 0;
        // In version 1 the link field is skipped, so the next line read is checked as the side.
        if (!first && field == kFieldLink && version < 2) ++field;
        if (!c.next(line)) {
            if (first) {
                say(why, whySize, "no record: the file is empty");
            } else {
                std::snprintf(message, sizeof message, "no record: the header ends at line %d", c.number);
                say(why, whySize, message);
            }
            return false;
        }
        // The format line is checked before the line-end check, so a file without a single '\n'
        // that is not a record is still reported as "no record" rather than as a cut header.
        if (first && (c.tooLong || !after(line, kRecordMagic))) {
            say(why, whySize, "no record: the first line does not name the match-record format");
            return false;
        }
        // Every header line, "actions" included, must end in '\n'; a header cut short by a killed
        // writer is refused as a whole.
        if (c.endedInside) {
            std::snprintf(message, sizeof message, "no record: the header is cut at line %d", c.number);
            say(why, whySize, message);
            return false;
        }
        if (c.tooLong) {
            std::snprintf(message, sizeof message, "no record: line %d of the header is not text", c.number);
            say(why, whySize, message);
            return false;
        }
        if (first) {
            // 1000000 only caps the parse; the supported range is checked next.
            if (!wholeNumber(after(line, kRecordMagic), 1000000, version)) {
                say(why, whySize, "no record: the format's version is not a number");
                return false;
            }
            if (version < kRecordOldestVersion || version > kRecordVersion) {
                std::snprintf(message, sizeof message,
                              "a match record of version %d; this program reads versions %d to %d", version,
                              kRecordOldestVersion, kRecordVersion);
                say(why, whySize, message);
                return false;
            }
            continue;
        }
        bool ok = true;
        // rest is null when the line carries some other keyword, and every case below tests it
        // before use.
        const char* rest = field == kFieldActions ? nullptr : after(line, kFieldKeys[field]);
        switch (field) {
        case kFieldServer: ok = rest && unescapeRecordName(rest, h.serverName, sizeof h.serverName); break;
        case kFieldClient: ok = rest && unescapeRecordName(rest, h.clientName, sizeof h.clientName); break;
        case kFieldThis:
            ok = rest && (std::strcmp(rest, "server") == 0 || std::strcmp(rest, "client") == 0);
            if (ok) h.thisIsServer = std::strcmp(rest, "server") == 0;
            break;
        case kFieldLink: ok = readLink(rest, h); break;
        case kFieldSide: ok = rest && wholeNumber(rest, 1, h.side); break;
        case kFieldSeed: ok = rest && wholeNumber(rest, kMaxMatchSeed, h.seed); break;
        case kFieldStarted: {
            // YYYY-MM-DD HH:MM:SS, digits where digits belong.
            ok = rest && std::strlen(rest) == kRecordTimeSize - 1;
            static const char pattern[] = "dddd-dd-dd dd:dd:dd";
            for (int i = 0; ok && i < kRecordTimeSize - 1; ++i)
                ok = pattern[i] == 'd' ? (rest[i] >= '0' && rest[i] <= '9') : rest[i] == pattern[i];
            if (ok) std::snprintf(h.started, sizeof h.started, "%s", rest);
            break;
        }
        case kFieldScore: {
            const char* p = rest;
            for (int i = 0; ok && i < 4; ++i) {
                // Four numbers with one blank between each, and nothing after the last: "score 3 0
                // 1 2" is read, while "score 3  0 1 2" and "score 3 0 1" are refused.
                ok = p && parseBounded(p, 1000000000, h.score[i]) && (i == 3 ? *p == '\0' : *p == ' ');
                if (ok && i < 3) ++p;
            }
            break;
        }
        case kFieldTurns: ok = rest && wholeNumber(rest, kRecordMaxTurns, h.turnsBefore); break;
        case kFieldActions: ok = std::strcmp(line, "actions") == 0; break;
        default: ok = false; break;
        }
        if (!ok) {
            std::snprintf(message, sizeof message, "no record: line %d of the header is not sound", c.number);
            say(why, whySize, message);
            return false;
        }
    }
    return true;
}

// Keeps the first line the body could not take and why, and returns false so that callers can
// write "return stop(...)". readRecord still succeeds and keeps everything read before that line.
bool stop(RecordedMatch& m, int line, const char* reason) {
    m.stopLine = line;
    std::snprintf(m.stopReason, sizeof m.stopReason, "%s", reason);
    return false;
}

// One line of the body; false when it is not sound (the reading stops).
bool readBodyLine(RecordedMatch& m, const char* line, int number) {
    const RecordHeader& h = m.header;
    const char* p;
    if ((p = after(line, "a"))) {
        int32_t index = 0;
        // Indexes must run 0, 1, 2 and so on with no gap or repeat. Because index is parsed up to
        // kMaxRecordActions, the capacity check below still sees the one line too many.
        if (!parseBounded(p, kMaxRecordActions, index) || *p != ' ') return stop(m, number, "malformed action line");
        if (index != m.actionCount) return stop(m, number, "action out of order");
        if (m.actionCount >= kMaxRecordActions) return stop(m, number, "too many actions");
        ++p;
        RecordedAction& r = m.actions[m.actionCount];
        std::memset(&r, 0, sizeof r);
        // byServer stays 0 for "client", because the entry was just cleared.
        if (std::strncmp(p, "server ", 7) == 0)
            r.byServer = 1;
        else if (std::strncmp(p, "client ", 7) != 0)
            return stop(m, number, "unknown sender");
        p += 7;
        // own is true when the sender is the end that wrote the record. Only the opponent's
        // actions may be withheld.
        const bool own = (r.byServer != 0) == h.thisIsServer;
        r.line = number;
        if (std::strcmp(p, "withheld") == 0) {
            if (own) return stop(m, number, "an own action withheld");
            r.withheld = 1;
            // A withheld action holds a '?' action until an "r" line replaces it.
            r.action = makeAction('?');
        } else {
            if (!isActionLetter(p[0])) return stop(m, number, "unknown action letter");
            if (!parseAction(p, r.action)) return stop(m, number, "malformed action");
        }
        if (index == 0) {
            // The match starts with the server's G, which carries the client's
            // side and the seed of the header.
            const int clientSide = h.thisIsServer ? 1 - h.side : h.side;
            if (r.withheld || r.action.letter != 'G' || !r.byServer) return stop(m, number, "the match does not start with G");
            if (r.action.n[0] != clientSide || r.action.n[1] != h.seed)
                return stop(m, number, "the start does not match the header");
        }
        ++m.actionCount;
        return true;
    }
    if ((p = after(line, "d"))) {
        int32_t turn = 0;
        uint64_t value = 0;
        if (!parseBounded(p, kRecordMaxTurns, turn) || *p != ' ') return stop(m, number, "malformed digest line");
        // "-" marks a checkpoint whose value is not given; value stays 0 and known is false.
        const bool known = std::strcmp(p + 1, "-") != 0;
        if (known && !parseDigestText(p + 1, value)) return stop(m, number, "malformed digest line");
        if (m.actionCount == 0) return stop(m, number, "digest before any action");
        // Turns must increase strictly from the header's turnsBefore: with turnsBefore 12, the
        // first digest needs turn 13 or more.
        const int32_t last = m.digestCount > 0 ? m.digests[m.digestCount - 1].turn : h.turnsBefore;
        if (turn <= last) return stop(m, number, "digest out of order");
        // A digest belongs to the latest action, and each action can have at most one.
        if (m.digestCount > 0 && m.digests[m.digestCount - 1].afterAction == m.actionCount - 1)
            return stop(m, number, "two digests after one action");
        if (m.digestCount >= kMaxRecordDigests) return stop(m, number, "too many digests");
        RecordedDigest& d = m.digests[m.digestCount++];
        d.turn = turn;
        d.value = value;
        d.known = known;
        d.afterAction = m.actionCount - 1;
        return true;
    }
    if ((p = after(line, "end"))) {
        int32_t winner = 0, rule = 0;
        // Winner 0 or 1, a rule number within range, and the word that recordRuleWord gives for
        // that number; "end 1 4 conceded" is read only when both the number and the word agree.
        if (!parseBounded(p, 1, winner) || *p != ' ') return stop(m, number, "malformed end line");
        ++p;
        if (!parseBounded(p, kEndConceded, rule) || *p != ' ') return stop(m, number, "malformed end line");
        const char* word = recordRuleWord(rule);
        if (!word || std::strcmp(p + 1, word) != 0) return stop(m, number, "malformed end line");
        if (m.actionCount == 0) return stop(m, number, "end before any action");
        if (m.endCount >= kMaxRecordEnds) return stop(m, number, "too many ends");
        // Several ends can follow an undo, but never two after the same action.
        if (m.endCount > 0 && m.ends[m.endCount - 1].afterAction == m.actionCount - 1)
            return stop(m, number, "two ends after one action");
        RecordedEnd& e = m.ends[m.endCount++];
        e.winner = winner;
        e.rule = rule;
        e.afterAction = m.actionCount - 1;
        return true;
    }
    if ((p = after(line, "r"))) {
        int32_t index = 0;
        if (!parseBounded(p, kMaxRecordActions, index) || *p != ' ') return stop(m, number, "malformed reveal line");
        // Reveals come only after an end, and never after a "hidden" line.
        if (m.endCount == 0 || m.hiddenForGood) return stop(m, number, "a reveal before the end of the match");
        if (index >= m.actionCount) return stop(m, number, "a reveal of an action not yet recorded");
        RecordedAction& r = m.actions[index];
        // Each withheld action can be revealed once. p still points at the blank, so the action
        // text starts at p + 1.
        if (!r.withheld || r.revealed) return stop(m, number, "a reveal of an action not withheld");
        Action a;
        if (!isActionLetter(p[1])) return stop(m, number, "unknown action letter");
        if (!parseAction(p + 1, a)) return stop(m, number, "malformed action");
        if (a.letter == 'G') return stop(m, number, "a reveal of a start");
        r.action = a;
        r.revealed = 1;
        return true;
    }
    if ((p = after(line, "k"))) {
        uint64_t key = 0;
        if (!parseDigestText(p, key)) return stop(m, number, "malformed key line");
        // One key per record, after an end, and none once the match is hidden for good.
        if (m.haveKey || m.endCount == 0 || m.hiddenForGood) return stop(m, number, "a key out of place");
        m.key = key;
        m.haveKey = true;
        return true;
    }
    if (std::strcmp(line, "hidden") == 0) {
        if (m.endCount == 0 || m.hiddenForGood) return stop(m, number, "a hidden line out of place");
        m.hiddenForGood = true;
        return true;
    }
    return stop(m, number, "unknown line");
}

}  // namespace

// Returns false only when there is no readable header. A fault in the body stops the reading, sets
// stopLine and stopReason, and still returns true with the lines read so far. The big arrays are
// not cleared, so only their first actionCount, digestCount and endCount entries mean anything.
bool readRecord(const char* text, size_t size, RecordedMatch& out, char* why, int whySize) {
    say(why, whySize, "");
    // Everything but the big arrays is cleared; their used parts are written below.
    out.actionCount = 0;
    out.digestCount = 0;
    out.endCount = 0;
    out.haveKey = false;
    out.key = 0;
    out.hiddenForGood = false;
    out.lines = 0;
    out.cut = false;
    out.stopLine = 0;
    out.stopReason[0] = '\0';
    if (!text) {
        say(why, whySize, "no record: nothing to read");
        return false;
    }
    LineCursor c{text, size, 0, 0, false, false};
    if (!readHeader(c, out.header, why, whySize)) return false;
    char line[kRecordLineSize];
    while (c.next(line)) {
        // A last line without its '\n' is not parsed, even when it looks whole.
        if (c.endedInside) {
            // The last line has no end: the writer was stopped while writing it.
            out.cut = true;
            stop(out, c.number, "the record is cut inside this line");
            break;
        }
        if (c.tooLong) {
            stop(out, c.number, "not a line of text");
            break;
        }
        if (!readBodyLine(out, line, c.number)) break;
    }
    // After a stop this is the line that stopped the reading; otherwise it is the number of lines
    // in the text.
    out.lines = c.number;
    return true;
}

bool readRecordFile(const char* path, RecordedMatch& out, char* why, int whySize) {
    // The buffer is static, so reading a file allocates nothing, and every call reuses the same
    // buffer.
    static char buffer[kMaxRecordBytes];
    std::FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f) {
        say(why, whySize, "cannot open the file");
        return false;
    }
    // fread takes at most the buffer's size, so a longer file is read only in part.
    size_t size = std::fread(buffer, 1, sizeof buffer, f);
    const bool error = std::ferror(f) != 0;
    std::fclose(f);
    if (error) {
        say(why, whySize, "cannot read the file");
        return false;
    }
    bool ok = readRecord(buffer, size, out, why, whySize);
    // A full buffer may have left bytes unread. When the cut falls inside a line, readRecord has
    // already stopped there. This covers a buffer that ends exactly after a '\n', and it marks the
    // record as cut at its last line read.
    if (ok && size == sizeof buffer && out.stopLine == 0) {
        out.cut = true;
        stop(out, out.lines, "the file is longer than a record can be");
    }
    return ok;
}

// A digest of an end's rule state that both ends of a match share, and the same state as readable text.
#include "rules/digest.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "rules/phases.h"

namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;
constexpr int kLineSize = 160;

// The place of a piece in its region's list, -1 when it stands nowhere or
// the list does not name it.
int32_t listSlot(const Game& g, int piece) {
    const int r = g.pieces[piece].region;
    if (!isRegionIndex(r)) return -1;
    const Region& reg = g.regions[r];
    for (int k = 0; k < reg.pieceCount && k < kRegionSlots; ++k)
        if (reg.pieces[k] == piece) return k;
    return -1;
}

int listedCount(const Region& r) {
    if (r.pieceCount < 0) return 0;
    return r.pieceCount < kRegionSlots ? r.pieceCount : kRegionSlots;
}

// Every field of the rule state, in one fixed order, handed to a sink: the
// hash and the text walk the same fields, so the text names exactly what the
// digest covers.
//   sink.heading(title)
//   sink.value(group, index, name, v)      index < 0: none; name null: none
//   sink.list(group, index, name, items, count)
template <class Sink>
void walkGame(const Game& g, Sink& sink) {
    for (int p = 0; p < kPieceCount; ++p) {
        sink.value("piece", p, "region", g.pieces[p].region);
        sink.value("piece", p, "slot", listSlot(g, p));
    }
    for (int r = 0; r < kRegionCount; ++r) {
        const Region& reg = g.regions[r];
        sink.value("region", r, "count", reg.pieceCount);
        sink.list("region", r, "pieces", reg.pieces, listedCount(reg));
    }
    sink.value("phase", -1, nullptr, g.phase);
    sink.value("currentSide", -1, nullptr, g.currentSide);
    sink.value("pauseReason", -1, nullptr, g.pauseReason);
    sink.value("extraMovePending", -1, nullptr, g.extraMovePending);
    sink.value("cardRechoice", -1, nullptr, g.cardRechoice);
    for (int s = 0; s < kSideCount; ++s) sink.value("done", s, nullptr, g.done[s]);
    // While the sides are chosen, element 1 is this end's own button and
    // element 0 the peer's: the two ends hold them the other way round.
    const bool playing = isPlaying(g);
    for (int s = 0; s < kSideCount; ++s) sink.value("cardChoice", s, nullptr, playing ? g.cardChoice[s] : -1);
    for (int s = 0; s < kSideCount; ++s) sink.value("retreatPending", s, nullptr, g.retreatPending[s]);
    sink.value("ambushedPiece", -1, nullptr, g.ambushedPiece);
    sink.value("piece7Ready", -1, nullptr, g.piece7Ready);
    sink.value("substituted", -1, nullptr, g.substituted);
    sink.value("side1Fighter", -1, nullptr, g.side1Fighter);
    sink.value("side0Fighter", -1, nullptr, g.side0Fighter);
    sink.value("attacker", -1, nullptr, g.attacker);
    sink.value("defender", -1, nullptr, g.defender);
    sink.value("combatRegion", -1, nullptr, g.combatRegion);
    sink.value("matchSeed", -1, nullptr, g.matchSeed);
    for (int s = 0; s < kSideCount; ++s) sink.value("piecesToPlace", s, nullptr, g.piecesToPlace[s]);
    for (int s = 0; s < kSideCount; ++s) sink.value("discardedChoice", s, nullptr, g.discardedChoice[s]);
    sink.value("undoAllowed", -1, nullptr, g.undoAllowed);
    sink.value("undoOffer", -1, nullptr, g.undoOffer);
    for (int c = 0; c < kCardCount; ++c) sink.value("card", c, "played", g.cards[c].played ? 1 : 0);
    for (int p = 0; p < kPieceCount; ++p) sink.value("piece", p, "opponent", g.pieces[p].opponent);
    // A region's shuffle flag is left out on purpose: it records that this
    // screen has shown the shuffle of an opponent's cycling, so only the
    // watcher's end ever sets it.
}

template <class Sink>
void walkEnd(const End& e, Sink& sink) {
    sink.heading("match");
    walkGame(e.game, sink);
    for (int s = 0; s < kSideCount; ++s) {
        sink.heading(s == 0 ? "snapshot 0" : "snapshot 1");
        walkGame(e.snapshots[s], sink);
    }
    // Each end counts the matches for the side it played itself; seen from
    // the server, a match the client lost playing side 1 is one the server's
    // player won playing side 0.
    const Game& g = e.game;
    const int32_t wonAs0 = e.isServer ? g.gamesWon[0] : g.gamesLost[1];
    const int32_t wonAs1 = e.isServer ? g.gamesWon[1] : g.gamesLost[0];
    const int32_t lostAs0 = e.isServer ? g.gamesLost[0] : g.gamesWon[1];
    const int32_t lostAs1 = e.isServer ? g.gamesLost[1] : g.gamesWon[0];
    const int32_t serverSide = e.isServer ? e.localSide : 1 - e.localSide;
    sink.heading("score");
    sink.value("serverWon", 0, nullptr, wonAs0);
    sink.value("serverWon", 1, nullptr, wonAs1);
    sink.value("serverLost", 0, nullptr, lostAs0);
    sink.value("serverLost", 1, nullptr, lostAs1);
    sink.value("serverSide", -1, nullptr, serverSide);
    sink.value("clientSide", -1, nullptr, 1 - serverSide);
}

struct Hasher {
    uint64_t h = kFnvOffset;

    void feed(int32_t v) {
        const uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i) {
            h ^= (u >> (8 * i)) & 0xffu;
            h *= kFnvPrime;
        }
    }
    void heading(const char*) {}
    void value(const char*, int, const char*, int32_t v) { feed(v); }
    void list(const char*, int, const char*, const int32_t* items, int count) {
        for (int k = 0; k < count; ++k) feed(items[k]);
    }
};

// Appends to a bounded line buffer; a line never reaches its end, but the
// arithmetic stays safe if one did.
struct LineBuffer {
    char text[kLineSize];
    int length = 0;

    [[gnu::format(printf, 2, 3)]] void add(const char* format, ...) {
        if (length >= kLineSize - 1) return;
        va_list args;
        va_start(args, format);
        int n = std::vsnprintf(text + length, static_cast<size_t>(kLineSize - length), format, args);
        va_end(args);
        if (n < 0) return;
        length += n;
        if (length > kLineSize - 1) length = kLineSize - 1;
    }
};

// Turns the fields into "name value" lines and hands each to emit (text,
// length).
template <class Emit>
struct LineWriter {
    Emit& emit;

    void name(LineBuffer& b, const char* group, int index, const char* field) {
        b.add("%s", group);
        if (index >= 0) b.add("[%d]", index);
        if (field) b.add(".%s", field);
    }
    void heading(const char* title) {
        LineBuffer b;
        b.add("== %s ==\n", title);
        emit(b.text, b.length);
    }
    void value(const char* group, int index, const char* field, int32_t v) {
        LineBuffer b;
        name(b, group, index, field);
        b.add(" %" PRId32 "\n", v);
        emit(b.text, b.length);
    }
    void list(const char* group, int index, const char* field, const int32_t* items, int count) {
        LineBuffer b;
        name(b, group, index, field);
        if (count == 0) b.add(" none");
        for (int k = 0; k < count; ++k) b.add(" %" PRId32, items[k]);
        b.add("\n");
        emit(b.text, b.length);
    }
};

}  // namespace

uint64_t ruleDigest(const Game& g) {
    Hasher h;
    walkGame(g, h);
    return h.h;
}

uint64_t ruleDigest(const End& e) {
    Hasher h;
    walkEnd(e, h);
    return h.h;
}

uint64_t ruleDigest(const End& e, uint64_t key) {
    Hasher h;
    h.feed(static_cast<int32_t>(key & 0xffffffffu));
    h.feed(static_cast<int32_t>(key >> 32));
    walkEnd(e, h);
    return h.h;
}

int formatRuleState(const End& e, char* out, int size) {
    if (!out || size < 1) return 0;
    int length = 0;
    auto append = [&](const char* text, int n) {
        int room = size - 1 - length;
        if (room <= 0) return;
        if (n > room) n = room;
        std::memcpy(out + length, text, static_cast<size_t>(n));
        length += n;
    };
    LineWriter<decltype(append)> writer{append};
    walkEnd(e, writer);
    out[length] = '\0';
    return length;
}

bool writeRuleStateFile(const End& e, const char* path) {
    if (!path || !path[0]) return false;
    std::FILE* f = std::fopen(path, "w");
    if (!f) {
        std::printf("Cannot write the rule state to %s\n", path);
        return false;
    }
    bool ok = std::fprintf(f, "digest %016" PRIx64 "\n", ruleDigest(e)) > 0;
    auto put = [&](const char* text, int n) {
        if (ok && std::fwrite(text, 1, static_cast<size_t>(n), f) != static_cast<size_t>(n)) ok = false;
    };
    LineWriter<decltype(put)> writer{put};
    walkEnd(e, writer);
    if (std::fflush(f) != 0 || std::ferror(f)) ok = false;
    if (std::fclose(f) != 0) ok = false;
    if (!ok) std::printf("Cannot write the rule state to %s\n", path);
    return ok;
}

bool parseDigestText(const char* text, uint64_t& value) {
    uint64_t v = 0;
    int digits = 0;
    for (const char* p = text; *p; ++p, ++digits) {
        int d;
        if (*p >= '0' && *p <= '9')
            d = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            d = *p - 'a' + 10;
        else
            return false;
        if (digits >= 16) return false;
        v = v * 16 + static_cast<uint64_t>(d);
    }
    if (digits != 16) return false;
    value = v;
    return true;
}

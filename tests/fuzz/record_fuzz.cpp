// libFuzzer target: arbitrary bytes read as a match record and replayed on an end.
//
// Whatever the reader takes must replay without a fault: every action goes
// through the legality check before it is applied, the replay stops with a
// message, and the match it leaves keeps its region lists and pieces in
// agreement.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "data/data_file.h"
#include "match_driver.h"
#include "record/record_replay.h"

#ifndef WB_DATA_FILE
#define WB_DATA_FILE "assets/saga.dat"
#endif

namespace {

struct Shipped {
    GameText texts;
    Board board;
};

const Shipped& shipped() {
    static Shipped* s = nullptr;
    if (!s) {
        s = static_cast<Shipped*>(std::calloc(1, sizeof(Shipped)));
        constructBoard(s->board);
        const char* path = std::getenv("WB_DATA_FILE");
        if (!path) path = WB_DATA_FILE;
        if (loadDataFile(path, s->board, s->texts) != 0) {
            std::fprintf(stderr, "record fuzz: cannot load %s\n", path);
            std::abort();
        }
    }
    return *s;
}

RecordedMatch* record() {
    static RecordedMatch* m = static_cast<RecordedMatch*>(std::calloc(1, sizeof(RecordedMatch)));
    return m;
}

End* end() {
    static End* e = static_cast<End*>(std::calloc(1, sizeof(End)));
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RecordedMatch& m = *record();
    char why[160];
    if (!readRecord(reinterpret_cast<const char*>(data), size, m, why, sizeof why)) {
        if (why[0] == '\0') std::abort();   // a refusal always says why
        return 0;
    }
    if (m.actionCount < 0 || m.actionCount > kMaxRecordActions || m.digestCount < 0 || m.endCount < 0) std::abort();
    End& e = *end();
    const Shipped& s = shipped();
    e.texts = &s.texts;
    // Alternate between a lean end and one that keeps its drawing and log.
    e.lean = (size & 1) != 0;
    ReplayProgress p;
    replayBegin(e, m, s.board, p);
    int steps = 0;
    while (replayStep(e, m, p)) {
        if (++steps > kMaxRecordActions) std::abort();
        if (const char* broken = driver::brokenInvariant(e)) {
            std::fprintf(stderr, "record fuzz: broken match (%s) after action %d\n", broken, p.applied - 1);
            std::abort();
        }
    }
    if (!p.stopped || p.message[0] == '\0') std::abort();
    return 0;
}

// Shared helpers for the unit tests: ends with the shipped data, captured output.
#include "test_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/clock.h"
#include "data/data_file.h"
#include "rules/phases.h"
#include "rules/setup.h"

namespace {
struct Shipped {
    GameText texts;
    Board board;
    bool loaded = false;
};

Shipped& shipped() {
    // Built on first call and kept for the whole process, so every test shares one copy of the
    // loaded data; a failed load aborts, so callers never see a half-filled record.
    static Shipped* s = nullptr;
    if (!s) {
        s = new Shipped();
        // Zeroed before constructBoard and the load, so any field neither of them writes starts at
        // zero.
        std::memset(&s->texts, 0, sizeof s->texts);
        std::memset(&s->board, 0, sizeof s->board);
        constructBoard(s->board);
        std::string path = sourcePath("assets/saga.dat");
        if (loadDataFile(path.c_str(), s->board, s->texts) != 0) {
            std::fprintf(stderr, "test support: cannot load %s\n", path.c_str());
            std::abort();
        }
        s->loaded = true;
    }
    return *s;
}
}  // namespace

std::string sourcePath(const char* relative) { return std::string(WB_SOURCE_DIR) + "/" + relative; }

const GameText& shippedTexts() { return shipped().texts; }
const Board& shippedBoard() { return shipped().board; }

std::unique_ptr<End> makeEnd(bool isServer) {
    auto e = std::make_unique<End>();
    endInit(*e, isServer);
    // Assigns only the Board part of the Game, so what endInit set outside it stays.
    static_cast<Board&>(e->game) = shippedBoard();
    e->texts = &shippedTexts();
    return e;
}

std::unique_ptr<End> laidOut(int side) {
    // Side 1 is played by the server end.
    auto e = makeEnd(side == 1);
    e->localSide = side;
    e->remoteSide = 1 - side;
    // Set before laying out, so the set-up's animations are timed from a known clock value.
    clockUpdate(1000);
    resetBoard(*e);
    startNewGame(*e);
    return e;
}

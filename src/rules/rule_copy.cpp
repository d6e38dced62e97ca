// Copies of a match's rule state without its drawing: for the lean snapshots and a search's copies of an end.
//
// A match record is about 230 KB, nearly all of it names, descriptions and
// animation tracks. A search copies an end for every playout and the rules
// take a snapshot at every turn and fight; with the whole record each copy
// would cost far more than the playout's moves. What the rules change in
// play is a few hundred bytes.
#include "rules/rule_copy.h"

#include <cstring>
#include <type_traits>

namespace {

static_assert(std::is_trivially_copyable_v<Game>, "a match record is copied byte for byte");

void copyCommon(BoardObject& to, const BoardObject& from) {
    to.kind = from.kind;
    to.side = from.side;
}

}  // namespace

void copyRuleState(Game& to, const Game& from) {
    for (int i = 0; i < kPieceCount; ++i) {
        Piece& t = to.pieces[i];
        const Piece& f = from.pieces[i];
        copyCommon(t, f);
        t.region = f.region;
        t.opponent = f.opponent;
    }
    for (int i = 0; i < kRegionCount; ++i) {
        Region& t = to.regions[i];
        const Region& f = from.regions[i];
        copyCommon(t, f);
        t.pieceCount = f.pieceCount;
        std::memcpy(t.pieces, f.pieces, sizeof t.pieces);
        t.shuffled = f.shuffled;
    }
    for (int i = 0; i < kCardCount; ++i) {
        Card& t = to.cards[i];
        const Card& f = from.cards[i];
        copyCommon(t, f);
        t.number = f.number;
        t.played = f.played;
    }
    // The phase machine's own fields follow the board in the record, every
    // one of them rule state or as cheap to carry.
    std::memcpy(reinterpret_cast<char*>(&to) + sizeof(Board), reinterpret_cast<const char*>(&from) + sizeof(Board),
                sizeof(Game) - sizeof(Board));
}

void prepareSearchEnd(End& search, const End& from) {
    search = from;
    search.hooks = EndHooks{};
    search.lean = true;
    search.order.ordered = false;
    search.order.digests = false;
    search.order.haveBase = false;
    search.order.pendingCount = 0;
    search.order.resume = ResumeState{};
    search.transcript = nullptr;
    search.recorder = nullptr;
}

void copySearchEnd(End& search, const End& from) {
    copyRuleState(search.game, from.game);
    for (int s = 0; s < kSideCount; ++s) copyRuleState(search.snapshots[s], from.snapshots[s]);
    search.localSide = from.localSide;
    search.remoteSide = from.remoteSide;
    search.isServer = from.isServer;
    search.selected = from.selected;
    search.cursor = from.cursor;
    search.piecesRecoloured = from.piecesRecoloured;
    search.cardsRecoloured = from.cardsRecoloured;
    search.rng.state = from.rng.state;
    search.texts = from.texts;
    search.checkpointEvents = from.checkpointEvents;
    search.quietLog = from.quietLog;
}

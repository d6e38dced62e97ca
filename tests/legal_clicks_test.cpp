// The list of legal actions equals what clicks can do: every object and region half clicked in many positions.
//
// Random players bring two ends into all kinds of positions. In each, a copy
// of an end is clicked at every piece, card, button and region half (with a
// piece selected or not, where a selection means something); the actions the
// clicks send are gathered and compared with listLegalActions for that end's
// side. The console's requests (undo, concede) and the server's start of a
// match are no clicks and are left out.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "rules/action_rules.h"
#include "rules/legal_actions.h"
#include "test_support.h"
#include "two_end_harness.h"

using harness::kClient;
using harness::kServer;
using harness::RandomPlayer;
using harness::TwoEnds;

namespace {

using Key = std::tuple<char, int, int, int>;

// Slots only order a region's list, and a swap is the same either way round.
Key keyOf(const Action& a) {
    switch (a.letter) {
    case 'M':
    case 'E': return {a.letter, a.n[0], a.n[1], 0};
    case 'W':
        if (a.n[2] == kSwapMarker) return {'W', std::min(a.n[0], a.n[1]), std::max(a.n[0], a.n[1]), kSwapMarker};
        return {'W', a.n[0], a.n[1], 0};
    default: return {a.letter, a.n[0], a.n[1], a.n[2]};
    }
}

std::string describe(const Key& k) {
    return std::string(1, std::get<0>(k)) + " " + std::to_string(std::get<1>(k)) + " " +
           std::to_string(std::get<2>(k)) + " " + std::to_string(std::get<3>(k));
}

struct Capture {
    std::vector<std::string> lines;
};

bool captureLine(void* user, const char* line) {
    static_cast<Capture*>(user)->lines.push_back(line);
    return true;
}

struct Click {
    int x, y, button;
};

// Every point worth clicking on end i's screen.
std::vector<Click> clickPoints(TwoEnds& h, int i) {
    std::vector<Click> out;
    const Game& g = h.end(i).game;
    int x, y;
    for (int p = 0; p < kPieceCount; ++p)
        if (h.piecePoint(i, p, x, y)) out.push_back({x, y, 1});
    for (int c = 0; c < kCardCount; ++c)
        if (h.cardPoint(i, c, x, y)) out.push_back({x, y, 1});
    for (int b = 0; b < kButtonCount; ++b)
        if (h.buttonPoint(i, b, x, y)) out.push_back({x, y, 1});
    for (int r = 0; r < kRegionCount; ++r) {
        for (int half = 0; half < 2; ++half) {
            if (!h.regionPoint(i, r, half, x, y)) continue;
            out.push_back({x, y, 1});
            if (half == 0) out.push_back({x, y, 3});
        }
    }
    (void)g;
    return out;
}

// The actions clicks on a copy of end i can send in the position as it stands.
std::set<Key> clickedActions(TwoEnds& h, int i, End& copy, Capture& sent) {
    std::set<Key> out;
    const End& e = h.end(i);
    std::vector<Click> points = clickPoints(h, i);
    std::vector<int> selections = {-1};
    if (e.game.phase == kPhaseMove || e.game.phase == kPhaseSetup) {
        for (int p = 0; p < kPieceCount; ++p)
            if (e.game.pieces[p].side == e.localSide) selections.push_back(p);
    }
    for (int sel : selections) {
        for (const Click& c : points) {
            copy = e;
            copy.order.ordered = false;   // plain lines; the check is the same
            copy.hooks = EndHooks{};
            copy.hooks.user = &sent;
            copy.hooks.sendLine = captureLine;
            copy.selected = sel;
            sent.lines.clear();
            handleMouseButton(copy, c.button, kMouseButtonDownEvent, c.x, c.y);
            // Only a click's first action was judged in this position.
            if (sent.lines.empty()) continue;
            Action a;
            if (parseAction(sent.lines.front().c_str(), a)) out.insert(keyOf(a));
        }
    }
    return out;
}

std::set<Key> listedActions(const End& e) {
    Action all[kMaxLegalActions];
    int n = listLegalActions(e, e.localSide, all, kMaxLegalActions);
    std::set<Key> out;
    for (int k = 0; k < n; ++k) {
        char l = all[k].letter;
        if (l == 'u' || l == 'V' || l == 'G') continue;
        out.insert(keyOf(all[k]));
    }
    return out;
}

TEST(LegalActions, EqualWhatClicksCanDoInManyPositions) {
    harness::StdoutCapture quiet;
    TwoEnds h(77, 991, harness::kOrdered);
    RandomPlayer players[2] = {RandomPlayer(5), RandomPlayer(6)};
    RandomPlayer dice(7);
    std::unique_ptr<End> copy = makeEnd(true);
    Capture sent;
    int positions = 0;
    std::set<char> lettersSeen;
    std::vector<std::string> failures;
    for (int step = 0; step < 3000 && positions < 160 && failures.size() < 5; ++step) {
        int i = isMyAction(h.end(kServer)) ? kServer : kClient;
        if (dice.chance(0.2)) i = dice.below(2);
        players[i].click(h, i);
        h.settle();
        if (step % 6 != 0) continue;
        for (int end = 0; end < 2; ++end) {
            std::set<Key> listed = listedActions(h.end(end));
            std::set<Key> clicked = clickedActions(h, end, *copy, sent);
            for (const Key& k : listed) lettersSeen.insert(std::get<0>(k));
            for (const Key& k : listed)
                if (!clicked.count(k))
                    failures.push_back("phase " + std::to_string(h.end(end).game.phase) + ": listed, no click: " +
                                       describe(k));
            for (const Key& k : clicked)
                if (!listed.count(k))
                    failures.push_back("phase " + std::to_string(h.end(end).game.phase) + ": clicked, not listed: " +
                                       describe(k));
            ++positions;
        }
        if (h.server().game.phase == kPhaseAcknowledge && h.server().game.pauseReason == kPauseMatchEnd) h.settle();
    }
    quiet.finish();
    EXPECT_TRUE(failures.empty()) << failures.front() << (failures.size() > 1 ? "\n" + failures[1] : "");
    EXPECT_GE(positions, 100);
    // The positions must have reached the set-up, moves, fights and pauses.
    for (char l : std::string("PWRMCc")) EXPECT_TRUE(lettersSeen.count(l)) << "no position offered " << l;
}

}  // namespace

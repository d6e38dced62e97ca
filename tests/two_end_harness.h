// Two ends of a match in one process, joined by an in-memory line link and driven by clicks.
//
// Each end is a whole End record as the program holds one. A line one end
// sends is queued for the other, and delivery hands the queued lines over one
// at a time through the dispatcher, as the main loop's idle pass does. Before
// every click the harness records the screen rectangles a frame would record
// (the real camera arithmetic, each end seen from its own side), so clicks go
// through picking exactly as a player's would. Whenever the link falls quiet
// both copies of the match are compared.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/clock.h"
#include "app/console_commands.h"
#include "app/key_dispatch.h"
#include "app/random.h"
#include "net/action_order.h"
#include "net/dispatcher.h"
#include "objects/legality.h"
#include "objects/tracks.h"
#include "render/camera.h"
#include "render/picking.h"
#include "rules/board_input.h"
#include "rules/cards.h"
#include "rules/combat.h"
#include "rules/digest.h"
#include "rules/phases.h"
#include "rules/setup.h"
#include "test_support.h"

namespace harness {

constexpr int kServer = 0;
constexpr int kClient = 1;
constexpr int kWindowSize = 600;
constexpr int kButtonUp = 6;   // the release event, which only asks for a redraw

// Catches everything the process prints on standard output (the random-draw
// log and the diagnostics) into a temporary file, so a long run stays quiet
// and the text can be searched afterwards.
class StdoutCapture {
public:
    StdoutCapture() {
        std::fflush(stdout);
        saved_ = dup(1);
        file_ = std::tmpfile();
        if (saved_ >= 0 && file_) dup2(fileno(file_), 1);
    }
    ~StdoutCapture() { finish(); }
    // Restores standard output and returns what was printed since the start.
    std::string finish() {
        if (saved_ < 0 || !file_) return text_;
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
        saved_ = -1;
        std::rewind(file_);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) text_.append(buffer, n);
        std::fclose(file_);
        file_ = nullptr;
        return text_;
    }

private:
    int saved_ = -1;
    std::FILE* file_ = nullptr;
    std::string text_;
};

// Both ends announce the ordering of actions and the digests, as two
// programs of today do; 0 is a peer that speaks only the plain catalogue.
constexpr uint32_t kOrdered = 3;
constexpr uint32_t kPlain = 0;

// The action letter a line carries: its first character, or for an ordered
// line ("#o <count> <action>") the action's letter; 0 for the other extension lines.
inline char actionLetterOf(const std::string& line) {
    if (line.empty()) return 0;
    if (line[0] != '#') return line[0];
    if (line.size() < 3 || line[1] != 'o') return 0;
    size_t at = line.find(' ', 3);
    return at == std::string::npos || at + 1 >= line.size() ? 0 : line[at + 1];
}

inline int countOf(const std::string& text, const char* needle) {
    int n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

class TwoEnds {
public:
    // Each end seeds its own random stream differently, as two programs
    // started at different moments do; the server's match seed is the one
    // both play with.
    TwoEnds(uint32_t serverSeed = 1234, uint32_t clientSeed = 98765, uint32_t features = kPlain) {
        clockNowMs_ = clockNow() + 1000;
        clockUpdate(clockNowMs_);
        for (int i = 0; i < 2; ++i) {
            ends_[i] = makeEnd(i == kServer);
            links_[i].owner = this;
            links_[i].index = i;
            EndHooks& h = ends_[i]->hooks;
            h.user = &links_[i];
            h.sendLine = &TwoEnds::hookSend;
            h.requestRedraw = &TwoEnds::hookRedraw;
            h.setCursor = nullptr;
            h.toggleFullscreen = nullptr;
            h.exitProgram = &TwoEnds::hookExit;
            seedRandomFromClock(ends_[i]->rng, i == kServer ? serverSeed : clientSeed);
            initGame(*ends_[i]);
            orderStart(*ends_[i], features, serverSeed * 2654435761u + 11u);
        }
        // The connection is made: both ends lay out the board and open the
        // side choice.
        for (int i = 0; i < 2; ++i) {
            resetBoard(*ends_[i]);
            enterChooseSide(*ends_[i]);
        }
        advance();
    }

    End& end(int i) { return *ends_[i]; }
    const End& end(int i) const { return *ends_[i]; }
    End& server() { return end(kServer); }
    End& client() { return end(kClient); }
    // The end whose player plays the side (once the sides are settled).
    int endOfSide(int side) const { return ends_[kServer]->localSide == side ? kServer : kClient; }

    // ---- the link -------------------------------------------------------

    std::deque<std::string> inbox[2];          // lines waiting for end i
    std::vector<std::string> sentBy[2];        // every line end i sent
    long letterCount[128] = {};                // lines sent, by letter
    int redraws[2] = {0, 0};
    int exitStatus[2] = {-999, -999};          // -999: not asked to exit
    int refusedLines = 0;                      // lines the dispatcher refused
    // Letters whose refusal is expected: when both players click at once, a
    // "c" may reach a peer that has already gone on, which drops it.
    std::string tolerated;
    bool checkAgreement = true;
    std::vector<std::string> problems;         // disagreements seen, with the line that led to them

    bool quiet() const { return inbox[0].empty() && inbox[1].empty(); }

    // Hands the oldest line waiting for end i to its dispatcher.
    bool deliverOne(int i) {
        if (inbox[i].empty()) return false;
        std::string line = inbox[i].front();
        inbox[i].pop_front();
        bool applied = dispatchLine(*ends_[i], line.c_str());
        const char letter = actionLetterOf(line);
        if (applied && letter == 'G') started_ = true;
        if (!applied) {
            ++refusedLines;
            if (letter == 0 || std::strchr(tolerated.c_str(), letter) == nullptr)
                problems.push_back("end " + std::to_string(i) + " refused \"" + line + "\"");
        }
        if (checkAgreement && quiet()) {
            std::string d = disagreement();
            if (!d.empty()) problems.push_back("after \"" + line + "\" to end " + std::to_string(i) + ": " + d);
        }
        return applied;
    }

    // Delivers everything in flight, one line at a time, the server's inbox
    // first; lines that a delivery sends in turn are delivered too.
    void deliverAll() {
        int guard = 0;
        while (!quiet() && guard++ < 10000) {
            for (int i = 0; i < 2; ++i) deliverOne(i);
        }
    }

    // Lets the clock run on so that every animation has ended, and draws a
    // frame on both ends.
    void advance(uint32_t ms = 3000) {
        clockNowMs_ += ms;
        clockUpdate(clockNowMs_);
        frame(kServer);
        frame(kClient);
    }

    // Delivery and time together: what the two main loops do between clicks.
    void settle() {
        deliverAll();
        advance();
    }

    // ---- what a frame records --------------------------------------------

    void frame(int i) {
        End& e = *ends_[i];
        Game& g = e.game;
        SceneView view = sceneView(g, e.localSide, kWindowSize, kWindowSize);
        int rotation = viewRotationFor(e.localSide);
        auto each = [&](auto&& f) {
            for (auto& o : g.regions) f(static_cast<BoardObject&>(o));
            for (auto& o : g.cards) f(static_cast<BoardObject&>(o));
            f(static_cast<BoardObject&>(g.faceDownCard));
            for (auto& o : g.pieces) f(static_cast<BoardObject&>(o));
            for (auto& o : g.roster) f(static_cast<BoardObject&>(o));
            for (auto& o : g.buttons) f(static_cast<BoardObject&>(o));
        };
        each([](BoardObject& o) { o.drawn = false; });
        auto draw = [&](BoardObject& o) {
            if (!o.visible) return;
            o.drawn = true;
            evaluate(o);
            if (o.current.brightness == 0) {
                o.drawn = false;
                return;
            }
            ScreenRect r{};
            if (!objectScreenRect(view, o, o.current, rotation, r)) {
                o.drawn = false;
                return;
            }
            o.screenLeft = r.left;
            o.screenRight = r.right;
            o.screenTop = r.top;
            o.screenBottom = r.bottom;
            o.screenDepth = static_cast<int>(o.current.z);
        };
        // While the sides are chosen only the buttons are on screen.
        if (g.phase == kPhaseChooseSide) {
            for (auto& o : g.buttons) draw(o);
            return;
        }
        each(draw);
    }

    // ---- clicks -----------------------------------------------------------

    void clickAt(int i, int button, int x, int y) {
        frame(i);
        handleMouseButton(*ends_[i], button, kMouseButtonDownEvent, x, y);
        handleMouseButton(*ends_[i], button, kButtonUp, x, y);
    }

    // A point of the window where the predicate holds, searched over the
    // rectangle from its centre outward; prefers points where nothing else
    // the click could mean is hit.
    template <typename Pred, typename Free>
    bool findPoint(const BoardObject& o, Pred wanted, Free free, int& px, int& py) const {
        if (!o.drawn || !o.visible) return false;
        int cx = (o.screenLeft + o.screenRight) / 2;
        int cy = (o.screenTop + o.screenBottom) / 2;
        int w = o.screenRight - o.screenLeft;
        int h = o.screenBottom - o.screenTop;
        int reach = (w > h ? w : h) / 2 + 1;
        bool fallback = false;
        int fx = 0, fy = 0;
        for (int d = 0; d <= reach; ++d) {
            for (int dy = -d; dy <= d; ++dy) {
                for (int dx = -d; dx <= d; ++dx) {
                    if (dx != -d && dx != d && dy != -d && dy != d) continue;
                    int x = cx + dx, y = cy + dy;
                    if (x < o.screenLeft || x > o.screenRight || y < o.screenTop || y > o.screenBottom) continue;
                    if (!wanted(x, y)) continue;
                    if (free(x, y)) {
                        px = x;
                        py = y;
                        return true;
                    }
                    if (!fallback) {
                        fallback = true;
                        fx = x;
                        fy = y;
                    }
                }
            }
        }
        if (!fallback) return false;
        px = fx;
        py = fy;
        return true;
    }

    bool piecePoint(int i, int piece, int& x, int& y) {
        frame(i);
        const End& e = *ends_[i];
        return findPoint(
            e.game.pieces[piece], [&](int px, int py) { return pickPiece(e, px, py) == piece; },
            [](int, int) { return true; }, x, y);
    }

    // half: 1 or 0 as picking reports it for this end, or -1 for either.
    bool regionPoint(int i, int region, int half, int& x, int& y) {
        frame(i);
        const End& e = *ends_[i];
        return findPoint(
            e.game.regions[region],
            [&](int px, int py) {
                int h = -1;
                return pickRegion(e, px, py, &h) == region && (half < 0 || h == half);
            },
            [&](int px, int py) {
                return pickPiece(e, px, py) == -1 && pickCombatCard(e, px, py) == -1 &&
                       pickSpecialCard(e, px, py) == -1 && pickButton(e, px, py) == -1;
            },
            x, y);
    }

    bool cardPoint(int i, int card, int& x, int& y) {
        frame(i);
        const End& e = *ends_[i];
        return findPoint(
            e.game.cards[card],
            [&](int px, int py) { return pickCombatCard(e, px, py) == card || pickSpecialCard(e, px, py) == card; },
            [&](int px, int py) { return pickPiece(e, px, py) == -1 && pickButton(e, px, py) == -1; }, x, y);
    }

    bool buttonPoint(int i, int button, int& x, int& y) {
        frame(i);
        const End& e = *ends_[i];
        return findPoint(
            e.game.buttons[button], [&](int px, int py) { return pickButton(e, px, py) == button; },
            [](int, int) { return true; }, x, y);
    }

    bool clickPiece(int i, int piece, int button = 1) {
        int x, y;
        if (!piecePoint(i, piece, x, y)) return false;
        clickAt(i, button, x, y);
        return true;
    }
    bool clickRegion(int i, int region, int half = -1, int button = 1) {
        int x, y;
        if (!regionPoint(i, region, half, x, y)) return false;
        clickAt(i, button, x, y);
        return true;
    }
    bool clickCard(int i, int card) {
        int x, y;
        if (!cardPoint(i, card, x, y)) return false;
        clickAt(i, 1, x, y);
        return true;
    }
    bool clickButton(int i, int button, int mouseButton = 1) {
        int x, y;
        if (!buttonPoint(i, button, x, y)) return false;
        clickAt(i, mouseButton, x, y);
        return true;
    }

    // A command word typed on the console line, as runCommand sees it.
    bool command(int i, const char* word) { return runCommand(*ends_[i], word); }

    // Chat typed on the console line and confirmed with Enter.
    void chat(int i, const char* text) {
        for (const char* p = text; *p; ++p) handleMatchKey(*ends_[i], static_cast<unsigned char>(*p), *p, 0);
        handleMatchKey(*ends_[i], kKeyReturn, 13, 0);
    }

    // ---- agreement ----------------------------------------------------------

    // Empty when both copies of the match agree on everything both players
    // know; otherwise a description of the first differences.
    std::string disagreement() const {
        const End& a = *ends_[0];
        const End& b = *ends_[1];
        const Game& ga = a.game;
        const Game& gb = b.game;
        std::string out;
        auto differ = [&](const std::string& what, long va, long vb) {
            if (va == vb || out.size() > 600) return;
            out += what + " " + std::to_string(va) + "/" + std::to_string(vb) + "; ";
        };
        differ("phase", ga.phase, gb.phase);
        if (!isPlaying(ga) && !isPlaying(gb)) {
            // Until play begins each end keeps its own side button in
            // element 1 and the peer's in 0.
            differ("side choice", ga.cardChoice[1], gb.cardChoice[0]);
            differ("side choice", ga.cardChoice[0], gb.cardChoice[1]);
        }
        // The score is kept per local side: a match this end won playing one
        // side the other end lost playing the other.
        for (int s = 0; s < 2; ++s) {
            differ("won as " + std::to_string(s), ga.gamesWon[s], gb.gamesLost[1 - s]);
            differ("lost as " + std::to_string(s), ga.gamesLost[s], gb.gamesWon[1 - s]);
        }
        if (!started_) return out;
        differ("sides", a.localSide, 1 - b.localSide);
        differ("matchSeed", ga.matchSeed, gb.matchSeed);
        if (ga.phase == kPhaseChooseSide) return out;
        compareMatch(ga, gb, "", differ);
        // The digest covers the rule state, both snapshots and the score.
        if (ruleDigest(a) != ruleDigest(b)) out += "digests differ; ";
        // The turn-start snapshots are what an undo returns to.
        for (int s = 0; s < 2; ++s) {
            const Game& sa = a.snapshots[s];
            const Game& sb = b.snapshots[s];
            std::string tag = "snapshot " + std::to_string(s) + " ";
            differ(tag + "phase", sa.phase, sb.phase);
            differ(tag + "undo", sa.undoAllowed, sb.undoAllowed);
            compareMatch(sa, sb, tag, differ);
        }
        return out;
    }

private:
    struct Link {
        TwoEnds* owner;
        int index;
    };

    template <typename Differ>
    static void compareMatch(const Game& ga, const Game& gb, const std::string& tag, Differ& differ) {
        differ(tag + "currentSide", ga.currentSide, gb.currentSide);
        differ(tag + "extraMove", ga.extraMovePending, gb.extraMovePending);
        differ(tag + "rechoice", ga.cardRechoice, gb.cardRechoice);
        for (int s = 0; s < 2; ++s) {
            std::string n = std::to_string(s);
            differ(tag + "done " + n, ga.done[s], gb.done[s]);
            differ(tag + "retreat " + n, ga.retreatPending[s], gb.retreatPending[s]);
            differ(tag + "to place " + n, ga.piecesToPlace[s], gb.piecesToPlace[s]);
            differ(tag + "discarded " + n, ga.discardedChoice[s], gb.discardedChoice[s]);
            if (isPlaying(ga)) differ(tag + "card choice " + n, ga.cardChoice[s], gb.cardChoice[s]);
        }
        if (ga.phase == kPhaseAcknowledge) differ(tag + "pause", ga.pauseReason, gb.pauseReason);
        differ(tag + "ambushed", ga.ambushedPiece, gb.ambushedPiece);
        differ(tag + "piece7", ga.piece7Ready, gb.piece7Ready);
        differ(tag + "substituted", ga.substituted, gb.substituted);
        differ(tag + "attacker", ga.attacker, gb.attacker);
        differ(tag + "defender", ga.defender, gb.defender);
        differ(tag + "fighter0", ga.side0Fighter, gb.side0Fighter);
        differ(tag + "fighter1", ga.side1Fighter, gb.side1Fighter);
        differ(tag + "combat region", ga.combatRegion, gb.combatRegion);
        differ(tag + "undoAllowed", ga.undoAllowed, gb.undoAllowed);
        for (int p = 0; p < kPieceCount; ++p) {
            differ(tag + "piece " + std::to_string(p) + " region", ga.pieces[p].region, gb.pieces[p].region);
            differ(tag + "piece " + std::to_string(p) + " opponent", ga.pieces[p].opponent, gb.pieces[p].opponent);
        }
        for (int r = 0; r < kRegionCount; ++r) {
            const Region& ra = ga.regions[r];
            const Region& rb = gb.regions[r];
            differ(tag + "region " + std::to_string(r) + " count", ra.pieceCount, rb.pieceCount);
            for (int k = 0; k < ra.pieceCount && k < rb.pieceCount && k < kRegionSlots; ++k)
                differ(tag + "region " + std::to_string(r) + " slot " + std::to_string(k), ra.pieces[k], rb.pieces[k]);
        }
        for (int c = 0; c < kCardCount; ++c)
            differ(tag + "card " + std::to_string(c) + " played", ga.cards[c].played, gb.cards[c].played);
    }

    static bool hookSend(void* user, const char* line) {
        Link* l = static_cast<Link*>(user);
        TwoEnds* t = l->owner;
        t->inbox[1 - l->index].push_back(line);
        t->sentBy[l->index].push_back(line);
        t->letterCount[static_cast<unsigned char>(actionLetterOf(line)) & 127]++;
        return true;
    }
    static void hookRedraw(void* user) {
        Link* l = static_cast<Link*>(user);
        l->owner->redraws[l->index]++;
    }
    static void hookExit(void* user, int status) {
        Link* l = static_cast<Link*>(user);
        l->owner->exitStatus[l->index] = status;
    }

    std::unique_ptr<End> ends_[2];
    Link links_[2];
    uint32_t clockNowMs_ = 0;
    bool started_ = false;   // a G has been applied: both play with the server's seed
};

// A player who clicks at random among the objects and region halves of his
// screen. Part of the time he clicks among the things that mean something in
// the phase (his own pieces, the regions they may enter, his cards), so that
// matches move on; the rest of the time anything on screen.
class RandomPlayer {
public:
    struct Target {
        enum Kind { kPiece, kRegion, kCard, kButton } kind;
        int index;
        int half;    // regions: 0 or 1
        int mouse;   // 1 left, 2 middle, 3 right
    };

    explicit RandomPlayer(uint32_t seed, double purposeful = 0.75) : rng_(seed), purposeful_(purposeful) {}

    // One click of end i's player. False when nothing could be clicked.
    bool click(TwoEnds& h, int i) {
        h.frame(i);
        std::vector<Target> useful = purposefulTargets(h.end(i));
        std::vector<Target> all = anyTargets(h.end(i));
        const std::vector<Target>* from = &all;
        if (!useful.empty() && chance(purposeful_)) from = &useful;
        while (!from->empty()) {
            Target t = (*from)[below(static_cast<int>(from->size()))];
            if (perform(h, i, t)) return true;
            // The target could not be reached on screen (covered); try another.
            if (chance(0.5)) break;
        }
        return false;
    }

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    int below(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }

private:
    static void addRegion(std::vector<Target>& out, int r, int mouse = 1) {
        out.push_back({Target::kRegion, r, 0, mouse});
        out.push_back({Target::kRegion, r, 1, mouse});
    }

    bool perform(TwoEnds& h, int i, const Target& t) {
        switch (t.kind) {
        case Target::kPiece: return h.clickPiece(i, t.index, t.mouse);
        case Target::kRegion: return h.clickRegion(i, t.index, t.half, t.mouse);
        case Target::kCard: return h.clickCard(i, t.index);
        case Target::kButton: return h.clickButton(i, t.index, t.mouse);
        }
        return false;
    }

    std::vector<Target> anyTargets(const End& e) {
        const Game& g = e.game;
        std::vector<Target> out;
        int mouse = chance(0.05) ? (chance(0.5) ? 2 : 3) : 1;
        for (int p = 0; p < kPieceCount; ++p)
            if (g.pieces[p].drawn) out.push_back({Target::kPiece, p, 0, mouse});
        for (int r = 0; r < kRegionCount; ++r)
            if (g.regions[r].drawn) addRegion(out, r, mouse);
        for (int c = 0; c < kCardCount; ++c)
            if (g.cards[c].drawn) out.push_back({Target::kCard, c, 0, 1});
        for (int b = 0; b < kButtonCount; ++b)
            if (g.buttons[b].drawn) out.push_back({Target::kButton, b, 0, mouse});
        return out;
    }

    std::vector<Target> purposefulTargets(const End& e) {
        const Game& g = e.game;
        const int me = e.localSide;
        std::vector<Target> out;
        auto piece = [&](int p) {
            if (isPieceIndex(p) && g.pieces[p].drawn) out.push_back({Target::kPiece, p, 0, 1});
        };
        if (g.buttons[kUndoButton].visible && g.buttons[kUndoButton].drawn && chance(0.5)) {
            out.push_back({Target::kButton, kUndoButton, 0, 1});
            return out;
        }
        int sel = isPieceIndex(e.selected) && g.pieces[e.selected].side == me ? e.selected : -1;
        switch (g.phase) {
        case kPhaseChooseSide:
            for (int b = 0; b < kSideButtonCount; ++b)
                out.push_back({Target::kButton, b, 0, chance(0.2) ? 3 : 1});
            break;
        case kPhaseSetup: {
            if (g.done[me]) break;
            if (sel == -1 || chance(0.1)) {
                // Side 1 mostly keeps pieces 9 and 10 back: the home region
                // takes them together, where piece 10 can stand in for 9.
                bool keepBack = me == 1 && chance(0.8);
                for (int p = 0; p < kPieceCount; ++p)
                    if (g.pieces[p].side == me && g.pieces[p].region == -1 && !(keepBack && (p == 9 || p == 10)))
                        piece(p);
                if (out.empty()) {
                    for (int p = 0; p < kPieceCount; ++p)
                        if (g.pieces[p].side == me && g.pieces[p].region == -1) piece(p);
                }
                if (out.empty()) {
                    int ready = me == 0 ? kReadyButtonSide0 : kReadyButtonSide1;
                    if (g.buttons[ready].visible) out.push_back({Target::kButton, ready, 0, 1});
                    // A set-up that is not complete yet: move a piece of an
                    // overfull region.
                    for (int p = 0; p < kPieceCount; ++p) {
                        int r = g.pieces[p].region;
                        if (g.pieces[p].side == me && r >= 0 && g.regions[r].pieceCount > setupQuota(r, me))
                            piece(p);
                    }
                    if (out.empty()) {
                        for (int p = 0; p < kPieceCount; ++p)
                            if (g.pieces[p].side == me) piece(p);
                    }
                }
            } else {
                for (int r = 0; r < kRegionCount; ++r)
                    if (canPlace(g, sel, r) && g.regions[r].pieceCount < setupQuota(r, me)) addRegion(out, r);
                if (out.empty()) {
                    for (int r = 0; r < kRegionCount; ++r)
                        if (canPlace(g, sel, r)) addRegion(out, r);
                }
            }
            break;
        }
        case kPhaseMove: {
            if (g.currentSide != me) break;
            for (int c = 0; c < kCardCount; ++c) {
                if (isSpecialCard(c) && g.cards[c].side == me && !g.cards[c].played && canPlaySpecialCard(e, c) &&
                    chance(0.3))
                    out.push_back({Target::kCard, c, 0, 1});
            }
            if (me == 0 && g.ambushedPiece != -1 && g.pieces[1].region == 7) {
                piece(1);
                piece(1);
                piece(1);
            }
            if (me == 0 && sel != 1 && g.pieces[1].region != -1 && canMove(g, 1, 7)) {
                piece(1);
                piece(1);
            }
            if (sel != -1 && g.pieces[sel].region != -1) {
                int from = g.pieces[sel].region;
                for (int r = 0; r < kRegionCount; ++r) {
                    if (!canMove(g, sel, r)) continue;
                    addRegion(out, r);
                    // A player with some fight in him: attacks, and the road
                    // past region 7 or to it, come up more often.
                    bool attack = regionOwner(g, r) == 1 - me;
                    bool ambushRoad = (me == 1 && from == 4 && r == 11) || (me == 0 && sel == 1 && r == 7);
                    if (attack || ambushRoad) addRegion(out, r);
                    if (ambushRoad) addRegion(out, r);
                    for (int k = 0; k < g.regions[r].pieceCount; ++k) {
                        int p = g.regions[r].pieces[k];
                        if (g.pieces[p].side != me) piece(p);
                        // Side 0 goes for the pieces that decide the match.
                        if (p == 9 || p == 10) {
                            piece(p);
                            piece(p);
                        }
                    }
                }
            }
            if (sel == -1 || out.empty() || chance(0.2)) {
                // Side 1 mostly keeps pieces 9 and 10 together at home.
                bool keepBack = me == 1 && chance(0.9);
                for (int p = 0; p < kPieceCount; ++p) {
                    if (g.pieces[p].side != me || g.pieces[p].region == -1 || p == sel) continue;
                    if (keepBack && (p == 9 || p == 10)) continue;
                    for (int r = 0; r < kRegionCount; ++r) {
                        if (canMove(g, p, r)) {
                            piece(p);
                            break;
                        }
                    }
                }
            }
            if (chance(0.05)) {
                for (int r = 0; r < kRegionCount; ++r)
                    if (regionOwner(g, r) == me) addRegion(out, r, 3);
            }
            break;
        }
        case kPhaseChooseTarget:
            if (g.currentSide != me) break;
            for (int p = 0; p < kPieceCount; ++p)
                if (g.pieces[p].side != me && g.pieces[p].region == g.combatRegion) piece(p);
            break;
        case kPhaseCombatCards:
        case kPhaseSide1Choice: {
            if (g.phase == kPhaseSide1Choice && me != 1) break;
            if (g.cardChoice[me] == -1) {
                for (int c = 0; c < kCardCount; ++c) {
                    if (isCombatCard(c) && g.cards[c].side == me && g.cards[c].played == (g.cardRechoice != 0))
                        out.push_back({Target::kCard, c, 0, 1});
                }
                if (me == 0 && g.side0Fighter == 0 && !g.cardRechoice && chance(0.3)) piece(0);
            }
            if (me == 1) {
                if (g.phase == kPhaseSide1Choice && chance(0.3)) piece(g.side0Fighter);
                bool open = g.phase == kPhaseSide1Choice || (g.cardChoice[1] == -1 && !g.cardRechoice);
                if (canSubstitute(g) && (g.defender == 9 || g.defender == 10) && g.attacker != 8) {
                    piece(9);
                    piece(10);
                }
                if (open && chance(0.4)) {
                    for (int r = 0; r < kRegionCount; ++r) {
                        if ((g.attacker == 11 && g.defender != 8 && canRetreat(g, 11, r)) ||
                            (g.defender == 9 && g.attacker != 8 && canSidestep(g, 9, r)))
                            addRegion(out, r);
                    }
                    if (canSubstitute(g) && (g.defender == 9 || g.defender == 10) && g.attacker != 8) {
                        piece(9);
                        piece(10);
                    }
                }
            }
            break;
        }
        case kPhaseRetreat:
            for (int r = 0; r < kRegionCount; ++r) {
                if ((me == 0 && g.retreatPending[0] && canSidestep(g, g.side0Fighter, r)) ||
                    (me == 1 && g.retreatPending[1] && canRetreat(g, g.side1Fighter, r)))
                    addRegion(out, r);
            }
            break;
        case kPhaseAmbushChoice:
            if (me != 0) break;
            addRegion(out, 11);
            piece(g.attacker);
            piece(1);
            piece(1);
            break;
        case kPhaseCardMoveHome:
            if (g.currentSide != me) break;
            for (int p = 0; p < 9; ++p)
                if (g.pieces[p].region != -1) piece(p);
            break;
        case kPhaseCardRegion:
            if (g.currentSide != me) break;
            for (int r = 1; r < kRegionCount; ++r)
                if (regionOwner(g, r) == 1) addRegion(out, r);
            break;
        default:
            break;
        }
        return out;
    }

    std::mt19937 rng_;
    double purposeful_;
};

// Matches played on an end: won and lost, as either side.
inline int scoreTotal(const End& e) {
    return e.game.gamesWon[0] + e.game.gamesWon[1] + e.game.gamesLost[0] + e.game.gamesLost[1];
}

// The last few lines each end sent, for a failure's message.
inline std::string lastLines(const TwoEnds& h, size_t count = 6) {
    std::string out;
    for (int i = 0; i < 2; ++i) {
        out += i == kServer ? " server sent:" : " client sent:";
        size_t n = h.sentBy[i].size();
        for (size_t k = n > count ? n - count : 0; k < n; ++k) out += " \"" + h.sentBy[i][k] + "\"";
    }
    return out;
}

// The lines an end has sent since the last call, taken off its record.
inline std::vector<std::string> takeSent(TwoEnds& h, int i) {
    std::vector<std::string> out = h.sentBy[i];
    h.sentBy[i].clear();
    return out;
}

}  // namespace harness

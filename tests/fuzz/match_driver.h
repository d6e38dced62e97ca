// Two ends joined by in-memory wires, and a simple player that makes legal moves on them.
//
// Each action is made the way the click handler makes it: through the one
// path of actions (checked, applied on the acting end, sent). Every
// line then goes through the other end's dispatcher, so a match played here
// checks that the dispatcher accepts every honest line and that both copies
// of the match stay in step. Used by the dispatcher tests and the fuzzer.
#pragma once

#include <cstdio>
#include <cstring>

#include "net/action_order.h"
#include "net/match_transcript.h"
#include "net/dispatcher.h"
#include "net/messages.h"
#include "objects/legality.h"
#include "rules/cards.h"
#include "rules/combat.h"
#include "rules/phases.h"
#include "rules/setup.h"

namespace driver {

constexpr int kOutboxLines = 64;
constexpr int kOutboxLineSize = 256;

struct Outbox {
    int count;
    int refused;  // lines the other end would not apply
    char lines[kOutboxLines][kOutboxLineSize];
};

inline bool outboxSend(void* user, const char* line) {
    Outbox& o = *static_cast<Outbox*>(user);
    if (o.count < kOutboxLines) std::snprintf(o.lines[o.count++], kOutboxLineSize, "%s", line);
    return true;
}

struct Player {
    End end;
    Outbox out;
};

// Every action goes the one way a click's action goes: checked, applied, sent.
inline bool act(End& e, char letter, int a = 0, int b = 0, int c = 0) {
    return submitAction(e, makeAction(letter, a, b, c));
}

// A fresh end as the program has it after the connection screen, with the
// extensions both ends announced (0: the plain catalogue).
inline void resetPlayer(Player& p, bool server, const Board& board, const GameText& texts, uint32_t features = 0,
                        MatchTranscript* transcript = nullptr) {
    endInit(p.end, server);
    p.end.transcript = transcript;
    static_cast<Board&>(p.end.game) = board;
    p.end.texts = &texts;
    p.out.count = 0;
    p.out.refused = 0;
    p.end.hooks.user = &p.out;
    p.end.hooks.sendLine = outboxSend;
    seedRandomFromClock(p.end.rng, server ? 11u : 29u);
    initGame(p.end);
    orderStart(p.end, features, 0x5eedu);
    resetBoard(p.end);
    enterChooseSide(p.end);
}

// Hands every waiting line of `from` to `to`, in order.
inline void deliver(Player& from, Player& to) {
    int n = from.out.count;
    static char line[kOutboxLineSize];
    for (int i = 0; i < n; ++i) {
        std::memcpy(line, from.out.lines[i], sizeof line);
        if (!dispatchLine(to.end, line)) from.out.refused++;
    }
    // Lines sent by `to` while applying land in its own outbox, never here.
    from.out.count = 0;
}

inline void settle(Player& a, Player& b) {
    for (int round = 0; round < 16 && (a.out.count > 0 || b.out.count > 0); ++round) {
        deliver(a, b);
        deliver(b, a);
    }
}

// A small deterministic choice stream for the player's decisions.
struct Dice {
    uint32_t state;
    int below(int n) {
        state = state * 1103515245u + 12345u;
        return n > 0 ? static_cast<int>((state >> 16) % static_cast<uint32_t>(n)) : 0;
    }
};

inline void pressSide(End& e, int button) {
    submitAction(e, makeAction('P', button));
}

// Server plays side 0, client side 1.
inline void settleSides(Player& server, Player& client) {
    pressSide(client.end, 0);
    settle(server, client);
    pressSide(server.end, 1);
    settle(server, client);
}

// Places `count` pieces of the end's side, spread over the half by the dice.
inline void placePieces(End& e, int count, Dice& dice) {
    int first = e.localSide == 0 ? 0 : 9;
    for (int i = 0; i < count && e.game.phase == kPhaseSetup; ++i) {
        int piece = first + dice.below(9);
        int region = dice.below(kRegionCount);
        if (!canPlace(e.game, piece, region)) continue;
        int slot = dice.below(2);
        act(e, 'W', piece, region, slot);
    }
}

// One piece in each outer region of the half; the rest go home by themselves.
inline void completeSetup(End& e) {
    int first = e.localSide == 0 ? 0 : 9;
    int firstRegion = e.localSide == 0 ? 10 : 1;
    for (int i = 0; i < 5; ++i) {
        act(e, 'W', first + i, firstRegion + i, 0);
    }
}

inline void pressReadyButton(End& e) {
    int button = e.localSide == 0 ? kReadyButtonSide0 : kReadyButtonSide1;
    act(e, 'R', button);
}

inline void startPlay(Player& server, Player& client) {
    settleSides(server, client);
    completeSetup(server.end);
    completeSetup(client.end);
    settle(server, client);
    pressReadyButton(server.end);
    pressReadyButton(client.end);
    settle(server, client);
}

inline int firstEnemyIn(const Game& g, int region, int side) {
    if (!isRegionIndex(region)) return -1;
    const Region& r = g.regions[region];
    for (int k = 0; k < r.pieceCount; ++k) {
        int p = r.pieces[k];
        if (isPieceIndex(p) && pieceSide(p) != side) return p;
    }
    return -1;
}

// The turn's move: sometimes a special card, otherwise a legal move, attacks first.
inline bool playMove(End& e, Dice& dice) {
    Game& g = e.game;
    int side = e.localSide;
    if (dice.below(6) == 0) {
        int c = side == 0 ? 9 + dice.below(2) : 20 + dice.below(2);
        if (act(e, 'S', c)) return true;
    }
    int moves[kPieceCount * kRegionCount][2];
    int count = 0, attacks = 0;
    for (int p = side * 9; p < side * 9 + 9; ++p) {
        if (g.pieces[p].region < 0) continue;
        for (int r = 0; r < kRegionCount; ++r) {
            if (!canMove(g, p, r)) continue;
            bool attack = regionOwner(g, r) == 1 - side;
            if (attack) {
                // Attacks first: they are what leads into the combat phases.
                moves[count][0] = moves[attacks][0];
                moves[count][1] = moves[attacks][1];
                moves[attacks][0] = p;
                moves[attacks][1] = r;
                ++attacks;
            } else {
                moves[count][0] = p;
                moves[count][1] = r;
            }
            ++count;
        }
    }
    if (count == 0) return false;
    int pick = attacks > 0 && dice.below(3) != 0 ? dice.below(attacks) : dice.below(count);
    int p = moves[pick][0], r = moves[pick][1];
    int slot = dice.below(2);
    act(e, 'M', p, r, slot);
    if (g.phase == kPhaseChooseTarget) {
        int target = firstEnemyIn(g, r, side);
        if (target != -1) act(e, 'A', p, target);
    }
    return true;
}

inline bool playCard(End& e, Dice& dice) {
    Game& g = e.game;
    int side = e.localSide;
    if (g.cardChoice[side] != -1) return false;
    if (side == 0 && g.side0Fighter == 0 && !g.cardRechoice && dice.below(4) == 0) {
        return act(e, 'C', -1);
    }
    int start = dice.below(9);
    for (int k = 0; k < 9; ++k) {
        int c = side * 11 + (start + k) % 9;
        if (g.cards[c].played == (g.cardRechoice != 0) && act(e, 'C', c)) return true;
    }
    return false;
}

inline bool playRetreat(End& e) {
    Game& g = e.game;
    int side = e.localSide;
    if (!g.retreatPending[side]) return false;
    int piece = side == 0 ? g.side0Fighter : g.side1Fighter;
    if (!isPieceIndex(piece)) return false;
    for (int r = 0; r < kRegionCount; ++r) {
        bool ok = side == 0 ? canSidestep(g, piece, r) : canRetreat(g, piece, r);
        if (ok && act(e, 'E', piece, r, 0)) return true;
    }
    return false;
}

// One action of whichever player may act; false when nobody could.
inline bool playOneAction(Player& server, Player& client, Dice& dice) {
    Player* players[2] = {&server, &client};
    int first = dice.below(2);
    for (int i = 0; i < 2; ++i) {
        End& e = players[(first + i) % 2]->end;
        Game& g = e.game;
        if (!isMyAction(e)) continue;
        int side = e.localSide;
        switch (g.phase) {
            case kPhaseMove:
                if (playMove(e, dice)) return true;
                break;
            case kPhaseChooseTarget: {
                int target = firstEnemyIn(g, g.combatRegion, side);
                if (isPieceIndex(g.attacker) && target != -1 && act(e, 'A', g.attacker, target)) return true;
                break;
            }
            case kPhaseCombatCards:
                if (playCard(e, dice)) return true;
                break;
            case kPhaseSide1Choice:
                if (side == 1) {
                    if (dice.below(2) == 0 && act(e, 'C', -1)) return true;
                    if (playCard(e, dice)) return true;
                }
                break;
            case kPhaseAcknowledge:
                if (act(e, 'c')) return true;
                break;
            case kPhaseRetreat:
                if (playRetreat(e)) return true;
                break;
            case kPhaseAmbushChoice:
                if (side == 0 && act(e, 'k')) return true;
                break;
            case kPhaseCardRegion:
                for (int r = 1; r < kRegionCount; ++r) {
                    if (act(e, 's', r)) return true;
                }
                break;
            case kPhaseCardMoveHome:
                for (int p = 0; p < 9; ++p) {
                    if (act(e, 'M', p, kHomeSide0, 0)) return true;
                }
                break;
            default:
                break;
        }
    }
    // Both ends sit in a pause with their own flags set (the pause after a
    // forced move): one more click goes on.
    if (server.end.game.phase == kPhaseAcknowledge && act(server.end, 'c')) return true;
    return false;
}

// What both copies of a match must agree on once every line is delivered.
// Returns null when they agree, else what differs.
inline const char* disagreement(const End& a, const End& b) {
    const Game& x = a.game;
    const Game& y = b.game;
    if (a.localSide != b.remoteSide) return "sides";
    if (x.phase != y.phase) return "phase";
    if (x.currentSide != y.currentSide) return "side to move";
    if (x.matchSeed != y.matchSeed) return "match seed";
    for (int p = 0; p < kPieceCount; ++p) {
        if (x.pieces[p].region != y.pieces[p].region) return "piece region";
    }
    for (int r = 0; r < kRegionCount; ++r) {
        if (x.regions[r].pieceCount != y.regions[r].pieceCount) return "region count";
        for (int k = 0; k < x.regions[r].pieceCount && k < kRegionSlots; ++k) {
            if (x.regions[r].pieces[k] != y.regions[r].pieces[k]) return "region order";
        }
    }
    for (int c = 0; c < kCardCount; ++c) {
        if (x.cards[c].played != y.cards[c].played) return "spent cards";
    }
    if (std::memcmp(x.cardChoice, y.cardChoice, sizeof x.cardChoice) != 0) return "card choices";
    return nullptr;
}

// The region lists and the pieces' region fields agree, and every index is in range.
inline const char* brokenInvariant(const End& e) {
    const Game& g = e.game;
    if (g.phase < 0 || g.phase >= kPhaseCount) return "phase";
    if (g.currentSide < 0 || g.currentSide >= kSideCount) return "side to move";
    if (e.localSide < 0 || e.localSide > 1 || e.remoteSide != 1 - e.localSide) return "sides";
    if (e.console.log.head < 0 || e.console.log.head >= kLogLines) return "log head";
    for (int r = 0; r < kRegionCount; ++r) {
        const Region& region = g.regions[r];
        if (region.pieceCount < 0 || region.pieceCount > kRegionSlots) return "region count";
        for (int k = 0; k < region.pieceCount; ++k) {
            int p = region.pieces[k];
            if (!isPieceIndex(p) || g.pieces[p].region != r) return "region list";
        }
    }
    // Before the first set-up the pieces only stand at home for the eye; the
    // lists are filled from the set-up on.
    if (g.phase == kPhaseChooseSide || g.phase == kPhaseWaitForStart) return nullptr;
    for (int p = 0; p < kPieceCount; ++p) {
        int r = g.pieces[p].region;
        if (r == -1) continue;
        if (!isRegionIndex(r)) return "piece region";
        bool listed = false;
        for (int k = 0; k < g.regions[r].pieceCount; ++k) listed = listed || g.regions[r].pieces[k] == p;
        if (!listed) return "piece missing from its region";
    }
    return nullptr;
}

}  // namespace driver

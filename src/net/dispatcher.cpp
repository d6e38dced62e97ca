// Applies one received message line to the end's match, after checking it whole.
//
// The peer is not trusted. A line is applied only when
//   1. its letter is one of the catalogue's and the line is exactly what that
//      letter's sender writes: the letter, then each number after one blank,
//      written as printf's %d writes it (no sign but a leading minus, no
//      leading zeros, no "-0"), and nothing after the last number;
//   2. every number lies in its range: pieces 0-17, regions 0-15, slots 0-10
//      (10 stands for "at the end of the list"), combat cards 0-21 of the
//      sender's side or -1 where the sender may send it, special cards 9, 10,
//      20 and 21, sides 0-1, side buttons 0-2, ready buttons 3-4 and match
//      seeds 0-32767 (the seed is drawn from 0-1023; the margin costs nothing);
//   3. a chat text holds 1 to 149 characters, and no line carries a control
//      character (a chat text with a line break or an escape code would end
//      up in the log as it stands, so such a line is refused, not cleaned);
//   4. the match is in a state in which the peer's own click handler could
//      have produced the line: the phase, whose turn it is, the side of the
//      pieces and cards named, and the sender's own legality test (canMove,
//      canPlace, canRetreat, canSidestep, canPlaySpecialCard, canSubstitute).
//      An honest peer always passes this, since both ends apply the same
//      operations in the same order. A line that fails it would make a rule
//      operation index with -1 (a piece off the board has no region), overfill
//      a region's list, restore a snapshot that was never taken, or end a
//      combat that is not being fought, so it is dropped like a malformed one.
// A refused line changes nothing, requests no redraw and prints one line
// "Refused message: "<line>" (<reason>)" with the line cut short and its
// unprintable bytes escaped. A letter outside the catalogue prints the
// game's long-standing warning instead.
#include "net/dispatcher.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/console.h"
#include "objects/legality.h"
#include "objects/region_slots.h"
#include "rules/cards.h"
#include "rules/combat.h"
#include "rules/phases.h"
#include "rules/setup.h"

namespace {

constexpr int kMaxNumbers = 3;
constexpr int kChatPrefix = 2;                          // the letter and one blank
constexpr size_t kMaxLineChars = kChatPrefix + kChatMaxChars;
constexpr int kSwapMarker = -100;                       // third number of a swap line
constexpr int kMaxSlot = 10;                            // puts a piece last in its region
constexpr int kMaxSeed = 32767;
constexpr int kShownChars = 120;                        // of a line in a diagnostic
constexpr int kNumberDigits = 10;                       // an int32 has at most ten

// A copy of an untrusted line that is safe to print: cut short, and every
// byte outside plain printable ASCII written as \xNN.
struct PrintableLine {
    char text[kShownChars * 4 + 8];
};

void makePrintable(const char* line, PrintableLine& out) {
    size_t o = 0;
    int i = 0;
    for (; i < kShownChars && line[i] != '\0'; ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c >= 32 && c < 127) {
            out.text[o++] = static_cast<char>(c);
        } else {
            std::snprintf(out.text + o, sizeof out.text - o, "\\x%02X", c);
            o += 4;
        }
    }
    if (line[i] != '\0') {
        std::memcpy(out.text + o, "...", 3);
        o += 3;
    }
    out.text[o] = '\0';
}

bool refuse(const char* line, const char* reason) {
    PrintableLine shown;
    makePrintable(line, shown);
    std::printf("Refused message: \"%s\" (%s)\n", shown.text, reason);
    return false;
}

bool isCatalogueLetter(char c) {
    return c != '\0' && std::strchr("AMCScE!XKskHPGWRVuU?$", c) != nullptr;
}

// One number as %d writes it, after its single blank.
bool parseNumber(const char*& p, int& value) {
    if (*p != ' ') return false;
    ++p;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    if (*p < '0' || *p > '9') return false;
    if (*p == '0' && (negative || (p[1] >= '0' && p[1] <= '9'))) return false;
    long long v = 0;
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
        if (++digits > kNumberDigits) return false;
        v = v * 10 + (*p - '0');
        ++p;
    }
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

// Exactly count numbers after the letter and nothing else.
bool parseNumbers(const char* line, int count, int* out) {
    const char* p = line + 1;
    for (int i = 0; i < count; ++i) {
        if (!parseNumber(p, out[i])) return false;
    }
    return *p == '\0';
}

int numberCount(char letter) {
    switch (letter) {
        case 'A': case 'G': return 2;
        case 'M': case 'E': case 'W': return 3;
        case 'C': case 'S': case 'X': case 's': case 'P': case 'R': return 1;
        default: return 0;
    }
}

bool onBoard(const Game& g, int piece) { return isPieceIndex(piece) && g.pieces[piece].region >= 0; }
bool isSlot(int slot) { return slot >= 0 && slot <= kMaxSlot; }

// The side-1 player's options before the fight: in Phase Side1Choice, or in
// Phase CombatCards while side 1 has not chosen and no re-choice runs.
bool side1MayChooseOption(const End& e) {
    const Game& g = e.game;
    if (e.remoteSide != 1) return false;
    if (g.phase == kPhaseSide1Choice) return true;
    return g.phase == kPhaseCombatCards && g.cardChoice[1] == -1 && !g.cardRechoice;
}

bool setupComplete(const Game& g, int side) {
    for (int r = 0; r < kRegionCount; ++r) {
        int quota = setupQuota(r, side);
        if (quota > 0 && g.regions[r].pieceCount != quota) return false;
    }
    return true;
}

bool remoteMoves(const End& e, int phase) {
    return e.game.phase == phase && e.game.currentSide == e.remoteSide;
}

// Returns null when the numbers fit the current match, else the reason.
// n holds the parsed numbers of the line.
const char* checkLine(const End& e, char letter, const int* n) {
    const Game& g = e.game;
    const char* kRange = "out of range";
    const char* kNotNow = "not possible now";
    switch (letter) {
        case 'A': {
            int a = n[0], d = n[1];
            if (!isPieceIndex(a) || !isPieceIndex(d)) return kRange;
            if (!remoteMoves(e, kPhaseChooseTarget) || a != g.attacker) return kNotNow;
            if (pieceSide(a) != e.remoteSide || pieceSide(d) == e.remoteSide) return kNotNow;
            if (!onBoard(g, a) || g.pieces[d].region != g.pieces[a].region) return kNotNow;
            return nullptr;
        }
        case 'M': {
            int p = n[0], r = n[1], slot = n[2];
            if (!isPieceIndex(p) || !isRegionIndex(r) || !isSlot(slot)) return kRange;
            if (pieceSide(p) != e.remoteSide || !onBoard(g, p)) return kNotNow;
            if (remoteMoves(e, kPhaseMove)) return canMove(g, p, r) ? nullptr : kNotNow;
            if (remoteMoves(e, kPhaseCardMoveHome) && pieceSide(p) == 0 && r == kHomeSide0 && slot == 0) {
                return nullptr;
            }
            return kNotNow;
        }
        case 'C': {
            int c = n[0];
            if (c != -1 && !isCardIndex(c)) return kRange;
            if (c == -1) {
                if (e.localSide == 1) {
                    // Side 0 fights with piece 0 and no cards.
                    if (g.phase == kPhaseCombatCards && g.side0Fighter == 0 && g.cardChoice[0] == -1 &&
                        !g.cardRechoice) {
                        return nullptr;
                    }
                    return kNotNow;
                }
                // Side 1 fights on without a card.
                return g.phase == kPhaseSide1Choice ? nullptr : kNotNow;
            }
            if (!isCombatCard(c) || cardSide(c) != e.remoteSide) return kRange;
            if (g.phase != kPhaseCombatCards && !(g.phase == kPhaseSide1Choice && e.remoteSide == 1)) {
                return kNotNow;
            }
            if (g.cardChoice[e.remoteSide] != -1) return kNotNow;
            // An unplayed card normally, a spent one while the side chooses again.
            if (g.cards[c].played != (g.cardRechoice != 0)) return kNotNow;
            return nullptr;
        }
        case 'S': {
            int c = n[0];
            if (!isSpecialCard(c) || cardSide(c) != e.remoteSide) return kRange;
            if (!remoteMoves(e, kPhaseMove) || g.cards[c].played) return kNotNow;
            return canPlaySpecialCard(e, c) ? nullptr : kNotNow;
        }
        case 'c':
            return g.phase == kPhaseAcknowledge ? nullptr : kNotNow;
        case 'E': {
            int p = n[0], r = n[1], slot = n[2];
            if (!isPieceIndex(p) || !isRegionIndex(r) || !isSlot(slot)) return kRange;
            if (pieceSide(p) != e.remoteSide || !onBoard(g, p)) return kNotNow;
            if (g.phase == kPhaseRetreat) {
                if (!g.retreatPending[e.remoteSide]) return kNotNow;
                if (e.remoteSide == 0) {
                    return p == g.side0Fighter && canSidestep(g, p, r) ? nullptr : kNotNow;
                }
                return p == g.side1Fighter && canRetreat(g, p, r) ? nullptr : kNotNow;
            }
            if (!side1MayChooseOption(e)) return kNotNow;
            if (p == 11 && g.attacker == 11 && g.defender != 8 && canRetreat(g, p, r)) return nullptr;
            if (p == 9 && g.defender == 9 && g.attacker != 8 && canSidestep(g, p, r)) return nullptr;
            return kNotNow;
        }
        case 'X': {
            int r = n[0];
            if (!isRegionIndex(r)) return kRange;
            if (!remoteMoves(e, kPhaseMove) || regionOwner(g, r) != e.remoteSide) return kNotNow;
            return nullptr;
        }
        case 'K':
            if (e.remoteSide != 0 || !onBoard(g, g.ambushedPiece) || g.pieces[1].region != 7) return kNotNow;
            if (g.phase == kPhaseAmbushChoice || (g.phase == kPhaseMove && g.currentSide == 0)) return nullptr;
            return kNotNow;
        case 's': {
            int r = n[0];
            if (!isRegionIndex(r)) return kRange;
            if (!remoteMoves(e, kPhaseCardRegion) || r == 0 || regionOwner(g, r) != 1) return kNotNow;
            return nullptr;
        }
        case 'k':
            return g.phase == kPhaseAmbushChoice && e.remoteSide == 0 ? nullptr : kNotNow;
        case 'H':
            if (!side1MayChooseOption(e) || !canSubstitute(g) || g.attacker == 8) return kNotNow;
            return g.defender == 9 || g.defender == 10 ? nullptr : kNotNow;
        case 'P':
            if (n[0] < 0 || n[0] >= kSideButtonCount) return kRange;
            return g.phase == kPhaseChooseSide ? nullptr : kNotNow;
        case 'G':
            if (n[0] < 0 || n[0] >= kSideCount || n[1] < 0 || n[1] > kMaxSeed) return kRange;
            // Only the server starts a match, and only a client that waits for it.
            return !e.isServer && g.phase == kPhaseWaitForStart ? nullptr : kNotNow;
        case 'W': {
            if (!isPieceIndex(n[0])) return kRange;
            bool swap = n[2] == kSwapMarker;
            if (swap ? !isPieceIndex(n[1]) : (!isRegionIndex(n[1]) || !isSlot(n[2]))) return kRange;
            if (g.phase != kPhaseSetup || g.done[e.remoteSide]) return kNotNow;
            if (pieceSide(n[0]) != e.remoteSide) return kNotNow;
            if (swap) {
                int b = n[1];
                if (pieceSide(b) != e.remoteSide || b == n[0] || !onBoard(g, n[0]) || !onBoard(g, b)) return kNotNow;
                return nullptr;
            }
            int p = n[0], r = n[1];
            if (!canPlace(g, p, r)) return kNotNow;
            // The region may take one piece over its quota, never more than its list holds.
            if (g.pieces[p].region != r && g.regions[r].pieceCount >= kRegionSlots) return kNotNow;
            return nullptr;
        }
        case 'R': {
            int own = e.remoteSide == 0 ? kReadyButtonSide0 : kReadyButtonSide1;
            if (n[0] != kReadyButtonSide0 && n[0] != kReadyButtonSide1) return kRange;
            if (n[0] != own || g.phase != kPhaseSetup || g.done[e.remoteSide]) return kNotNow;
            return setupComplete(g, e.remoteSide) ? nullptr : kNotNow;
        }
        case 'V':
            return isPlaying(g) ? nullptr : kNotNow;
        case 'u':
            // The undo button lets this end restore the peer's snapshot, so
            // the offer needs a snapshot this match has really taken.
            return undoAvailable(e, e.remoteSide) ? nullptr : kNotNow;
        case 'U':
            return undoAvailable(e, e.localSide) ? nullptr : kNotNow;
        default:
            return nullptr;  // "?" and "$" fit every moment
    }
}

void applyLine(End& e, char letter, const int* n, const char* chat) {
    switch (letter) {
        case 'A': attackPiece(e, n[0], n[1]); break;
        case 'M':
            hideLostPieces(e);
            movePiece(e, n[0], n[1], n[2]);
            break;
        case 'C':
            hideLostPieces(e);
            // Only side 0 sends "C -1" to decline the exchange, and only side 1
            // sends -1 to fight on without a card: the receiver's side tells them apart.
            if (n[0] == -1 && e.localSide == 1) {
                skipCombatCards(e);
            } else {
                chooseCombatCard(e, e.remoteSide, n[0]);
            }
            break;
        case 'S': playSpecialCard(e, n[0]); break;
        case 'c':
            e.game.done[e.remoteSide] = 1;
            if (e.game.done[e.localSide]) acknowledge(e, e.remoteSide);
            break;
        case 'E': retreatPiece(e, n[0], n[1], n[2]); break;
        case '!': addLogLine(e.console, chat, kLogRemoteChat); break;
        case 'X': cycleRegion(e.game, n[0], e.localSide); break;
        case 'K': ambushStrike(e); break;
        case 's': claimRegion(e, n[0]); break;
        case 'k': ambushDecline(e); break;
        case 'H': substitutePiece(e); break;
        case 'P': chooseSide(e, 0, n[0]); break;
        case 'G':
            e.game.matchSeed = n[1];
            reseedMatch(e, 0);
            e.localSide = n[0];
            e.remoteSide = 1 - n[0];
            startNewGame(e);
            break;
        case 'W':
            if (n[2] == kSwapMarker) {
                swapPieces(e, n[0], n[1]);
            } else {
                placePiece(e, n[0], n[1], n[2]);
            }
            checkSetupDone(e, pieceSide(n[0]));
            break;
        case 'R': pressReady(e, n[0]); break;
        case 'V':
            endLogSystem(e, endText(e, kTextOpponentConceded));
            concede(e, e.localSide);
            break;
        case 'u':
            endLogSystem(e, endText(e, kTextOpponentAsksUndo));
            offerUndo(e);
            break;
        case 'U':
            restoreSnapshot(e, e.localSide);
            endLogSystem(e, endText(e, kTextUndoGranted));
            break;
        case '?': endLogSystem(e, statusText(e)); break;
        case '$': endLogSystem(e, scoreText(e)); break;
        default: break;
    }
}

}  // namespace

bool dispatchLine(End& e, const char* line) {
    if (!line || line[0] == '\0') return false;
    const char letter = line[0];
    if (!isCatalogueLetter(letter)) {
        PrintableLine shown;
        makePrintable(line, shown);
        std::printf("WARNING!!! Unandled message: \"%s\"", shown.text);
        return false;
    }
    // Bounded: an unterminated or endless line is never walked past its limit.
    const size_t length = strnlen(line, kMaxLineChars + 1);
    if (length > kMaxLineChars) return refuse(line, "too long");
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c < 32 || c == 127) return refuse(line, "control character");
    }

    // Everything the operation needs is copied out of the line first: the
    // line may be the end's own message buffer, which the operation can
    // overwrite by sending a line itself (a side choice can start the match).
    int numbers[kMaxNumbers] = {0, 0, 0};
    char chat[kLogLineSize] = "";
    if (letter == '!') {
        if (length <= static_cast<size_t>(kChatPrefix) || line[1] != ' ') return refuse(line, "no chat text");
        std::memcpy(chat, line + kChatPrefix, length - kChatPrefix);
        chat[length - kChatPrefix] = '\0';
    } else if (!parseNumbers(line, numberCount(letter), numbers)) {
        return refuse(line, "malformed");
    }

    if (const char* reason = checkLine(e, letter, numbers)) return refuse(line, reason);
    applyLine(e, letter, numbers, chat);
    endRequestRedraw(e);
    return true;
}

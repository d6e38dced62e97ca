// The log that tells the match: the system lines one applied action writes for this end's player.
//
// The lines are made in one place from the action, the match before and
// after it, and the few notes the rules took on the way (what decided a
// fight, which rule ended a match). Both ends run the same code on the same
// actions, each for its own player: a ship of the opponent is named only
// while it lies face up on this end's screen, otherwise it is "an enemy
// ship", so the log shows no more than the board does.
#include "rules/match_log.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/console.h"
#include "rules/combat.h"
#include "rules/phases.h"

namespace {

constexpr int kTextBufferSize = 1024;
constexpr int kMaxActionLines = 24;      // more than any one action tells
constexpr int kNumberSize = 16;
constexpr int kAmbusher = 1;             // piece 1, which lies in wait at region 7
constexpr int kHomewardSeer = 16;        // piece 16, which card 21 brings back
constexpr int kCardBringsSeer = 21;

// The lines of one action, gathered before they are written.
struct ActionLines {
    int count;
    char text[kMaxActionLines][kLogLineSize];
};

// Cuts a text into log lines at blanks: a line longer than the message log
// holds is split before its last blank that fits (a word longer than a
// whole line where the line is full), blanks at the cuts are dropped, and
// the first letter stands upright, also where the text starts with a
// side's name as it stands inside a sentence.
void splitText(const char* text, ActionLines& out) {
    if (!text) return;
    const int limit = kLogLineSize - 1;
    const char* rest = text;
    bool first = true;
    while (*rest == ' ') ++rest;
    while (*rest && out.count < kMaxActionLines) {
        const int len = static_cast<int>(std::strlen(rest));
        int cut = len;
        if (len > limit) {
            cut = limit;
            for (int k = limit; k > 0; --k) {
                if (rest[k] == ' ') {
                    cut = k;
                    break;
                }
            }
        }
        int end = cut;
        while (end > 0 && rest[end - 1] == ' ') --end;
        char* line = out.text[out.count];
        std::memcpy(line, rest, static_cast<size_t>(end));
        line[end] = '\0';
        if (first && line[0] >= 'a' && line[0] <= 'z') line[0] = static_cast<char>(line[0] - 'a' + 'A');
        first = false;
        if (line[0]) ++out.count;
        rest += cut;
        while (*rest == ' ') ++rest;
    }
}

// FNV-1a over one line.
uint32_t hashLine(const char* text) {
    uint32_t h = 2166136261u;
    for (const char* c = text; *c; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 16777619u;
    return h;
}

bool among(const ActionLineHashes& lines, uint32_t h) {
    for (int i = 0; i < lines.count && i < kRememberedLines; ++i)
        if (lines.line[i] == h) return true;
    return false;
}

bool faceUpHere(const Piece& p) {
    return p.visible && std::fabs(std::fmod(p.target.flip, 360.0)) < 1.0;
}

// A ship as this end's player may name her.
const char* shipName(const End& e, int p) {
    if (!isPieceIndex(p)) return endText(e, kTextEnemyShip);
    const Piece& piece = e.game.pieces[p];
    if (pieceSide(p) == e.localSide || faceUpHere(piece)) return piece.name;
    return endText(e, kTextEnemyShip);
}

bool shipKnown(const End& e, int p) {
    return isPieceIndex(p) && (pieceSide(p) == e.localSide || faceUpHere(e.game.pieces[p]));
}

const char* regionName(const End& e, int r) { return isRegionIndex(r) ? e.game.regions[r].name : ""; }
const char* cardName(const End& e, int c) { return isCardIndex(c) ? e.game.cards[c].name : ""; }
const char* sideName(const End& e, int side) { return endText(e, side == 0 ? kTextSideName0 : kTextSideName1); }
bool onBoard(const Game& g, int p) { return isPieceIndex(p) && g.pieces[p].region >= 0; }

// One entry filled with its arguments; an empty entry (a data file from
// before it) gives an empty text, which logs nothing.
template <int N>
int fill(const End& e, char* out, int entry, const char* const (&args)[N]) {
    const char* format = endText(e, entry);
    if (!format[0]) {
        out[0] = '\0';
        return 0;
    }
    return fillText(out, kTextBufferSize, format, args, N);
}

void logEntry(const End& e, ActionLines& out, int entry) { splitText(endText(e, entry), out); }

template <int N>
void logFilled(const End& e, ActionLines& out, int entry, const char* const (&args)[N]) {
    char line[kTextBufferSize];
    if (fill(e, line, entry, args) > 0) splitText(line, out);
}

// One fighter's part of a fight line: her strength and her card, as far as
// this player can see them.
void fighterPart(const End& e, char* out, int piece, int card, int strength, int cardAdds) {
    if (!shipKnown(e, piece)) {
        std::snprintf(out, kTextBufferSize, "%s", shipName(e, piece));
        return;
    }
    char base[kNumberSize], adds[kNumberSize], total[kNumberSize];
    std::snprintf(base, sizeof base, "%d", strength - cardAdds);
    std::snprintf(adds, sizeof adds, "%d", cardAdds);
    std::snprintf(total, sizeof total, "%d", strength);
    if (isCardIndex(card)) {
        const char* args[] = {shipName(e, piece), base, cardName(e, card), adds, total};
        fill(e, out, kTextLogFighterCard, args);
    } else {
        const char* args[] = {shipName(e, piece), total};
        fill(e, out, kTextLogFighterNoCard, args);
    }
}

void logFight(const End& e, ActionLines& out, const MatchNote& n) {
    const Game& g = e.game;
    const int s0 = n.v[0], s1 = n.v[1], c0 = n.v[2], c1 = n.v[3];
    const int strength0 = n.v[4], strength1 = n.v[5], effects = n.v[6];
    if (!isPieceIndex(s0) || !isPieceIndex(s1)) return;
    const int add0 = isPieceIndex(s0) ? strength0 - g.pieces[s0].value : 0;
    const int add1 = isCardIndex(c1) && g.cards[c1].value > 0 ? g.cards[c1].value : 0;
    char part0[kTextBufferSize], part1[kTextBufferSize], outcome[kTextBufferSize];
    fighterPart(e, part0, s0, c0, strength0, add0);
    fighterPart(e, part1, s1, c1, strength1, add1);
    const bool gone0 = !onBoard(g, s0), gone1 = !onBoard(g, s1);
    if (gone0 && gone1) {
        fill(e, outcome, kTextLogBothSink, {""});
    } else if (gone0 || gone1) {
        const char* args[] = {shipName(e, gone0 ? s0 : s1)};
        fill(e, outcome, kTextLogSinks, args);
    } else {
        fill(e, outcome, kTextLogNobodySinks, {""});
    }
    // The attacker's part comes first.
    const bool side0Attacks = g.attacker == s0;
    const char* args[] = {side0Attacks ? part0 : part1, side0Attacks ? part1 : part0, outcome};
    logFilled(e, out, kTextLogFight, args);
    if (effects & kFightWard) {
        const char* a[] = {cardName(e, c0), cardName(e, c1)};
        logFilled(e, out, kTextLogCardCancels, a);
    }
    if (effects & kFightNullified) {
        const char* a[] = {cardName(e, c1), cardName(e, c0)};
        logFilled(e, out, kTextLogCardAddsNothing, a);
    }
    if (effects & kFightUnaided) {
        const char* a[] = {shipName(e, s0), cardName(e, c0)};
        logFilled(e, out, kTextLogUnaided, a);
    }
    if (effects & kFightBothFall) {
        const char* a[] = {cardName(e, c1)};
        logFilled(e, out, kTextLogBothFall, a);
    }
    if (effects & kFightGiveWay0) {
        const char* a[] = {cardName(e, c0), shipName(e, s0)};
        logFilled(e, out, kTextLogGivesWay, a);
    }
    if (effects & kFightGiveWay1) {
        const char* a[] = {cardName(e, c1), shipName(e, s1)};
        logFilled(e, out, kTextLogGivesWay, a);
    }
}

void logVictory(const End& e, ActionLines& out, int winner, int rule) {
    if (winner != 0 && winner != 1) return;
    const int loser = 1 - winner;
    const Game& g = e.game;
    // The rule that ended the match names the ships it was about; the end of
    // a match shows every ship face up anyway.
    switch (rule) {
    case kEndFourInHome: {
        const char* a[] = {sideName(e, winner), regionName(e, kHomeSide1)};
        logFilled(e, out, kTextLogWinFourShips, a);
        break;
    }
    case kEndKeystoneLost: {
        const char* a[] = {sideName(e, winner), g.pieces[9].name};
        logFilled(e, out, kTextLogWinKeystoneSunk, a);
        break;
    }
    case kEndSide0Gone: {
        const char* a[] = {sideName(e, winner), sideName(e, loser)};
        logFilled(e, out, kTextLogWinAllSunk, a);
        break;
    }
    case kEndKeystoneHome: {
        const char* a[] = {sideName(e, winner), g.pieces[9].name, regionName(e, kHomeSide0)};
        logFilled(e, out, kTextLogWinKeystoneHome, a);
        break;
    }
    case kEndConceded: {
        const char* a[] = {sideName(e, winner), sideName(e, loser)};
        logFilled(e, out, kTextLogWinConceded, a);
        break;
    }
    default: break;
    }
}

void logNote(const End& e, ActionLines& out, const MatchNote& n) {
    switch (n.kind) {
    case kNoteAttack: {
        const char* a[] = {shipName(e, n.v[0]), shipName(e, n.v[1]), regionName(e, n.v[2])};
        logFilled(e, out, kTextLogAttack, a);
        break;
    }
    case kNoteFight: logFight(e, out, n); break;
    case kNoteAtOnce: {
        const int s0 = n.v[0], s1 = n.v[1];
        const bool gone0 = !onBoard(e.game, s0), gone1 = !onBoard(e.game, s1);
        if (gone0 && gone1) {
            const char* a[] = {shipName(e, s0), shipName(e, s1)};
            logFilled(e, out, kTextLogBothSinkAtOnce, a);
        } else if (gone0 || gone1) {
            const char* a[] = {shipName(e, gone0 ? s0 : s1), shipName(e, gone0 ? s1 : s0)};
            logFilled(e, out, kTextLogSinksAtOnce, a);
        }
        break;
    }
    case kNoteRechoice: {
        const char* a[] = {cardName(e, n.v[1]), sideName(e, n.v[0])};
        logFilled(e, out, kTextLogRechoice, a);
        break;
    }
    case kNotePrize: {
        const char* a[] = {shipName(e, n.v[0]), regionName(e, n.v[1])};
        logFilled(e, out, n.v[2] ? kTextLogPrize : kTextLogPrizeLost, a);
        break;
    }
    case kNoteVictory: logVictory(e, out, n.v[0], n.v[1]); break;
    default: break;
    }
}

void logMove(const End& e, ActionLines& out, int piece, int from, int to) {
    if (!isPieceIndex(piece) || !isRegionIndex(from) || !isRegionIndex(to) || from == to) return;
    const char* a[] = {shipName(e, piece), regionName(e, from), regionName(e, to)};
    logFilled(e, out, kTextLogMove, a);
}

// The lines the action itself tells, before those of what it set off.
void logAction(const End& e, ActionLines& out, int s, const Action& a, const LogBefore& before) {
    const Game& g = e.game;
    const int* n = a.n;
    const bool local = s == before.localSide;
    switch (a.letter) {
    case 'V': logEntry(e, out, local ? kTextYouConceded : kTextOpponentConceded); break;
    case 'u': logEntry(e, out, local ? kTextUndoAsked : kTextOpponentAsksUndo); break;
    case 'U': logEntry(e, out, local ? kTextUndoYouGranted : kTextUndoGranted); break;
    case 'M':
    case 'E':
        if (isPieceIndex(n[0])) logMove(e, out, n[0], before.region[n[0]], n[1]);
        break;
    case 'C':
        if (n[0] == -1 && s == 0 && before.phase == kPhaseCombatCards) {
            const char* args[] = {shipName(e, before.side0Fighter)};
            logFilled(e, out, kTextLogCardless, args);
        }
        break;
    case 'S': {
        const char* args[] = {sideName(e, s), cardName(e, n[0])};
        logFilled(e, out, kTextLogSpecialCard, args);
        if (n[0] == kCardBringsSeer && onBoard(g, kHomewardSeer) && before.region[kHomewardSeer] < 0) {
            const char* back[] = {shipName(e, kHomewardSeer), regionName(e, g.pieces[kHomewardSeer].region)};
            logFilled(e, out, kTextLogReturns, back);
        }
        break;
    }
    case 's': {
        const char* args[] = {sideName(e, s), regionName(e, n[0])};
        logFilled(e, out, kTextLogScout, args);
        break;
    }
    case 'K': {
        const int struck = before.ambushedPiece;
        const char* args[] = {shipName(e, kAmbusher), regionName(e, before.region[kAmbusher]), shipName(e, struck)};
        logFilled(e, out, kTextLogAmbushStrike, args);
        break;
    }
    case 'k': {
        // Whoever lay in wait in region 7 let the mover pass.
        const int watcher = isPieceIndex(g.ambushWatcher) ? g.ambushWatcher : kAmbusher;
        const char* args[] = {shipName(e, watcher), shipName(e, before.ambushedPiece)};
        logFilled(e, out, kTextLogAmbushPass, args);
        break;
    }
    case 'H':
        if (g.substituted && before.defender == 9) {
            char bonus[kNumberSize];
            std::snprintf(bonus, sizeof bonus, "%d", kGuardBonus);
            const char* args[] = {shipName(e, 10), shipName(e, 9), bonus};
            logFilled(e, out, kTextLogSubstitute, args);
        }
        break;
    case 'R':
        // His lit button alone looks like one to press.
        if (!local) logEntry(e, out, kTextLogOpponentReady);
        break;
    case 'P':
        // Both presses are told (on the screen only the opponent's button
        // stands out); two choices that do not fit are both asked again.
        if (n[0] == 2) {
            logEntry(e, out, local ? kTextLogYouAskChance : kTextLogOpponentAsksChance);
        } else if (n[0] == 0 || n[0] == 1) {
            const char* args[] = {sideName(e, n[0] == 0 ? 1 : 0)};
            logFilled(e, out, local ? kTextLogYouAskSide : kTextLogOpponentAsksSide, args);
        }
        if (before.phase == kPhaseChooseSide && g.phase == kPhaseChooseSide && g.cardChoice[0] == -1 &&
            g.cardChoice[1] == -1)
            logEntry(e, out, kTextLogSidesDoNotFit);
        break;
    case 'G': {
        // Two presses of the chance button leave the sides to the server's draw.
        const bool byChance =
            before.phase == kPhaseWaitForStart && before.cardChoice[0] == 2 && before.cardChoice[1] == 2;
        const char* args[] = {sideName(e, e.localSide)};
        logFilled(e, out, byChance ? kTextLogChanceGave : kTextLogYouCommand, args);
        break;
    }
    default: break;
    }
}

}  // namespace

void logBeforeAction(End& e, LogBefore& b) {
    const Game& g = e.game;
    e.notes.count = 0;
    b.phase = g.phase;
    b.localSide = e.localSide;
    b.ambushedPiece = g.ambushedPiece;
    b.defender = g.defender;
    b.side0Fighter = g.side0Fighter;
    b.cardChoice[0] = g.cardChoice[0];
    b.cardChoice[1] = g.cardChoice[1];
    for (int p = 0; p < kPieceCount; ++p) b.region[p] = g.pieces[p].region;
    b.undoOffer = g.undoOffer;
}

void logAppliedAction(End& e, int s, const Action& a, const LogBefore& before) {
    ActionLines out;
    out.count = 0;
    // A request stays open only until the next action of either player; a
    // grant answers it, and a new request of the same side renews it.
    const bool renewed = a.letter == 'u' && before.undoOffer == 1 + s;
    if (before.undoOffer != 0 && a.letter != 'U' && !renewed)
        logEntry(e, out, before.undoOffer == 1 + before.localSide ? kTextLogUndoLapsedOwn : kTextLogUndoLapsedTheirs);
    logAction(e, out, s, a, before);
    for (int i = 0; i < e.notes.count; ++i) logNote(e, out, e.notes.list[i]);
    e.notes.count = 0;
    // An action applied again after a crossing writes only the lines it did
    // not write before.
    ActionLineHashes written;
    written.count = 0;
    for (int i = 0; i < out.count; ++i) {
        const uint32_t h = hashLine(out.text[i]);
        if (written.count < kRememberedLines) written.line[written.count++] = h;
        const bool told = e.quietLog && (!e.logReplay || among(e.replayed, h));
        if (!told) addLogLine(e.console, out.text[i], kLogSystem);
    }
    e.logged = written;
}

void logLongSystemLine(End& e, const char* text) {
    ActionLines out;
    out.count = 0;
    splitText(text, out);
    for (int i = 0; i < out.count; ++i) endLogSystem(e, out.text[i]);
}

int statusTurnText(const End& e, char* out, int size) {
    if (!out || size <= 0) return 0;
    out[0] = '\0';
    const Game& g = e.game;
    if (!isPlaying(g) || isMatchOver(g) || (g.currentSide != 0 && g.currentSide != 1)) return 0;
    const char* format = endText(e, kTextStatusTurn);
    if (!format[0]) return 0;
    const char* args[] = {sideName(e, g.currentSide)};
    int len = fillText(out, size, format, args, 1);
    if (len > 0 && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return len;
}

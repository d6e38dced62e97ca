// One order of actions for both ends: the local path of an action, the peer's, crossings and digests.
//
// Both ends must apply every action in one and the same order, or their
// copies of the match part. The server's order is the match's order. The
// client shows its own actions at once, as pending; when a server action
// arrives that the server took before it had seen some of them, the client
// takes its match back to just before the first of those (the records are
// byte copies), applies the server's action, and applies its own again only
// where they are still legal. The server judges a crossed client action by
// the same check in the same position, so both keep it or both withdraw it.
#include "net/action_order.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "app/console.h"
#include "net/greeting.h"
#include "net/line_report.h"
#include "net/match_transcript.h"
#include "net/order_steps.h"
#include "net/resume_exchange.h"
#include "record/match_record.h"
#include "rules/action_rules.h"
#include "rules/digest.h"
#include "rules/phases.h"

namespace {

constexpr uint32_t kFeatureOrderBit = 1;
constexpr uint32_t kFeatureDigestBit = 2;
constexpr int kExtensionLineSize = 96;
constexpr char kOutOfSyncFallback[] = "The two copies of this match no longer agree.";

}  // namespace

void orderSaveBase(End& e) {
    OrderBase& b = e.order.base;
    b.game = e.game;
    b.snapshots[0] = e.snapshots[0];
    b.snapshots[1] = e.snapshots[1];
    b.rng = e.rng;
    b.localSide = e.localSide;
    b.remoteSide = e.remoteSide;
    b.piecesRecoloured = e.piecesRecoloured;
    b.cardsRecoloured = e.cardsRecoloured;
    e.order.haveBase = true;
}

void orderRestoreBase(End& e) {
    const OrderBase& b = e.order.base;
    e.game = b.game;
    e.snapshots[0] = b.snapshots[0];
    e.snapshots[1] = b.snapshots[1];
    e.rng = b.rng;
    e.localSide = b.localSide;
    e.remoteSide = b.remoteSide;
    e.piecesRecoloured = b.piecesRecoloured;
    e.cardsRecoloured = b.cardsRecoloured;
    // The selection belonged to a position that is gone.
    e.selected = -1;
    ++e.matchVersion;
}

bool orderApplyCounted(End& e, int side, const Action& a) {
    int before = e.checkpointEvents;
    applyAction(e, side, a);
    return e.checkpointEvents != before;
}

void orderActionFinal(End& e, int sender, const Action& a) {
    if (e.transcript) transcriptAdd(*e.transcript, sender, a, e.order.turns);
    recordAction(e, (sender == kSentByServer) == e.isServer, a);
}

namespace {

int pendingFirst(const ActionOrder& o) { return o.ownSent - o.pendingCount; }

void sendExtension(End& e, const char* text) { endSendLine(e, text); }

void sendAction(End& e, const Action& a) {
    char line[kActionLineSize];
    if (formatAction(a, line, sizeof line) < 0) return;
    ActionOrder& o = e.order;
    if (!o.ordered) {
        endSendLine(e, line);
        return;
    }
    char wrapped[kExtensionLineSize];
    std::snprintf(wrapped, sizeof wrapped, "%c%c %d %s", kExtensionLetter, 'o', o.peerDone, line);
    ++o.ownSent;
    sendExtension(e, wrapped);
}

// The comparison file of this end, written once the match that parted is
// over (or the program ends): it holds every piece by name, the opponent's
// hidden ones too, which the player may not see while the match is played.
void writeStateFile(End& e) {
    ActionOrder& o = e.order;
    if (!o.stateWaiting) return;
    o.stateWaiting = false;
    if (!e.hooks.writeStateFiles) return;   // tests keep the folder clean
    char path[64];
    std::snprintf(path, sizeof path, "out_of_sync_%s.txt", e.isServer ? "server" : "client");
    std::FILE* f = std::fopen(path, "w");
    bool ok = f != nullptr;
    if (f) {
        ok = std::fprintf(f, "out of sync at turn %d\ndigest %016" PRIx64 "\n%s", o.firstDivergence, o.stateDigest,
                          o.stateText) > 0;
        ok = std::fclose(f) == 0 && ok;
    }
    std::printf(ok ? "State at turn %d written to %s\n" : "Could not write the state at turn %d to %s\n",
                o.firstDivergence, path);
}

bool matchIsOver(const Game& g) { return g.phase == kPhaseAcknowledge && g.pauseReason == kPauseMatchEnd; }

void reportDivergence(End& e, int turn) {
    ActionOrder& o = e.order;
    ++o.divergences;
    std::printf("Out of sync at turn %d\n", turn);
    std::fflush(stdout);
    if (o.firstDivergence != 0) return;
    o.firstDivergence = turn;
    const char* text = endText(e, kTextOutOfSync);
    bool quiet = e.quietLog;
    e.quietLog = false;
    endLogSystem(e, text[0] ? text : kOutOfSyncFallback);
    e.quietLog = quiet;
    formatRuleState(e, o.stateText, sizeof o.stateText);
    o.stateDigest = ruleDigest(e, e.order.digestKey);
    o.stateWaiting = true;
    if (matchIsOver(e.game)) writeStateFile(e);
}

DigestMark& markFor(ActionOrder& o, int turn) {
    DigestMark& m = o.marks[turn % kDigestMarks];
    if (m.turn != turn) {
        std::memset(&m, 0, sizeof m);
        m.turn = turn;
    }
    return m;
}

void compareMark(End& e, const DigestMark& m) {
    if (m.haveMine && m.haveTheirs && m.mine != m.theirs) reportDivergence(e, m.turn);
}

}  // namespace

void orderEmitTurn(End& e, uint64_t digest) {
    ActionOrder& o = e.order;
    int turn = ++o.turns;
    std::printf("Digest at turn %d: %016" PRIx64 "\n", turn, digest);
    recordDigest(e, turn, digest);
    DigestMark& m = markFor(o, turn);
    m.mine = digest;
    m.haveMine = true;
    // An end catching up after a drop passes turns the peer left long ago;
    // the place it reaches is compared instead.
    if (o.digests && o.resume.stage != kResumeCatchingUp) {
        char line[kExtensionLineSize];
        std::snprintf(line, sizeof line, "%cd %d %016" PRIx64, kExtensionLetter, turn, digest);
        sendExtension(e, line);
    }
    compareMark(e, m);
    if (o.stateWaiting && matchIsOver(e.game)) writeStateFile(e);
}

void orderAfterAction(End& e) {
    if (e.isServer && e.game.phase == kPhaseWaitForStart)
        submitAction(e, makeAction('G', e.remoteSide, e.game.matchSeed));
}

namespace {

// Applies a pending own action again in the position that now precedes it.
void reapply(End& e, PendingAction& p) {
    if (checkAction(e, e.localSide, p.action) != nullptr) {
        p.kept = false;
        p.checkpoint = false;
        p.digest = 0;
        return;
    }
    p.kept = true;
    // Lines the player has read are not written again.
    e.logReplay = true;
    e.replayed = p.logLines;
    p.checkpoint = orderApplyCounted(e, e.localSide, p.action);
    e.logReplay = false;
    p.logLines = e.logged;
    p.digest = p.checkpoint ? ruleDigest(e, e.order.digestKey) : 0;
}

// The server has placed the client's own actions below `upTo`: their fate is
// final. Withdrawn ones are told to the player; checkpoints are compared.
void confirmOwn(End& e, int upTo) {
    ActionOrder& o = e.order;
    int first = pendingFirst(o);
    for (int n = o.confirmedOwn; n < upTo; ++n) {
        PendingAction& p = o.pending[n - first];
        if (!p.kept) {
            ++o.dropped;
            std::printf("Withdrawn: own action %c crossed the opponent's\n", p.action.letter);
            endLogSystem(e, endText(e, kTextActionWithdrawn));
        } else {
            orderActionFinal(e, kSentByClient, p.action);
            if (p.checkpoint) orderEmitTurn(e, p.digest);
        }
    }
    if (upTo > o.confirmedOwn) o.confirmedOwn = upTo;
    if (o.confirmedOwn == o.ownSent) {
        o.pendingCount = 0;
        o.haveBase = false;
    }
}

// Drops the confirmed entries from the front of the list; the base moves to
// just before the first unconfirmed one. The match ends where it was.
void dropConfirmed(End& e) {
    ActionOrder& o = e.order;
    int first = pendingFirst(o);
    int gone = o.confirmedOwn - first;
    if (gone <= 0) return;
    orderRestoreBase(e);
    e.quietLog = true;
    for (int i = 0; i < gone; ++i)
        if (o.pending[i].kept) orderApplyCounted(e, e.localSide, o.pending[i].action);
    orderSaveBase(e);
    for (int i = gone; i < o.pendingCount; ++i) reapply(e, o.pending[i]);
    e.quietLog = false;
    std::memmove(o.pending, o.pending + gone, sizeof(PendingAction) * static_cast<size_t>(o.pendingCount - gone));
    o.pendingCount -= gone;
}

}  // namespace

bool orderParseCount(const char*& p, int32_t& value) {
    if (*p < '0' || *p > '9') return false;
    if (*p == '0' && p[1] >= '0' && p[1] <= '9') return false;
    long long v = 0;
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
        if (++digits > 10) return false;
        v = v * 10 + (*p - '0');
        ++p;
    }
    if (v > INT32_MAX) return false;
    value = static_cast<int32_t>(v);
    return true;
}


namespace {

// The server takes one client action.
bool serverTakes(End& e, const char* line, int stamp, const Action& a) {
    ActionOrder& o = e.order;
    if (stamp < o.lastPeerStamp || stamp > o.ownSent) return refuseLine(line, "out of order");
    o.lastPeerStamp = stamp;
    const bool crossed = stamp < o.ownSent;
    const char* reason = checkAction(e, e.remoteSide, a);
    ++o.peerDone;
    bool applied = false;
    if (crossed) ++o.crossed;
    if (reason) {
        if (crossed) {
            // The client acted before it saw the server's latest action, and
            // that action made its own impossible: both ends withdraw it.
            ++o.dropped;
            std::printf("Withdrawn: the opponent's action %c crossed ours\n", a.letter);
        } else {
            refuseLine(line, reason);
        }
    } else {
        bool checkpoint = orderApplyCounted(e, e.remoteSide, a);
        orderActionFinal(e, kSentByClient, a);
        if (checkpoint) orderEmitTurn(e, ruleDigest(e, e.order.digestKey));
        applied = true;
    }
    char ack[kExtensionLineSize];
    std::snprintf(ack, sizeof ack, "%ca %d", kExtensionLetter, o.peerDone);
    sendExtension(e, ack);
    orderAfterAction(e);
    // A withdrawn crossed action is part of the order, not a fault.
    return applied || crossed;
}

// The client takes one server action, placed after its own actions below `stamp`.
bool clientTakes(End& e, const char* line, int stamp, const Action& a) {
    ActionOrder& o = e.order;
    if (stamp < o.confirmedOwn || stamp > o.ownSent) return refuseLine(line, "out of order");
    if (stamp == o.ownSent) {
        // Every own action came before it: the match here is the match there.
        confirmOwn(e, stamp);
        if (const char* reason = checkAction(e, e.remoteSide, a)) return refuseLine(line, reason);
        bool checkpoint = orderApplyCounted(e, e.remoteSide, a);
        orderActionFinal(e, kSentByServer, a);
        ++o.peerDone;
        if (checkpoint) orderEmitTurn(e, ruleDigest(e, e.order.digestKey));
        return true;
    }
    // Some own actions crossed it: back to the base, the ones the server took
    // first, then the server's action, then the rest where still legal.
    ++o.crossed;
    const int first = pendingFirst(o);
    const int before = stamp - first;
    orderRestoreBase(e);
    e.quietLog = true;
    for (int i = 0; i < before; ++i) reapply(e, o.pending[i]);
    e.quietLog = false;
    const char* reason = checkAction(e, e.remoteSide, a);
    if (reason) {
        e.quietLog = true;
        for (int i = before; i < o.pendingCount; ++i) reapply(e, o.pending[i]);
        e.quietLog = false;
        return refuseLine(line, reason);
    }
    confirmOwn(e, stamp);
    bool checkpoint = orderApplyCounted(e, e.remoteSide, a);
    orderActionFinal(e, kSentByServer, a);
    ++o.peerDone;
    if (checkpoint) orderEmitTurn(e, ruleDigest(e, e.order.digestKey));
    std::memmove(o.pending, o.pending + before, sizeof(PendingAction) * static_cast<size_t>(o.pendingCount - before));
    o.pendingCount -= before;
    orderSaveBase(e);
    e.quietLog = true;
    for (int i = 0; i < o.pendingCount; ++i) reapply(e, o.pending[i]);
    e.quietLog = false;
    return true;
}

bool takeDigest(End& e, const char* line, const char* p) {
    ActionOrder& o = e.order;
    int32_t turn = 0;
    uint64_t digest = 0;
    if (!orderParseCount(p, turn) || *p != ' ' || !parseDigestText(p + 1, digest)) return refuseLine(line, "malformed");
    if (turn < 1 || turn > o.turns + kDigestMarks - 1 || turn <= o.turns - kDigestMarks)
        return refuseLine(line, "out of order");
    DigestMark& m = markFor(o, turn);
    m.theirs = digest;
    m.haveTheirs = true;
    compareMark(e, m);
    return true;
}

}  // namespace

void orderFinish(End& e) { writeStateFile(e); }

void orderStart(End& e, uint32_t sharedFeatures, uint64_t key) {
    ActionOrder& o = e.order;
    std::memset(&o, 0, sizeof o);
    o.ordered = (sharedFeatures & kFeatureOrderBit) != 0;
    o.digests = (sharedFeatures & kFeatureDigestBit) != 0;
    o.digestKey = key;
    // A resume needs the order (what is final) and the keyed digests.
    o.resume.enabled = (sharedFeatures & kFeatureResume) != 0 && o.ordered && o.digests;
    if (e.transcript) transcriptClear(*e.transcript);
    if (o.digests && e.isServer) {
        char line[kExtensionLineSize];
        std::snprintf(line, sizeof line, "%ck %016" PRIx64, kExtensionLetter, key);
        sendExtension(e, line);
    }
}

void orderStartRestarted(End& e, int32_t turnsBefore) {
    ActionOrder& o = e.order;
    std::memset(&o, 0, sizeof o);
    o.ordered = true;
    o.digests = true;
    o.turns = turnsBefore;
    o.resume.enabled = true;
    o.resume.restarted = true;
    o.resume.stage = kResumeLinkDown;
    if (e.transcript) transcriptClear(*e.transcript);
}

bool submitAction(End& e, const Action& a) {
    // While the link is down or the ends are still catching up, nothing can
    // be placed in the order.
    if (resumeHoldsActions(e)) return false;
    if (checkAction(e, e.localSide, a) != nullptr) return false;
    ActionOrder& o = e.order;
    const bool pending = o.ordered && !e.isServer;
    if (pending) {
        if (o.pendingCount == kMaxPendingActions) dropConfirmed(e);
        // A client far ahead of the server waits before it acts again.
        if (o.pendingCount == kMaxPendingActions) return false;
        if (o.pendingCount == 0) orderSaveBase(e);
    }
    bool checkpoint = orderApplyCounted(e, e.localSide, a);
    if (!pending) orderActionFinal(e, e.isServer ? kSentByServer : kSentByClient, a);
    sendAction(e, a);
    if (pending) {
        PendingAction& p = o.pending[o.pendingCount++];
        p.action = a;
        p.kept = true;
        p.logLines = e.logged;
        p.checkpoint = checkpoint;
        p.digest = checkpoint ? ruleDigest(e, e.order.digestKey) : 0;
    } else if (checkpoint) {
        orderEmitTurn(e, ruleDigest(e, e.order.digestKey));
    }
    orderAfterAction(e);
    return true;
}

bool receivePlainAction(End& e, const char* line, const Action& a) {
    if (e.order.ordered) return refuseLine(line, "outside the order");
    if (const char* reason = checkAction(e, e.remoteSide, a)) return refuseLine(line, reason);
    bool checkpoint = orderApplyCounted(e, e.remoteSide, a);
    orderActionFinal(e, e.isServer ? kSentByClient : kSentByServer, a);
    if (checkpoint) orderEmitTurn(e, ruleDigest(e, e.order.digestKey));
    orderAfterAction(e);
    return true;
}

bool receiveExtensionLine(End& e, const char* line) {
    ActionOrder& o = e.order;
    if (!line || line[0] != kExtensionLetter || line[1] == '\0' || line[2] != ' ')
        return refuseLine(line, "malformed");
    const char kind = line[1];
    const char* p = line + 3;
    if (kind == 'd') {
        if (!o.digests) return refuseLine(line, "no digests were announced");
        return takeDigest(e, line, p);
    }
    if (kind == 'k') {
        uint64_t key = 0;
        if (!o.digests) return refuseLine(line, "no digests were announced");
        if (!parseDigestText(p, key)) return refuseLine(line, "malformed");
        // Once, from the server, before the first checkpoint; or from the
        // opponent of a match this end takes again after a restart.
        const bool restarting = o.resume.restarted && resumeHoldsActions(e);
        if (!restarting && (e.isServer || o.keyFromServer || o.turns > 0)) return refuseLine(line, "not possible now");
        o.digestKey = key;
        o.keyFromServer = true;
        return true;
    }
    if (!o.ordered) return refuseLine(line, "no ordering was announced");
    if (kind == 'r' || kind == 't') {
        if (!o.resume.enabled) return refuseLine(line, "no resume was announced");
        return kind == 'r' ? resumeTakePlace(e, line, p) : resumeTakeMissed(e, line, p);
    }
    // Until the ends agree where the match stands after a drop, their counts
    // of sent and taken actions belong to the link that broke: an action or
    // a confirmation now cannot be placed (an honest peer sends none before
    // its own place and the actions this end missed).
    if ((kind == 'a' || kind == 'o') && resumeHoldsActions(e)) return refuseLine(line, "not possible now");
    int32_t count = 0;
    if (!orderParseCount(p, count)) return refuseLine(line, "malformed");
    if (kind == 'a') {
        if (*p != '\0') return refuseLine(line, "malformed");
        if (e.isServer) return refuseLine(line, "only the server confirms");
        if (count < o.confirmedOwn || count > o.ownSent) return refuseLine(line, "out of order");
        confirmOwn(e, count);
        return true;
    }
    if (kind != 'o' || *p != ' ') return refuseLine(line, "malformed");
    Action a;
    if (!parseAction(p + 1, a)) return refuseLine(line, "malformed");
    return e.isServer ? serverTakes(e, line, count, a) : clientTakes(e, line, count, a);
}

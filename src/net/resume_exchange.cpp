// The resume after a dropped link: each end tells its place in the order, the end behind is sent what it missed.
//
// Every action that became final on an end is in its transcript, in the one
// order of the match. When the ends meet again after a drop, each tells
// where it stands (the match by its seed, the count within it, the digest
// there). The end that is ahead sends the actions in between again, from its
// transcript; the end behind applies them through the one legality check,
// and on reaching the place of the other compares the digests and says
// where it stands once more, so the end ahead compares too. From there both
// count their actions afresh, and a client sends again, as ordinary ordered
// actions, those of its own that the server never took. Lines lost in flight
// at the drop do not matter: only what each end holds final counts.
#include "net/resume_exchange.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "net/action_order.h"
#include "net/line_report.h"
#include "net/match_transcript.h"
#include "net/order_steps.h"
#include "rules/action_rules.h"
#include "rules/digest.h"
#include "rules/phases.h"

namespace {

constexpr int kResumeLineSize = 96;
// No two programs play more matches than this on one link.
constexpr int32_t kMaxMatchNumber = 1000000;
constexpr char kResumedFallback[] = "The connection is back: the match goes on.";
constexpr char kOutOfSyncFallback[] = "The two copies of this match no longer agree.";

int ownRole(const End& e) { return e.isServer ? kSentByServer : kSentByClient; }

// The digest a place is compared by. Before the first match the client's
// copy holds a seed of its own (the server's comes with the "G"), so the
// copies cannot agree on a digest; the side buttons are all there is, and
// each one sent again is checked as it is applied.
uint64_t digestHere(const End& e) {
    if (e.transcript && transcriptPlace(*e.transcript, e.transcript->total).seed == kNoMatchSeed) return 0;
    return ruleDigest(e, e.order.digestKey);
}

// Between two matches (or before the first) the peer may already have begun
// a match this end has not seen start.
bool betweenMatches(const Game& g) {
    return g.phase == kPhaseChooseSide || g.phase == kPhaseWaitForStart || isMatchOver(g);
}

void sendPlace(End& e) {
    const MatchTranscript& t = *e.transcript;
    OrderPlace place = transcriptPlace(t, t.total);
    int32_t taken = e.order.peerDone;
    // Started again from a record: just before the "G" of the match with the
    // record's seed, whatever its number, and (in place of the count of the
    // peer's actions taken, which it cannot know) the checkpoints of the
    // connection before it, which name that match among those of the seed.
    if (e.order.resume.restarted && t.total == 0) {
        place = OrderPlace{e.game.matchSeed, kLatestMatch, 0};
        taken = e.order.turns;
    }
    char line[kResumeLineSize];
    std::snprintf(line, sizeof line, "#r %d %d %lld %d %016" PRIx64, place.seed, place.match,
                  static_cast<long long>(place.count), taken, digestHere(e));
    endSendLine(e, line);
}

void fail(End& e, const char* why, bool outOfSync) {
    ResumeState& r = e.order.resume;
    r.stage = kResumeFailed;
    std::printf("Resume failed: %s\n", why);
    if (outOfSync) {
        std::printf("Out of sync when resuming at action %lld\n",
                    static_cast<long long>(e.transcript ? e.transcript->total : 0));
        const char* text = endText(e, kTextOutOfSync);
        endLogSystem(e, text[0] ? text : kOutOfSyncFallback);
    }
    std::fflush(stdout);
    endRequestRedraw(e);
}

bool refuse(End& e, const char* line, const char* why) {
    e.order.resume.stage = kResumeRefused;
    std::printf("Not the opponent of this match: %s\n", why);
    return refuseLine(line, why);
}

// Both ends stand at the same place: from here both count their actions
// afresh, and the client's own actions that the server never took go again.
void beginAgain(End& e, int32_t nextStage) {
    ActionOrder& o = e.order;
    ResumeState& r = o.resume;
    r.stage = nextStage;
    r.restarted = false;
    r.agreedIndex = e.transcript->total;
    r.agreedDigest = digestHere(e);
    o.ownSent = 0;
    o.peerDone = 0;
    o.lastPeerStamp = 0;
    o.confirmedOwn = 0;
    o.pendingCount = 0;
    o.haveBase = false;
    std::printf("Resumed at action %lld\n", static_cast<long long>(r.agreedIndex));
    std::fflush(stdout);
    const char* text = endText(e, kTextLinkResumed);
    endLogSystem(e, text[0] ? text : kResumedFallback);
    const int count = r.leftoverCount;
    r.leftoverCount = 0;
    for (int k = 0; k < count; ++k) {
        const PendingAction p = r.leftover[k];
        if (r.leftoverFirst + k < r.peerTaken) continue;   // the server had it
        // Its lines are in the log already; only news is written.
        e.quietLog = true;
        e.logReplay = true;
        e.replayed = p.logLines;
        const bool sent = submitAction(e, p.action);
        e.quietLog = false;
        e.logReplay = false;
        if (!sent) {
            ++o.dropped;
            std::printf("Withdrawn: own action %c no longer fits after the resume\n", p.action.letter);
            endLogSystem(e, endText(e, kTextActionWithdrawn));
        }
    }
    r.leftoverMatched = 0;
    // Sides settled by the actions sent again: the server starts the match.
    orderAfterAction(e);
    endRequestRedraw(e);
}

// A signed count as %d writes it: the seed may be -1.
bool parseSigned(const char*& p, int32_t& value) {
    if (*p != '-') return orderParseCount(p, value);
    ++p;
    if (*p == '0' || !orderParseCount(p, value)) return false;
    value = -value;
    return true;
}

// The behind end reached the place of the end ahead.
void caughtUp(End& e) {
    ResumeState& r = e.order.resume;
    sendPlace(e);   // the end ahead compares too
    if (digestHere(e) != r.peerDigest) {
        fail(e, "the digests differ", true);
        return;
    }
    beginAgain(e, kResumeNone);
}

}  // namespace

void resumeLinkDown(End& e) {
    ActionOrder& o = e.order;
    ResumeState& r = o.resume;
    const bool playing = r.stage == kResumeNone || r.stage == kResumeConfirming;
    r.stage = kResumeLinkDown;
    r.target = -1;
    if (!playing || e.isServer) return;
    // A drop while the ends were already meeting again keeps what the first
    // drop set aside; otherwise the client goes back to what the server fixed.
    r.leftoverFirst = o.confirmedOwn;
    r.leftoverCount = 0;
    r.leftoverMatched = 0;
    if (o.pendingCount == 0 || !o.haveBase) return;
    const int first = o.ownSent - o.pendingCount;
    const int confirmed = o.confirmedOwn - first;
    orderRestoreBase(e);
    e.quietLog = true;
    for (int i = 0; i < confirmed; ++i)
        if (o.pending[i].kept) orderApplyCounted(e, e.localSide, o.pending[i].action);
    e.quietLog = false;
    r.leftoverCount = o.pendingCount - confirmed;
    std::memcpy(r.leftover, o.pending + confirmed, sizeof(PendingAction) * static_cast<size_t>(r.leftoverCount));
    o.pendingCount = 0;
    o.haveBase = false;
    endRequestRedraw(e);
}

void resumeBegin(End& e) {
    ResumeState& r = e.order.resume;
    r.target = -1;
    if (!e.transcript) {
        fail(e, "this end keeps no transcript", false);
        return;
    }
    r.stage = kResumeExchanging;
    sendPlace(e);
}

bool resumeHoldsActions(const End& e) {
    const int32_t stage = e.order.resume.stage;
    return stage != kResumeNone && stage != kResumeConfirming;
}

bool resumeTakePlace(End& e, const char* line, const char* p) {
    ResumeState& r = e.order.resume;
    int32_t seed = 0, match = 0, count = 0, taken = 0;
    uint64_t digest = 0;
    if (!parseSigned(p, seed) || *p++ != ' ' || !parseSigned(p, match) || *p++ != ' ' ||
        !orderParseCount(p, count) || *p++ != ' ' ||
        !orderParseCount(p, taken) || *p++ != ' ' || !parseDigestText(p, digest))
        return refuseLine(line, "malformed");
    if (match > kMaxMatchNumber) return refuseLine(line, "malformed");
    if (!e.transcript) return refuseLine(line, "not possible now");
    const MatchTranscript& t = *e.transcript;

    if (r.stage == kResumeConfirming) {
        // The peer caught up: it must stand where this end stood when it sent.
        int64_t index = 0;
        if (!transcriptIndexOf(t, OrderPlace{seed, match, count}, index) || index != r.agreedIndex ||
            digest != r.agreedDigest) {
            if (r.peerRestarted) {
                // A program started again from a record that does not fit:
                // this end's copy is whole, so it waits on for its opponent,
                // its own actions not yet placed kept aside again.
                r.peerRestarted = false;
                resumeLinkDown(e);
                refuse(e, line, "its record does not rebuild this match");
                return true;
            }
            fail(e, "the opponent caught up to another match", true);
            return true;
        }
        r.peerRestarted = false;
        r.stage = kResumeNone;
        std::printf("The opponent caught up at action %lld\n", static_cast<long long>(index));
        std::fflush(stdout);
        return true;
    }
    if (r.stage == kResumeCatchingUp && r.restarted && t.total == 0 && seed == r.peerSeed && match >= 1) {
        // Started again from a record: the peer's place counted from the
        // start of the match it found for this end.
        r.peerMatch = match;
        r.peerCount = count;
        r.peerDigest = digest;
        return true;
    }
    if (r.stage != kResumeExchanging) return refuseLine(line, "not possible now");
    r.peerSeed = seed;
    r.peerMatch = match;
    r.peerCount = count;
    r.peerDigest = digest;
    // A peer started again from its record ("the latest match") holds the
    // match only as this end sends it: a server so started took none of the
    // client's actions that were not yet placed.
    const bool peerRestarted = match == kLatestMatch;
    r.peerRestarted = peerRestarted;
    const int32_t peerTurnsBefore = taken;
    if (peerRestarted && !e.isServer) taken = r.leftoverFirst;
    r.peerTaken = taken;
    // The server cannot have taken more of the client's actions than it sent
    // (an end started again cannot tell).
    if (!e.isServer && !r.restarted && (taken < r.leftoverFirst || taken > r.leftoverFirst + r.leftoverCount))
        return refuse(e, line, "it took actions this end never sent");

    const OrderPlace place{seed, match, count};
    const OrderPlace mine = transcriptPlace(t, t.total);
    int64_t peerIndex = 0;
    if (r.restarted && t.total == 0) {
        // Started again from a record: the peer must stand in that match.
        if (seed != e.game.matchSeed || match < 1 || peerRestarted) return refuse(e, line, "another match");
        r.stage = kResumeCatchingUp;
        r.target = -1;
        return true;
    }
    if (peerRestarted) {
        // Its match is the one that began after as many checkpoints as its
        // record says: this end sends it all, from its "G".
        if (!transcriptFindStart(t, seed, peerTurnsBefore, peerIndex))
            return refuse(e, line, "no match here begins where its record does");
    } else if (!transcriptIndexOf(t, place, peerIndex)) {
        // A match this end has not seen begin: the peer may be a step into
        // the next match of the same two programs, but only if this end's
        // match is over.
        const bool samePair = mine.seed == seed || mine.seed == kNoMatchSeed;
        if (!samePair || match != mine.match + 1 || !betweenMatches(e.game)) return refuse(e, line, "another match");
        r.stage = kResumeCatchingUp;
        r.target = -1;
        return true;
    }
    if (peerIndex > t.total) {
        // Ahead in the very match this end plays.
        r.stage = kResumeCatchingUp;
        r.target = peerIndex;
        return true;
    }
    if (peerIndex < transcriptFirst(t)) {
        fail(e, "the opponent missed more than this end keeps", false);
        return true;
    }
    if (peerIndex == t.total) {
        if (digest != digestHere(e)) {
            fail(e, "the digests differ", true);
            return true;
        }
        beginAgain(e, kResumeNone);
        return true;
    }
    // Ahead: what the peer missed goes again, as the wire carried it.
    char action[kActionLineSize];
    char out[kResumeLineSize];
    if (peerRestarted) {
        // The key of the match, which the program started again lost, and
        // this end's place told once more from the start of that match (the
        // count may run on into later matches): the number of that match
        // and how many actions follow its "G".
        std::snprintf(out, sizeof out, "#k %016" PRIx64, e.order.digestKey);
        endSendLine(e, out);
        std::snprintf(out, sizeof out, "#r %d %d %lld %d %016" PRIx64, seed,
                      transcriptPlace(t, peerIndex + 1).match, static_cast<long long>(t.total - peerIndex), taken,
                      digestHere(e));
        endSendLine(e, out);
    }
    for (int64_t i = peerIndex; i < t.total; ++i) {
        const TranscriptEntry* entry = transcriptAt(t, i);
        if (formatAction(entry->action, action, sizeof action) < 0) continue;
        std::snprintf(out, sizeof out, "#t %c %s", entry->sender == kSentByServer ? 's' : 'c', action);
        endSendLine(e, out);
    }
    std::printf("Sent %lld missed actions to the opponent\n", static_cast<long long>(t.total - peerIndex));
    beginAgain(e, kResumeConfirming);
    return true;
}

bool resumeTakeMissed(End& e, const char* line, const char* p) {
    ResumeState& r = e.order.resume;
    if (r.stage != kResumeCatchingUp || !e.transcript) return refuseLine(line, "not possible now");
    if ((p[0] != 's' && p[0] != 'c') || p[1] != ' ') return refuseLine(line, "malformed");
    const int sender = p[0] == 's' ? kSentByServer : kSentByClient;
    Action a;
    if (!parseAction(p + 2, a)) return refuseLine(line, "malformed");
    const bool own = sender == ownRole(e);
    const int side = own ? e.localSide : e.remoteSide;
    MatchTranscript& t = *e.transcript;
    // Started again from a record: the match's "G" takes the number the peer gave it.
    if (r.restarted && t.total == 0 && a.letter == 'G' && r.peerMatch >= 1) t.matches = r.peerMatch - 1;
    if (const char* reason = checkAction(e, side, a)) {
        refuseLine(line, reason);
        fail(e, "an action sent again does not fit this match", true);
        return false;
    }
    // An own action the server took: its lines are in the log already.
    const PendingAction* mine = nullptr;
    if (own) {
        for (int k = r.leftoverMatched; k < r.leftoverCount && !mine; ++k) {
            if (!sameAction(r.leftover[k].action, a)) continue;
            mine = &r.leftover[k];
            r.leftoverMatched = k + 1;
        }
    }
    if (mine) {
        e.quietLog = true;
        e.logReplay = true;
        e.replayed = mine->logLines;
    }
    const bool checkpoint = orderApplyCounted(e, side, a);
    e.quietLog = false;
    e.logReplay = false;
    orderActionFinal(e, sender, a);
    if (checkpoint) orderEmitTurn(e, ruleDigest(e, e.order.digestKey));
    if (r.target < 0 && a.letter == 'G' && a.n[1] == r.peerSeed && t.matches == r.peerMatch)
        r.target = t.total - 1 + r.peerCount;
    if (r.target >= 0 && t.total > r.target) {
        fail(e, "the opponent sent more than it holds", true);
    } else if (r.target >= 0 && t.total == r.target) {
        caughtUp(e);
    }
    endRequestRedraw(e);
    return true;
}

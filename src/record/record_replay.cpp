// A record played back on an end: each action checked and applied in the record's order, every digest compared.
#include "record/record_replay.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "record/match_record.h"
#include "rules/action_rules.h"
#include "rules/digest.h"
#include "rules/phases.h"

namespace {

// Clears the object's key count and sets its current pose to its target, so whatever it was moving
// toward is shown at once as reached.
void settle(BoardObject& o) {
    o.keyCount = 0;
    o.current = o.target;
}

[[gnu::format(printf, 2, 3)]] bool halt(ReplayProgress& p, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(p.message, sizeof p.message, format, args);
    va_end(args);
    p.stopped = true;
    return false;
}

}  // namespace

// An index outside the read actions leaves an empty string. A withheld action that no later line
// revealed gives "withheld", and an action formatAction cannot write gives "?".
void recordedActionText(const RecordedMatch& m, int index, char* out, int size) {
    if (!out || size < 1) return;
    out[0] = '\0';
    if (index < 0 || index >= m.actionCount) return;
    const RecordedAction& r = m.actions[index];
    if (r.withheld && !r.revealed) {
        std::snprintf(out, static_cast<size_t>(size), "withheld");
        return;
    }
    if (formatAction(r.action, out, size) < 0) std::snprintf(out, static_cast<size_t>(size), "?");
}

// Covers each object array of the game and the two single objects, the face-down card and the undo
// flash.
void settleAllTracks(Game& g) {
    for (Piece& o : g.pieces) settle(o);
    for (Piece& o : g.roster) settle(o);
    for (Card& o : g.cards) settle(o);
    for (Button& o : g.buttons) settle(o);
    for (Region& o : g.regions) settle(o);
    settle(g.faceDownCard);
    settle(g.undoFlash);
}

// Example: with the last end after action 40 and 43 actions, from is 41. If actions 41 and 42 are
// 'c' or 'u' and neither is withheld, 41 is returned; any other letter or a withheld one gives 43.
// With no end, or from outside 1..actionCount, the result is actionCount.
int closingClicksFrom(const RecordedMatch& m) {
    if (m.endCount < 1) return m.actionCount;
    const int from = m.ends[m.endCount - 1].afterAction + 1;
    if (from < 1 || from > m.actionCount) return m.actionCount;
    for (int i = from; i < m.actionCount; ++i)
        if ((m.actions[i].action.letter != 'c' && m.actions[i].action.letter != 'u') || m.actions[i].withheld)
            return m.actionCount;
    return from;
}

// Zeroing the progress starts applied, nextDigest, nextEnd and the counters at 0 and clears
// stopped and parted. It must run before the first replayStep.
void replayBegin(End& e, const RecordedMatch& m, const Board& data, ReplayProgress& p) {
    std::memset(&p, 0, sizeof p);
    buildMatchStart(e, m.header, data);
}

// Once stopped, every later call returns false and changes nothing.
bool replayStep(End& e, const RecordedMatch& m, ReplayProgress& p) {
    if (p.stopped) return false;
    const int index = p.applied;
    // Past the last read action, the message tells whether the reader stopped at an unsound line
    // or the record simply ended.
    if (index >= m.actionCount) {
        if (m.stopLine != 0)
            return halt(p, "The record stops at line %d (%s) after %d actions", m.stopLine, m.stopReason, index);
        return halt(p, "End of the record: %d actions", index);
    }
    const RecordedAction& r = m.actions[index];
    if (r.withheld && !r.revealed) {
        if (m.hiddenForGood)
            return halt(p, "Action %d is the opponent's and stays withheld: a card the opponent laid face down "
                           "was never turned over in this match", index);
        return halt(p, "Action %d is the opponent's and is withheld: the match was not over when the record ends",
                    index);
    }
    char text[kActionLineSize];
    recordedActionText(m, index, text, sizeof text);
    // The action is the writer's own when its sender flag matches the header's thisIsServer; own
    // actions go to the local side and the rest to the remote side.
    const bool own = (r.byServer != 0) == m.header.thisIsServer;
    const int side = own ? e.localSide : e.remoteSide;
    // checkAction gives null for a legal action, otherwise the reason it is refused.
    if (const char* reason = checkAction(e, side, r.action)) {
        p.parted = true;
        return halt(p, "Action %d (%s, line %d) cannot be taken: %s", index, text, r.line, reason);
    }
    // An action reached a checkpoint only if applying it raised the end's checkpoint counter.
    const int before = e.checkpointEvents;
    applyAction(e, side, r.action);
    ++p.applied;
    const bool checkpoint = e.checkpointEvents != before;
    // Digests are met in order: the next one belongs to this action only when its afterAction is
    // this index.
    const bool recorded = p.nextDigest < m.digestCount && m.digests[p.nextDigest].afterAction == index;
    if (checkpoint) {
        ++p.checkpoints;
        // Example: with turnsBefore 10, the third checkpoint is turn 13.
        const int turn = m.header.turnsBefore + p.checkpoints;
        if (recorded) {
            const RecordedDigest& d = m.digests[p.nextDigest++];
            if (d.turn != turn) {
                p.parted = true;
                return halt(p, "Action %d (%s) reaches turn %d, the record says turn %d", index, text, turn, d.turn);
            }
            // Without the key, or for a "d <turn> -" place, only the turn is checked.
            if (m.haveKey && d.known) {
                const uint64_t mine = ruleDigest(e, m.key);
                ++p.digestsChecked;
                if (mine != d.value) {
                    p.parted = true;
                    return halt(p, "The digest at turn %d after action %d (%s) differs: recorded %016" PRIx64
                                   ", replayed %016" PRIx64, turn, index, text, d.value, mine);
                }
            }
        } else {
            // A record cut right after this action lost its digest line;
            // anywhere else the record missed a checkpoint.
            const bool lastSound = index == m.actionCount - 1;
            if (!lastSound) {
                p.parted = true;
                return halt(p, "Action %d (%s) reaches turn %d, which the record has no digest for", index, text,
                            turn);
            }
        }
    } else if (recorded) {
        // A recorded digest with no checkpoint here also means the replay and the record went
        // different ways.
        p.parted = true;
        return halt(p, "The record has a digest after action %d (%s), the replay reached no checkpoint there",
                    index, text);
    }
    // Recorded ends are met in order like digests, and the replay's winner and end rule must both
    // match.
    const bool ended = p.nextEnd < m.endCount && m.ends[p.nextEnd].afterAction == index;
    if (ended) {
        const RecordedEnd& end = m.ends[p.nextEnd++];
        if (!isMatchOver(e.game) || e.matchWinner != end.winner || e.matchEndRule != end.rule) {
            p.parted = true;
            return halt(p, "The record ends the match after action %d (%s), the replay does not end it so", index,
                        text);
        }
    }
    // The action was applied and matched the record, so the replay can go on.
    return true;
}

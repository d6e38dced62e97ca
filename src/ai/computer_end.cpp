// A computer player at one end of a match: it watches every action, and acts when its side may.
#include "ai/computer_end.h"

#include <cstdio>

#include "net/action_order.h"
#include "net/messages.h"
#include "rules/action_rules.h"
#include "rules/phases.h"

namespace {

bool matchOver(const Game& g) { return g.phase == kPhaseAcknowledge && g.pauseReason == kPauseMatchEnd; }

bool concedeMatch(ComputerEnd& c) {
    c.hopelessDecisions = 0;
    if (!submitAction(*c.end, makeAction('V'))) return false;
    c.lastAction = c.lastDecision = makeAction('V');
    ++c.concessions;
    sendChat(*c.end, endText(*c.end, kTextComputerConcedes));
    return true;
}

}  // namespace

void computerEndInit(ComputerEnd& c, End& end, const PlayerSettings& settings, const End& blank) {
    c = ComputerEnd{};
    c.end = &end;
    playerInit(c.player, settings, blank);
    observerReset(c.memory);
}

void computerEndFree(ComputerEnd& c) { playerFree(c.player); }

void computerEndWatch(ComputerEnd& c) { observe(*c.end, c.memory, c.obs); }

bool computerEndAct(ComputerEnd& c, double* decisionMs) {
    End& e = *c.end;
    Game& g = e.game;
    computerEndWatch(c);

    // The opponent asks to take his move back: the easiest level grants it,
    // the others say no, once per request.
    if (g.undoOffer == 1 + e.remoteSide) {
        if (!c.answeredOffer) {
            c.answeredOffer = true;
            if (c.player.settings.level <= 1 && submitAction(e, makeAction('U'))) {
                c.lastAction = c.lastDecision = makeAction('U');
                return true;
            }
            sendChat(e, endText(e, kTextComputerNoUndo));
            return true;
        }
    } else {
        c.answeredOffer = false;
    }

    // The pause after piece 2's forced move waits for one more click of
    // either player, though both have clicked.
    const bool pauseForEither = g.phase == kPhaseAcknowledge && g.done[0] && g.done[1];
    if ((!isMyAction(e) && !pauseForEither) || g.phase == kPhaseWaitForStart) return false;
    if (g.phase == kPhaseSetup && g.done[e.localSide]) return false;

    Action a;
    if (!decide(c.player, c.obs, a)) {
        // Its turn, and not one ship that can sail: the match is lost.
        if (isPlaying(g) && !matchOver(g) && isMyAction(e)) return concedeMatch(c);
        return false;
    }
    ++c.decisions;
    const DecisionStats& s = c.player.last;
    if (decisionMs) *decisionMs = s.ms;
    if (s.ms > c.maxMs) c.maxMs = s.ms;
    if (s.winEstimate >= 0) {
        ++c.searches;
        c.searchIterations += s.iterations;
        c.rolloutActions += s.rolloutActions;
        c.searchMs += s.ms;
        c.hopelessDecisions = s.winEstimate < kHopelessChance ? c.hopelessDecisions + 1 : 0;
    }
    if (c.hopelessDecisions >= kHopelessDecisions && isPlaying(g) && !matchOver(g) && concedeMatch(c)) return true;
    Action real = realAction(e, a);
    if (!submitAction(e, real)) {
        ++c.refusedDecisions;
        std::printf("Computer player: its own action %c was not legal here\n", a.letter);
        return false;
    }
    c.lastAction = real;
    c.lastDecision = a;
    return true;
}

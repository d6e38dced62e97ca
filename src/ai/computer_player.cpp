// A computer player: decides one action at a time from an observation, by chance, by a simple rule or by search.
//
// Every decision starts from the observation alone. The legal actions and
// the search run on matches made from it (determinize), each with the
// hidden identities and a face-down card drawn afresh, so nothing the player
// could not see on his screen reaches a decision. The search is of the
// information-set Monte Carlo kind: each iteration draws one such match,
// picks among the actions that are legal in it by their statistics gathered
// over all matches drawn so far (UCB1 with availability counts), plays the
// match out with the fast rollout policy and credits the result to the
// action. The secret card of a fight is a choice made without seeing the
// other's: a card laid face down is drawn, one not yet laid is the
// opponent's own choice in the playout.
#include "ai/computer_player.h"

#include <time.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>

#include "objects/legality.h"
#include "rules/action_rules.h"
#include "rules/legal_actions.h"
#include "rules/phases.h"
#include "rules/rollout_policy.h"
#include "rules/rule_copy.h"

namespace {

constexpr int kRolloutActionCap = 600;
constexpr double kExploration = 0.7;
constexpr int kSearchRoots = kMaxLegalActions;

double nowMs(bool processorTime) {
    if (processorTime) {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
    }
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

bool matchOver(const Game& g) { return g.phase == kPhaseAcknowledge && g.pauseReason == kPauseMatchEnd; }

// Actions a player never takes by itself: asking or granting an undo and
// conceding are decided apart, the start of a match is the server's, and
// cycling a region only shuffles what the opponent sees.
bool searchable(const Action& a) {
    return a.letter != 'u' && a.letter != 'U' && a.letter != 'V' && a.letter != 'G' && a.letter != 'X';
}

int strength(const End& blank, int piece) { return isPieceIndex(piece) ? blank.game.pieces[piece].value : 0; }
int cardValue(const End& blank, int card) { return isCardIndex(card) ? blank.game.cards[card].value : 0; }

// The opponent's piece an action names, when the observation does not know
// it, as the token it stands for.
Action observedForm(const Observation& obs, const End& sample, const Action& a) {
    Action out = a;
    if (a.letter == 'A') {
        int d = a.n[1];
        if (isPieceIndex(d) && obs.pieceRegion[d] == kHiddenPiece) {
            int r = sample.game.pieces[d].region;
            out.n[1] = r >= 0 ? tokenRef(r, slotOf(sample.game, d)) : -1;
        }
    }
    return out;
}

// The same action in one drawn match: a token becomes the piece drawn for it.
Action sampleForm(const End& sample, const Action& a) {
    Action out = a;
    if (a.letter == 'A' && isTokenRef(a.n[1])) {
        int r = tokenRegion(a.n[1]), k = tokenSlot(a.n[1]);
        const Region& region = sample.game.regions[r];
        out.n[1] = k < region.pieceCount ? region.pieces[k] : -1;
    }
    return out;
}

int legalActions(const End& e, int side, Action* out) {
    Action all[kMaxLegalActions];
    int n = listLegalActions(e, side, all, kMaxLegalActions);
    int m = 0;
    for (int i = 0; i < n; ++i)
        if (searchable(all[i])) out[m++] = all[i];
    return m;
}

double unseenAverage(const ComputerPlayer& p, const Observation& obs) {
    if (obs.unseenCount == 0) return 0;
    double sum = 0;
    for (int i = 0; i < obs.unseenCount; ++i) sum += strength(*p.blank, obs.unseen[i]);
    return sum / obs.unseenCount;
}

// What the player expects of a piece it may not have seen.
double expectedStrength(const ComputerPlayer& p, const Observation& obs, int32_t ref) {
    if (isPieceIndex(ref)) return strength(*p.blank, ref);
    return unseenAverage(p, obs);
}

// Rows to go to the region where the side wins: side 0 sails up to row 0,
// side 1 brings its galleon down to row 6.
int rowsToGo(int side, int region) {
    int row = regionRow(region);
    return side == 0 ? row : 6 - row;
}

// The set-up every player makes: one piece into each outer region of its
// half (the rest sail home by themselves), side 1 keeping its galleon and
// her escort at home; then the ready button.
bool setupAction(ComputerPlayer& p, const Observation& obs, const End& sample, Action& out) {
    const int me = obs.mySide;
    const int first = me * 9;
    int order[9];
    for (int i = 0; i < 9; ++i) order[i] = first + i;
    for (int i = 8; i > 0; --i) {
        int j = p.rng.below(i + 1);
        int t = order[i];
        order[i] = order[j];
        order[j] = t;
    }
    for (int r = 0; r < kRegionCount; ++r) {
        if (setupQuota(r, me) != 1 || obs.regionCount[r] > 0) continue;
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < 9; ++i) {
                int piece = order[i];
                if (obs.pieceRegion[piece] != -1) continue;
                if (pass == 0 && me == 1 && (piece == 9 || piece == 10)) continue;
                Action a = makeAction('W', piece, r, 0);
                if (checkAction(sample, me, a) == nullptr) {
                    out = a;
                    return true;
                }
            }
        }
    }
    Action ready = makeAction('R', me == 0 ? kReadyButtonSide0 : kReadyButtonSide1);
    if (checkAction(sample, me, ready) == nullptr) {
        out = ready;
        return true;
    }
    // A set-up that did not complete itself: any legal placement.
    Action legal[kMaxLegalActions];
    int n = legalActions(sample, me, legal);
    if (n == 0) return false;
    out = legal[p.rng.below(n)];
    return true;
}

bool greedyAction(ComputerPlayer& p, const Observation& obs, const End& sample, const Action* legal, int n,
                  Action& out) {
    const int me = obs.mySide;
    const End& blank = *p.blank;
    switch (obs.phase) {
    case kPhaseMove: {
        int bestAttack = -1, bestMove = -1;
        double attackMargin = -1e9;
        int moveScore = 1 << 30;
        for (int i = 0; i < n; ++i) {
            const Action& a = legal[i];
            if (a.letter != 'M') continue;
            int r = a.n[1];
            int defender = obs.regionPieces[r][0];
            bool enemy = obs.regionCount[r] > 0 && (defender == kHiddenPiece || pieceSide(defender) != me);
            if (enemy) {
                double margin = strength(blank, a.n[0]) - expectedStrength(p, obs, defender);
                if (margin > attackMargin) {
                    attackMargin = margin;
                    bestAttack = i;
                }
            } else {
                int from = obs.pieceRegion[a.n[0]];
                int score = rowsToGo(me, r) * 16 - (rowsToGo(me, from) - rowsToGo(me, r));
                if (score < moveScore) {
                    moveScore = score;
                    bestMove = i;
                }
            }
        }
        if (bestAttack >= 0 && (attackMargin > 0 || bestMove < 0)) {
            out = legal[bestAttack];
            return true;
        }
        if (bestMove >= 0) {
            out = legal[bestMove];
            return true;
        }
        break;
    }
    case kPhaseChooseTarget: {
        int best = -1;
        double weakest = 1e9;
        for (int i = 0; i < n; ++i) {
            if (legal[i].letter != 'A') continue;
            Action seen = observedForm(obs, sample, legal[i]);
            double s = expectedStrength(p, obs, seen.n[1]);
            if (s < weakest) {
                weakest = s;
                best = i;
            }
        }
        if (best >= 0) {
            out = legal[best];
            return true;
        }
        break;
    }
    case kPhaseCombatCards:
    case kPhaseSide1Choice: {
        int mine = me == 0 ? obs.side0Fighter : obs.side1Fighter;
        int theirs = me == 0 ? obs.side1Fighter : obs.side0Fighter;
        double d = expectedStrength(p, obs, mine) - expectedStrength(p, obs, theirs);
        int strongest = -1, weakest = -1, maxValue = 0;
        for (int i = 0; i < n; ++i) {
            if (legal[i].letter != 'C' || legal[i].n[0] < 0) continue;
            int v = cardValue(blank, legal[i].n[0]);
            if (strongest < 0 || v > cardValue(blank, legal[strongest].n[0])) strongest = i;
            if (weakest < 0 || v < cardValue(blank, legal[weakest].n[0])) weakest = i;
            if (v > maxValue) maxValue = v;
        }
        if (strongest >= 0) {
            // Close: a card can still turn it. Hopeless or safe: spend little.
            bool close = std::fabs(d) <= maxValue;
            out = legal[close ? strongest : weakest];
            return true;
        }
        break;
    }
    case kPhaseAmbushChoice:
        for (int i = 0; i < n; ++i)
            if (legal[i].letter == 'K') {
                out = legal[i];
                return true;
            }
        break;
    default: break;
    }
    if (n == 0) return false;
    out = legal[0];
    return true;
}

// The result of one playout for the side: 1 won, 0 lost; a playout cut off
// before the end is judged by the strength left on the board.
double playout(End& e, int me, uint32_t& rng, long& actions) {
    for (int step = 0; step < kRolloutActionCap; ++step) {
        // The playout's match is this player's: a won match counts for its side.
        if (matchOver(e.game)) return e.game.gamesWon[me] > 0 ? 1.0 : 0.0;
        int side = sideToAct(e);
        if (side < 0) break;
        Action a;
        if (!sampleAction(e, side, rng, a) || !searchable(a)) {
            if (!sampleAction(e, 1 - side, rng, a) || !searchable(a)) break;
            side = 1 - side;
        }
        applyAction(e, side, a);
        ++actions;
    }
    double mine = 0, theirs = 0;
    for (int p = 0; p < kPieceCount; ++p) {
        if (e.game.pieces[p].region < 0) continue;
        (pieceSide(p) == me ? mine : theirs) += e.game.pieces[p].value;
    }
    return mine + theirs > 0 ? mine / (mine + theirs) : 0.5;
}

}  // namespace

// One action at the root of the search, with what the playouts gave it.
struct SearchRoot {
    Action action;      // in the observation's form
    double value;
    int visits;
    int available;
};

namespace {

bool searchAction(ComputerPlayer& p, const Observation& obs, const Action* legal, int n, Action& out) {
    const int me = obs.mySide;
    SearchRoot* roots = p.roots;
    int count = 0;
    for (int i = 0; i < n && count < kSearchRoots; ++i) {
        roots[count].action = observedForm(obs, *p.root, legal[i]);
        roots[count].value = 0;
        roots[count].visits = 0;
        roots[count].available = 0;
        ++count;
    }
    if (count == 1) {
        out = legal[0];
        p.last.winEstimate = -1;
        return true;
    }
    // A budget given in iterations counts them alone (repeatable); a time
    // given counts time alone; else the level's own: a number of
    // iterations, within the level's time, or its time.
    const int timeMs = p.settings.timeMs > 0 ? p.settings.timeMs : levelTimeMs(p.settings.level);
    const int maxIterations = p.settings.iterations > 0 ? p.settings.iterations
                              : p.settings.timeMs > 0   ? 0
                                                        : levelIterations(p.settings.level);
    const bool timed = p.settings.iterations <= 0;
    const double start = nowMs(p.settings.processorTime);
    uint32_t policy = p.rng.next() | 1u;
    int iterations = 0;
    long actions = 0;
    int usable[kSearchRoots];
    for (;;) {
        if (maxIterations > 0 && iterations >= maxIterations) break;
        if (timed && nowMs(p.settings.processorTime) - start >= timeMs) break;
        determinize(obs, *p.blank, p.rng, *p.work);
        p.work->lean = true;
        int m = 0;
        for (int i = 0; i < count; ++i) {
            Action a = sampleForm(*p.work, roots[i].action);
            if (checkAction(*p.work, me, a) == nullptr) usable[m++] = i;
        }
        ++iterations;
        if (m == 0) continue;
        int pick = usable[0];
        double best = -1;
        for (int k = 0; k < m; ++k) {
            SearchRoot& r = roots[usable[k]];
            ++r.available;
            double score = r.visits == 0 ? 1e9 + p.rng.unit()
                                         : r.value / r.visits + kExploration * std::sqrt(std::log(r.available) / r.visits);
            if (score > best) {
                best = score;
                pick = usable[k];
            }
        }
        applyAction(*p.work, me, sampleForm(*p.work, roots[pick].action));
        double result = playout(*p.work, me, policy, actions);
        roots[pick].value += result;
        ++roots[pick].visits;
    }
    int chosen = 0;
    for (int i = 1; i < count; ++i)
        if (roots[i].visits > roots[chosen].visits) chosen = i;
    out = roots[chosen].action;
    p.last.iterations = iterations;
    p.last.rolloutActions = actions;
    p.last.winEstimate = roots[chosen].visits > 0 ? roots[chosen].value / roots[chosen].visits : -1;
    return true;
}

}  // namespace

int levelIterations(int level) { return level == 1 ? 300 : 0; }

int levelTimeMs(int level) {
    switch (level) {
    case 1: return 40;
    case 3: return 800;
    default: return 250;
    }
}

void playerInit(ComputerPlayer& p, const PlayerSettings& settings, const End& blank) {
    p.settings = settings;
    p.blank = &blank;
    p.work = new End();
    p.root = new End();
    prepareSearchEnd(*p.work, blank);
    prepareSearchEnd(*p.root, blank);
    p.legal = new Action[kMaxLegalActions];
    p.roots = new SearchRoot[kSearchRoots];
    p.rng.state = settings.seed * 0x9E3779B97F4A7C15ull + 1;
    p.last = DecisionStats{0, 0, 0, -1};
}

void playerFree(ComputerPlayer& p) {
    delete p.work;
    delete p.root;
    delete[] p.legal;
    delete[] p.roots;
    p.work = p.root = nullptr;
    p.legal = nullptr;
    p.roots = nullptr;
}

bool decide(ComputerPlayer& p, const Observation& obs, Action& out) {
    const double start = nowMs(p.settings.processorTime);
    p.last = DecisionStats{0, 0, 0, -1};
    const int me = obs.mySide;
    bool found = false;
    if (obs.phase == kPhaseChooseSide) {
        // A player who leaves the sides to chance takes the side the opponent
        // did not ask for: after two choices that differ, his next press fits.
        int button = p.settings.sideButton;
        if (button == 2 && (obs.opponentSideRequest == 0 || obs.opponentSideRequest == 1))
            button = 1 - obs.opponentSideRequest;
        out = makeAction('P', button);
        found = true;
    } else {
        determinize(obs, *p.blank, p.rng, *p.root);
        p.root->lean = true;
        if (obs.phase == kPhaseSetup) {
            found = setupAction(p, obs, *p.root, out);
        } else if (obs.phase == kPhaseAcknowledge) {
            out = makeAction('c');
            found = checkAction(*p.root, me, out) == nullptr;
        } else {
            Action* legal = p.legal;
            int n = legalActions(*p.root, me, legal);
            if (n > 0) {
                switch (p.settings.kind) {
                case kRandomPlayer:
                    out = legal[p.rng.below(n)];
                    found = true;
                    break;
                case kGreedyPlayer: found = greedyAction(p, obs, *p.root, legal, n, out); break;
                case kSearchPlayer: found = searchAction(p, obs, legal, n, out); break;
                }
                if (found && p.settings.kind != kSearchPlayer) out = observedForm(obs, *p.root, out);
            }
        }
    }
    p.last.ms = nowMs(p.settings.processorTime) - start;
    return found;
}

Action realAction(const End& e, const Action& a) {
    Action out = a;
    if (a.letter == 'A' && isTokenRef(a.n[1])) {
        int r = tokenRegion(a.n[1]), k = tokenSlot(a.n[1]);
        out.n[1] = -1;
        if (r >= 0 && r < kRegionCount && k >= 0 && k < e.game.regions[r].pieceCount)
            out.n[1] = e.game.regions[r].pieces[k];
    }
    return out;
}

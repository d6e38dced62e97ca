// The log tells the match: moves, attacks, fights, effects, the side choice, lapsed undos and victories, on both ends, hiding what each player cannot see.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "objects/region_slots.h"
#include "rules/legal_actions.h"
#include "rules/match_log.h"
#include "two_end_harness.h"
#include "two_end_scenes.h"

using harness::kClient;
using harness::kServer;
using harness::TwoEnds;
using harness::takeSent;
using namespace harness::scenes;

namespace {

// A substring test, so the leak check catches a name anywhere inside a longer line.
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Judges by the target flip, where the piece is heading, not its current pose; taken modulo 360, a
// flip of 0 or 720 reads as face up and 180 as face down, and a piece that is not visible never
// counts.
bool faceUpHere(const Piece& p) {
    double f = std::fmod(p.target.flip, 360.0);
    return p.visible && std::fabs(f) < 1.0;
}

// Follows both ends' logs through a test: the system lines each end wrote,
// and after every step whether any of them named what its player could not
// see: an opponent's ship never shown face up on that end, or the
// opponent's card while it still lay face down there.
class LogWatch {
public:
    // Starts from each end's present log head, so only lines logged after the watch is made are
    // ever taken.
    explicit LogWatch(TwoEnds& h) : h_(h) {
        for (int i = 0; i < 2; ++i) head_[i] = h.end(i).console.log.head;
    }

    // The lines end i logged since the last look, oldest first, with a check
    // of each against what that player has seen.
    std::vector<std::string> take(int i) {
        const End& e = h_.end(i);
        std::vector<std::string> fresh;
        // Counts new lines on the ring modulo kLogLines: with a ring of 64, an old head of 62 and
        // a new head of 1 give (-61 % 64 + 64) % 64 = 3. Each look must therefore come before
        // kLogLines new lines pile up.
        const int added = ((e.console.log.head - head_[i]) % kLogLines + kLogLines) % kLogLines;
        // Back 0 is the newest line, so counting down from added - 1 yields the fresh lines oldest
        // first.
        for (int back = added - 1; back >= 0; --back) {
            // Only system lines are kept; lines of other kinds are neither returned nor checked.
            if (logKindBack(e.console, back) != kLogSystem) continue;
            fresh.emplace_back(logLineBack(e.console, back));
        }
        head_[i] = e.console.log.head;
        // Checked before being added to all_; leaks are collected across looks rather than failing
        // here.
        check(i, fresh);
        all_[i].insert(all_[i].end(), fresh.begin(), fresh.end());
        return fresh;
    }

    // Takes both ends' new lines; call after every settle.
    void step() {
        // last_ is replaced on every step, so last() holds only what the most recent step brought,
        // which may be nothing.
        for (int i = 0; i < 2; ++i) last_[i] = take(i);
    }

    const std::vector<std::string>& last(int i) const { return last_[i]; }
    const std::vector<std::string>& all(int i) const { return all_[i]; }

    // Searches every line taken since the watch began, for checks that do not care in which step a
    // line came.
    bool saw(int i, const std::string& line) const {
        for (const std::string& l : all_[i])
            if (l == line) return true;
        return false;
    }

    // Each line indented on its own row, for failure messages.
    std::string dump(int i) const {
        std::string out;
        for (const std::string& l : all_[i]) out += "  " + l + "\n";
        return out;
    }

    // One message per offending line. Tests stream its front() only as a failure message, which
    // gtest evaluates only when the condition is false, so front() is read only from a non-empty
    // list.
    std::vector<std::string> leaks;

private:
    void check(int i, const std::vector<std::string>& lines) {
        const End& e = h_.end(i);
        const Game& g = e.game;
        const int them = e.remoteSide;
        // Seen marks are sticky: once an opponent's piece has been face up on this end, it may be
        // named from then on, even after it turns face down again. They are updated before the
        // lines are read, so a ship that turns face up in the same step, as fighters do when they
        // meet, may be named in that step's lines.
        for (int p = 0; p < kPieceCount; ++p)
            if (pieceSide(p) == them && faceUpHere(g.pieces[p])) seen_[i][p] = true;
        for (const std::string& line : lines) {
            // A line longer than kLogLineSize - 1 characters is reported as well, the same bound
            // LongLinesAreSplitAtBlanks holds.
            if (line.size() > static_cast<size_t>(kLogLineSize - 1)) leaks.push_back("end " + std::to_string(i) + " line too long: " + line);
            for (int p = 0; p < kPieceCount; ++p) {
                // Own pieces and ones already seen may be named; the name of any other opponent's
                // piece, found as a substring, is a leak.
                if (pieceSide(p) != them || seen_[i][p]) continue;
                if (contains(line, g.pieces[p].name))
                    leaks.push_back("end " + std::to_string(i) + " named the unseen " + g.pieces[p].name + ": " + line);
            }
            // The opponent's chosen card counts as hidden only while faceDownShown is set;
            // isCardIndex rules out -1 and any other value that is not a card.
            const int hidden = g.faceDownShown ? g.cardChoice[them] : -1;
            if (isCardIndex(hidden) && contains(line, g.cards[hidden].name))
                leaks.push_back("end " + std::to_string(i) + " named the face-down card: " + line);
        }
    }

    TwoEnds& h_;
    // Log head of each end at its last look.
    int head_[2] = {0, 0};
    // Per end and piece: whether that end has ever shown the opponent's piece face up.
    bool seen_[2][kPieceCount] = {};
    std::vector<std::string> last_[2];
    std::vector<std::string> all_[2];
};

// A move of the end's player by clicks: the piece, then the region.
void clickMove(TwoEnds& h, int i, int piece, int region) {
    // A failed ASSERT here returns from this helper only, with the failure recorded for the test.
    ASSERT_TRUE(h.clickPiece(i, piece)) << "piece " << piece;
    ASSERT_TRUE(h.clickRegion(i, region)) << "region " << region;
    // Settles the link, so both ends have applied the move before anyone looks at them.
    h.settle();
}

// A move of end i's player into waters where nobody fights, found among the
// legal actions and made by clicks.
void quietMove(TwoEnds& h, int i) {
    const End& e = h.end(i);
    Action list[kMaxLegalActions];
    // Only actions of this end's own side are listed.
    const int n = listLegalActions(e, e.localSide, list, kMaxLegalActions);
    for (int k = 0; k < n; ++k) {
        const Action& a = list[k];
        // Keeps only 'M' actions whose third number is 0.
        if (a.letter != 'M' || a.n[2] != 0) continue;
        const int r = a.n[1];
        // The target must be an empty region that is no home region, so the move brings neither a
        // fight nor a win.
        if (e.game.regions[r].pieceCount != 0 || r == kHomeSide0 || r == kHomeSide1) continue;
        const int before = e.game.pieces[a.n[0]].region;
        clickMove(h, i, a.n[0], r);
        // A move that left the piece where it was did not take, so the search goes on to the next
        // action.
        if (h.end(i).game.pieces[a.n[0]].region != before) return;
    }
    // Reached only when no listed action moved a piece.
    FAIL() << "no quiet move for end " << i;
}

// The server plays side 0 (the League), the client side 1 (Harrowmere).
struct LoggedMatch {
    TwoEnds h;
    // Declared after h, so h is built first and the watch can read its log heads.
    LogWatch watch{h};
    LoggedMatch() {
        // The first step takes the lines of the side choice and set-up, so a test's first step
        // brings only its own lines.
        startMatch(h, 1, 0);
        watch.step();
    }
    // Settles, then steps: the order LogWatch needs for last() to hold this settle's lines.
    void settle() {
        h.settle();
        watch.step();
    }
};

TEST(MatchLog, TheSideChoiceIsToldToEachPlayer) {
    {
        TwoEnds h;
        // The watch is made before the side choice, so the choice's lines are taken.
        LogWatch watch(h);
        startMatch(h, 1, 0);
        watch.step();
        EXPECT_TRUE(watch.saw(kServer, "You command the League.")) << watch.dump(kServer);
        EXPECT_TRUE(watch.saw(kClient, "You command Harrowmere.")) << watch.dump(kClient);
    }
    {
        TwoEnds h;
        LogWatch watch(h);
        // Button 2 on both ends asks to let chance decide.
        ASSERT_TRUE(h.clickButton(kServer, 2));
        h.settle();
        ASSERT_TRUE(h.clickButton(kClient, 2));
        h.settle();
        watch.step();
        const char* names[2] = {"the League", "Harrowmere"};
        // The server pressed first.
        for (int i = 0; i < 2; ++i) {
            // names is indexed by the side each end was given, so the expected line follows
            // whichever side chance picked.
            std::string expected = std::string("Chance gave you ") + names[h.end(i).localSide] + ".";
            std::vector<std::string> asks{"You ask to let chance decide.", "Your opponent asks to let chance decide."};
            // The server pressed first, so on the client the opponent's ask comes before its own.
            if (i == kClient) std::swap(asks[0], asks[1]);
            EXPECT_EQ((std::vector<std::string>{asks[0], asks[1], expected}), watch.last(i)) << i;
        }
    }
    {
        // Both ask for Harrowmere: each is told what the other asked, and
        // that both choose again; then the client asks for the League.
        TwoEnds h;
        LogWatch watch(h);
        // Button 0 asks to command Harrowmere.
        ASSERT_TRUE(h.clickButton(kServer, 0));
        h.settle();
        watch.step();
        EXPECT_EQ(std::vector<std::string>{"Your opponent asks to command Harrowmere."}, watch.last(kClient));
        EXPECT_EQ(std::vector<std::string>{"You ask to command Harrowmere."}, watch.last(kServer));
        ASSERT_TRUE(h.clickButton(kClient, 0));
        h.settle();
        watch.step();
        const std::string again = "Your choices do not fit together: choose again.";
        EXPECT_EQ((std::vector<std::string>{"You ask to command Harrowmere.", again}), watch.last(kClient));
        EXPECT_EQ((std::vector<std::string>{"Your opponent asks to command Harrowmere.", again}), watch.last(kServer));
        // A clash leaves both ends in the side choice, ready for new presses.
        for (int i = 0; i < 2; ++i) EXPECT_EQ(h.end(i).game.phase, kPhaseChooseSide) << i;
        ASSERT_TRUE(h.clickButton(kServer, 0));
        // Button 1 asks for the League, so the client commands the League and the server
        // Harrowmere.
        ASSERT_TRUE(h.clickButton(kClient, 1));
        h.settle();
        watch.step();
        EXPECT_TRUE(watch.saw(kServer, "Your opponent asks to command the League.")) << watch.dump(kServer);
        EXPECT_TRUE(watch.saw(kServer, "You command Harrowmere.")) << watch.dump(kServer);
        EXPECT_TRUE(watch.saw(kClient, "You command the League.")) << watch.dump(kClient);
    }
}

TEST(MatchLog, EachPlayerReadsWhenHisOpponentIsReadyToSail) {
    TwoEnds h;
    LogWatch watch(h);
    startMatch(h, 1, 0);
    watch.step();
    // Side 0's player (the server) pressed first, side 1's second: each reads the other's.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(watch.saw(i, "Your opponent's ships are placed: he is ready to sail.")) << watch.dump(i);
}

TEST(MatchLog, AMoveNamesOwnShipsAndHidesTheOpponents) {
    LoggedMatch m;
    clickMove(m.h, kServer, 2, 6);
    m.watch.step();
    // The mover's own end names the ship; the other end only reports an enemy ship, since the ship
    // was face down there.
    EXPECT_EQ(std::vector<std::string>{"Prize Sloop sails from Turtle Bank to Widow's Drift."}, m.watch.last(kServer));
    // Harrowmere sees the League's ship face down.
    EXPECT_EQ(std::vector<std::string>{"An enemy ship sails from Turtle Bank to Widow's Drift."}, m.watch.last(kClient));

    // Harrowmere's reply gives the mirror case, seen from the server.
    clickMove(m.h, kClient, 16, 8);
    m.watch.step();
    EXPECT_EQ(std::vector<std::string>{"Signal Brig sails from Saltmarsh Reach to Lantern Deep."}, m.watch.last(kClient));
    EXPECT_EQ(std::vector<std::string>{"An enemy ship sails from Saltmarsh Reach to Lantern Deep."},
              m.watch.last(kServer));
    // Both the watch's leak list and the harness's problems must stay empty.
    EXPECT_TRUE(m.watch.leaks.empty()) << m.watch.leaks.front();
    EXPECT_TRUE(m.h.problems.empty()) << m.h.problems.front();
}

// Side 0's Blockade Runner (strength 4) in Turtle Bank attacks side 1's
// Rearguard Schooner (strength 5) in Widow's Drift.
void openFight(LoggedMatch& m) {
    // Teleports put the fighters in place; the step right after takes whatever they logged, so the
    // next step holds only the move and the attack.
    teleport(m.h, 6, 10);
    teleport(m.h, 17, 6);
    m.watch.step();
    ASSERT_TRUE(m.h.clickPiece(kServer, 6));
    ASSERT_TRUE(m.h.clickRegion(kServer, 6));
    m.settle();
    // Checked on the client, so the attack has also reached the receiving end.
    ASSERT_EQ(kPhaseCombatCards, m.h.client().game.phase);
}

TEST(MatchLog, AFightWithCardsNamesBothCardsOnBothEnds) {
    LoggedMatch m;
    openFight(m);
    const std::vector<std::string> attack = {"Blockade Runner sails from Turtle Bank to Widow's Drift.",
                                             "Blockade Runner attacks Rearguard Schooner in Widow's Drift."};
    EXPECT_EQ(attack, m.watch.last(kServer));
    EXPECT_EQ(attack, m.watch.last(kClient)) << "the fighters turn face up as they meet";
    // Harrowmere lays its card first: the League sees only its back.
    ASSERT_TRUE(m.h.clickCard(kClient, 11));
    m.settle();
    // Laying one card logs nothing on the League's end.
    EXPECT_TRUE(m.watch.last(kServer).empty());
    ASSERT_TRUE(m.h.clickCard(kServer, 4));
    m.settle();
    // 4 + 3 = 7 against 5 + 1 = 6: the higher total wins, and both ends write the same line.
    const std::vector<std::string> fight = {
        "Blockade Runner 4 + Raking Fire 3 = 7 against Rearguard Schooner 5 + Chain Shot 1 = 6: Rearguard Schooner "
        "sinks."};
    EXPECT_EQ(fight, m.watch.last(kServer));
    EXPECT_EQ(fight, m.watch.last(kClient));
    EXPECT_TRUE(m.watch.leaks.empty()) << m.watch.leaks.front();
    EXPECT_TRUE(m.h.problems.empty()) << m.h.problems.front();
}

TEST(MatchLog, AFightBothLose) {
    LoggedMatch m;
    openFight(m);
    // The League lays first this time, so the client logs nothing until both cards are down.
    ASSERT_TRUE(m.h.clickCard(kServer, 2));
    m.settle();
    EXPECT_TRUE(m.watch.last(kClient).empty()) << "the League's card lies face down";
    ASSERT_TRUE(m.h.clickCard(kClient, 11));
    m.settle();
    // 4 + 2 = 6 against 5 + 1 = 6: equal totals sink both ships.
    const std::vector<std::string> fight = {
        "Blockade Runner 4 + Fair Wind 2 = 6 against Rearguard Schooner 5 + Chain Shot 1 = 6: both sink."};
    EXPECT_EQ(fight, m.watch.last(kServer));
    EXPECT_EQ(fight, m.watch.last(kClient));
    EXPECT_TRUE(m.watch.leaks.empty()) << m.watch.leaks.front();
    EXPECT_TRUE(m.h.problems.empty()) << m.h.problems.front();
}

TEST(MatchLog, ARechoiceIsToldAndTheStatusAsksForASpentCard) {
    LoggedMatch m;
    openFight(m);
    ASSERT_TRUE(m.h.clickCard(kClient, 11));
    ASSERT_TRUE(m.h.clickCard(kServer, 4));
    m.settle();
    // Both ends acknowledge the result; Harrowmere's quiet move then hands the turn back to the
    // League for the next fight.
    acknowledgeBoth(m.h);
    m.watch.step();
    quietMove(m.h, kClient);
    m.watch.step();
    // The next fight: the Boarding Galley's first strike would end it at
    // once, so the Coastal Raider (strength 4) attacks the Marksman Brig
    // (strength 3) from the Narrows.
    teleport(m.h, 4, 11);
    teleport(m.h, 14, 7);
    m.watch.step();
    ASSERT_TRUE(m.h.clickPiece(kServer, 4));
    ASSERT_TRUE(m.h.clickRegion(kServer, 7));
    m.settle();
    ASSERT_EQ(kPhaseCombatCards, m.h.server().game.phase);
    // The status text of an ordinary card choice, kept to show that the rechoice changes it.
    const std::string normal = statusText(m.h.server());
    // This pair of cards brings the Reload rechoice for the League.
    ASSERT_TRUE(m.h.clickCard(kClient, 13));
    ASSERT_TRUE(m.h.clickCard(kServer, 8));
    m.settle();
    const std::vector<std::string> again = {"Reload: the League chooses again from the spent cards."};
    EXPECT_EQ(again, m.watch.last(kServer));
    EXPECT_EQ(again, m.watch.last(kClient));
    // The server's status now shows the rechoice text from the end's text table.
    EXPECT_STREQ(endText(m.h.server(), kTextPhaseRechoice), statusText(m.h.server()));
    EXPECT_NE(normal, statusText(m.h.server()));
    // The opponent only waits, as for any card.
    EXPECT_STREQ(endText(m.h.client(), kTextPhaseFirst + 2 * kPhaseCombatCards + 1), statusText(m.h.client()));
    // Card 4 was spent in the first fight and is chosen again here: 4 + 3 = 7 against 3 + 2 = 5.
    ASSERT_TRUE(m.h.clickCard(kServer, 4));
    m.settle();
    const std::vector<std::string> fight = {
        "Coastal Raider 4 + Raking Fire 3 = 7 against Marksman Brig 3 + North Wind 2 = 5: Marksman Brig sinks."};
    EXPECT_EQ(fight, m.watch.last(kServer));
    EXPECT_EQ(fight, m.watch.last(kClient));
    EXPECT_TRUE(m.watch.leaks.empty()) << m.watch.leaks.front();
    EXPECT_TRUE(m.h.problems.empty()) << m.h.problems.front();
}

TEST(MatchLog, CardEffectsAndFightsWithoutCardsAreTold) {
    {
        SCOPED_TRACE("Stonehull Bastion fights unaided");
        LoggedMatch m;
        // Only piece 17 is moved; piece 3 attacks from where the start left it.
        teleport(m.h, 17, 7);
        m.watch.step();
        ASSERT_TRUE(m.h.clickPiece(kServer, 3));
        ASSERT_TRUE(m.h.clickRegion(kServer, 7));
        m.settle();
        ASSERT_EQ(kPhaseCombatCards, m.h.client().game.phase);
        ASSERT_TRUE(m.h.clickCard(kServer, 5));
        ASSERT_TRUE(m.h.clickCard(kClient, 11));
        m.settle();
        // Crossing the T adds 0 here, and its effect line follows the fight line; 7 + 0 = 7 still
        // beats 5 + 1 = 6.
        const std::vector<std::string> lines = {
            "Stonehull Bastion 7 + Crossing the T 0 = 7 against Rearguard Schooner 5 + Chain Shot 1 = 6: Rearguard "
            "Schooner sinks.",
            "Stonehull Bastion fights unaided: Crossing the T adds nothing."};
        EXPECT_EQ(lines, m.watch.last(kServer));
        EXPECT_EQ(lines, m.watch.last(kClient));
        EXPECT_TRUE(m.watch.leaks.empty()) << m.watch.leaks.front();
    }
    {
        SCOPED_TRACE("Steady Nerve against Powder Keg");
        LoggedMatch m;
        openFight(m);
        ASSERT_TRUE(m.h.clickCard(kClient, 16));
        ASSERT_TRUE(m.h.clickCard(kServer, 7));
        m.settle();
        // With Powder Keg cancelled the fight goes by the totals: 6 against 5.
        const std::vector<std::string> lines = {
            "Blockade Runner 4 + Steady Nerve 2 = 6 against Rearguard Schooner 5 + Powder Keg 0 = 5: Rearguard "
            "Schooner sinks.",
            "Steady Nerve cancels Powder Keg."};
        EXPECT_EQ(lines, m.watch.last(kServer));
        EXPECT_EQ(lines, m.watch.last(kClient));
    }
    {
        SCOPED_TRACE("Powder Keg sinks both");
        LoggedMatch m;
        openFight(m);
        ASSERT_TRUE(m.h.clickCard(kClient, 16));
        ASSERT_TRUE(m.h.clickCard(kServer, 4));
        m.settle();
        // Uncancelled, Powder Keg sinks both ships although 7 beats 5; the effect line follows the
        // fight line.
        const std::vector<std::string> lines = {
            "Blockade Runner 4 + Raking Fire 3 = 7 against Rearguard Schooner 5 + Powder Keg 0 = 5: both sink.",
            "Powder Keg: both ships sink."};
        EXPECT_EQ(lines, m.watch.last(kServer));
        EXPECT_EQ(lines, m.watch.last(kClient));
    }
    {
        SCOPED_TRACE("the Commodore fights without cards");
        LoggedMatch m;
        teleport(m.h, 3, 13);
        teleport(m.h, 17, 11);
        m.watch.step();
        ASSERT_TRUE(m.h.clickPiece(kServer, 0));
        // The clicks go to piece 0, then piece 17; Harrowmere lays card 14, and a second click on
        // piece 0 follows. The lines show no card on either side and 5 against 5 sinking both.
        ASSERT_TRUE(m.h.clickPiece(kServer, 17));
        m.settle();
        ASSERT_TRUE(m.h.clickCard(kClient, 14));
        m.settle();
        ASSERT_TRUE(m.h.clickPiece(kServer, 0));
        m.settle();
        const std::vector<std::string> lines = {
            "The Commodore fights without cards.",
            "The Commodore 5, no card against Rearguard Schooner 5, no card: both sink."};
        EXPECT_EQ(lines, m.watch.last(kServer));
        EXPECT_EQ(lines, m.watch.last(kClient));
        EXPECT_TRUE(m.watch.leaks.empty()) << m.watch.leaks.front();
    }
}

// Harrowmere's Fire Hulk sails from Kingsway Channel into the Narrows, past
// the Reef Lurker lying in wait in the Drowned Reef.
void ambushMove(LoggedMatch& m) {
    // The Reef Lurker, piece 1, is put in region 7; a quiet League move then passes the turn so
    // Harrowmere can sail.
    teleport(m.h, 1, 7);
    m.watch.step();
    clickMove(m.h, kServer, 2, 6);
    m.watch.step();
    clickMove(m.h, kClient, 15, 11);
    m.watch.step();
    // Harrowmere's move stops at the ambush choice, which is the League's to make.
    ASSERT_EQ(kPhaseAmbushChoice, m.h.server().game.phase);
    EXPECT_EQ(std::vector<std::string>{"An enemy ship sails from Kingsway Channel to The Narrows."},
              m.watch.last(kServer));
    EXPECT_EQ(std::vector<std::string>{"Fire Hulk sails from Kingsway Channel to The Narrows."}, m.watch.last(kClient));
}

TEST(MatchLog, TheAmbushStrikesOrLetsTheShipPass) {
    {
        LoggedMatch m;
        ambushMove(m);
        // Clicking the Reef Lurker strikes.
        ASSERT_TRUE(m.h.clickPiece(kServer, 1));
        m.settle();
        const std::vector<std::string> strike = {"Reef Lurker strikes from Drowned Reef: Fire Hulk sinks."};
        EXPECT_EQ(strike, m.watch.last(kServer));
        EXPECT_EQ(strike, m.watch.last(kClient));
        EXPECT_TRUE(m.watch.leaks.empty()) << m.watch.leaks.front();
    }
    {
        LoggedMatch m;
        ambushMove(m);
        // Clicking the region instead lets the Fire Hulk pass.
        ASSERT_TRUE(m.h.clickRegion(kServer, 11));
        m.settle();
        // Harrowmere never saw which ship lay in wait; the mover turns face up
        // as the fight that follows begins.
        ASSERT_GE(m.watch.last(kServer).size(), 2u);
        ASSERT_GE(m.watch.last(kClient).size(), 2u);
        EXPECT_EQ("Reef Lurker lets Fire Hulk pass.", m.watch.last(kServer)[0]);
        EXPECT_EQ("An enemy ship lets Fire Hulk pass.", m.watch.last(kClient)[0]);
        EXPECT_EQ("Fire Hulk attacks Stonehull Bastion in The Narrows.", m.watch.last(kClient)[1]);
        // The attack line is the same on both ends, as the fighters turn face up.
        EXPECT_EQ(m.watch.last(kServer)[1], m.watch.last(kClient)[1]);
        EXPECT_TRUE(m.watch.leaks.empty()) << m.watch.leaks.front();
    }
}

TEST(MatchLog, ThePrizeSloopTakesHerPrizeHomeOrIsLost) {
    // Runs once with Sorrel Roads open, and once with pieces 5 and 13 placed so that Harrowmere
    // holds it.
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "Sorrel Roads held by Harrowmere" : "Sorrel Roads open");
        LoggedMatch m;
        teleport(m.h, 12, 7);
        if (closed) {
            teleport(m.h, 5, 14);
            teleport(m.h, 13, 13);
        }
        m.watch.step();
        ASSERT_TRUE(m.h.clickPiece(kServer, 2));
        ASSERT_TRUE(m.h.clickRegion(kServer, 7));
        m.settle();
        // Crossing the T against Chain Shot: the Prize Sloop wins, and what follows the
        // acknowledgement depends on Sorrel Roads.
        ASSERT_TRUE(m.h.clickCard(kServer, 5));
        ASSERT_TRUE(m.h.clickCard(kClient, 11));
        m.settle();
        acknowledgeBoth(m.h);
        m.watch.step();
        const std::string own = closed ? "Prize Sloop is lost: Sorrel Roads is closed to her."
                                       : "Prize Sloop sails with her prize to Sorrel Roads.";
        // Back among her own ships she turns face down on Harrowmere's screen.
        const std::string theirs = closed ? own : "An enemy ship sails with her prize to Sorrel Roads.";
        // When she is lost, both ends read the same line, since she was seen face up in the fight.
        EXPECT_TRUE(m.watch.saw(kServer, own)) << m.watch.dump(kServer);
        EXPECT_TRUE(m.watch.saw(kClient, theirs)) << m.watch.dump(kClient);
        EXPECT_TRUE(m.watch.leaks.empty()) << m.watch.leaks.front();
        EXPECT_TRUE(m.h.problems.empty()) << m.h.problems.front();
    }
}

TEST(MatchLog, TheEscortStandingInAndSpecialCardsAreTold) {
    {
        LoggedMatch m;
        teleport(m.h, 3, 13);
        teleport(m.h, 6, 14);
        teleport(m.h, 9, 11);
        teleport(m.h, 10, 11);
        m.watch.step();
        ASSERT_TRUE(m.h.clickPiece(kServer, 6));
        // The second click, on piece 9, picks the Crown Galleon as target among the two ships in
        // the Narrows.
        ASSERT_TRUE(m.h.clickPiece(kServer, 9));
        m.settle();
        // Two ships hold the Narrows: the League chooses its target, and only
        // then does its ship turn face up on Harrowmere's screen.
        EXPECT_EQ((std::vector<std::string>{"Blockade Runner sails from Kelp Lagoon to The Narrows.",
                                            "Blockade Runner attacks Crown Galleon in The Narrows."}),
                  m.watch.last(kServer));
        EXPECT_EQ((std::vector<std::string>{"An enemy ship sails from Kelp Lagoon to The Narrows.",
                                            "Blockade Runner attacks Crown Galleon in The Narrows."}),
                  m.watch.last(kClient));
        // Harrowmere's click on piece 10 brings in the Royal Escort.
        ASSERT_TRUE(m.h.clickPiece(kClient, 10));
        m.settle();
        const std::vector<std::string> standIn = {"Royal Escort stands in for the Crown Galleon, with 3 added."};
        EXPECT_EQ(standIn, m.watch.last(kServer));
        EXPECT_EQ(standIn, m.watch.last(kClient));
        ASSERT_TRUE(m.h.clickCard(kServer, 4));
        ASSERT_TRUE(m.h.clickCard(kClient, 11));
        m.settle();
        // 4 + 3 = 7 against 7 + 1 = 8: the attacker sinks.
        const std::vector<std::string> fight = {
            "Blockade Runner 4 + Raking Fire 3 = 7 against Royal Escort 7 + Chain Shot 1 = 8: Blockade Runner sinks."};
        EXPECT_EQ(fight, m.watch.last(kServer));
        EXPECT_EQ(fight, m.watch.last(kClient));
        EXPECT_TRUE(m.watch.leaks.empty()) << m.watch.leaks.front();
        EXPECT_TRUE(m.h.problems.empty()) << m.h.problems.front();
    }
    {
        LoggedMatch m;
        // Card 9, Spyglass Report, is played outside a fight and then asks for a region.
        ASSERT_TRUE(m.h.clickCard(kServer, 9));
        m.settle();
        ASSERT_EQ(kPhaseCardRegion, m.h.server().game.phase);
        ASSERT_TRUE(m.h.clickRegion(kServer, 3));
        m.settle();
        // Compares the last two lines each end has logged, or all of them if there are fewer, so a
        // missing line fails.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ((std::vector<std::string>{"The League plays Spyglass Report.", "The League looks into Ashen Shoals."}),
                      m.watch.all(i).size() >= 2
                          ? std::vector<std::string>(m.watch.all(i).end() - 2, m.watch.all(i).end())
                          : m.watch.all(i))
                << i;
        EXPECT_TRUE(m.watch.leaks.empty()) << m.watch.leaks.front();
    }
}

TEST(MatchLog, FourShipsInGreyhavenWin) {
    LoggedMatch m;
    // Harrowmere's home ships put out into their waters; three League ships
    // already lie in Greyhaven, the fourth in Gull Rocks.
    teleport(m.h, 9, 5);
    teleport(m.h, 10, 4);
    teleport(m.h, 11, 3);
    teleport(m.h, 17, 2);
    teleport(m.h, 12, 9);
    // Three League ships go straight into Harrowmere's home; the fourth, piece 1, then sails in by
    // click.
    for (int p : {6, 7, 8}) teleport(m.h, p, kHomeSide1);
    teleport(m.h, 1, 1);
    m.watch.step();
    clickMove(m.h, kServer, 1, kHomeSide1);
    m.watch.step();
    const std::string win = "The League brought four ships into Greyhaven and won the war.";
    // The win is the last line of the step on both ends.
    EXPECT_EQ(win, m.watch.last(kServer).back()) << m.watch.dump(kServer);
    EXPECT_EQ(win, m.watch.last(kClient).back()) << m.watch.dump(kClient);
    EXPECT_TRUE(isMatchOver(m.h.client().game));
    EXPECT_TRUE(m.watch.leaks.empty()) << m.watch.leaks.front();
}

TEST(MatchLog, SinkingTheCrownGalleonWins) {
    LoggedMatch m;
    teleport(m.h, 9, 6);
    m.watch.step();
    ASSERT_TRUE(m.h.clickPiece(kServer, 2));
    ASSERT_TRUE(m.h.clickRegion(kServer, 6));
    m.settle();
    ASSERT_TRUE(m.h.clickCard(kServer, 5));
    ASSERT_TRUE(m.h.clickCard(kClient, 11));
    m.settle();
    // 3 + 4 = 7 against 5 + 1 = 6: the Galleon sinks, and the win line comes only after both ends
    // acknowledge.
    const std::string fight =
        "Prize Sloop 3 + Crossing the T 4 = 7 against Crown Galleon 5 + Chain Shot 1 = 6: Crown Galleon sinks.";
    EXPECT_EQ(std::vector<std::string>{fight}, m.watch.last(kClient));
    acknowledgeBoth(m.h);
    m.watch.step();
    const std::string win = "The League sank the Crown Galleon and won the war.";
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(m.watch.saw(i, fight)) << m.watch.dump(i);
        EXPECT_TRUE(m.watch.saw(i, win)) << m.watch.dump(i);
    }
    EXPECT_TRUE(m.watch.leaks.empty()) << m.watch.leaks.front();
}

TEST(MatchLog, SinkingEveryLeagueShipWins) {
    LoggedMatch m;
    // The Prize Sloop is the League's last ship.
    for (int p : {0, 1, 3, 4, 5, 6, 7, 8}) teleport(m.h, p, -1);
    teleport(m.h, 17, 6);
    m.watch.step();
    ASSERT_TRUE(m.h.clickPiece(kServer, 2));
    ASSERT_TRUE(m.h.clickRegion(kServer, 6));
    m.settle();
    ASSERT_TRUE(m.h.clickCard(kServer, 0));
    ASSERT_TRUE(m.h.clickCard(kClient, 11));
    m.settle();
    acknowledgeBoth(m.h);
    m.watch.step();
    // 3 + 1 = 4 against 5 + 1 = 6: the League's last ship sinks.
    const std::string fight =
        "Prize Sloop 3 + Broadside 1 = 4 against Rearguard Schooner 5 + Chain Shot 1 = 6: Prize Sloop sinks.";
    const std::string win = "Harrowmere sank every ship of the League and won the war.";
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(m.watch.saw(i, fight)) << m.watch.dump(i);
        EXPECT_TRUE(m.watch.saw(i, win)) << m.watch.dump(i);
    }
    EXPECT_TRUE(m.watch.leaks.empty()) << m.watch.leaks.front();
}

TEST(MatchLog, TheCrownGalleonInPortSorrelWins) {
    LoggedMatch m;
    // A quiet League move gives Harrowmere the turn.
    quietMove(m.h, kServer);
    m.watch.step();
    for (int p : {1, 6, 7, 8}) teleport(m.h, p, -1);
    teleport(m.h, 5, 12);
    teleport(m.h, 9, 13);
    m.watch.step();
    // The Galleon, piece 9, sails into the League's home.
    clickMove(m.h, kClient, 9, kHomeSide0);
    m.watch.step();
    const std::string win = "Harrowmere brought the Crown Galleon into Port Sorrel and won the war.";
    EXPECT_EQ(win, m.watch.last(kServer).back()) << m.watch.dump(kServer);
    EXPECT_EQ(win, m.watch.last(kClient).back()) << m.watch.dump(kClient);
    EXPECT_TRUE(m.watch.leaks.empty()) << m.watch.leaks.front();
}

TEST(MatchLog, AConcessionNamesTheWinner) {
    LoggedMatch m;
    ASSERT_TRUE(m.h.command(kServer, "concede"));
    m.settle();
    const std::string win = "Harrowmere won the war: the League conceded.";
    // The concession text is looked up on each end: the server gets its own wording, the client
    // the opponent's, each followed by the same win line.
    EXPECT_EQ((std::vector<std::string>{endText(m.h.server(), kTextYouConceded), win}), m.watch.last(kServer));
    EXPECT_EQ((std::vector<std::string>{endText(m.h.client(), kTextOpponentConceded), win}), m.watch.last(kClient));
    EXPECT_TRUE(m.watch.leaks.empty()) << m.watch.leaks.front();
}

TEST(MatchLog, AnUndoRequestThatWasNotGrantedLapses) {
    LoggedMatch m;
    clickMove(m.h, kServer, 2, 6);
    m.watch.step();
    ASSERT_TRUE(m.h.command(kServer, "undo"));
    m.settle();
    // The request shows the undo button on the client's end.
    ASSERT_TRUE(m.h.client().game.buttons[kUndoButton].visible);
    // Harrowmere sails on instead of granting it.
    quietMove(m.h, kClient);
    m.watch.step();
    // The lapse is logged first on both ends, before the line of the client's move.
    EXPECT_EQ(endText(m.h.server(), kTextLogUndoLapsedOwn), m.watch.last(kServer).front());
    EXPECT_EQ(endText(m.h.client(), kTextLogUndoLapsedTheirs), m.watch.last(kClient).front());
    EXPECT_EQ(2u, m.watch.last(kClient).size()) << "the lapse, then the move";

    // A granted one does not lapse; the grant is a line of its own.
    clickMove(m.h, kServer, 3, 7);
    ASSERT_TRUE(m.h.command(kServer, "undo"));
    m.settle();
    ASSERT_TRUE(m.h.clickButton(kClient, kUndoButton));
    m.settle();
    // A granted request leaves only the grant lines, with no lapse.
    EXPECT_EQ(std::vector<std::string>{endText(m.h.client(), kTextUndoYouGranted)}, m.watch.last(kClient));
    EXPECT_EQ(std::vector<std::string>{endText(m.h.server(), kTextUndoGranted)}, m.watch.last(kServer));
    EXPECT_TRUE(m.watch.leaks.empty()) << m.watch.leaks.front();
}

TEST(MatchLog, TheStatusLineNamesTheSideToMove) {
    LoggedMatch m;
    char text[256];
    for (int i = 0; i < 2; ++i) {
        statusTurnText(m.h.end(i), text, sizeof text);
        EXPECT_STREQ("It is the League's turn.", text);
    }
    // redraws counts status redraws for each end.
    const int before = m.h.redraws[kClient];
    clickMove(m.h, kServer, 2, 6);
    EXPECT_GT(m.h.redraws[kClient], before) << "the receiving end redraws its status line";
    for (int i = 0; i < 2; ++i) {
        statusTurnText(m.h.end(i), text, sizeof text);
        EXPECT_STREQ("It is Harrowmere's turn.", text);
    }
    // Outside play there is no side to move.
    ASSERT_TRUE(m.h.command(kServer, "concede"));
    m.settle();
    // Outside play, statusTurnText returns 0 and leaves an empty string.
    EXPECT_EQ(0, statusTurnText(m.h.server(), text, sizeof text));
    EXPECT_STREQ("", text);
}

int countLine(const std::vector<std::string>& lines, const std::string& line) {
    int n = 0;
    // Adds 1 for each exact match.
    for (const std::string& l : lines) n += l == line;
    return n;
}

// On an ordered link the client shows its own actions at once and applies
// them again when a server action crossed them: what it wrote is not
// written twice, and what the new order brings is written.
TEST(MatchLog, ActionsAppliedAgainAfterACrossingTellOnlyWhatIsNew) {
    {
        SCOPED_TRACE("both cards laid at the same moment");
        // On the ordered link the client applies its own actions at once and applies them again
        // when a server action crossed them.
        TwoEnds h(1234, 98765, harness::kOrdered);
        LogWatch watch(h);
        startMatch(h, 1, 0);
        teleport(h, 6, 10);
        teleport(h, 17, 6);
        ASSERT_TRUE(h.clickPiece(kServer, 6));
        ASSERT_TRUE(h.clickRegion(kServer, 6));
        h.settle();
        watch.step();
        ASSERT_TRUE(h.clickCard(kClient, 11));
        ASSERT_TRUE(h.clickCard(kServer, 4));
        h.settle();
        watch.step();
        // The crossed counters show that the two cards met in flight, on one end or the other.
        ASSERT_GT(h.client().order.crossed + h.server().order.crossed, 0) << "the cards crossed";
        const std::string fight =
            "Blockade Runner 4 + Raking Fire 3 = 7 against Rearguard Schooner 5 + Chain Shot 1 = 6: Rearguard "
            "Schooner sinks.";
        // Exactly one fight line on each end: applying the actions again adds none.
        for (int i = 0; i < 2; ++i) EXPECT_EQ(1, countLine(watch.all(i), fight)) << i << "\n" << watch.dump(i);
        EXPECT_TRUE(watch.leaks.empty()) << watch.leaks.front();
        EXPECT_TRUE(h.problems.empty()) << h.problems.front();
    }
    {
        SCOPED_TRACE("two undo requests at the same moment");
        TwoEnds h(1234, 98765, harness::kOrdered);
        LogWatch watch(h);
        startMatch(h, 1, 0);
        clickMove(h, kServer, 2, 6);
        quietMove(h, kClient);
        watch.step();
        ASSERT_TRUE(h.command(kServer, "undo"));
        ASSERT_TRUE(h.command(kClient, "undo"));
        h.settle();
        watch.step();
        ASSERT_GT(h.client().order.crossed, 0) << "the requests crossed";
        // The client asked after the server in the match's order: the
        // server's request lapsed with it, which is news, but its own words
        // stand once.
        EXPECT_EQ(1, countLine(watch.all(kClient), endText(h.client(), kTextUndoAsked))) << watch.dump(kClient);
        EXPECT_EQ(1, countLine(watch.all(kClient), endText(h.client(), kTextOpponentAsksUndo))) << watch.dump(kClient);
        EXPECT_EQ(1, countLine(watch.all(kClient), endText(h.client(), kTextLogUndoLapsedTheirs))) << watch.dump(kClient);
        EXPECT_EQ(1, countLine(watch.all(kServer), endText(h.server(), kTextLogUndoLapsedOwn))) << watch.dump(kServer);
        EXPECT_TRUE(h.problems.empty()) << h.problems.front();
    }
}

// Whole matches of random clicks, on a plain link and on an ordered one
// (where the client's actions may be taken back and applied again): neither
// end ever names what its player has not seen, and every match is told to
// its end.
TEST(MatchLog, RandomMatchesNeverNameWhatAPlayerCannotSee) {
    // Even rounds use the plain link, odd rounds the ordered one.
    const uint32_t features[2] = {harness::kPlain, harness::kOrdered};
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        TwoEnds h(300 + round, 900 + round, features[round % 2]);
        h.tolerated = "c";
        LogWatch watch(h);
        // The first two rounds press buttons 1 and 0, the last two 0 and 1, so the sides change
        // hands.
        startMatch(h, round < 2 ? 1 : 0, round < 2 ? 0 : 1);
        watch.step();
        // Each player has its own seed, so a round repeats the same clicks.
        harness::RandomPlayer players[2] = {harness::RandomPlayer(21 + round, 0.9),
                                            harness::RandomPlayer(41 + round, 0.9)};
        int clicks = 0;
        // Capped at 4000 clicks; a match still running after that fails the round.
        while (!isMatchOver(h.server().game) && clicks < 4000) {
            // The end whose action it is, as the server sees it, clicks next.
            const int actor = isMyAction(h.end(kServer)) ? kServer : kClient;
            players[actor].click(h, actor);
            h.settle();
            watch.step();
            ++clicks;
            // A leak stops the round at once, with the acting end's log.
            ASSERT_TRUE(watch.leaks.empty()) << watch.leaks.front() << "\n" << watch.dump(actor);
        }
        ASSERT_TRUE(isMatchOver(h.server().game)) << "the match never ended";
        // Setting WB_SHOW_LOG prints the click count and both logs.
        if (std::getenv("WB_SHOW_LOG")) std::fprintf(stderr, "%d clicks\nserver:\n%s\nclient:\n%s\n", clicks, watch.dump(kServer).c_str(), watch.dump(kClient).c_str());
        for (int i = 0; i < 2; ++i) {
            bool told = false;
            // Each end must have logged a line containing "won the war".
            for (const std::string& line : watch.all(i)) told = told || contains(line, "won the war");
            EXPECT_TRUE(told) << watch.dump(i);
        }
        EXPECT_TRUE(h.problems.empty()) << h.problems.front();
    }
}

TEST(MatchLog, LongLinesAreSplitAtBlanks) {
    auto e = makeEnd(true);
    std::string words;
    while (words.size() < 400) words += "strength ";
    logLongSystemLine(*e, ("the " + words).c_str());
    std::string joined;
    int lines = 0;
    // Reads the four newest lines, oldest first, skipping empty ones.
    for (int back = 3; back >= 0; --back) {
        std::string l = logLineBack(e->console, back);
        if (l.empty()) continue;
        ++lines;
        EXPECT_LE(l.size(), static_cast<size_t>(kLogLineSize - 1));
        EXPECT_NE(' ', l.back());
        EXPECT_NE(' ', l.front());
        joined += (joined.empty() ? "" : " ") + l;
    }
    // The text comes out as three lines.
    EXPECT_EQ(3, lines);
    // Joined with single blanks the lines give back the text with its first letter capitalized and
    // its trailing blank dropped, so no word is lost.
    EXPECT_EQ("The " + words.substr(0, words.size() - 1), joined);
}

}  // namespace

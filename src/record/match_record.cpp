// The writer of match records: every match this end plays, line by line into matches/.
#include "record/match_record.h"

#include <sys/stat.h>

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <ctime>

#include "app/console.h"
#include "rules/action_rules.h"
#include "rules/digest.h"
#include "rules/phases.h"
#include "rules/setup.h"

namespace {

constexpr int kMaxNameSuffix = 99;
constexpr char kCannotWrite[] = "Matches are not recorded: cannot write";

const char* roleWord(bool server) { return server ? "server" : "client"; }

// One note in the whole run, on standard output and in the console.
void warnOnce(MatchRecorder& r, End& e, const char* what) {
    if (r.warned) return;
    r.warned = true;
    char line[kLogLineSize];
    std::snprintf(line, sizeof line, "%s %.100s", kCannotWrite, what);
    std::printf("%s\n", line);
    std::fflush(stdout);
    bool quiet = e.quietLog;
    e.quietLog = false;
    endLogSystem(e, line);
    e.quietLog = quiet;
}

void closeFile(MatchRecorder& r) {
    if (r.file) std::fclose(r.file);
    r.file = nullptr;
}

// One line, flushed at once. A failed write closes the record for good.
[[gnu::format(printf, 3, 4)]] void writeLine(MatchRecorder& r, End& e, const char* format, ...) {
    if (!r.file) return;
    char line[kRecordLineSize];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0 || n >= static_cast<int>(sizeof line) - 1) return;
    line[n] = '\n';
    line[n + 1] = '\0';
    if (std::fputs(line, r.file) < 0 || std::fflush(r.file) != 0) {
        closeFile(r);
        warnOnce(r, e, r.path);
    }
}

void startTime(const MatchRecorder& r, char* stamp, int stampSize, char* fileStamp, int fileStampSize) {
    std::time_t now = r.fixedTime != 0 ? static_cast<std::time_t>(r.fixedTime) : std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) std::memset(&local, 0, sizeof local);
    std::strftime(stamp, static_cast<size_t>(stampSize), "%Y-%m-%d %H:%M:%S", &local);
    std::strftime(fileStamp, static_cast<size_t>(fileStampSize), "%Y-%m-%d_%H-%M-%S", &local);
}

// Creates the file of a new record, exclusively: an existing name gets the
// suffix -2, -3 and so on.
bool openFile(MatchRecorder& r, End& e, const char* fileStamp, const char* opponent) {
    struct stat st{};
    if (stat(r.folder, &st) != 0) {
        if (mkdir(r.folder, 0777) != 0 && errno != EEXIST) {
            warnOnce(r, e, r.folder);
            return false;
        }
    } else if (!S_ISDIR(st.st_mode)) {
        warnOnce(r, e, r.folder);
        return false;
    }
    char safe[48];
    fileSafeName(opponent, safe, sizeof safe);
    for (int k = 1; k <= kMaxNameSuffix; ++k) {
        if (k == 1)
            std::snprintf(r.path, sizeof r.path, "%s/%s_%s.txt", r.folder, fileStamp, safe);
        else
            std::snprintf(r.path, sizeof r.path, "%s/%s_%s-%d.txt", r.folder, fileStamp, safe, k);
        r.file = std::fopen(r.path, "wx");
        if (r.file) return true;
        if (errno != EEXIST) break;
    }
    warnOnce(r, e, r.path);
    return false;
}

void formatActionLine(const Action& a, char* out, int size) {
    if (formatAction(a, out, size) < 0) std::snprintf(out, static_cast<size_t>(size), "?");
}

// The lean copy takes the action as the replay will: checked, then applied.
// Returns whether it reached a checkpoint.
bool applyToShadow(MatchRecorder& r, bool own, const Action& a, int index) {
    End& s = r.shadow;
    const int side = own ? s.localSide : s.remoteSide;
    const char* reason = checkAction(s, side, a);
    if (reason) {
        if (!r.parted) {
            char text[kActionLineSize];
            formatActionLine(a, text, sizeof text);
            std::printf("Record: action %d (%s) does not replay: %s\n", index, text, reason);
        }
        r.parted = true;
        return false;
    }
    const int before = s.checkpointEvents;
    applyAction(s, side, a);
    return s.checkpointEvents != before;
}

// Follows the card of the opponent's latest "C" line until this end's screen
// shows it face up, as the lean copy (this end's side, the match's order)
// stands after each action. A card in view is the fight's choice with no
// back shown for it, or a card 8 or 19 that was turned over and sprang back
// into the discarded choice; a card still chosen with its back shown lies
// face down. Gone from both, it left play unseen (taken back, or not kept).
void followOpponentCard(MatchRecorder& r, bool own, const Action& a) {
    const Game& g = r.shadow.game;
    const int them = r.shadow.remoteSide;
    if (!own && a.letter == 'C' && isCardIndex(a.n[0])) {
        if (isCardIndex(r.unseenCard)) r.opponentCardUnseen = true;
        r.unseenCard = a.n[0];
    }
    if (!isCardIndex(r.unseenCard)) return;
    const int chosen = isPlaying(g) ? g.cardChoice[them] : -1;
    const bool faceUp = (chosen == r.unseenCard && !g.faceDownShown) || g.discardedChoice[them] == r.unseenCard;
    if (!faceUp && chosen == r.unseenCard) return;   // still face down
    if (!faceUp) r.opponentCardUnseen = true;
    r.unseenCard = -1;
}

void openRecord(MatchRecorder& r, End& e) {
    closeFile(r);
    RecordHeader& h = r.header;
    std::memset(&h, 0, sizeof h);
    std::snprintf(h.serverName, sizeof h.serverName, "%s", r.serverName ? r.serverName : "");
    std::snprintf(h.clientName, sizeof h.clientName, "%s", r.clientName ? r.clientName : "");
    h.thisIsServer = e.isServer;
    std::snprintf(h.host, sizeof h.host, "%s", r.host);
    h.port = r.port;
    h.side = e.localSide;
    h.seed = e.game.matchSeed;
    h.score[kScoreWonAs0] = e.game.gamesWon[0];
    h.score[kScoreWonAs1] = e.game.gamesWon[1];
    h.score[kScoreLostAs0] = e.game.gamesLost[0];
    h.score[kScoreLostAs1] = e.game.gamesLost[1];
    h.turnsBefore = e.order.turns;
    char fileStamp[kRecordTimeSize];
    startTime(r, h.started, sizeof h.started, fileStamp, sizeof fileStamp);

    r.nextIndex = 0;
    r.matchOver = false;
    r.hiddenForGood = false;
    r.keyWritten = false;
    r.parted = false;
    r.unseenCard = -1;
    r.opponentCardUnseen = false;
    r.withheldCount = 0;
    r.revealedCount = 0;
    r.shadowTurns = h.turnsBefore;
    r.shadowDigestReady = false;
    // The copy of the match starts as the writing end stood before the G.
    r.shadow.lean = true;
    buildMatchStart(r.shadow, h, e.game);
    r.shadow.lean = true;

    if (!openFile(r, e, fileStamp, e.isServer ? h.clientName : h.serverName)) return;
    ++r.recordsOpened;
    char text[kRecordLineSize * 4];
    if (formatRecordHeader(h, text, sizeof text) < 0) {
        closeFile(r);
        return;
    }
    if (std::fputs(text, r.file) < 0 || std::fflush(r.file) != 0) {
        closeFile(r);
        warnOnce(r, e, r.path);
    }
}

// The end of the match: the result, then the withheld lines and the key,
// unless the end leaves something of the opponent face down or a card the
// opponent chose left play in the match without being shown.
void writeEnd(MatchRecorder& r, End& e) {
    const End& s = r.shadow;
    const char* word = recordRuleWord(s.matchEndRule);
    writeLine(r, e, "end %d %d %s", s.matchWinner, s.matchEndRule, word ? word : "unknown");
    const bool unseen = r.opponentCardUnseen || isCardIndex(r.unseenCard) || !opponentShownOnScreen(e);
    if (!r.hiddenForGood && unseen) {
        r.hiddenForGood = true;
        writeLine(r, e, "hidden");
    }
    if (r.hiddenForGood) return;
    for (; r.revealedCount < r.withheldCount; ++r.revealedCount) {
        const WithheldAction& w = r.withheld[r.revealedCount];
        char text[kActionLineSize];
        formatActionLine(w.action, text, sizeof text);
        writeLine(r, e, "r %d %s", w.index, text);
    }
    if (!r.keyWritten) {
        r.keyWritten = true;
        writeLine(r, e, "k %016" PRIx64, e.order.digestKey);
    }
}

}  // namespace

void recorderInit(MatchRecorder& r, const char* folder, const char* serverName, const char* clientName) {
    closeFile(r);
    std::memset(&r, 0, sizeof r);
    std::snprintf(r.folder, sizeof r.folder, "%s", folder ? folder : "matches");
    r.serverName = serverName;
    r.clientName = clientName;
    r.enabled = true;
}

void recorderSetLink(MatchRecorder& r, const char* host, int port) {
    // An address longer than a record keeps is better left out than cut.
    const bool fits = host && std::strlen(host) <= static_cast<size_t>(kRecordNameChars);
    std::snprintf(r.host, sizeof r.host, "%s", fits ? host : "");
    r.port = port >= 0 && port <= 65535 ? port : 0;
}

void recorderClose(MatchRecorder& r) { closeFile(r); }

bool opponentShownOnScreen(const End& e) {
    const Game& g = e.game;
    if (g.faceDownShown) return false;
    for (int p = 0; p < kPieceCount; ++p) {
        if (pieceSide(p) == e.localSide) continue;
        const Piece& piece = g.pieces[p];
        if (!piece.visible) continue;   // fallen earlier, in a fight that showed her
        if (std::fmod(std::fabs(piece.target.flip), 360.0) != 0.0) return false;
    }
    return true;
}

void buildMatchStart(End& e, const RecordHeader& h, const Board& data) {
    const EndHooks hooks = e.hooks;
    const GameText* texts = e.texts;
    const bool lean = e.lean;
    endInit(e, h.thisIsServer);
    e.hooks = hooks;
    e.texts = texts;
    e.lean = lean;
    static_cast<Board&>(e.game) = data;
    initGame(e);
    resetBoard(e);
    e.localSide = h.side == 1 ? 1 : 0;
    e.remoteSide = 1 - e.localSide;
    Game& g = e.game;
    g.matchSeed = h.seed;
    g.gamesWon[0] = h.score[kScoreWonAs0];
    g.gamesWon[1] = h.score[kScoreWonAs1];
    g.gamesLost[0] = h.score[kScoreLostAs0];
    g.gamesLost[1] = h.score[kScoreLostAs1];
    g.phase = kPhaseWaitForStart;
    g.cardChoice[0] = g.cardChoice[1] = -1;
}

void recordAction(End& e, bool own, const Action& a) {
    if (!e.recorder || !e.recorder->enabled) return;
    MatchRecorder& r = *e.recorder;
    if (a.letter == 'G') openRecord(r, e);
    if (!r.file) return;
    if (r.nextIndex >= kMaxRecordActions) {
        std::printf("Record: the match is longer than %d actions; its record ends here\n", kMaxRecordActions);
        closeFile(r);
        return;
    }
    const int index = r.nextIndex++;
    const bool byServer = own == e.isServer;
    // What the opponent does while the match is on may name a ship this
    // player sees face down; the start of a match names none.
    const bool withhold = !own && a.letter != 'G' && !isMatchOver(r.shadow.game);
    char text[kActionLineSize];
    formatActionLine(a, text, sizeof text);
    if (withhold) {
        writeLine(r, e, "a %d %s withheld", index, roleWord(byServer));
        WithheldAction& w = r.withheld[r.withheldCount++];
        w.index = index;
        w.action = a;
    } else {
        writeLine(r, e, "a %d %s %s", index, roleWord(byServer), text);
    }
    if (r.parted) return;
    const bool checkpoint = applyToShadow(r, own, a, index);
    if (!r.parted) followOpponentCard(r, own, a);
    if (checkpoint) {
        ++r.shadowTurns;
        r.shadowDigest = ruleDigest(r.shadow, e.order.digestKey);
        r.shadowDigestReady = true;
    }
    const bool over = isMatchOver(r.shadow.game);
    if (over && !r.matchOver) writeEnd(r, e);
    r.matchOver = over;
    // Both players have gone on from the end: the record is complete.
    if (r.shadow.game.phase == kPhaseChooseSide) closeFile(r);
}

void recordDigest(End& e, int turn, uint64_t digest) {
    if (!e.recorder || !e.recorder->enabled) return;
    MatchRecorder& r = *e.recorder;
    if (!r.file) return;
    // Once the key is in the file, a digest of a match that goes on (an undo
    // granted after its end), or of a match hidden for good, would name what
    // is hidden again: its place is kept, its value is not.
    if (r.keyWritten && (!isMatchOver(r.shadow.game) || r.hiddenForGood))
        writeLine(r, e, "d %d -", turn);
    else
        writeLine(r, e, "d %d %016" PRIx64, turn, digest);
    if (r.parted) return;
    if (!r.shadowDigestReady || r.shadowTurns != turn || r.shadowDigest != digest) {
        ++r.digestMismatches;
        std::printf("Record: the record parts from the match at turn %d\n", turn);
        r.parted = true;
    }
    r.shadowDigestReady = false;
}

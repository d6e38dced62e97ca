// The one TCP connection to the opponent: greeting, line transport, disconnection.
#include "net/peer_link.h"

#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

char playerNames[2][kPlayerNameSize];
char connectError[kConnectErrorSize];

namespace {

// The name scans below are bounded by the slot; a greeting line longer than
// the readers take loses its tail, and with it any token.
static_assert(kPlayerNameSize == 512, "the name scans below read at most 511 characters");
static_assert(kGreetingLineSize <= kStreamLineSize, "the stream keeps a whole greeting line");
constexpr int kListenRetryMs = 1000;
// A fresh connection always takes one short greeting line at once; the bound
// only keeps a send that cannot go out from holding the screen.
constexpr int kGreetingSendWaitMs = 100;
// Lines of a talkative server looked at in one pass of the connection screen.
constexpr int kAnswerLinesPerPoll = 8;
const char kClosedByPeer[] = "Connection closed by peer";
// Lines still readable that are looked through for a leave line when a send fails.
constexpr int kLeaveLookLines = 256;

void console(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// Text from the other end (its greeting, its name, its host name) is shown
// as it is, but a control character could drive the watcher's terminal, so
// each one shows as '?'.
void consolePlain(const char* text) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        unsigned char c = *p;
        std::fputc(c < 32 || c == 127 ? '?' : c, stdout);
    }
}

void reportError(const char* message) {
    std::fprintf(stderr, "Error: %s\n", message);
    std::fflush(stderr);
}

void setError(PeerLink& link, const char* text) {
    if (link.error) std::snprintf(link.error, kConnectErrorSize, "%s", text ? text : "");
}

const char* entryText(const GameText& texts, int entry) {
    if (entry < 0 || entry >= kSingleTextCount) return "";
    return texts.single[entry];
}

// The opponent is gone: tell the watcher, drop the connection, and leave it to
// the handler (by default the process ends here, as nothing more can happen
// in a match without the other end).
// A send can fail on a connection whose peer has already closed it after its
// leave line, before this end has read that line: what is still readable is
// looked through for it (the link closes anyway, so nothing else is lost
// that the resume would not bring back).
bool leaveLineWaiting(PeerLink& link) {
    char line[kMaxMessageChars + 2];
    NetError err;
    for (int i = 0; i < kLeaveLookLines; ++i) {
        LineStatus st = tcpReadLine(link.stream, line, sizeof line, 0, nullptr, err);
        if (st != kLineComplete) return false;
        if (std::strcmp(line, "#q") == 0 || line[0] == '\0') return true;
    }
    return false;
}

// A drop found by a send is told to the handler at the next receive, not at
// once: the send may come from the middle of an action (a line it sends, a
// digest, a confirmation), and the handler takes the match back to what the
// peer fixed, which must not happen while the action is half applied. Until
// then the end goes on as if the line were lost in flight, which a resume
// already mends.
void peerGone(PeerLink& link, bool lost, bool quit = false, bool fromSend = false) {
    if (link.resumable && !quit && tcpIsOpen(link.stream) && leaveLineWaiting(link)) {
        quit = true;
        lost = false;
    }
    link.connectionLost = lost;
    link.peerQuit = quit;
    // A peer that can come back and did not say it leaves has dropped: its
    // return is awaited (by the handler), and nothing is said yet.
    link.dropped = link.resumable && !quit && link.peerGone;
    if (!link.dropped) console("OPPONENT DISCONNETTED!\n");
    tcpClose(link.stream);
    link.accepted = false;
    link.greetingPending = false;
    link.connectStatus = kConnectIdle;
    if (link.peerGone && link.dropped && fromSend) {
        link.goneUntold = true;
        return;
    }
    if (link.peerGone) {
        link.peerGone(link.peerGoneUser);
        return;
    }
    std::fflush(stdout);
    std::exit(0);
}

// The poll runs on every idle pass of the connection screen: a lasting
// failure of the listener is said once, not a thousand times a second.
void reportListenerError(PeerLink& link, const char* message) {
    if (std::strcmp(link.listenError, message) == 0) return;
    std::snprintf(link.listenError, sizeof link.listenError, "%s", message);
    reportError(message);
}

bool openListener(PeerLink& link) {
    NetError err;
    if (tcpListen(link.listener, link.port, err)) {
        link.listenError[0] = '\0';
        return true;
    }
    link.nextListenTry = netNowMs() + kListenRetryMs;
    reportListenerError(link, err.message);
    return false;
}

void refuseClient(PeerLink& link) {
    tcpClose(link.stream);
    link.greetingPending = false;
}

}  // namespace

PeerLink& programLink() {
    static PeerLink link;
    if (!link.names) {
        link.names = playerNames;
        link.error = connectError;
    }
    return link;
}

void peerLinkInit(PeerLink& link, char (*names)[kPlayerNameSize], char* error) {
    tcpClose(link.stream);
    tcpListenerClose(link.listener);
    link = PeerLink();
    link.names = names;
    link.error = error;
}

void setPeerGoneHandler(PeerLink& link, void (*handler)(void* user), void* user) {
    link.peerGone = handler;
    link.peerGoneUser = user;
}

void startServer(PeerLink& link, int port) {
    tcpClose(link.stream);
    link.streamReady = true;
    link.accepted = false;
    link.greetingPending = false;
    link.port = port;
    link.listenError[0] = '\0';
    // Opened now rather than at the first poll, so a port that is taken is
    // reported at once, and the port the system chose (for 0) can be shown.
    bool open = openListener(link);
    // Listening again after a drop uses the very port the opponent knows.
    if (open && port == 0) link.port = link.listener.port;
    std::printf("\nWaiting for an opponent to connect (PORT: %d)...\n", open ? link.listener.port : port);
    std::fflush(stdout);
}

bool acceptOpponent(PeerLink& link) {
    if (!link.streamReady || link.accepted || !link.names) return false;
    if (!tcpListening(link.listener)) {
        if (netNowMs() < link.nextListenTry || !openListener(link)) return false;
    }
    NetError err;
    if (!link.greetingPending) {
        int r = tcpAccept(link.listener, link.stream, 0, err);
        if (r < 0) {
            reportListenerError(link, err.message);
            return false;
        }
        if (r == 0) return false;
        link.listenError[0] = '\0';
        console("Found a client...\n");
        if (!tcpIsOpen(link.stream)) return false;
        console("It is active...\n");
        console("Receiving...\n");
        // The greeting is collected over the following polls, so a client that
        // connects and stays silent neither freezes the screen nor holds the
        // server beyond the wait.
        link.greetingPending = true;
        link.peerFeatures = 0;
        link.greetingDeadline = netNowMs() + (link.greetingWaitMs < 0 ? 0 : link.greetingWaitMs);
    }

    // Never waits: whatever part of the greeting has come stays in the stream
    // for the next poll.
    char line[kGreetingLineSize];
    int length = 0;
    LineStatus st = tcpReadLine(link.stream, line, sizeof line, 0, &length, err);
    if (st == kLinePending) {
        if (netNowMs() < link.greetingDeadline) return false;
        std::printf("No greeting within %d ms, connection closed...\n", link.greetingWaitMs);
        std::fflush(stdout);
        refuseClient(link);
        return false;
    }
    if (st != kLineComplete) {
        reportError(st == kLineClosed ? kClosedByPeer : err.message);
        refuseClient(link);
        return false;
    }
    link.greetingPending = false;

    std::fputs("Received: ", stdout);
    consolePlain(line);
    console("...\n");

    int results = std::sscanf(line, "Hello_I_m %511s", link.names[1]);
    if (results <= 0) {
        std::printf("No buono! Results=%d\n", results);
        std::fflush(stdout);
        refuseClient(link);
        return false;
    }

    // A line cut by the reader has lost its last word: no token then.
    link.peerFeatures = length < kGreetingLineSize ? greetingFeatures(line) : 0;

    // The reverse look-up asks the system's resolver: for an address the hosts
    // file does not know it may wait briefly for a name server, like the
    // client's look-up of a host name.
    char host[kPlayerNameSize];
    if (!tcpReverseName(link.stream.peerAddress, host, sizeof host))
        tcpDotted(link.stream.peerAddress, host, sizeof host);
    consolePlain(link.names[1]);
    std::fputs(" (from ", stdout);
    consolePlain(host);
    console(") wants to play...\n");

    // A client that announced nothing gets the answer it has always had; one
    // that announced its features learns ours.
    char answer[kGreetingLineSize];
    formatGreeting(answer, sizeof answer, kAnswerPrefix, link.names[0],
                   link.peerFeatures != 0 ? link.offeredFeatures : 0);
    if (!tcpWriteLine(link.stream, answer, kGreetingSendWaitMs, err)) {
        reportError(err.message);
        refuseClient(link);
        return false;
    }
    console("permission granted...\n");
    link.accepted = true;
    link.lineDeadline = 0;
    // One match per run: a third program that knocks later is refused at
    // once instead of waiting for an answer that never comes.
    tcpListenerClose(link.listener);
    return true;
}

namespace {

// Ends the attempt; a null reason keeps the one already set.
ConnectStatus connectFailed(PeerLink& link, const char* reason) {
    if (reason) setError(link, reason);
    tcpClose(link.stream);
    link.connectStatus = kConnectFailed;
    return kConnectFailed;
}

const char* attemptText(const PeerLink& link, int entry) {
    return link.texts ? entryText(*link.texts, entry) : "";
}

// A fresh wait for the answer, never past the last one.
void nextAnswerWait(PeerLink& link, int64_t now) {
    int64_t until = now + link.connectWaitMs;
    link.waitDeadline = until < link.giveUpAt ? until : link.giveUpAt;
}

}  // namespace

ConnectStatus connectStart(PeerLink& link, const char* address, int port, const GameText& texts, int waitMs) {
    setError(link, "");
    link.texts = &texts;
    if (address != link.address) std::snprintf(link.address, sizeof link.address, "%s", address ? address : "");
    link.dialPort = port;
    link.connectWaitMs = waitMs < 0 ? 0 : waitMs;
    link.helloSent = false;
    link.wrongAnswer = false;
    link.peerFeatures = 0;
    link.lineDeadline = 0;
    link.connectStatus = kConnectFailed;
    if (!link.names) return kConnectFailed;
    // A failed attempt's connection is never used again: close it now.
    tcpClose(link.stream);
    link.streamReady = true;
    link.accepted = false;

    NetError err;
    uint32_t ip = 0;
    if (!tcpResolve(address, ip, err)) {
        setError(link, entryText(texts, kTextCannotResolve));
        return kConnectFailed;
    }
    console("\nSending play request!...\n");
    char dotted[32];
    tcpDotted(ip, dotted, sizeof dotted);
    std::printf("Opening connection (at %s)...\n", dotted);
    console("...\n");

    if (tcpConnectStart(link.stream, ip, port, err) < 0) return connectFailed(link, err.message);
    link.connectStatus = kConnectTrying;
    link.waitDeadline = netNowMs() + link.connectWaitMs;
    return connectPoll(link);
}

ConnectStatus connectPoll(PeerLink& link) {
    if (link.connectStatus != kConnectTrying) return link.connectStatus;
    NetError err;
    int64_t now = netNowMs();
    if (!link.helloSent) {
        int r = tcpConnectPoll(link.stream, err);
        if (r < 0) return connectFailed(link, err.message);
        if (r == 0) {
            // A host that never answers the connect is given up after the wait.
            if (now >= link.waitDeadline) return connectFailed(link, std::strerror(ETIMEDOUT));
            return kConnectTrying;
        }
        console("Open...\n");
        char hello[kGreetingLineSize];
        formatGreeting(hello, sizeof hello, kHelloPrefix, link.names[1], link.offeredFeatures);
        if (!tcpWriteLine(link.stream, hello, kGreetingSendWaitMs, err)) return connectFailed(link, err.message);
        console("Server found!\n");
        link.helloSent = true;
        // Each wrong answer earns the server a fresh wait, as it may say other
        // things first; a server that never stops talking nonsense is given
        // up after a few waits' worth.
        link.giveUpAt = now + kAnswerWaits * static_cast<int64_t>(link.connectWaitMs);
        link.waitDeadline = now + link.connectWaitMs;
    }

    for (int i = 0; i < kAnswerLinesPerPoll; ++i) {
        char line[kGreetingLineSize];
        int length = 0;
        LineStatus st = tcpReadLine(link.stream, line, sizeof line, 0, &length, err);
        if (st == kLinePending) break;
        if (st == kLineClosed) return connectFailed(link, kClosedByPeer);
        if (st != kLineComplete) return connectFailed(link, err.message);
        if (line[0] == '\0') {
            nextAnswerWait(link, now);
            continue;
        }
        if (std::sscanf(line, "Ok_I_m %511s", link.names[0]) == 1) {
            link.peerFeatures = length < kGreetingLineSize ? greetingFeatures(line) : 0;
            console("All OK I'm accepted!\n");
            link.accepted = true;
            link.connectStatus = kConnectAccepted;
            return kConnectAccepted;
        }
        // Not the answer: keep waiting, a proper one may still follow.
        setError(link, attemptText(link, kTextWrongAnswer));
        link.wrongAnswer = true;
        nextAnswerWait(link, now);
    }
    if (now < link.waitDeadline) return kConnectTrying;
    // Silence for a whole wait, or half a line, is no answer; when the wait
    // ran out only because the server's turns were over, the wrong answer
    // stays the reason.
    bool turnsOver = link.wrongAnswer && link.waitDeadline >= link.giveUpAt;
    if (tcpLineStarted(link.stream) || !turnsOver) return connectFailed(link, attemptText(link, kTextNoAnswer));
    return connectFailed(link, nullptr);
}

bool connectToServer(PeerLink& link, const char* address, int port, const GameText& texts, int waitMs) {
    ConnectStatus st = connectStart(link, address, port, texts, waitMs);
    while (st == kConnectTrying) {
        poll(nullptr, 0, 1);
        st = connectPoll(link);
    }
    return st == kConnectAccepted;
}

uint32_t sharedFeatures(const PeerLink& link) { return link.offeredFeatures & link.peerFeatures; }

bool peerConnected(const PeerLink& link) { return link.accepted && tcpIsOpen(link.stream); }

void announceQuit(PeerLink& link) {
    if (!peerConnected(link) || (sharedFeatures(link) & kFeatureResume) == 0) return;
    NetError err;
    // Bounded: a peer that takes nothing more is not waited for.
    tcpWriteLine(link.stream, "#q", kGreetingSendWaitMs, err);
}

bool sendLine(PeerLink& link, const char* text) {
    if (!peerConnected(link)) return false;
    NetError err;
    if (!tcpWriteLine(link.stream, text ? text : "", link.lineWaitMs, err)) {
        peerGone(link, true, false, true);
        return false;
    }
    return true;
}

bool receiveLine(PeerLink& link, char* buffer, int size) {
    if (!buffer || size <= 0) return false;
    buffer[0] = '\0';
    if (link.goneUntold) {
        link.goneUntold = false;
        if (link.peerGone) link.peerGone(link.peerGoneUser);
        return false;
    }
    if (!peerConnected(link)) return false;
    NetError err;
    int length = 0;
    // Never waits: a line whose end has not come yet stays in the stream and
    // is finished by a later pass, so the window keeps answering meanwhile.
    LineStatus st = tcpReadLine(link.stream, buffer, size, 0, &length, err);
    if (st == kLinePending) {
        buffer[0] = '\0';
        if (!tcpLineStarted(link.stream)) {
            link.lineDeadline = 0;
            return false;
        }
        // The rest of a started line follows at once from a live peer; one
        // that stops in the middle for the whole wait is taken to be gone.
        int64_t now = netNowMs();
        if (link.lineDeadline == 0) {
            link.lineDeadline = now + (link.lineWaitMs < 0 ? 0 : link.lineWaitMs);
            return false;
        }
        if (now < link.lineDeadline) return false;
        peerGone(link, true);
        return false;
    }
    link.lineDeadline = 0;
    if (st != kLineComplete || length == 0) {
        buffer[0] = '\0';
        // The empty line is how a leaving peer of old said goodbye.
        peerGone(link, st == kLineFailed, st == kLineComplete);
        return false;
    }
    if ((sharedFeatures(link) & kFeatureResume) != 0 && std::strcmp(buffer, "#q") == 0) {
        buffer[0] = '\0';
        peerGone(link, false, true);
        return false;
    }
    int limit = size - 1 < kMaxMessageChars ? size - 1 : kMaxMessageChars;
    if (length > limit) {
        // No message of ours is this long; a cut one could mean something
        // else than what was sent, so the whole line is dropped.
        buffer[0] = '\0';
        std::printf("Skipped a line of %d characters from the opponent\n", length);
        std::fflush(stdout);
        return false;
    }
    return true;
}

void startServer(int port) { startServer(programLink(), port); }
bool acceptOpponent() { return acceptOpponent(programLink()); }
bool connectToServer(const char* address, int port, const GameText& texts, int waitMs) {
    return connectToServer(programLink(), address, port, texts, waitMs);
}
ConnectStatus connectStart(const char* address, int port, const GameText& texts, int waitMs) {
    return connectStart(programLink(), address, port, texts, waitMs);
}
ConnectStatus connectPoll() { return connectPoll(programLink()); }
bool sendLine(const char* text) { return sendLine(programLink(), text); }
bool receiveLine(char* buffer, int size) { return receiveLine(programLink(), buffer, size); }
bool peerConnected() { return peerConnected(programLink()); }
void announceQuit() { announceQuit(programLink()); }

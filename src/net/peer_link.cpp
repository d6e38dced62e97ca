// The one TCP connection to the opponent: greeting, line transport, disconnection.
#include "net/peer_link.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

char playerNames[2][kPlayerNameSize];
char connectError[kConnectErrorSize];

namespace {

// A greeting line holds the literal and a name of up to a slot's size; the
// scans below are bounded by the slot, so a longer line only loses its tail.
constexpr int kGreetingLineSize = kPlayerNameSize;
static_assert(kPlayerNameSize == 512, "the name scans below read at most 511 characters");
constexpr int kListenRetryMs = 1000;
constexpr int kAnswerWaits = 3;
const char kClosedByPeer[] = "Connection closed by peer";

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
void peerGone(PeerLink& link) {
    console("OPPONENT DISCONNETTED!\n");
    tcpClose(link.stream);
    link.accepted = false;
    link.greetingPending = false;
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
        link.greetingDeadline = netNowMs() + (link.greetingWaitMs < 0 ? 0 : link.greetingWaitMs);
    }

    char line[kGreetingLineSize];
    LineStatus st = tcpReadLine(link.stream, line, sizeof line, 0, nullptr, err);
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

    char host[kPlayerNameSize];
    if (!tcpReverseName(link.stream.peerAddress, host, sizeof host))
        tcpDotted(link.stream.peerAddress, host, sizeof host);
    consolePlain(link.names[1]);
    std::fputs(" (from ", stdout);
    consolePlain(host);
    console(") wants to play...\n");

    char answer[kPlayerNameSize + 16];
    std::snprintf(answer, sizeof answer, "Ok_I_m %s", link.names[0]);
    if (!tcpWriteLine(link.stream, answer, link.lineWaitMs, err)) {
        reportError(err.message);
        refuseClient(link);
        return false;
    }
    console("permission granted...\n");
    link.accepted = true;
    // One match per run: a third program that knocks later is refused at
    // once instead of waiting for an answer that never comes.
    tcpListenerClose(link.listener);
    return true;
}

bool connectToServer(PeerLink& link, const char* address, int port, const GameText& texts, int waitMs) {
    setError(link, "");
    if (!link.names) return false;
    // A failed attempt's connection is never used again: close it now.
    tcpClose(link.stream);
    link.streamReady = true;
    link.accepted = false;

    NetError err;
    uint32_t ip = 0;
    if (!tcpResolve(address, ip, err)) {
        setError(link, entryText(texts, kTextCannotResolve));
        return false;
    }
    console("\nSending play request!...\n");
    char dotted[32];
    tcpDotted(ip, dotted, sizeof dotted);
    std::printf("Opening connection (at %s)...\n", dotted);
    console("...\n");

    if (!tcpConnect(link.stream, ip, port, waitMs, err)) {
        setError(link, err.message);
        return false;
    }
    console("Open...\n");

    char hello[kPlayerNameSize + 16];
    std::snprintf(hello, sizeof hello, "Hello_I_m _%s", link.names[1]);
    if (!tcpWriteLine(link.stream, hello, waitMs, err)) {
        setError(link, err.message);
        tcpClose(link.stream);
        return false;
    }
    console("Server found!\n");

    // Each wrong answer earns the server a fresh wait, as it may say other
    // things first; but the screen is frozen meanwhile, so a server that
    // never stops talking nonsense is given up after a few waits' worth.
    int64_t giveUp = netNowMs() + kAnswerWaits * static_cast<int64_t>(waitMs < 0 ? 0 : waitMs);
    bool wrongAnswer = false;
    for (bool first = true;; first = false) {
        int64_t left = giveUp - netNowMs();
        if (!first && left <= 0) {
            // A wrong answer stays the reason; empty lines alone mean no answer.
            if (!wrongAnswer) setError(link, entryText(texts, kTextNoAnswer));
            break;
        }
        int wait = left < waitMs ? static_cast<int>(left < 0 ? 0 : left) : waitMs;
        int ready = tcpWaitReadable(link.stream, wait, err);
        if (ready == 0) {
            // Silence for a whole wait is no answer; a wait cut short by the
            // end of the server's turns leaves the wrong answer as the reason.
            if (!wrongAnswer || wait == waitMs) setError(link, entryText(texts, kTextNoAnswer));
            break;
        }
        if (ready < 0) {
            setError(link, err.message);
            break;
        }
        char line[kGreetingLineSize];
        LineStatus st = tcpReadLine(link.stream, line, sizeof line, waitMs, nullptr, err);
        if (st == kLinePending) {
            setError(link, entryText(texts, kTextNoAnswer));
            break;
        }
        if (st != kLineComplete) {
            setError(link, st == kLineClosed ? kClosedByPeer : err.message);
            break;
        }
        if (line[0] == '\0') continue;
        if (std::sscanf(line, "Ok_I_m %511s", link.names[0]) == 1) {
            console("All OK I'm accepted!\n");
            link.accepted = true;
            return true;
        }
        // Not the answer: keep waiting, a proper one may still follow.
        setError(link, entryText(texts, kTextWrongAnswer));
        wrongAnswer = true;
    }
    tcpClose(link.stream);
    return false;
}

bool peerConnected(const PeerLink& link) { return link.accepted && tcpIsOpen(link.stream); }

bool sendLine(PeerLink& link, const char* text) {
    if (!peerConnected(link)) return false;
    NetError err;
    if (!tcpWriteLine(link.stream, text ? text : "", link.lineWaitMs, err)) {
        peerGone(link);
        return false;
    }
    return true;
}

bool receiveLine(PeerLink& link, char* buffer, int size) {
    if (!buffer || size <= 0) return false;
    buffer[0] = '\0';
    if (!peerConnected(link)) return false;
    NetError err;
    int ready = tcpWaitReadable(link.stream, 0, err);
    if (ready == 0) return false;
    int length = 0;
    // Once a line has begun its rest follows at once from a live peer; one
    // that stops in the middle for the whole wait is treated as gone, so the
    // match cannot freeze on it.
    if (ready < 0 || tcpReadLine(link.stream, buffer, size, link.lineWaitMs, &length, err) != kLineComplete ||
        length == 0) {
        buffer[0] = '\0';
        peerGone(link);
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
bool sendLine(const char* text) { return sendLine(programLink(), text); }
bool receiveLine(char* buffer, int size) { return receiveLine(programLink(), buffer, size); }
bool peerConnected() { return peerConnected(programLink()); }

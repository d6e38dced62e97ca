// The one TCP connection to the opponent: greeting, line transport, disconnection.
#pragma once

#include <cstdint>

#include "data/game_text.h"
#include "net/greeting.h"
#include "net/tcp_listener.h"
#include "net/tcp_stream.h"

constexpr int kGamePort = 5555;
constexpr int kPlayerNameSize = 512;
constexpr int kConnectErrorSize = 512;
constexpr int kGreetingWaitMs = 20000;
// How long a started line may take to be completed before the peer is
// taken to be gone (during a match), and how long a send may wait. The rest
// of a line is gathered over the passes of the main loop, never waited for.
constexpr int kLineRestWaitMs = 20000;
// The client waits at most this many waits in all for a proper answer: each
// wrong answer earns a fresh wait, but the turns of the server are counted.
constexpr int kAnswerWaits = 3;
// The longest message line taken from the peer. A chat of 149 characters
// makes a line of 151; anything longer than this is no message of ours and
// is skipped whole rather than cut.
constexpr int kMaxMessageChars = 160;

// Slot 0: the player at the server end; slot 1: the player at the client end.
extern char playerNames[2][kPlayerNameSize];
extern char connectError[kConnectErrorSize];

// Where a client attempt stands (see connectStart and connectPoll).
enum ConnectStatus : int {
    kConnectIdle = 0,       // no attempt under way
    kConnectTrying = 1,     // connecting or waiting for the server's answer
    kConnectAccepted = 2,   // the server accepted: the match can begin
    kConnectFailed = 3,     // the attempt is over; the link's error says why
};

// Everything one end knows about its connection. The program holds one (see
// programLink); a test may hold a server and a client in one process.
struct PeerLink {
    TcpListener listener;
    TcpStream stream;
    bool streamReady = false;       // the server was started or a client attempt was made
    bool greetingPending = false;   // server: a client is connected, its greeting not complete
    bool accepted = false;          // the greeting succeeded; the stream carries messages
    int port = 0;                   // server: the port to listen on
    int64_t greetingDeadline = 0;
    int64_t nextListenTry = 0;      // server: when to try opening the listener again
    int greetingWaitMs = kGreetingWaitMs;   // server: how long a client may take to greet
    int lineWaitMs = kLineRestWaitMs;       // match: the rest of a started line, and a send
    int64_t lineDeadline = 0;       // match: when the started line must be complete (0: none started)
    // Extensions: what this end announces in its greeting (0 behaves exactly
    // like a plain old peer that sends no token), and what the peer announced.
    uint32_t offeredFeatures = kOfferedFeatures;
    uint32_t peerFeatures = 0;
    // Client attempt, driven by connectPoll.
    ConnectStatus connectStatus = kConnectIdle;
    bool helloSent = false;         // connected, the greeting is on its way
    bool wrongAnswer = false;       // the server said something else than its acceptance
    int connectWaitMs = kGreetingWaitMs;
    int64_t waitDeadline = 0;       // end of the current wait (connect or answer)
    int64_t giveUpAt = 0;           // end of the last wait for a proper answer
    const GameText* texts = nullptr;   // entries 14 to 16, for the attempt's reasons
    char (*names)[kPlayerNameSize] = nullptr;   // the two name slots this link reads and fills
    char* error = nullptr;                      // kConnectErrorSize bytes: the client's last failure
    char listenError[kNetMessageSize] = {};     // the last listener failure printed
    void (*peerGone)(void* user) = nullptr;     // null: print nothing more, flush, exit(0)
    void* peerGoneUser = nullptr;
    // Why the peer is gone, for the handler: false when it closed the
    // connection (or sent the empty line of a leaving peer), true when the
    // connection failed or a line stopped halfway.
    bool connectionLost = false;
    // Both ends can resume the match after a drop (set by the program once
    // the ordering has begun). Then a break that the peer did not announce
    // with its leave line is a drop: nothing is printed, the handler waits.
    bool resumable = false;
    bool dropped = false;           // the last loss was such a drop
    bool peerQuit = false;          // the peer said it leaves ("#q")
    bool goneUntold = false;        // a drop found by a send, for the handler at the next receive
    // Client: the address and port of the attempt, dialled again after a drop.
    char address[kPlayerNameSize] = {};
    int dialPort = 0;
};

// The program's own link, using playerNames and connectError.
PeerLink& programLink();
// Closes whatever the link holds and makes it fresh, with its own name slots
// and error text (names: two slots, error: kConnectErrorSize bytes).
void peerLinkInit(PeerLink& link, char (*names)[kPlayerNameSize], char* error);
// What happens when the opponent is gone: by default stdout is flushed and
// the process ends with status 0; a test puts its own handler here. When the
// handler returns, the link is closed and reports not connected.
void setPeerGoneHandler(PeerLink& link, void (*handler)(void* user), void* user);

// Server: listen on the port (all interfaces) and print the waiting line.
void startServer(PeerLink& link, int port);
// Server: one poll that never blocks; runs the greeting as it arrives. A
// client that does not complete its greeting within the link's greetingWaitMs
// is turned away and the server goes on listening. True when an opponent
// was accepted.
bool acceptOpponent(PeerLink& link);
// Client, without ever blocking (for the connection screen, which keeps
// drawing and taking keys meanwhile): connectStart resolves the address
// (a dotted one at once; a DNS name may wait briefly for the resolver) and
// starts the connect; connectPoll, called on every pass, finishes the
// connect, sends the greeting and reads the server's answer. waitMs bounds
// the connect and each wait for the answer; a wrong answer sets entry 16
// and earns a fresh wait, up to kAnswerWaits waits in all. Both return
// kConnectTrying while the attempt goes on; on kConnectFailed the link's
// error holds the reason (entry 14, 15 or 16, or the system's message).
ConnectStatus connectStart(PeerLink& link, const char* address, int port, const GameText& texts, int waitMs);
ConnectStatus connectPoll(PeerLink& link);
// The same attempt driven to its end, waiting: true when accepted.
bool connectToServer(PeerLink& link, const char* address, int port, const GameText& texts, int waitMs);
// This end's player leaves on purpose: a peer that can resume is told with
// the leave line, so it ends at once instead of waiting for a return.
void announceQuit(PeerLink& link);
void announceQuit();
// The extensions both ends announced: what the match may use.
uint32_t sharedFeatures(const PeerLink& link);
bool sendLine(PeerLink& link, const char* text);
bool receiveLine(PeerLink& link, char* buffer, int size);
bool peerConnected(const PeerLink& link);

// The same on the program's link.
void startServer(int port);
bool acceptOpponent();
bool connectToServer(const char* address, int port, const GameText& texts, int waitMs);
ConnectStatus connectStart(const char* address, int port, const GameText& texts, int waitMs);
ConnectStatus connectPoll();

// Transport. sendLine writes the text with CR LF and flushes; false without a
// connection. receiveLine never blocks: it takes what has arrived (at most
// one receive of a few KB per call) and returns true with one line in buffer
// (at most size - 1 characters; a longer line is skipped to its end and
// false is returned). A line that is not complete yet stays in the stream
// and is finished by a later call. When the peer is gone (closed, an empty
// line, a failure, or a started line not finished within the link's
// lineWaitMs) it prints "OPPONENT DISCONNETTED!" and calls the link's gone
// handler, which by default ends the process with status 0. On a resumable
// link a break without the peer's leave line is a drop: nothing is printed,
// `dropped` is set and the handler decides.
bool sendLine(const char* text);
bool receiveLine(char* buffer, int size);
bool peerConnected();

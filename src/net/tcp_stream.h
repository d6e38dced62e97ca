// A TCP client stream over POSIX sockets: resolve, connect, line writing and buffered line reading.
#pragma once

#include <cstdint>

// Every failure of the socket layer comes back as a return code plus one of
// these, carrying the system's own wording (strerror or gai_strerror), so the
// connection screen can show the user what the system said.
constexpr int kNetMessageSize = 256;

struct NetError {
    int code;                        // errno, a getaddrinfo code, or 0
    char message[kNetMessageSize];
};

void netErrorClear(NetError& err);

// Bytes received but not yet handed out. One receive may bring several lines.
constexpr int kStreamBufferSize = 4096;
// The longest line the stream keeps; longer lines are counted to their end
// but only this many characters (minus the terminator) are kept.
constexpr int kStreamLineSize = 512;

// The stream is a plain record: the line being assembled lives inside it, so
// a line that arrives in pieces over several calls is resumed, not lost.
struct TcpStream {
    int fd = -1;
    uint32_t peerAddress = 0;        // IPv4, network byte order
    char in[kStreamBufferSize] = {};
    int inStart = 0;
    int inEnd = 0;
    char line[kStreamLineSize] = {};
    int lineKept = 0;                // characters stored in line
    int lineLength = 0;              // characters seen in the line so far
    bool afterCr = false;            // the last line ended with CR: a LF right after belongs to it
    bool closed = false;             // the peer closed its side
    bool connecting = false;         // a connect is under way (see tcpConnectStart)
};

// Clears the record to "not connected" without touching any socket.
void tcpStreamReset(TcpStream& s);
// Closes the socket (if any) and clears the record.
void tcpClose(TcpStream& s);
bool tcpIsOpen(const TcpStream& s);

// Host name or dotted IPv4 address to an IPv4 address (network byte order).
// A dotted address is converted at once; a name goes to the system's
// resolver, which may wait for a name server.
bool tcpResolve(const char* host, uint32_t& address, NetError& err);
// The dotted form of an address, and its reverse-resolved name (false when
// the address has no name).
void tcpDotted(uint32_t address, char* out, int size);
bool tcpReverseName(uint32_t address, char* out, int size);

// Connects to address:port, waiting at most waitMs. Closes any earlier
// connection of the stream first.
bool tcpConnect(TcpStream& s, uint32_t address, int port, int waitMs, NetError& err);

// The same in two halves that never wait, for a caller that keeps its window
// alive meanwhile. Start: closes any earlier connection, then 1 connected,
// 0 under way, -1 failed (err set). Poll: one look at a connect under way;
// 1 connected, 0 still under way, -1 failed (err set, stream closed).
int tcpConnectStart(TcpStream& s, uint32_t address, int port, NetError& err);
int tcpConnectPoll(TcpStream& s, NetError& err);

// Writes the text followed by CR LF and pushes it onto the wire, waiting at
// most waitMs for the socket to take it.
bool tcpWriteLine(TcpStream& s, const char* text, int waitMs, NetError& err);

// Waits up to waitMs until something can be read: a byte of a line, the
// peer's close, or part of a line already received. 1 ready, 0 nothing yet,
// -1 failure (err set).
int tcpWaitReadable(TcpStream& s, int waitMs, NetError& err);

enum LineStatus : int {
    kLineComplete = 0,   // a whole line was handed out
    kLinePending = 1,    // the time ran out before its end; what came is kept
    kLineClosed = 2,     // the peer closed; a part line is thrown away
    kLineFailed = 3,     // a socket failure (err set)
};

// True when part of a line has arrived and its end has not.
bool tcpLineStarted(const TcpStream& s);

// Reads one line, waiting at most waitMs for its end. With waitMs 0 it never
// waits and takes at most one receive (kStreamBufferSize bytes) from the
// socket, so a flood of bytes is taken in slices across calls. CR LF, a lone LF and a
// lone CR all end a line. On kLineComplete out holds at most outSize - 1
// characters and *length (when not null) the line's full length on the wire,
// so the caller can tell a cut line from a whole one.
LineStatus tcpReadLine(TcpStream& s, char* out, int outSize, int waitMs, int* length, NetError& err);

// Milliseconds on a monotonic clock, for the network's own time-outs.
int64_t netNowMs();

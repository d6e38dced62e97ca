// A TCP client stream over POSIX sockets: resolve, connect, line writing and buffered line reading.
#include "net/tcp_stream.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

void setMessage(NetError& err, int code, const char* text) {
    err.code = code;
    std::snprintf(err.message, sizeof err.message, "%s", text ? text : "");
}

void setErrno(NetError& err, int code) {
    char buf[kNetMessageSize];
    // The GNU strerror_r may return a static text instead of filling buf.
    const char* text = strerror_r(code, buf, sizeof buf);
    setMessage(err, code, text);
}

int msLeft(int64_t deadline) {
    int64_t left = deadline - netNowMs();
    if (left <= 0) return 0;
    return left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

// Waits for one poll event; 1 ready, 0 time-out, -1 failure (errno kept).
int waitFor(int fd, short events, int timeoutMs) {
    for (;;) {
        pollfd p{fd, events, 0};
        int r = poll(&p, 1, timeoutMs);
        if (r < 0 && errno == EINTR) continue;
        return r;
    }
}

// Sends every byte or fails; a peer that stops reading cannot hold us past
// the deadline.
bool sendAll(int fd, const char* data, size_t size, int flags, int64_t deadline, NetError& err) {
    while (size > 0) {
        ssize_t n = send(fd, data, size, flags | MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            int r = waitFor(fd, POLLOUT, msLeft(deadline));
            if (r > 0) continue;
            if (r == 0) {
                setErrno(err, ETIMEDOUT);
                return false;
            }
        }
        setErrno(err, n == 0 ? EPIPE : errno);
        return false;
    }
    return true;
}

// One receive into the free end of the buffer. 1 bytes came, 0 the peer
// closed, -1 failure, -2 nothing there right now.
int receiveSome(TcpStream& s, NetError& err) {
    if (s.inStart == s.inEnd) s.inStart = s.inEnd = 0;
    if (s.inEnd == kStreamBufferSize) {
        // Callers take every buffered byte before receiving more, so a full
        // buffer is not expected; never mistake it for the peer's close.
        if (s.inStart == 0) return -2;
        std::memmove(s.in, s.in + s.inStart, static_cast<size_t>(s.inEnd - s.inStart));
        s.inEnd -= s.inStart;
        s.inStart = 0;
    }
    for (;;) {
        ssize_t n = recv(s.fd, s.in + s.inEnd, static_cast<size_t>(kStreamBufferSize - s.inEnd), MSG_DONTWAIT);
        if (n > 0) {
            s.inEnd += static_cast<int>(n);
            return 1;
        }
        if (n == 0) {
            s.closed = true;
            return 0;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return -2;
        setErrno(err, errno);
        return -1;
    }
}

// A LF right after a line that ended with CR is the second half of that
// CR LF, even when it arrives in a later packet: drop it.
void dropSplitLf(TcpStream& s) {
    if (s.afterCr && s.inStart < s.inEnd) {
        if (s.in[s.inStart] == '\n') s.inStart++;
        s.afterCr = false;
    }
}

// Takes buffered bytes into the line; true when an end of line was reached.
bool assembleLine(TcpStream& s) {
    dropSplitLf(s);
    while (s.inStart < s.inEnd) {
        char c = s.in[s.inStart++];
        if (c == '\r' || c == '\n') {
            s.afterCr = (c == '\r');
            return true;
        }
        if (s.lineKept < kStreamLineSize - 1) s.line[s.lineKept++] = c;
        if (s.lineLength < INT_MAX) s.lineLength++;
    }
    return false;
}

void clearLine(TcpStream& s) {
    s.lineKept = 0;
    s.lineLength = 0;
}

}  // namespace

int64_t netNowMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void netErrorClear(NetError& err) {
    err.code = 0;
    err.message[0] = '\0';
}

void tcpStreamReset(TcpStream& s) {
    s.fd = -1;
    s.peerAddress = 0;
    s.inStart = s.inEnd = 0;
    clearLine(s);
    s.line[0] = '\0';
    s.afterCr = false;
    s.closed = false;
    s.connecting = false;
}

void tcpClose(TcpStream& s) {
    if (s.fd >= 0) close(s.fd);
    tcpStreamReset(s);
}

bool tcpIsOpen(const TcpStream& s) { return s.fd >= 0; }

bool tcpResolve(const char* host, uint32_t& address, NetError& err) {
    netErrorClear(err);
    if (!host || !host[0]) {
        setMessage(err, EAI_NONAME, gai_strerror(EAI_NONAME));
        return false;
    }
    in_addr dotted;
    if (inet_pton(AF_INET, host, &dotted) == 1) {
        address = dotted.s_addr;
        return true;
    }
    // A name may wait for a name server: the system's resolver has no
    // non-blocking form. The connection screen accepts that short wait;
    // every other step of an attempt runs without blocking.
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int r = getaddrinfo(host, nullptr, &hints, &found);
    if (r != 0 || !found) {
        if (r == EAI_SYSTEM) setErrno(err, errno);
        else setMessage(err, r, gai_strerror(r != 0 ? r : EAI_NONAME));
        if (found) freeaddrinfo(found);
        return false;
    }
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return true;
}

void tcpDotted(uint32_t address, char* out, int size) {
    if (!out || size <= 0) return;
    in_addr a;
    a.s_addr = address;
    char buf[INET_ADDRSTRLEN];
    if (!inet_ntop(AF_INET, &a, buf, sizeof buf)) buf[0] = '\0';
    std::snprintf(out, static_cast<size_t>(size), "%s", buf);
}

bool tcpReverseName(uint32_t address, char* out, int size) {
    if (!out || size <= 0) return false;
    out[0] = '\0';
    sockaddr_in sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = address;
    char host[NI_MAXHOST];
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&sa), sizeof sa, host, sizeof host, nullptr, 0,
                    NI_NAMEREQD) != 0)
        return false;
    std::snprintf(out, static_cast<size_t>(size), "%s", host);
    return out[0] != '\0';
}

namespace {

// The connect succeeded (or failed with soError): make the stream usable.
int finishConnect(TcpStream& s, int soError, NetError& err) {
    s.connecting = false;
    if (soError != 0) {
        tcpClose(s);
        setErrno(err, soError);
        return -1;
    }
    // Each message is one short line that the peer should see at once.
    int one = 1;
    setsockopt(s.fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return 1;
}

}  // namespace

int tcpConnectStart(TcpStream& s, uint32_t address, int port, NetError& err) {
    netErrorClear(err);
    tcpClose(s);
    if (port < 1 || port > 65535) {
        setErrno(err, EINVAL);
        return -1;
    }
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        setErrno(err, errno);
        return -1;
    }
    sockaddr_in sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    sa.sin_addr.s_addr = address;
    s.fd = fd;
    s.peerAddress = address;
    int r = connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    if (r == 0) return finishConnect(s, 0, err);
    if (errno == EINPROGRESS || errno == EINTR) {
        s.connecting = true;
        return 0;
    }
    return finishConnect(s, errno, err);
}

int tcpConnectPoll(TcpStream& s, NetError& err) {
    netErrorClear(err);
    if (s.fd < 0) {
        setErrno(err, ENOTCONN);
        return -1;
    }
    if (!s.connecting) return 1;
    int w = waitFor(s.fd, POLLOUT, 0);
    if (w == 0) return 0;
    int soError = 0;
    socklen_t len = sizeof soError;
    if (w < 0) soError = errno;
    else if (getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &soError, &len) < 0) soError = errno;
    return finishConnect(s, soError, err);
}

bool tcpConnect(TcpStream& s, uint32_t address, int port, int waitMs, NetError& err) {
    int r = tcpConnectStart(s, address, port, err);
    // A host that never answers would otherwise hold the caller for minutes:
    // the wait is ours to bound.
    int64_t deadline = netNowMs() + (waitMs < 0 ? 0 : waitMs);
    while (r == 0) {
        int left = msLeft(deadline);
        if (left == 0) {
            tcpClose(s);
            setErrno(err, ETIMEDOUT);
            return false;
        }
        waitFor(s.fd, POLLOUT, left);
        r = tcpConnectPoll(s, err);
    }
    return r == 1;
}

bool tcpWriteLine(TcpStream& s, const char* text, int waitMs, NetError& err) {
    netErrorClear(err);
    if (s.fd < 0) {
        setErrno(err, ENOTCONN);
        return false;
    }
    int64_t deadline = netNowMs() + (waitMs < 0 ? 0 : waitMs);
    // A line cannot hold a line end: whatever follows one would reach the
    // peer as a message of its own, so the text stops there.
    size_t size = text ? std::strcspn(text, "\r\n") : 0;
    // MSG_MORE keeps the text and its line end in one segment.
    if (size > 0 && !sendAll(s.fd, text, size, MSG_MORE, deadline, err)) return false;
    return sendAll(s.fd, "\r\n", 2, 0, deadline, err);
}

int tcpWaitReadable(TcpStream& s, int waitMs, NetError& err) {
    netErrorClear(err);
    if (s.fd < 0) {
        setErrno(err, ENOTCONN);
        return -1;
    }
    int64_t deadline = netNowMs() + (waitMs < 0 ? 0 : waitMs);
    for (;;) {
        dropSplitLf(s);
        if (s.inStart < s.inEnd || s.lineLength > 0 || s.closed) return 1;
        int w = waitFor(s.fd, POLLIN, msLeft(deadline));
        if (w == 0) return 0;
        if (w < 0) {
            setErrno(err, errno);
            return -1;
        }
        int r = receiveSome(s, err);
        if (r == -1) return -1;
        // -2: poll saw something that was not data for us; try again until the deadline.
        if (r == -2 && msLeft(deadline) == 0) return 0;
    }
}

bool tcpLineStarted(const TcpStream& s) { return s.lineLength > 0; }

LineStatus tcpReadLine(TcpStream& s, char* out, int outSize, int waitMs, int* length, NetError& err) {
    netErrorClear(err);
    if (out && outSize > 0) out[0] = '\0';
    if (length) *length = 0;
    if (s.fd < 0) {
        setErrno(err, ENOTCONN);
        return kLineFailed;
    }
    int64_t deadline = netNowMs() + (waitMs < 0 ? 0 : waitMs);
    bool polled = false;
    for (;;) {
        if (assembleLine(s)) {
            if (out && outSize > 0) {
                int n = s.lineKept < outSize - 1 ? s.lineKept : outSize - 1;
                std::memcpy(out, s.line, static_cast<size_t>(n));
                out[n] = '\0';
            }
            if (length) *length = s.lineLength;
            clearLine(s);
            return kLineComplete;
        }
        if (s.closed) {
            clearLine(s);
            return kLineClosed;
        }
        int left = msLeft(deadline);
        // One look at the socket even with no time to wait, but a peer that
        // streams without end of line cannot keep us past the deadline.
        if (polled && left == 0) return kLinePending;
        polled = true;
        int w = waitFor(s.fd, POLLIN, left);
        if (w == 0) return kLinePending;
        if (w < 0) {
            setErrno(err, errno);
            return kLineFailed;
        }
        if (receiveSome(s, err) == -1) return kLineFailed;
    }
}

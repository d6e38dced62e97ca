// The server's listening socket: bound to every interface, polled for a waiting client.
#include "net/tcp_listener.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// strerror_r is used in its GNU form, which returns a pointer that may or may not point at buf;
// the text is copied into err.message, cut to fit.
void setErrno(NetError& err, int code) {
    char buf[kNetMessageSize];
    const char* text = strerror_r(code, buf, sizeof buf);
    err.code = code;
    std::snprintf(err.message, sizeof err.message, "%s", text ? text : "");
}

}  // namespace

bool tcpListen(TcpListener& l, int port, NetError& err) {
    netErrorClear(err);
    tcpListenerClose(l);
    // Checked after the old socket is closed, so a bad port leaves the listener closed with
    // EINVAL.
    if (port < 0 || port > 65535) {
        setErrno(err, EINVAL);
        return false;
    }
    // Non-blocking from the start, so an accept after the poll never stalls the idle pass.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        setErrno(err, errno);
        return false;
    }
    // A server started again right after a match must not wait for the old
    // connection's TIME_WAIT to pass.
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    sa.sin_addr.s_addr = htonl(INADDR_ANY);
    // errno is saved before close, which may change it; the backlog is 8.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) < 0 || listen(fd, 8) < 0) {
        int code = errno;
        close(fd);
        setErrno(err, code);
        return false;
    }
    socklen_t len = sizeof sa;
    // With port 0 this reads back the port the system chose; if getsockname fails, the asked value
    // stays.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) == 0) port = ntohs(sa.sin_port);
    l.fd = fd;
    l.port = port;
    return true;
}

void tcpListenerClose(TcpListener& l) {
    if (l.fd >= 0) close(l.fd);
    l.fd = -1;
    l.port = 0;
}

bool tcpListening(const TcpListener& l) { return l.fd >= 0; }

int tcpAccept(TcpListener& l, TcpStream& stream, int waitMs, NetError& err) {
    netErrorClear(err);
    tcpClose(stream);
    if (l.fd < 0) {
        setErrno(err, EBADF);
        return -1;
    }
    pollfd p{l.fd, POLLIN, 0};
    int r;
    // A negative wait becomes 0, a single look; a poll cut short by a signal is simply repeated.
    do r = poll(&p, 1, waitMs < 0 ? 0 : waitMs);
    while (r < 0 && errno == EINTR);
    if (r < 0) {
        setErrno(err, errno);
        return -1;
    }
    if (r == 0) return 0;
    sockaddr_in sa;
    socklen_t len = sizeof sa;
    int fd = accept4(l.fd, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
        // A client that gave up between the poll and the accept is nobody.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED || errno == EINTR) return 0;
        setErrno(err, errno);
        return -1;
    }
    int one = 1;
    // Game lines are short, so Nagle's delay is turned off; a failure here is ignored.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    stream.fd = fd;
    // Kept in network byte order, as sockaddr_in holds it.
    stream.peerAddress = sa.sin_addr.s_addr;
    return 1;
}

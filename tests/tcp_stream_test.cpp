// The socket layer against scripted peers on 127.0.0.1: line framing, long lines, waits, listener.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "net/tcp_listener.h"
#include "net/tcp_stream.h"

namespace {

uint32_t loopback() { return htonl(INADDR_LOOPBACK); }

// A plain listening socket on a port the system picks.
int rawListen(int& port) {
    // Binding to port 0 lets the system pick a free port, and getsockname reads back which one it
    // chose. On a failed bind or listen the result is -1 and port is left unchanged.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = loopback();
    sa.sin_port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(fd, 8) != 0) return -1;
    socklen_t len = sizeof sa;
    getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    port = ntohs(sa.sin_port);
    return fd;
}

int rawConnect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = loopback();
    sa.sin_port = htons(static_cast<uint16_t>(port));
    // A refused connect closes its socket and yields -1, which callers check with ASSERT_GE.
    if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void rawSend(int fd, const std::string& s) {
    // MSG_NOSIGNAL turns a send to a vanished peer into an error return instead of SIGPIPE. The
    // whole string must leave in one call. A failed ASSERT here returns only from rawSend, not
    // from the test.
    ASSERT_EQ(send(fd, s.data(), s.size(), MSG_NOSIGNAL), static_cast<ssize_t>(s.size()));
}

// Everything the peer sent within the wait.
std::string rawReceive(int fd, int waitMs) {
    std::string got;
    char buf[1024];
    pollfd p{fd, POLLIN, 0};
    // The first poll waits the full waitMs. Once data has come, the wait drops to 50 ms, so
    // collection stops after the peer has been quiet that long. A recv of 0 (orderly close) or an
    // error also ends it.
    while (poll(&p, 1, waitMs) > 0) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
        waitMs = 50;
    }
    return got;
}

// A stream connected to a plain peer socket.
struct Pair {
    TcpStream stream;
    int peer = -1;
    // Listens on a fresh port, connects the stream with a 2000 ms limit, and accepts the peer end;
    // the listener is closed at once. Tests that close peer themselves set it to -1 so the
    // destructor skips it.
    Pair() {
        int port = 0;
        int l = rawListen(port);
        NetError err;
        EXPECT_TRUE(tcpConnect(stream, loopback(), port, 2000, err)) << err.message;
        peer = accept(l, nullptr, nullptr);
        close(l);
    }
    ~Pair() {
        tcpClose(stream);
        if (peer >= 0) close(peer);
    }
    // The default size of 161 leaves room for 160 characters plus the terminator. It must stay
    // within the 512 bytes of out. Any status other than kLineComplete comes back as text, so it
    // shows up in a failed comparison.
    std::string read(int waitMs = 1000, int size = 161, int* length = nullptr) {
        char out[512];
        NetError err;
        LineStatus st = tcpReadLine(stream, out, size, waitMs, length, err);
        if (st != kLineComplete) return "<status " + std::to_string(st) + ">";
        return out;
    }
};

long elapsedMs(std::chrono::steady_clock::time_point since) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

}  // namespace

TEST(TcpStream, EveryLineEndEndsOneLineInOrder) {
    Pair p;
    // CR LF, bare LF and bare CR each end one line, so "X 7\rc\r\n" gives "X 7" and then "c".
    rawSend(p.peer, "M 1 2 3\r\nA 4 5\nX 7\rc\r\n");
    EXPECT_EQ(p.read(), "M 1 2 3");
    EXPECT_EQ(p.read(), "A 4 5");
    EXPECT_EQ(p.read(), "X 7");
    EXPECT_EQ(p.read(), "c");
    NetError err;
    EXPECT_EQ(tcpWaitReadable(p.stream, 0, err), 0);

    // A CR LF split over two packets is one line end, not an extra empty line.
    rawSend(p.peer, "K\r");
    // "K" is delivered on its CR alone. The stream must remember that CR so that the LF arriving
    // later is swallowed; the 50 ms sleep lets that LF reach the socket before the check.
    EXPECT_EQ(p.read(), "K");
    rawSend(p.peer, "\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(tcpWaitReadable(p.stream, 0, err), 0) << "the LF of a split CR LF is no data";
    rawSend(p.peer, "k\r\n");
    EXPECT_EQ(p.read(), "k");

    // An empty line is still a line (the transport decides what it means).
    rawSend(p.peer, "\r\n\n");
    // "\r\n\n" is two line ends, a CR LF and then a bare LF.
    EXPECT_EQ(p.read(), "");
    EXPECT_EQ(p.read(), "");
}

TEST(TcpStream, LongLineIsCountedToItsEndAndTheNextArrivesIntact) {
    Pair p;
    std::string big(5000, 'x');
    rawSend(p.peer, big + "\r\nV\r\n");
    int length = 0;
    std::string first = p.read(1000, 161, &length);
    // length reports the whole line, 5000, while the text is cut to size − 1 = 160 characters.
    EXPECT_EQ(length, 5000);
    EXPECT_EQ(first, std::string(160, 'x'));
    EXPECT_EQ(p.read(1000, 161, &length), "V");
    EXPECT_EQ(length, 1);

    // Far beyond the receive buffer, still one line.
    std::string huge(3 * kStreamBufferSize + 7, 'y');
    rawSend(p.peer, huge + "\nafter\n");
    // The line spans more than three buffer fills. Both its count and the following "after" must
    // still come through whole.
    EXPECT_EQ(p.read(2000, 161, &length), std::string(160, 'y'));
    EXPECT_EQ(length, static_cast<int>(huge.size()));
    EXPECT_EQ(p.read(), "after");
}

TEST(TcpStream, PartLineIsKeptUntilItsRestArrives) {
    Pair p;
    rawSend(p.peer, "M 1 ");
    char out[64];
    NetError err;
    auto t0 = std::chrono::steady_clock::now();
    // A wait of 0 returns kLinePending at once. The wait of 150 must last the full time, and the
    // bounds of 140 to 1000 leave room for timer slack.
    EXPECT_EQ(tcpReadLine(p.stream, out, sizeof out, 0, nullptr, err), kLinePending);
    EXPECT_EQ(tcpReadLine(p.stream, out, sizeof out, 150, nullptr, err), kLinePending);
    long waited = elapsedMs(t0);
    EXPECT_GE(waited, 140);
    EXPECT_LT(waited, 1000);
    EXPECT_EQ(tcpWaitReadable(p.stream, 0, err), 1) << "a started line counts as something to read";
    rawSend(p.peer, "12 0\r\n");
    EXPECT_EQ(p.read(), "M 1 12 0");

    // The peer closes in the middle of a line: the part is not a message.
    rawSend(p.peer, "W 3 ");
    // After the peer closes mid-line, the partial "W 3 " is never returned as a line. Later reads
    // keep reporting kLineClosed, and waits report something to read.
    close(p.peer);
    p.peer = -1;
    EXPECT_EQ(tcpReadLine(p.stream, out, sizeof out, 1000, nullptr, err), kLineClosed);
    EXPECT_EQ(tcpWaitReadable(p.stream, 0, err), 1) << "the close stays visible";
    EXPECT_EQ(tcpReadLine(p.stream, out, sizeof out, 0, nullptr, err), kLineClosed);
}

TEST(TcpStream, AReadThatMayNotWaitTakesOneSliceAtATime) {
    Pair p;
    // A long run without a line end, all of it already on our side.
    std::string run(6 * kStreamBufferSize, 'r');
    // The send runs on its own thread so the reads below can drain the socket while it is still
    // pushing data. The 100 ms sleep lets much of it arrive first.
    std::thread sender([&] { rawSend(p.peer, run + "\nok\n"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    char out[64];
    NetError err;
    int calls = 0;
    LineStatus st = kLinePending;
    int previous = 0;
    // Each pending call may take at most one buffer's worth, so six buffers of run need at least
    // six calls. The limit of 1000 calls keeps a stuck stream from looping forever.
    while (st == kLinePending && calls < 1000) {
        st = tcpReadLine(p.stream, out, sizeof out, 0, nullptr, err);
        ++calls;
        if (st == kLinePending) {
            EXPECT_LE(p.stream.lineLength - previous, kStreamBufferSize) << "one receive per call";
            EXPECT_TRUE(tcpLineStarted(p.stream));
            previous = p.stream.lineLength;
        }
    }
    sender.join();
    EXPECT_EQ(st, kLineComplete);
    EXPECT_GE(calls, 6);
    EXPECT_FALSE(tcpLineStarted(p.stream));
    EXPECT_EQ(p.read(), "ok");
}

TEST(TcpStream, AConnectInTwoHalvesNeverWaits) {
    int port = 0;
    int l = rawListen(port);
    TcpStream s;
    NetError err;
    auto t0 = std::chrono::steady_clock::now();
    // The start and each poll return 0 while the connect is pending, 1 once it is connected and -1
    // on failure. The poll loop gives up after 2000 ms.
    int r = tcpConnectStart(s, loopback(), port, err);
    ASSERT_GE(r, 0) << err.message;
    while (r == 0 && elapsedMs(t0) < 2000) r = tcpConnectPoll(s, err);
    EXPECT_EQ(r, 1) << err.message;
    EXPECT_EQ(tcpConnectPoll(s, err), 1) << "connected stays connected";
    int peer = accept(l, nullptr, nullptr);
    EXPECT_TRUE(tcpWriteLine(s, "P 2", 1000, err));
    EXPECT_EQ(rawReceive(peer, 500), "P 2\r\n");
    close(peer);
    close(l);

    // Nobody listens: the refusal comes from the start or from a poll.
    t0 = std::chrono::steady_clock::now();
    // The listener is now closed, so the same port refuses. Port 0 is rejected already at the
    // start.
    r = tcpConnectStart(s, loopback(), port, err);
    while (r == 0 && elapsedMs(t0) < 2000) r = tcpConnectPoll(s, err);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(err.code, ECONNREFUSED);
    EXPECT_FALSE(tcpIsOpen(s)) << "a failed connect leaves nothing open";
    EXPECT_EQ(tcpConnectPoll(s, err), -1);
    EXPECT_EQ(tcpConnectStart(s, loopback(), 0, err), -1);
}

TEST(TcpStream, WriteLineEndsWithCrLfAndNeverCarriesTwoLines) {
    Pair p;
    NetError err;
    EXPECT_TRUE(tcpWriteLine(p.stream, "P 2", 1000, err));
    // Only the text before the embedded LF is sent, so "V" never travels. An empty line goes out
    // as a bare CR LF.
    EXPECT_TRUE(tcpWriteLine(p.stream, "! hi\nV", 1000, err));
    EXPECT_TRUE(tcpWriteLine(p.stream, "", 1000, err));
    EXPECT_EQ(rawReceive(p.peer, 500), "P 2\r\n! hi\r\n\r\n");

    // Writing to a peer that has gone fails with the system's reason, no signal.
    close(p.peer);
    p.peer = -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    bool ok = true;
    // Writes can still succeed before the peer's reset reaches this end, so up to 50 attempts are
    // made until one fails.
    for (int i = 0; i < 50 && ok; ++i) ok = tcpWriteLine(p.stream, "still there?", 200, err);
    EXPECT_FALSE(ok);
    EXPECT_STRNE(err.message, "");

    // A default-constructed stream is not open: writes fail and waits return -1.
    TcpStream closed;
    EXPECT_FALSE(tcpWriteLine(closed, "x", 10, err));
    EXPECT_EQ(tcpWaitReadable(closed, 0, err), -1);
}

TEST(TcpStream, WaitReadableHonoursItsTime) {
    Pair p;
    NetError err;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(tcpWaitReadable(p.stream, 0, err), 0);
    EXPECT_LT(elapsedMs(t0), 150);
    t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(tcpWaitReadable(p.stream, 200, err), 0);
    EXPECT_GE(elapsedMs(t0), 190);
    // The peer sends after 100 ms. The wait of 3000 ms must return as soon as the line arrives,
    // well under 2000 ms.
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        send(p.peer, "c\r\n", 3, MSG_NOSIGNAL);
    });
    t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(tcpWaitReadable(p.stream, 3000, err), 1);
    EXPECT_LT(elapsedMs(t0), 2000);
    late.join();
    EXPECT_EQ(p.read(), "c");
}

TEST(TcpStream, ResolvesNamesAndDottedAddresses) {
    NetError err;
    uint32_t a = 0;
    ASSERT_TRUE(tcpResolve("127.0.0.1", a, err)) << err.message;
    EXPECT_EQ(a, loopback());
    char text[64];
    tcpDotted(a, text, sizeof text);
    EXPECT_STREQ(text, "127.0.0.1");
    ASSERT_TRUE(tcpResolve("localhost", a, err)) << err.message;
    tcpDotted(a, text, sizeof text);
    // "localhost" may resolve to any 127.x address, so only the prefix is checked.
    EXPECT_EQ(std::string(text).rfind("127.", 0), 0u) << text;

    EXPECT_FALSE(tcpResolve("no-such-host.invalid", a, err));
    EXPECT_STRNE(err.message, "");
    EXPECT_FALSE(tcpResolve("", a, err));
    EXPECT_STRNE(err.message, "");
    EXPECT_FALSE(tcpResolve(nullptr, a, err));

    // A name for the loopback (from the hosts file) or a clean refusal.
    char name[256];
    // When no reverse name is found, the call returns false and leaves an empty string.
    if (tcpReverseName(loopback(), name, sizeof name)) EXPECT_STRNE(name, "");
    else EXPECT_STREQ(name, "");
    char tiny[4];
    // A 4-byte buffer holds three characters and the terminator, so the dotted text is cut to
    // "127".
    tcpDotted(loopback(), tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "127");
}

TEST(TcpStream, ConnectFailuresCarryTheSystemsMessage) {
    int port = 0;
    int l = rawListen(port);
    close(l);  // nobody listens there now
    TcpStream s;
    NetError err;
    EXPECT_FALSE(tcpConnect(s, loopback(), port, 2000, err));
    EXPECT_EQ(err.code, ECONNREFUSED);
    EXPECT_STREQ(err.message, std::strerror(ECONNREFUSED));
    EXPECT_FALSE(tcpIsOpen(s));
    EXPECT_FALSE(tcpConnect(s, loopback(), 0, 100, err));
    // 70000 lies outside the 16-bit port range.
    EXPECT_FALSE(tcpConnect(s, loopback(), 70000, 100, err));
    EXPECT_STRNE(err.message, "");
}

TEST(TcpStream, ListenerAcceptsWithoutWaitingAndDropsThePreviousClient) {
    TcpListener l;
    NetError err;
    // Port 0 lets the system choose, and l.port then reports the chosen port.
    ASSERT_TRUE(tcpListen(l, 0, err)) << err.message;
    ASSERT_GT(l.port, 0);
    TcpStream s;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(tcpAccept(l, s, 0, err), 0);
    EXPECT_LT(elapsedMs(t0), 150);

    int first = rawConnect(l.port);
    ASSERT_GE(first, 0);
    EXPECT_EQ(tcpAccept(l, s, 1000, err), 1);
    char text[32];
    tcpDotted(s.peerAddress, text, sizeof text);
    EXPECT_STREQ(text, "127.0.0.1");
    EXPECT_TRUE(tcpWriteLine(s, "Ok_I_m Server", 1000, err));
    EXPECT_EQ(rawReceive(first, 500), "Ok_I_m Server\r\n");

    int second = rawConnect(l.port);
    ASSERT_GE(second, 0);
    EXPECT_EQ(tcpAccept(l, s, 1000, err), 1);
    EXPECT_EQ(rawReceive(first, 500), "") << "the first client was closed";
    char buf[8];
    // A result of 0 means an orderly close; a socket that was open but idle would instead fail
    // with EAGAIN under MSG_DONTWAIT.
    EXPECT_EQ(recv(first, buf, sizeof buf, MSG_DONTWAIT), 0);
    rawSend(second, "Hello_I_m _B\r\n");
    char out[64];
    EXPECT_EQ(tcpReadLine(s, out, sizeof out, 1000, nullptr, err), kLineComplete);
    EXPECT_STREQ(out, "Hello_I_m _B");

    // The port is taken while we listen.
    TcpListener other;
    EXPECT_FALSE(tcpListen(other, l.port, err));
    EXPECT_EQ(err.code, EADDRINUSE);
    EXPECT_STREQ(err.message, std::strerror(EADDRINUSE));
    // A negative port is rejected as well.
    EXPECT_FALSE(tcpListen(other, -1, err));

    close(first);
    close(second);
    tcpClose(s);
    tcpListenerClose(l);
    // Once the listener is closed, accept reports -1.
    EXPECT_EQ(tcpAccept(l, s, 0, err), -1);
}

// Random bytes cut into random packets: the lines read are exactly the lines
// of the whole text, however the line ends fall across packets.
TEST(TcpStream, LinesDoNotDependOnHowThePacketsFall) {
    Pair p;
    uint32_t seed = 12345;
    // A fixed-seed linear congruential generator makes every run repeat the same text. It takes
    // the higher bits (seed >> 16) before reducing modulo n.
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    const char alphabet[] = {'a', 'b', '\r', '\n', 'c'};
    // WB_LONG_TESTS=1 makes this a soak.
    const int rounds = std::getenv("WB_LONG_TESTS") ? 50000 : 200;
    for (int round = 0; round < rounds; ++round) {
        std::string text;
        int size = 1 + static_cast<int>(next(40));
        for (int i = 0; i < size; ++i) text += alphabet[next(sizeof alphabet)];
        text += "\n";  // every round ends its last line

        std::vector<std::string> expected;
        std::string current;
        // Builds the expected lines by the stream's own rule: CR, LF or CR LF each end one line.
        for (size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (c == '\r' || c == '\n') {
                expected.push_back(current);
                current.clear();
                // Skipping the LF after a CR is what makes CR LF count as one line end rather than
                // two.
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            } else {
                current += c;
            }
        }

        std::vector<std::string> got;
        char out[64];
        NetError err;
        size_t at = 0;
        while (at < text.size()) {
            // Pieces of 1 to 6 bytes make line ends fall at every possible place across packets.
            // After each piece, whatever lines are complete are read without waiting.
            size_t piece = 1 + next(6);
            if (piece > text.size() - at) piece = text.size() - at;
            rawSend(p.peer, text.substr(at, piece));
            at += piece;
            while (tcpReadLine(p.stream, out, sizeof out, 0, nullptr, err) == kLineComplete) got.push_back(out);
        }
        // Any lines still in flight are collected with a 1000 ms wait each, stopping once the
        // expected count is reached.
        while (got.size() < expected.size() &&
               tcpReadLine(p.stream, out, sizeof out, 1000, nullptr, err) == kLineComplete)
            got.push_back(out);
        // A round ending in CR LF split as CR | LF leaves its LF pending for the
        // next round, where it must vanish.
        ASSERT_EQ(got, expected) << "round " << round;
    }
}

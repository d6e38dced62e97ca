// The greeting on both ends and the line transport, against scripted peers on 127.0.0.1.
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "net/peer_link.h"
#include "rules/end.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// One end's link with its own name slots, and a gone handler that counts
// instead of ending the test program.
struct TestLink {
    PeerLink link;
    char names[2][kPlayerNameSize];
    char error[kConnectErrorSize];
    int gone = 0;
    TestLink(const char* server, const char* client) {
        std::memset(names, 0, sizeof names);
        std::memset(error, 0, sizeof error);
        std::snprintf(names[0], sizeof names[0], "%s", server);
        std::snprintf(names[1], sizeof names[1], "%s", client);
        peerLinkInit(link, names, error);
        setPeerGoneHandler(link, [](void* user) { ++static_cast<TestLink*>(user)->gone; }, this);
    }
    ~TestLink() { peerLinkInit(link, names, error); }
};

GameText testTexts() {
    GameText t;
    std::memset(&t, 0, sizeof t);
    std::snprintf(t.single[kTextNoAnswer], kSingleTextSize, "the server does not answer");
    std::snprintf(t.single[kTextCannotResolve], kSingleTextSize, "unknown address");
    std::snprintf(t.single[kTextWrongAnswer], kSingleTextSize, "the server answered strangely");
    return t;
}

int rawConnect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sa.sin_port = htons(static_cast<uint16_t>(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int rawListen(int& port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(fd, 8) != 0) return -1;
    socklen_t len = sizeof sa;
    getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    port = ntohs(sa.sin_port);
    return fd;
}

void rawSend(int fd, const std::string& s) {
    ASSERT_EQ(send(fd, s.data(), s.size(), MSG_NOSIGNAL), static_cast<ssize_t>(s.size()));
}

// Reads up to and including the first LF (or whatever came before the close).
std::string rawLine(int fd, int waitMs = 2000) {
    std::string got;
    char c;
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, waitMs) > 0 && recv(fd, &c, 1, 0) == 1) {
        got += c;
        if (c == '\n') break;
    }
    return got;
}

// True when the peer has closed the connection (within the wait).
bool rawClosed(int fd, int waitMs = 1000) {
    char buf[256];
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, waitMs) > 0) {
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return true;
    }
    return false;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

long msSince(std::chrono::steady_clock::time_point t0) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
}

long usSince(std::chrono::steady_clock::time_point t0) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count());
}

// Polls the server as the connection screen does, until it accepts or the
// time is up; notes the longest single poll.
bool pumpServer(PeerLink& link, int ms, long* longestPoll = nullptr) {
    auto t0 = std::chrono::steady_clock::now();
    while (msSince(t0) < ms) {
        auto p0 = std::chrono::steady_clock::now();
        bool accepted = acceptOpponent(link);
        if (longestPoll && msSince(p0) > *longestPoll) *longestPoll = msSince(p0);
        if (accepted) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Calls receiveLine as the main loop does until it hands out a line or the
// time is up; notes the longest single call.
std::string receiveWithin(PeerLink& link, int ms, long* longestCall = nullptr) {
    char line[kMessageLineSize];
    auto t0 = std::chrono::steady_clock::now();
    while (msSince(t0) < ms) {
        auto c0 = std::chrono::steady_clock::now();
        bool got = receiveLine(link, line, sizeof line);
        if (longestCall && msSince(c0) > *longestCall) *longestCall = msSince(c0);
        if (got) return line;
        if (!peerConnected(link)) return "<gone>";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return "<nothing>";
}

int openFds() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d)) ++n;
        closedir(d);
    }
    return n;
}

// A server link joined to a plain client socket through the real greeting.
int joinScriptedClient(TestLink& server) {
    startServer(server.link, 0);
    int fd = rawConnect(server.link.listener.port);
    EXPECT_GE(fd, 0);
    rawSend(fd, "Hello_I_m _T\r\n");
    EXPECT_TRUE(pumpServer(server.link, 2000));
    EXPECT_EQ(rawLine(fd), "Ok_I_m Server\r\n");
    return fd;
}

}  // namespace

TEST(Greeting, ServerRefusesStrangersAndWelcomesAnn) {
    TestLink server("Server", "");
    CaptureStdout();
    startServer(server.link, 0);
    int port = server.link.listener.port;
    EXPECT_FALSE(acceptOpponent(server.link)) << "nobody there yet";

    // No literal at all; the control character must not reach the terminal.
    int a = rawConnect(port);
    rawSend(a, "Howdy\x1b[2J\r\n");
    EXPECT_FALSE(pumpServer(server.link, 200));
    EXPECT_TRUE(rawClosed(a)) << "a refused client is let go";
    // The literal and nothing after it.
    int b = rawConnect(port);
    rawSend(b, "Hello_I_m\r\n");
    EXPECT_FALSE(pumpServer(server.link, 200));
    EXPECT_TRUE(rawClosed(b));
    EXPECT_STREQ(server.names[1], "") << "a refused greeting records no name";

    int c = rawConnect(port);
    rawSend(c, "Hello_I_m _Ann\r\n");
    EXPECT_TRUE(pumpServer(server.link, 2000));
    std::string out = GetCapturedStdout();
    EXPECT_EQ(rawLine(c), "Ok_I_m Server\r\n") << "a client that announced nothing gets the plain answer";
    EXPECT_STREQ(server.names[1], "_Ann");
    EXPECT_TRUE(peerConnected(server.link));
    EXPECT_EQ(server.link.peerFeatures, 0u) << "a plain old client announces nothing";
    EXPECT_EQ(sharedFeatures(server.link), 0u);

    EXPECT_PRED2(contains, out, "\nWaiting for an opponent to connect (PORT: " + std::to_string(port) + ")...\n");
    EXPECT_PRED2(contains, out, "Found a client...\nIt is active...\nReceiving...\n"
                               "Received: Howdy?[2J...\nNo buono! Results=0\n");
    EXPECT_PRED2(contains, out, "Received: Hello_I_m...\nNo buono! Results=-1\n");
    EXPECT_PRED2(contains, out, "Received: Hello_I_m _Ann...\n_Ann (from ");
    EXPECT_PRED2(contains, out, ") wants to play...\npermission granted...\n");
    EXPECT_EQ(out.find('\x1b'), std::string::npos);

    // After the match has begun nobody else gets in.
    EXPECT_EQ(rawConnect(port), -1);
    close(a);
    close(b);
    close(c);
}

TEST(Greeting, SilentOrHalfGreetingClientsDoNotHoldTheServer) {
    TestLink server("Server", "");
    server.link.greetingWaitMs = 300;
    CaptureStdout();
    startServer(server.link, 0);
    int port = server.link.listener.port;
    int silent = rawConnect(port);
    int half = rawConnect(port);
    rawSend(half, "Hello_I_m _Bo");
    int proper = rawConnect(port);
    rawSend(proper, "Hello_I_m _Cy\r\n");

    auto t0 = std::chrono::steady_clock::now();
    long longest = 0;
    EXPECT_TRUE(pumpServer(server.link, 5000, &longest));
    long took = msSince(t0);
    std::string out = GetCapturedStdout();
    EXPECT_LT(longest, 250) << "each poll returns at once";
    EXPECT_GE(took, 550) << "each of the two idle clients had its full wait";
    EXPECT_LT(took, 3000);
    EXPECT_STREQ(server.names[1], "_Cy");
    EXPECT_TRUE(rawClosed(silent));
    EXPECT_TRUE(rawClosed(half));
    EXPECT_EQ(rawLine(proper), "Ok_I_m Server\r\n");
    size_t first = out.find("No greeting within 300 ms");
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_NE(out.find("No greeting within 300 ms", first + 1), std::string::npos) << out;
    close(silent);
    close(half);
    close(proper);
}

TEST(Greeting, ServerWaitsForATakenPortToComeFree) {
    int port = 0;
    int squatter = rawListen(port);
    ASSERT_GE(squatter, 0);
    TestLink server("Server", "");
    CaptureStdout();
    testing::internal::CaptureStderr();
    startServer(server.link, port);
    for (int i = 0; i < 200; ++i) EXPECT_FALSE(acceptOpponent(server.link));
    close(squatter);
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    EXPECT_FALSE(pumpServer(server.link, 50)) << "the listener opens again";
    int fd = rawConnect(port);
    ASSERT_GE(fd, 0);
    rawSend(fd, "Hello_I_m _Dee\r\n");
    EXPECT_TRUE(pumpServer(server.link, 2000));
    std::string err = testing::internal::GetCapturedStderr();
    std::string out = GetCapturedStdout();
    EXPECT_EQ(err, "Error: " + std::string(std::strerror(EADDRINUSE)) + "\n") << "said once";
    EXPECT_PRED2(contains, out, "(PORT: " + std::to_string(port) + ")");
    EXPECT_STREQ(server.names[1], "_Dee");
    close(fd);
}

TEST(Greeting, ClientWaitsForAProperAnswer) {
    GameText texts = testTexts();
    int port = 0;
    int l = rawListen(port);

    // A server that reads the greeting, says something else, then answers.
    std::string greeting;
    std::thread bob([&] {
        int fd = accept(l, nullptr, nullptr);
        greeting = rawLine(fd);
        send(fd, "Who goes there?\r\n", 17, MSG_NOSIGNAL);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        send(fd, "\r\nOk_I_m Bob\r\n", 14, MSG_NOSIGNAL);
        rawClosed(fd, 2000);
        close(fd);
    });
    TestLink client("", "Ann");
    CaptureStdout();
    bool ok = connectToServer(client.link, "127.0.0.1", port, texts, 2000);
    std::string out = GetCapturedStdout();
    peerLinkInit(client.link, client.names, client.error);  // let the server thread see the close
    bob.join();
    EXPECT_TRUE(ok) << client.error;
    EXPECT_EQ(greeting, "Hello_I_m _Ann +wb:order,digest,resume\r\n");
    EXPECT_STREQ(client.names[0], "Bob");
    EXPECT_EQ(client.link.peerFeatures, 0u) << "Bob is a plain old server";
    EXPECT_EQ(out,
              "\nSending play request!...\nOpening connection (at 127.0.0.1)...\n...\nOpen...\n"
              "Server found!\nAll OK I'm accepted!\n");

    // A server that takes the connection and never answers.
    TestLink client2("", "Client");
    CaptureStdout();
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(connectToServer(client2.link, "localhost", port, texts, 300));
    long took = msSince(t0);
    out = GetCapturedStdout();
    EXPECT_STREQ(client2.error, "the server does not answer");
    EXPECT_GE(took, 290);
    EXPECT_LT(took, 3000);
    EXPECT_PRED2(contains, out, "Server found!\n");
    EXPECT_FALSE(peerConnected(client2.link));
    int fd = accept(l, nullptr, nullptr);
    EXPECT_EQ(rawLine(fd), "Hello_I_m _Client +wb:order,digest,resume\r\n");
    EXPECT_TRUE(rawClosed(fd)) << "the failed attempt's connection is closed";
    close(fd);

    // A wrong answer and then silence: the wait after it runs out as well.
    std::thread odd([&] {
        int s = accept(l, nullptr, nullptr);
        rawLine(s);
        send(s, "Ok_I_m\r\n", 8, MSG_NOSIGNAL);
        rawClosed(s, 2000);
        close(s);
    });
    CaptureStdout();
    EXPECT_FALSE(connectToServer(client2.link, "127.0.0.1", port, texts, 300));
    GetCapturedStdout();
    odd.join();
    EXPECT_STREQ(client2.error, "the server does not answer");

    // A server that never stops saying the wrong thing is given up in the end.
    std::thread chatty([&] {
        int s = accept(l, nullptr, nullptr);
        rawLine(s);
        auto c0 = std::chrono::steady_clock::now();
        while (msSince(c0) < 5000 && send(s, "Nope\r\n\r\n", 8, MSG_NOSIGNAL) == 8)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        close(s);
    });
    CaptureStdout();
    t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(connectToServer(client2.link, "127.0.0.1", port, texts, 200));
    took = msSince(t0);
    GetCapturedStdout();
    chatty.join();
    EXPECT_STREQ(client2.error, "the server answered strangely");
    EXPECT_GE(took, 550);
    EXPECT_LT(took, 2500);

    // A server that hangs up instead of answering.
    std::thread rude([&] {
        int s = accept(l, nullptr, nullptr);
        rawLine(s);
        close(s);
    });
    CaptureStdout();
    EXPECT_FALSE(connectToServer(client2.link, "127.0.0.1", port, texts, 2000));
    GetCapturedStdout();
    rude.join();
    EXPECT_STRNE(client2.error, "");
    EXPECT_STRNE(client2.error, "the server does not answer");
    close(l);
}

TEST(Greeting, ClientFailuresAreReportedAndLeakNothing) {
    GameText texts = testTexts();
    TestLink client("", "Client");
    CaptureStdout();
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(connectToServer(client.link, "no-such-host.invalid", kGamePort, texts, 2000));
    EXPECT_EQ(GetCapturedStdout(), "") << "an unknown address prints nothing";
    EXPECT_LT(msSince(t0), 10000);
    EXPECT_STREQ(client.error, "unknown address");

    int port = 0;
    int l = rawListen(port);
    close(l);
    int before = openFds();
    for (int i = 0; i < 5; ++i) {
        CaptureStdout();
        EXPECT_FALSE(connectToServer(client.link, "127.0.0.1", port, texts, 2000));
        GetCapturedStdout();
        EXPECT_STREQ(client.error, std::strerror(ECONNREFUSED));
    }
    // Attempts that get as far as the greeting and then fail.
    l = rawListen(port);
    for (int i = 0; i < 3; ++i) {
        CaptureStdout();
        EXPECT_FALSE(connectToServer(client.link, "127.0.0.1", port, texts, 50));
        GetCapturedStdout();
        EXPECT_STREQ(client.error, "the server does not answer");
    }
    close(l);
    EXPECT_EQ(openFds(), before);
    EXPECT_FALSE(sendLine(client.link, "c")) << "a failed client has no connection";
    char buf[16] = "junk";
    EXPECT_FALSE(receiveLine(client.link, buf, sizeof buf));
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(client.gone, 0);
}

TEST(Greeting, OurServerAndOurClientMeet) {
    GameText texts = testTexts();
    TestLink server("Server", "");
    TestLink client("", "Client");
    CaptureStdout();
    startServer(server.link, 0);
    int port = server.link.listener.port;
    std::atomic<bool> clientOk{false};
    std::thread c([&] { clientOk = connectToServer(client.link, "127.0.0.1", port, texts, 5000); });
    bool serverOk = pumpServer(server.link, 5000);
    c.join();
    GetCapturedStdout();
    ASSERT_TRUE(serverOk);
    ASSERT_TRUE(clientOk) << client.error;
    EXPECT_STREQ(server.names[1], "_Client");
    EXPECT_STREQ(client.names[0], "Server");

    char line[kMaxMessageChars + 1];
    EXPECT_TRUE(sendLine(client.link, "P 2"));
    EXPECT_TRUE(sendLine(server.link, "P 0"));
    EXPECT_TRUE(sendLine(server.link, "G 1 12345"));
    auto until = [&](TestLink& t) {
        for (int i = 0; i < 1000; ++i) {
            if (receiveLine(t.link, line, sizeof line)) return std::string(line);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return std::string("<nothing>");
    };
    EXPECT_EQ(until(server), "P 2");
    EXPECT_EQ(until(client), "P 0");
    EXPECT_EQ(until(client), "G 1 12345");
    EXPECT_EQ(server.gone + client.gone, 0);
}

TEST(Greeting, BothEndsLearnWhatTheyShare) {
    GameText texts = testTexts();
    auto meet = [&](TestLink& server, TestLink& client) {
        CaptureStdout();
        startServer(server.link, 0);
        int port = server.link.listener.port;
        std::atomic<bool> clientOk{false};
        std::thread c([&] { clientOk = connectToServer(client.link, "127.0.0.1", port, texts, 5000); });
        bool serverOk = pumpServer(server.link, 5000);
        c.join();
        std::string out = GetCapturedStdout();
        EXPECT_TRUE(serverOk);
        EXPECT_TRUE(clientOk) << client.error;
        return out;
    };
    {
        // Two ends of this program: both offer order, digest and resume, both use them.
        TestLink server("Bob", "");
        TestLink client("", "Ann");
        std::string out = meet(server, client);
        EXPECT_EQ(server.link.peerFeatures, kOfferedFeatures);
        EXPECT_EQ(client.link.peerFeatures, kOfferedFeatures);
        EXPECT_EQ(sharedFeatures(server.link), kFeatureOrder | kFeatureDigest | kFeatureResume);
        EXPECT_EQ(sharedFeatures(client.link), kFeatureOrder | kFeatureDigest | kFeatureResume);
        EXPECT_STREQ(server.names[1], "_Ann") << "the token is no part of the name";
        EXPECT_STREQ(client.names[0], "Bob");
        EXPECT_PRED2(contains, out, "Received: Hello_I_m _Ann +wb:order,digest,resume...\n_Ann (from ");
    }
    {
        // The program before the resume, as client and as server: order and
        // digest are shared, the resume is not.
        for (int older = 0; older < 2; ++older) {
            TestLink server("Bob", "");
            TestLink client("", "Ann");
            (older == 0 ? client : server).link.offeredFeatures = kFeatureOrder | kFeatureDigest;
            std::string out = meet(server, client);
            if (older == 0) {
                EXPECT_PRED2(contains, out, "Received: Hello_I_m _Ann +wb:order,digest...\n");
            }
            EXPECT_EQ(sharedFeatures(server.link), kFeatureOrder | kFeatureDigest);
            EXPECT_EQ(sharedFeatures(client.link), kFeatureOrder | kFeatureDigest);
        }
    }
    {
        // A client that behaves like a plain old one: nothing is shared, and
        // the server answers exactly as it always did.
        TestLink server("Bob", "");
        TestLink client("", "Ann");
        client.link.offeredFeatures = 0;
        std::string out = meet(server, client);
        EXPECT_PRED2(contains, out, "Received: Hello_I_m _Ann...\n");
        EXPECT_EQ(server.link.peerFeatures, 0u);
        EXPECT_EQ(client.link.peerFeatures, 0u);
        EXPECT_EQ(sharedFeatures(server.link), 0u);
        EXPECT_EQ(sharedFeatures(client.link), 0u);
    }
    {
        // An old server: the client shares nothing either.
        TestLink server("Bob", "");
        TestLink client("", "Ann");
        server.link.offeredFeatures = 0;
        meet(server, client);
        EXPECT_EQ(client.link.peerFeatures, 0u);
        EXPECT_EQ(sharedFeatures(client.link), 0u);
        EXPECT_EQ(sharedFeatures(server.link), 0u);
        EXPECT_STREQ(client.names[0], "Bob");
    }
    {
        // The longest name the command line allows, with blanks in it, and
        // the token behind it: the name is its first word, the token counts.
        std::string longName = std::string(200, 'L') + " " + std::string(54, 'M');
        TestLink server(longName.c_str(), "");
        TestLink client("", longName.c_str());
        meet(server, client);
        EXPECT_EQ(std::string(server.names[1]), "_" + std::string(200, 'L'));
        EXPECT_EQ(std::string(client.names[0]), std::string(200, 'L'));
        EXPECT_EQ(sharedFeatures(server.link), kOfferedFeatures);
        EXPECT_EQ(sharedFeatures(client.link), kOfferedFeatures);
    }
}

TEST(Greeting, AScriptedClientsTokenIsReadButOnlyOfferedFeaturesAreShared) {
    TestLink server("Server", "");
    CaptureStdout();
    startServer(server.link, 0);
    int fd = rawConnect(server.link.listener.port);
    rawSend(fd, "Hello_I_m _Cy Lee +wb:resume,digest,warp\r\n");
    EXPECT_TRUE(pumpServer(server.link, 2000));
    GetCapturedStdout();
    EXPECT_STREQ(server.names[1], "_Cy");
    EXPECT_EQ(server.link.peerFeatures, kFeatureResume | kFeatureDigest);
    EXPECT_EQ(sharedFeatures(server.link), kFeatureResume | kFeatureDigest) << "warp is not offered by this end";
    close(fd);
}

TEST(ClientAttempt, NeverWaitsAndEndsWithTheRightReason) {
    GameText texts = testTexts();
    int port = 0;
    int l = rawListen(port);
    // Drives the attempt as the connection screen does; notes the longest poll.
    auto drive = [](TestLink& client, int ms, long* longest, std::function<void()> each = nullptr) {
        auto t0 = std::chrono::steady_clock::now();
        ConnectStatus st = kConnectTrying;
        while (st == kConnectTrying && msSince(t0) < ms) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            auto p0 = std::chrono::steady_clock::now();
            st = connectPoll(client.link);
            *longest = std::max(*longest, msSince(p0));
            if (each) each();
        }
        return st;
    };

    // A server that takes the connection and never answers.
    {
        TestLink client("", "Ann");
        CaptureStdout();
        auto t0 = std::chrono::steady_clock::now();
        EXPECT_EQ(connectStart(client.link, "127.0.0.1", port, texts, 300), kConnectTrying);
        long longest = msSince(t0);
        EXPECT_EQ(drive(client, 3000, &longest), kConnectFailed);
        long took = msSince(t0);
        GetCapturedStdout();
        EXPECT_STREQ(client.error, "the server does not answer");
        EXPECT_GE(took, 290);
        EXPECT_LT(took, 2000);
        EXPECT_LT(longest, 50) << "no step of the attempt waits";
        EXPECT_EQ(connectPoll(client.link), kConnectFailed) << "a finished attempt stays finished";
        EXPECT_FALSE(peerConnected(client.link));
        int fd = accept(l, nullptr, nullptr);
        EXPECT_EQ(rawLine(fd), "Hello_I_m _Ann +wb:order,digest,resume\r\n");
        EXPECT_TRUE(rawClosed(fd)) << "the given-up connection is closed";
        close(fd);
    }
    // A server that says something else, half a line, then the answer.
    {
        std::atomic<int> stage{0};
        std::thread bob([&] {
            int fd = accept(l, nullptr, nullptr);
            rawLine(fd);
            send(fd, "Who goes there?\r\n", 17, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            stage = 1;
            send(fd, "Ok_I_m Bo", 9, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            send(fd, "b +wb:digest\r\n", 15, MSG_NOSIGNAL);
            rawClosed(fd, 2000);
            close(fd);
        });
        TestLink client("", "Ann");
        CaptureStdout();
        long longest = 0;
        bool sawWrongAnswer = false;
        EXPECT_EQ(connectStart(client.link, "127.0.0.1", port, texts, 2000), kConnectTrying);
        ConnectStatus st = drive(client, 3000, &longest, [&] {
            if (stage == 1 && std::strcmp(client.error, "the server answered strangely") == 0) sawWrongAnswer = true;
        });
        std::string out = GetCapturedStdout();
        EXPECT_EQ(st, kConnectAccepted) << client.error;
        EXPECT_TRUE(sawWrongAnswer) << "the wrong answer is the reason while the client waits on";
        EXPECT_LT(longest, 50);
        EXPECT_STREQ(client.names[0], "Bob");
        EXPECT_EQ(client.link.peerFeatures, kFeatureDigest);
        EXPECT_EQ(sharedFeatures(client.link), kFeatureDigest);
        EXPECT_TRUE(peerConnected(client.link));
        EXPECT_EQ(out,
                  "\nSending play request!...\nOpening connection (at 127.0.0.1)...\n...\nOpen...\n"
                  "Server found!\nAll OK I'm accepted!\n");
        peerLinkInit(client.link, client.names, client.error);
        bob.join();
    }
    close(l);
    // Nobody listens on the port: the system's reason, without waiting.
    {
        TestLink client("", "Ann");
        CaptureStdout();
        long longest = 0;
        ConnectStatus st = connectStart(client.link, "127.0.0.1", port, texts, 2000);
        if (st == kConnectTrying) st = drive(client, 2000, &longest);
        GetCapturedStdout();
        EXPECT_EQ(st, kConnectFailed);
        EXPECT_STREQ(client.error, std::strerror(ECONNREFUSED));
        EXPECT_LT(longest, 50);
    }
    // An address that cannot be resolved ends at the start, printing nothing.
    {
        TestLink client("", "Ann");
        CaptureStdout();
        EXPECT_EQ(connectStart(client.link, "no-such-host.invalid", port, texts, 2000), kConnectFailed);
        EXPECT_EQ(GetCapturedStdout(), "");
        EXPECT_STREQ(client.error, "unknown address");
        // A dotted address is taken without asking any resolver.
        auto t0 = std::chrono::steady_clock::now();
        CaptureStdout();
        connectStart(client.link, "127.0.0.1", port, texts, 2000);
        GetCapturedStdout();
        EXPECT_LT(msSince(t0), 50);
    }
}

TEST(Transport, LinesArriveWholeOneAtATimeInOrder) {
    TestLink server("Server", "");
    CaptureStdout();
    int fd = joinScriptedClient(server);
    char line[kMessageLineSize];
    auto t0 = std::chrono::steady_clock::now();
    std::strcpy(line, "stale");
    EXPECT_FALSE(receiveLine(server.link, line, sizeof line));
    EXPECT_STREQ(line, "") << "nothing arrived, nothing to dispatch";
    EXPECT_LT(msSince(t0), 150);

    rawSend(fd, "M 1 2 3\r\nA 4 5\nX 7\rc\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const char* expected[] = {"M 1 2 3", "A 4 5", "X 7", "c"};
    for (const char* e : expected) {
        ASSERT_TRUE(receiveLine(server.link, line, sizeof line));
        EXPECT_STREQ(line, e);
    }
    EXPECT_FALSE(receiveLine(server.link, line, sizeof line));

    // The LF of a CR LF split over two packets is neither a line nor a close.
    rawSend(fd, "K\r");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ASSERT_TRUE(receiveLine(server.link, line, sizeof line));
    EXPECT_STREQ(line, "K");
    rawSend(fd, "\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(receiveLine(server.link, line, sizeof line));
    EXPECT_EQ(server.gone, 0);

    // The longest chat arrives whole; a line far beyond any message is
    // skipped whole (taken over several calls), and the next one arrives intact.
    std::string chat = "! " + std::string(149, 'z');
    std::string limit(kMaxMessageChars, 'q');
    rawSend(fd, chat + "\r\n" + std::string(5000, 'w') + "\r\nV\r\n" + limit + "\r\n" + limit + "q\r\n$\r\n");
    EXPECT_EQ(receiveWithin(server.link, 2000), chat);
    EXPECT_EQ(receiveWithin(server.link, 2000), "V");
    EXPECT_EQ(receiveWithin(server.link, 2000), limit);
    EXPECT_EQ(receiveWithin(server.link, 2000), "$") << "the line one character too long is skipped";

    // A caller's small buffer is its limit: the line is skipped, not cut.
    rawSend(fd, "M 10 11 12\r\nc\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    char small[6];
    EXPECT_FALSE(receiveLine(server.link, small, sizeof small));
    EXPECT_TRUE(receiveLine(server.link, small, sizeof small));
    EXPECT_STREQ(small, "c");
    std::string out = GetCapturedStdout();
    EXPECT_PRED2(contains, out, "Skipped a line of 5000 characters from the opponent\n");
    EXPECT_EQ(server.gone, 0);

    // Sending: one line, CR LF, at once.
    EXPECT_TRUE(sendLine(server.link, "S 9"));
    EXPECT_EQ(rawLine(fd), "S 9\r\n");
    close(fd);
}

TEST(Transport, AGonePeerEndsTheMatch) {
    char line[kMessageLineSize];
    {
        // The peer closes its program.
        TestLink server("Server", "");
        CaptureStdout();
        int fd = joinScriptedClient(server);
        rawSend(fd, "c\r\n");
        close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(receiveLine(server.link, line, sizeof line)) << "what came before the close still counts";
        EXPECT_FALSE(receiveLine(server.link, line, sizeof line));
        std::string out = GetCapturedStdout();
        EXPECT_EQ(server.gone, 1);
        EXPECT_PRED2(contains, out, "permission granted...\nOPPONENT DISCONNETTED!\n");
        EXPECT_FALSE(peerConnected(server.link));
        EXPECT_FALSE(receiveLine(server.link, line, sizeof line));
        EXPECT_FALSE(sendLine(server.link, "c"));
        EXPECT_EQ(server.gone, 1) << "told once";
    }
    {
        // An empty line means the same.
        TestLink server("Server", "");
        CaptureStdout();
        int fd = joinScriptedClient(server);
        rawSend(fd, "\r\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(receiveLine(server.link, line, sizeof line));
        EXPECT_PRED2(contains, GetCapturedStdout(), "OPPONENT DISCONNETTED!\n");
        EXPECT_EQ(server.gone, 1);
        EXPECT_TRUE(rawClosed(fd));
        close(fd);
    }
    {
        // A peer that stops in the middle of a line is given up after the
        // wait, and no call waits for it meanwhile.
        TestLink server("Server", "");
        server.link.lineWaitMs = 200;
        CaptureStdout();
        int fd = joinScriptedClient(server);
        rawSend(fd, "M 3 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        auto t0 = std::chrono::steady_clock::now();
        long longest = 0;
        EXPECT_EQ(receiveWithin(server.link, 3000, &longest), "<gone>");
        long took = msSince(t0);
        EXPECT_PRED2(contains, GetCapturedStdout(), "OPPONENT DISCONNETTED!\n");
        EXPECT_EQ(server.gone, 1);
        EXPECT_GE(took, 190);
        EXPECT_LT(took, 2000);
        EXPECT_LT(longest, 50) << "each pass returns at once";
        close(fd);
    }
}

// The window tells the player whether the opponent left or the connection
// failed: the handler finds which in the link.
TEST(Transport, TheGoneHandlerLearnsWhetherThePeerLeftOrTheConnectionWasLost) {
    char line[kMessageLineSize];
    {
        TestLink server("Server", "");
        CaptureStdout();
        int fd = joinScriptedClient(server);
        close(fd);
        EXPECT_EQ(receiveWithin(server.link, 2000), "<gone>");
        GetCapturedStdout();
        EXPECT_EQ(server.gone, 1);
        EXPECT_FALSE(server.link.connectionLost) << "a closed program has left";
    }
    {
        // A reset instead of an orderly close: the connection broke.
        TestLink server("Server", "");
        CaptureStdout();
        int fd = joinScriptedClient(server);
        linger hard{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(receiveLine(server.link, line, sizeof line));
        GetCapturedStdout();
        EXPECT_EQ(server.gone, 1);
        EXPECT_TRUE(server.link.connectionLost);
    }
    {
        // A line that stops halfway for the whole wait.
        TestLink server("Server", "");
        server.link.lineWaitMs = 100;
        CaptureStdout();
        int fd = joinScriptedClient(server);
        rawSend(fd, "M 3");
        EXPECT_EQ(receiveWithin(server.link, 2000), "<gone>");
        GetCapturedStdout();
        EXPECT_TRUE(server.link.connectionLost);
        close(fd);
    }
}

TEST(Transport, AHalfLineIsGatheredAcrossPassesWithoutHoldingAny) {
    TestLink server("Server", "");
    server.link.lineWaitMs = 2000;
    CaptureStdout();
    int fd = joinScriptedClient(server);
    char line[kMessageLineSize];
    rawSend(fd, "M 3 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Pass after pass nothing is complete, and none of them waits.
    long longest = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 50; ++i) {
        auto c0 = std::chrono::steady_clock::now();
        EXPECT_FALSE(receiveLine(server.link, line, sizeof line));
        longest = std::max(longest, msSince(c0));
        EXPECT_STREQ(line, "");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_LT(longest, 50);
    EXPECT_LT(msSince(t0), 1500);
    // The rest comes in two pieces; the line is whole once its end is there.
    rawSend(fd, "2 ");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(receiveLine(server.link, line, sizeof line));
    rawSend(fd, "0\r\nc\r\n");
    EXPECT_EQ(receiveWithin(server.link, 1000), "M 3 12 0");
    EXPECT_EQ(receiveWithin(server.link, 1000), "c");

    // Completing a line starts the wait afresh for the next one: a peer that
    // finishes each line in time is never taken to be gone.
    server.link.lineWaitMs = 300;
    for (int i = 0; i < 3; ++i) {
        rawSend(fd, "X ");
        EXPECT_EQ(receiveWithin(server.link, 200), "<nothing>");
        rawSend(fd, std::to_string(i) + "\r\n");
        EXPECT_EQ(receiveWithin(server.link, 1000), "X " + std::to_string(i));
    }
    GetCapturedStdout();
    EXPECT_EQ(server.gone, 0);
    close(fd);
}

TEST(Transport, AGarbageBurstIsTakenInSlicesAndItsLongLinesDropped) {
    TestLink server("Server", "");
    CaptureStdout();
    int fd = joinScriptedClient(server);
    // 200 KB of noise: short lines, over-long lines, and a last line of 6000
    // bytes whose end has not come.
    std::string burst;
    uint32_t seed = 99;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    while (burst.size() < 200 * 1024 - 6000) {
        size_t n = next(3) == 0 ? 1000 + next(4000) : 1 + next(60);
        for (size_t i = 0; i < n; ++i) burst += static_cast<char>('!' + next(90));
        burst += "\r\n";
    }
    burst += std::string(6000, '~');
    std::thread sender([&] {
        size_t at = 0;
        while (at < burst.size()) {
            ssize_t n = send(fd, burst.data() + at, burst.size() - at, MSG_NOSIGNAL);
            if (n <= 0) break;
            at += static_cast<size_t>(n);
        }
    });
    long longest = 0;   // microseconds
    int calls = 0;
    int lines = 0;
    char line[kMessageLineSize];
    auto t0 = std::chrono::steady_clock::now();
    // Every pass returns at once, whatever the burst holds; only lines that
    // could be messages are handed out.
    while (msSince(t0) < 3000) {
        auto c0 = std::chrono::steady_clock::now();
        bool got = receiveLine(server.link, line, sizeof line);
        longest = std::max(longest, usSince(c0));
        ++calls;
        if (got) {
            ++lines;
            EXPECT_LE(std::strlen(line), static_cast<size_t>(kMaxMessageChars));
            EXPECT_EQ(std::strchr(line, '~'), nullptr);
        }
        if (tcpLineStarted(server.link.stream) && server.link.stream.lineLength == 6000) break;
    }
    sender.join();
    EXPECT_EQ(server.link.stream.lineLength, 6000) << "the whole burst was taken";
    EXPECT_GT(lines, 100);
    EXPECT_LT(longest, 50000) << "no pass is held by the burst";
    rawSend(fd, "\r\nc\r\n");
    EXPECT_EQ(receiveWithin(server.link, 1000), "c") << "the cut-off last line is dropped whole";
    std::string out = GetCapturedStdout();
    EXPECT_PRED2(contains, out, "Skipped a line of 6000 characters from the opponent\n");
    EXPECT_EQ(server.gone, 0);
    std::fprintf(stderr, "200 KB burst: %d passes, longest %ld us\n", calls, longest);
    close(fd);
}

// Runs in the death test's child: a match whose peer closes, with the
// program's own handling of it.
[[noreturn]] void peerClosesUnderDefaultHandling() {
    static char names[2][kPlayerNameSize] = {"Server", ""};
    static char error[kConnectErrorSize];
    static PeerLink link;
    peerLinkInit(link, names, error);
    startServer(link, 0);
    int fd = rawConnect(link.listener.port);
    rawSend(fd, "Hello_I_m _T\r\n");
    pumpServer(link, 2000);
    close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    char line[64];
    receiveLine(link, line, sizeof line);
    std::fprintf(stderr, "still running\n");
    std::exit(3);
}

TEST(Transport, ByDefaultAGonePeerEndsTheProgramWithStatusZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(peerClosesUnderDefaultHandling(), testing::ExitedWithCode(0), "");
}

namespace {

// A scripted client that announces `token` in its greeting.
int joinAnnouncingClient(TestLink& server, const char* token) {
    startServer(server.link, 0);
    int fd = rawConnect(server.link.listener.port);
    EXPECT_GE(fd, 0);
    rawSend(fd, std::string("Hello_I_m _T ") + token + "\r\n");
    EXPECT_TRUE(pumpServer(server.link, 2000));
    rawLine(fd);
    return fd;
}

}  // namespace

// With a peer that can resume, a break without its leave line is a drop:
// nothing is printed and the handler is told to wait; the leave line, the
// old empty line, and any break of a peer that cannot resume end as before.
TEST(Transport, ADropIsToldApartFromALeave) {
    struct Case {
        const char* token;
        bool resumable;
        const char* send;     // before the close
        bool dropped;
    };
    const Case cases[] = {
        {"+wb:order,digest,resume", true, "", true},
        {"+wb:order,digest,resume", true, "#q\r\n", false},
        {"+wb:order,digest,resume", true, "\r\n", false},
        {"+wb:order,digest", false, "", false},
        {"", false, "", false},
    };
    for (const Case& c : cases) {
        TestLink server("Server", "");
        CaptureStdout();
        int fd = joinAnnouncingClient(server, c.token);
        server.link.resumable = c.resumable;
        if (c.send[0]) rawSend(fd, c.send);
        else close(fd);
        EXPECT_EQ(receiveWithin(server.link, 2000), "<gone>") << c.token << " " << c.send;
        std::string out = GetCapturedStdout();
        EXPECT_EQ(server.gone, 1);
        EXPECT_EQ(server.link.dropped, c.dropped) << c.token << " " << c.send;
        EXPECT_EQ(contains(out, "OPPONENT DISCONNETTED!\n"), !c.dropped) << out;
        EXPECT_FALSE(peerConnected(server.link));
        if (c.send[0]) close(fd);
    }
}

// "#q" is the leave line only between ends that announced the resume; to
// any other peer this end says nothing more when its player leaves.
TEST(Transport, TheLeaveLineGoesOnlyToAPeerThatCanResume) {
    for (const char* token : {"+wb:order,digest,resume", "+wb:order,digest", ""}) {
        TestLink server("Server", "");
        CaptureStdout();
        int fd = joinAnnouncingClient(server, token);
        announceQuit(server.link);
        sendLine(server.link, "c");
        GetCapturedStdout();
        const bool resume = std::strstr(token, "resume") != nullptr;
        if (resume) {
            EXPECT_EQ(rawLine(fd), "#q\r\n");
        }
        EXPECT_EQ(rawLine(fd), "c\r\n") << token;
        close(fd);
    }
    // A "#q" from a peer that did not announce the resume is an ordinary line.
    TestLink server("Server", "");
    CaptureStdout();
    int fd = joinAnnouncingClient(server, "+wb:order,digest");
    rawSend(fd, "#q\r\n");
    EXPECT_EQ(receiveWithin(server.link, 2000), "#q");
    GetCapturedStdout();
    EXPECT_EQ(server.gone, 0);
    close(fd);
}

// The peer said it leaves and closed; this end's next send fails before it
// has read the leave line: still a leave, not a drop.
TEST(Transport, ASendThatFailsAfterTheLeaveLineIsALeave) {
    TestLink server("Server", "");
    CaptureStdout();
    int fd = joinAnnouncingClient(server, "+wb:order,digest,resume");
    server.link.resumable = true;
    rawSend(fd, "#o 0 c\r\n#q\r\n");
    linger hard{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (int i = 0; i < 50 && server.gone == 0; ++i) {
        sendLine(server.link, "#o 0 M 1 2 3");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::string out = GetCapturedStdout();
    EXPECT_EQ(server.gone, 1);
    EXPECT_FALSE(server.link.dropped);
    EXPECT_TRUE(server.link.peerQuit);
    EXPECT_PRED2(contains, out, "OPPONENT DISCONNETTED!\n");
}

// A drop that a send finds is told to the handler at the next receive, never
// from inside the send: the send may come from the middle of an action, and
// the handler takes the match back to what the peer fixed. Until then sends
// fail quietly, as lines lost in flight.
TEST(Transport, ADropFoundByASendIsToldAtTheNextReceive) {
    TestLink server("Server", "");
    CaptureStdout();
    int fd = joinAnnouncingClient(server, "+wb:order,digest,resume");
    server.link.resumable = true;
    linger hard{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    bool failed = false;
    for (int i = 0; i < 50 && !failed; ++i) {
        failed = !sendLine(server.link, "#o 0 M 1 2 3");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(failed) << "the reset connection never failed a send";
    EXPECT_EQ(server.gone, 0) << "the handler ran inside the send";
    EXPECT_TRUE(server.link.dropped);
    EXPECT_FALSE(peerConnected(server.link));
    EXPECT_FALSE(sendLine(server.link, "#d 1 0000000000000000"));
    EXPECT_EQ(server.gone, 0);
    char line[kMessageLineSize];
    EXPECT_FALSE(receiveLine(server.link, line, sizeof line));
    EXPECT_EQ(server.gone, 1) << "the next receive tells the drop";
    EXPECT_FALSE(receiveLine(server.link, line, sizeof line));
    EXPECT_EQ(server.gone, 1) << "told once";
    std::string out = GetCapturedStdout();
    EXPECT_FALSE(contains(out, "OPPONENT DISCONNETTED!\n")) << out;
}

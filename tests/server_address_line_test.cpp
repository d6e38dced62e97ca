// The waiting screen's line that tells the opponent where to connect.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/server_address_line.h"
#include "net/tcp_local_addresses.h"

namespace {

// Both lines, joined by " / " for the comparisons.
std::string lines(const char* format, std::initializer_list<const char*> addresses, int port, int size = 256) {
    char list[kMaxLocalAddresses][kAddressTextSize] = {};
    int n = 0;
    for (const char* a : addresses) std::snprintf(list[n++], kAddressTextSize, "%s", a);
    char intro[256], where[256];
    std::memset(intro, 'x', sizeof intro);
    std::memset(where, 'x', sizeof where);
    formatServerAddressLines(intro, where, size, format, list, n, port);
    return std::string(intro) + " / " + where;
}

}  // namespace

TEST(ServerAddressLine, NamesEveryAddressAndThePortOnTheSecondLine) {
    EXPECT_EQ(lines("Tell your opponent: %s, port %s.", {"192.168.1.20"}, 5555),
              "Tell your opponent: / 192.168.1.20, port 5555.");
    EXPECT_EQ(lines("100%% sure: %s:%s", {"10.0.0.2", "192.168.7.1", "172.16.0.9"}, 41000),
              "100% sure: / 10.0.0.2, 192.168.7.1, 172.16.0.9:41000");
    EXPECT_EQ(lines("%s (%s)", {"10.0.0.2"}, 7), " / 10.0.0.2 (7)");
    // Without an address the opponent can only be on this machine.
    EXPECT_EQ(lines("Join %s, port %s.", {}, 5555), "Join / 127.0.0.1, port 5555.");
    // An older data file has no such line: nothing is shown.
    EXPECT_EQ(lines("", {"10.0.0.2"}, 5555), " / ");
    // A short buffer is cut, never overrun.
    EXPECT_EQ(lines("Connect at once to %s, port %s.", {"192.168.1.20"}, 5555, 10), "Connect a / 192.168.1");
}
TEST(ServerAddressLine, ThisMachinesAddressesAreReachableOnes) {
    char list[kMaxLocalAddresses][kAddressTextSize];
    const int n = localIpv4Addresses(list, kMaxLocalAddresses);
    ASSERT_GE(n, 0);
    ASSERT_LE(n, kMaxLocalAddresses);
    for (int i = 0; i < n; ++i) {
        unsigned a, b, c, d;
        char rest;
        ASSERT_EQ(std::sscanf(list[i], "%u.%u.%u.%u%c", &a, &b, &c, &d, &rest), 4) << list[i];
        EXPECT_NE(a, 127u) << list[i];
        for (int k = 0; k < i; ++k) EXPECT_STRNE(list[i], list[k]);
    }
    EXPECT_EQ(localIpv4Addresses(list, 0), 0);
}

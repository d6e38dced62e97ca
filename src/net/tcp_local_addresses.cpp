// This machine's IPv4 addresses that another machine could reach (not loopback).
#include "net/tcp_local_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>

// Walks the system's interface list and keeps each IPv4 address of an interface that is up and not
// loopback, as dotted text, stopping once max are stored. It returns 0 without touching out when
// max is not positive or the list cannot be read.
int localIpv4Addresses(char out[][kAddressTextSize], int max) {
    ifaddrs* list = nullptr;
    if (max <= 0 || getifaddrs(&list) != 0) return 0;
    int n = 0;
    for (ifaddrs* i = list; i && n < max; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET) continue;
        if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
        const in_addr a = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr;
        // The first octet is tested in host order, so any 127.x.x.x address is skipped even on an
        // interface not flagged as loopback.
        if ((ntohl(a.s_addr) >> 24) == 127) continue;
        char text[kAddressTextSize];
        if (!inet_ntop(AF_INET, &a, text, sizeof text)) continue;
        bool seen = false;
        // An address carried by two interfaces is stored once.
        for (int k = 0; k < n; ++k) seen = seen || std::strcmp(out[k], text) == 0;
        if (seen) continue;
        std::memcpy(out[n], text, sizeof text);
        ++n;
    }
    freeifaddrs(list);
    return n;
}

// The lines of the server's waiting screen that tell where the opponent connects.
#include "app/server_address_line.h"

#include <cstdio>
#include <cstring>

void formatServerAddressLines(char* intro, char* where, int size, const char* format,
                              const char addresses[][kAddressTextSize], int count, int port) {
    if (!intro || !where || size <= 0) return;
    intro[0] = where[0] = '\0';
    if (!format || format[0] == '\0') return;
    char joined[kMaxLocalAddresses * (kAddressTextSize + 2) + 1] = "";
    if (count <= 0) std::snprintf(joined, sizeof joined, "127.0.0.1");
    for (int i = 0; i < count && i < kMaxLocalAddresses; ++i) {
        const size_t used = std::strlen(joined);
        std::snprintf(joined + used, sizeof joined - used, "%s%.15s", i ? ", " : "", addresses[i]);
    }
    char portText[12];
    std::snprintf(portText, sizeof portText, "%d", port);

    // The words before the first conversion ("%%" stands for one "%"),
    // without the blank that led to the addresses.
    int i = 0, n = 0;
    while (format[i] != '\0' && !(format[i] == '%' && format[i + 1] != '%')) {
        if (format[i] == '%') ++i;
        if (n < size - 1) intro[n++] = format[i];
        ++i;
    }
    while (n > 0 && intro[n - 1] == ' ') --n;
    intro[n] = '\0';
    // The format was checked when the data file was read: two %s, no other
    // conversion.
    std::snprintf(where, static_cast<size_t>(size), format + i, joined, portText);
}

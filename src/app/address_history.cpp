// The client's address history: "myaddresses.txt", most recently used first.
#include "app/address_history.h"

#include <cstdio>
#include <cstring>

void historyRead(AddressHistory& h, const char* path) {
    h.count = 0;
    std::FILE* f = std::fopen(path, "rt");
    if (!f) return;
    int length = 0;
    bool tooLong = false;
    int c;
    // Reading stops once 48 entries are stored. Characters after the last line feed are written
    // into the next slot, but count is never raised for them, so they are not taken.
    while (h.count < kHistoryMaxEntries && (c = std::fgetc(f)) != EOF) {
        char* entry = h.entries[h.count];
        if (c == '\n') {
            if (!tooLong) {
                entry[length] = '\0';
                h.lengths[h.count] = length;
                h.count++;
            }
            length = 0;
            tooLong = false;
            continue;
        }
        if (tooLong) continue;
        // At most 511 characters are kept, which leaves room for the terminator. A 512th character
        // marks the line as too long, and at its line feed the whole line is dropped instead of
        // being stored cut short.
        if (length >= kHistoryEntrySize - 1) {
            tooLong = true;
            continue;
        }
        entry[length++] = static_cast<char>(c);
    }
    std::fclose(f);
}

bool historyWrite(const AddressHistory& h, const char* path, const char* used) {
    std::FILE* f = std::fopen(path, "wt");
    if (!f) return false;
    std::fprintf(f, "%s\n", used);
    for (int i = 0; i < h.count; ++i) {
        // The used address was already written first, so an equal entry is skipped here and the
        // address appears only once.
        if (std::strcmp(h.entries[i], used) != 0) std::fprintf(f, "%s\n", h.entries[i]);
    }
    return std::fclose(f) == 0;
}

// The client's address history: "myaddresses.txt", most recently used first.
#pragma once

#include <cstdint>

constexpr int kHistoryMaxEntries = 48;
constexpr int kHistoryEntrySize = 512;   // at most 511 characters
constexpr const char* kHistoryFile = "myaddresses.txt";

struct AddressHistory {
    char entries[kHistoryMaxEntries][kHistoryEntrySize];
    int32_t lengths[kHistoryMaxEntries];
    int32_t count;
};

// Reads at most 48 entries; a missing file is an empty history. Every line
// feed closes an entry; characters after the last line feed are not taken. A
// line of more than 511 characters is skipped whole (a cut address would
// only be a wrong one).
void historyRead(AddressHistory& h, const char* path);

// Rewrites the file: the used address first, then every entry that differs
// from it, in order. False when the file cannot be written (nothing else
// happens: the history is a convenience).
bool historyWrite(const AddressHistory& h, const char* path, const char* used);

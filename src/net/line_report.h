// Diagnostics about untrusted peer lines: a printable copy and the one-line refusal.
#pragma once

constexpr int kShownChars = 120;   // of a line in a diagnostic

// A copy of an untrusted line that is safe to print: cut short, and every
// byte outside plain printable ASCII written as \xNN.
struct PrintableLine {
    char text[kShownChars * 4 + 8];
};

void makePrintable(const char* line, PrintableLine& out);

// Prints `Refused message: "<line>" (<reason>)` and returns false.
bool refuseLine(const char* line, const char* reason);

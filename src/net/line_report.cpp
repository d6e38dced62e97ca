// Diagnostics about untrusted peer lines: a printable copy and the one-line refusal.
#include "net/line_report.h"

#include <cstdio>
#include <cstring>

void makePrintable(const char* line, PrintableLine& out) {
    size_t o = 0;
    int i = 0;
    if (!line) line = "";
    for (; i < kShownChars && line[i] != '\0'; ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c >= 32 && c < 127) {
            out.text[o++] = static_cast<char>(c);
        } else {
            // Each unprintable byte takes four characters, such as a byte 0x1B shown as \x1B; 120
            // of them fill 480 of the buffer's 488, leaving room for the dots and terminator.
            std::snprintf(out.text + o, sizeof out.text - o, "\\x%02X", c);
            o += 4;
        }
    }
    // The loop stopped at kShownChars with text left over, so the copy is marked as cut short.
    if (line[i] != '\0') {
        std::memcpy(out.text + o, "...", 3);
        o += 3;
    }
    out.text[o] = '\0';
}

bool refuseLine(const char* line, const char* reason) {
    PrintableLine shown;
    makePrintable(line, shown);
    std::printf("Refused message: \"%s\" (%s)\n", shown.text, reason);
    return false;
}

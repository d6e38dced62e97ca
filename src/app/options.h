// The start-up settings and the command line that fills them.
#pragma once

#include <cstdint>

constexpr int kDefaultPort = 5555;
constexpr int kHostSize = 512;
constexpr int kNameSlotSize = 512;
// The longest name or port text and the longest host the command line
// accepts; longer values are refused with the usage text rather than cut,
// so a player never plays under a name he did not type.
constexpr int kMaxNameChars = 255;
constexpr int kMaxPortChars = 255;
constexpr int kMaxHostChars = 511;

struct AppSettings {
    bool isServer = true;
    int32_t portOption = kDefaultPort;
    char serverHost[kHostSize] = {};
    // Slot 0: the player at the server end; slot 1: the player at the client
    // end. The program copies them into the network link's name slots.
    char playerNames[2][kNameSlotSize] = {};
    bool fullScreen = false;
    // -r:<record file>: start again in the match a record was written of
    // (after the program was killed), and resume it with the opponent who
    // waits. Not in the usage text: a player reaches it from the README.
    char recordPath[kHostSize] = {};
    bool portGiven = false;        // -P: was on the command line
};

// Reads the command line into the settings. On the first invalid argument
// prints the usage text on standard output and returns false; later
// arguments are not examined.
bool parseOptions(AppSettings& s, int argc, char** argv);

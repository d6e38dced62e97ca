// The greeting lines of both ends and the extension token they carry: formatting and reading, no sockets.
#pragma once

#include <cstdint>

// Extensions an end may announce in its greeting. An end uses one only when
// both ends announced it; a plain old peer announces nothing.
constexpr uint32_t kFeatureOrder = 1;
constexpr uint32_t kFeatureDigest = 2;
constexpr uint32_t kFeatureResume = 4;   // a dropped link is waited for and the match resumed
constexpr uint32_t kFeatureQuit = 8;     // named for later use, not offered yet
constexpr uint32_t kOfferedFeatures = kFeatureOrder | kFeatureDigest | kFeatureResume;

// The client asks with kHelloPrefix and its name, the server answers with
// kAnswerPrefix and its own. The underscore in front of the client's name
// is part of the line, so the server records the name with it.
constexpr char kHelloPrefix[] = "Hello_I_m _";
constexpr char kAnswerPrefix[] = "Ok_I_m ";
// The extension token: one blank, then "+wb:" and the feature names joined
// by commas, as the last word of the line. A peer that reads only the first
// word after the literal never sees it.
constexpr char kFeatureTokenPrefix[] = "+wb:";

// The longest greeting line either end reads: room for the literal, a
// 255-character name and a token naming every feature, with its terminator.
constexpr int kGreetingLineSize = 512;

// Writes prefix, name and (when features is not 0) the token into out and
// returns the length written. Feature bits without a name are left out. The
// token always stays whole: a name too long for out is cut instead.
int formatGreeting(char* out, int size, const char* prefix, const char* name, uint32_t features);

// The features a received greeting line announces: its last word, when the
// line has at least three words (literal, name, token) and that word begins
// with "+wb:". Unknown feature names are ignored; no token gives 0.
uint32_t greetingFeatures(const char* line);

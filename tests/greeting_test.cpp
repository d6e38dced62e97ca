// The greeting lines and their extension token: what each end writes and what it reads from the other.
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "net/greeting.h"

namespace {

std::string format(const char* prefix, const char* name, uint32_t features, int size = kGreetingLineSize) {
    char out[kGreetingLineSize];
    int n = formatGreeting(out, size, prefix, name, features);
    EXPECT_EQ(n, static_cast<int>(std::strlen(out)));
    return out;
}

// What a peer that knows no extensions records as the name: the first word.
std::string oldServerReadsName(const std::string& line) {
    char name[512] = {};
    if (std::sscanf(line.c_str(), "Hello_I_m %511s", name) <= 0) return "<refused>";
    return name;
}
std::string oldClientReadsName(const std::string& line) {
    char name[512] = {};
    if (std::sscanf(line.c_str(), "Ok_I_m %511s", name) != 1) return "<refused>";
    return name;
}

}  // namespace

TEST(GreetingToken, EachEndAppendsItsFeaturesAsTheLastWord) {
    EXPECT_EQ(format(kHelloPrefix, "Ann", kOfferedFeatures), "Hello_I_m _Ann +wb:order,digest,resume");
    EXPECT_EQ(format(kAnswerPrefix, "Bob", kOfferedFeatures), "Ok_I_m Bob +wb:order,digest,resume");
    // The program before the resume announced this much.
    EXPECT_EQ(format(kHelloPrefix, "Ann", kFeatureOrder | kFeatureDigest), "Hello_I_m _Ann +wb:order,digest");
    // Nothing to announce: exactly the plain old greeting.
    EXPECT_EQ(format(kHelloPrefix, "Ann", 0), "Hello_I_m _Ann");
    EXPECT_EQ(format(kAnswerPrefix, "Bob", 0), "Ok_I_m Bob");
    EXPECT_EQ(format(kAnswerPrefix, "Bob", kFeatureDigest), "Ok_I_m Bob +wb:digest");
    EXPECT_EQ(format(kAnswerPrefix, "Bob", kFeatureQuit | kFeatureOrder | kFeatureResume | kFeatureDigest),
              "Ok_I_m Bob +wb:order,digest,resume,quit");
    // Bits without a name are not announced; alone they make no token.
    EXPECT_EQ(format(kAnswerPrefix, "Bob", 0x30u | kFeatureOrder), "Ok_I_m Bob +wb:order");
    EXPECT_EQ(format(kAnswerPrefix, "Bob", 0x100u), "Ok_I_m Bob");
}

TEST(GreetingToken, OldPeersReadOnlyTheNameAndIgnoreTheToken) {
    EXPECT_EQ(oldServerReadsName(format(kHelloPrefix, "Ann", kOfferedFeatures)), "_Ann");
    EXPECT_EQ(oldClientReadsName(format(kAnswerPrefix, "Bob", kOfferedFeatures)), "Bob");
    // A name with a blank crosses as its first word, as it always did.
    std::string line = format(kHelloPrefix, "Ann Lee", kOfferedFeatures);
    EXPECT_EQ(line, "Hello_I_m _Ann Lee +wb:order,digest,resume");
    EXPECT_EQ(oldServerReadsName(line), "_Ann");
    EXPECT_EQ(greetingFeatures(line.c_str()), kOfferedFeatures);
}

TEST(GreetingToken, TheLongestNameAndTheTokenFitTheReadersLine) {
    std::string name(255, 'n');
    std::string line = format(kHelloPrefix, name.c_str(), kFeatureOrder | kFeatureDigest | kFeatureResume | kFeatureQuit);
    EXPECT_LT(static_cast<int>(line.size()), kGreetingLineSize);
    EXPECT_EQ(line, "Hello_I_m _" + name + " +wb:order,digest,resume,quit");
    EXPECT_EQ(oldServerReadsName(line), "_" + name);
    EXPECT_EQ(greetingFeatures(line.c_str()), kFeatureOrder | kFeatureDigest | kFeatureResume | kFeatureQuit);

    // A buffer too small for the name cuts the name, never the token.
    std::string cut = format(kAnswerPrefix, name.c_str(), kOfferedFeatures, 40);
    EXPECT_EQ(cut.size(), 39u);
    EXPECT_EQ(cut, "Ok_I_m " + std::string(39 - 7 - 24, 'n') + " +wb:order,digest,resume");
    EXPECT_EQ(greetingFeatures(cut.c_str()), kOfferedFeatures);
    char tiny[4];
    EXPECT_EQ(formatGreeting(tiny, sizeof tiny, kAnswerPrefix, "Bob", 0), 3);
    EXPECT_STREQ(tiny, "Ok_");
}

TEST(GreetingToken, ReadingAGreetingFindsOnlyARealToken) {
    // Plain old greetings announce nothing.
    EXPECT_EQ(greetingFeatures("Hello_I_m _Ann"), 0u);
    EXPECT_EQ(greetingFeatures("Ok_I_m Bob"), 0u);
    EXPECT_EQ(greetingFeatures(""), 0u);
    EXPECT_EQ(greetingFeatures(nullptr), 0u);
    // Both orders, blanks and tabs around the words.
    EXPECT_EQ(greetingFeatures("Ok_I_m Bob +wb:digest,order"), kFeatureOrder | kFeatureDigest);
    EXPECT_EQ(greetingFeatures("  Ok_I_m\tBob\t+wb:order  "), kFeatureOrder);
    // Unknown and empty feature words are ignored; the rest still counts.
    EXPECT_EQ(greetingFeatures("Ok_I_m Bob +wb:,,teleport,digest,,"), kFeatureDigest);
    EXPECT_EQ(greetingFeatures("Ok_I_m Bob +wb:"), 0u);
    EXPECT_EQ(greetingFeatures("Ok_I_m Bob +wb:ORDER,orderly,orde,order2"), 0u);
    EXPECT_EQ(greetingFeatures("Ok_I_m Bob +wb:resume,quit"), kFeatureResume | kFeatureQuit);
    // Not a token: a different mark, not the last word, or no name before it.
    EXPECT_EQ(greetingFeatures("Ok_I_m Bob wb:order"), 0u);
    EXPECT_EQ(greetingFeatures("Ok_I_m Bob +WB:order"), 0u);
    EXPECT_EQ(greetingFeatures("Ok_I_m Bob ++wb:order"), 0u);
    EXPECT_EQ(greetingFeatures("Ok_I_m Bob +wb:order later"), 0u);
    EXPECT_EQ(greetingFeatures("Ok_I_m +wb:order"), 0u) << "the only word after the literal is the name";
    EXPECT_EQ(greetingFeatures("Hello_I_m _+wb:order"), 0u);
    // A name that looks like a token is still the name; the last word decides.
    EXPECT_EQ(oldServerReadsName("Hello_I_m _+wb:quit +wb:digest"), "_+wb:quit");
    EXPECT_EQ(greetingFeatures("Hello_I_m _+wb:quit +wb:digest"), kFeatureDigest);
}

TEST(GreetingToken, WhatOneEndWritesTheOtherReadsBack) {
    for (uint32_t f = 0; f < 32; ++f) {
        std::string hello = format(kHelloPrefix, "Ann", f);
        std::string answer = format(kAnswerPrefix, "Bob", f);
        EXPECT_EQ(greetingFeatures(hello.c_str()), f & 15u) << hello;
        EXPECT_EQ(greetingFeatures(answer.c_str()), f & 15u) << answer;
        EXPECT_EQ(oldServerReadsName(hello), "_Ann");
        EXPECT_EQ(oldClientReadsName(answer), "Bob");
    }
}

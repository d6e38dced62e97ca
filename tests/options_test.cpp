// Tests of the command line: roles, values, names, refusals and the usage text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"

namespace {

const char* kUsageTail =
    " [-s|-c:<server>] [-P:<port>] [-n:<name>] [-f]\n"
    "  -s: launch server \n"
    "  -c: launch client \n"
    "      <server>: specify the server (a IP # or a computer name)\n"
    "                (default: 127.0.0.1)\n"
    "  -p: specify port (default: 5555)\n"
    "  -f: fullscreen (default: off)\n";

struct Parsed {
    bool ok;
    std::string out;
    AppSettings s;
};

Parsed parse(std::vector<std::string> args, const char* program = "warboard") {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program));
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Parsed p;
    testing::internal::CaptureStdout();
    p.ok = parseOptions(p.s, static_cast<int>(argv.size() - 1), argv.data());
    p.out = testing::internal::GetCapturedStdout();
    return p;
}

void expectUsage(const std::vector<std::string>& args) {
    Parsed p = parse(args);
    std::string shown;
    for (const std::string& a : args) shown += "[" + a + "]";
    EXPECT_FALSE(p.ok) << shown;
    EXPECT_EQ(p.out, std::string("Usage: warboard") + kUsageTail) << shown;
}

}  // namespace

TEST(Options, NoArgumentsStartTheServerNamedServer) {
    Parsed p = parse({});
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.out, "");
    EXPECT_TRUE(p.s.isServer);
    EXPECT_FALSE(p.s.fullScreen);
    EXPECT_EQ(p.s.portOption, 5555);
    EXPECT_STREQ(p.s.serverHost, "");
    EXPECT_STREQ(p.s.playerNames[0], "Server");
    EXPECT_STREQ(p.s.playerNames[1], "");
}

TEST(Options, TheLastRoleWinsAndLettersIgnoreCase) {
    Parsed p = parse({"-s", "-c"});
    EXPECT_TRUE(p.ok);
    EXPECT_FALSE(p.s.isServer);
    EXPECT_STREQ(p.s.playerNames[1], "Client");
    EXPECT_STREQ(p.s.playerNames[0], "");

    p = parse({"-c", "-s"});
    EXPECT_TRUE(p.ok);
    EXPECT_TRUE(p.s.isServer);

    p = parse({"-S", "-F"});
    EXPECT_TRUE(p.ok);
    EXPECT_TRUE(p.s.isServer);
    EXPECT_TRUE(p.s.fullScreen);

    p = parse({"-server", "-fullscreen", "-C:Host", "-p:17"});
    EXPECT_TRUE(p.ok);
    EXPECT_FALSE(p.s.isServer);
    EXPECT_TRUE(p.s.fullScreen);
    EXPECT_STREQ(p.s.serverHost, "Host");
    EXPECT_EQ(p.s.portOption, 17);
}

TEST(Options, ValuesEndAtColonBlankOrComma) {
    Parsed p = parse({"-n:Ann,Bob", "-c:example.org:80", "-P:6000 x"});
    EXPECT_TRUE(p.ok);
    EXPECT_STREQ(p.s.playerNames[1], "Ann");
    EXPECT_STREQ(p.s.serverHost, "example.org");
    EXPECT_EQ(p.s.portOption, 6000);

    p = parse({"-n:Ann Lee"});
    EXPECT_STREQ(p.s.playerNames[0], "Ann");

    // "%d" reads a sign and stops at the first character after the digits.
    p = parse({"-p:80x"});
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.s.portOption, 80);
    p = parse({"-p:-12"});
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.s.portOption, -12);
    p = parse({"-p:+7"});
    EXPECT_EQ(p.s.portOption, 7);
}

TEST(Options, TheNameGoesToTheFinalRole) {
    Parsed p = parse({"-n:Ann", "-c"});
    EXPECT_TRUE(p.ok);
    EXPECT_STREQ(p.s.playerNames[1], "Ann");
    EXPECT_STREQ(p.s.playerNames[0], "");

    p = parse({"-n:Ann", "-s"});
    EXPECT_STREQ(p.s.playerNames[0], "Ann");
    EXPECT_STREQ(p.s.playerNames[1], "");

    p = parse({"-n:Ann", "-n:Bea"});
    EXPECT_STREQ(p.s.playerNames[0], "Bea");

    // Only this command line counts: the host and names of an earlier parse go.
    AppSettings s;
    std::snprintf(s.serverHost, sizeof s.serverHost, "stale");
    std::snprintf(s.playerNames[1], sizeof s.playerNames[1], "stale");
    char prog[] = "warboard";
    char* argv[] = {prog, nullptr};
    EXPECT_TRUE(parseOptions(s, 1, argv));
    EXPECT_STREQ(s.serverHost, "");
    EXPECT_STREQ(s.playerNames[1], "");
}

TEST(Options, InvalidArgumentsPrintTheUsageText) {
    expectUsage({"-x"});
    expectUsage({"s"});
    expectUsage({"-"});
    expectUsage({""});
    expectUsage({"-n:"});
    expectUsage({"-n"});
    expectUsage({"-nAnn"});
    expectUsage({"-n:,Ann"});
    expectUsage({"-c:"});
    expectUsage({"-c: host"});
    expectUsage({"-p"});
    expectUsage({"-p5555"});
    expectUsage({"-p:"});
    expectUsage({"-p:abc"});
    expectUsage({"-p: 12"});
    expectUsage({"-p:-"});
    // Numbers an int cannot hold are refused rather than wrapped.
    expectUsage({"-p:99999999999"});
    expectUsage({"-p:2147483648"});
    EXPECT_EQ(parse({"-p:2147483647"}).s.portOption, 2147483647);
    EXPECT_EQ(parse({"-p:-2147483648"}).s.portOption, -2147483647 - 1);

    // The first error ends the parse: later arguments are not looked at.
    Parsed p = parse({"-c", "-x", "-f"});
    EXPECT_FALSE(p.ok);
    EXPECT_FALSE(p.s.fullScreen);
    EXPECT_EQ(std::count(p.out.begin(), p.out.end(), 'U'), 1);
}

TEST(Options, OverLongOrControlValuesAreRefused) {
    std::string name255(255, 'n');
    Parsed p = parse({"-n:" + name255});
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(std::string(p.s.playerNames[0]), name255);
    expectUsage({"-n:" + std::string(256, 'n')});
    // Text after the end of the value does not count toward its length.
    EXPECT_TRUE(parse({"-n:Ann," + std::string(2000, 'x')}).ok);

    std::string host511(511, 'h');
    p = parse({"-c:" + host511});
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(std::string(p.s.serverHost), host511);
    expectUsage({"-c:" + std::string(512, 'h')});

    std::string port255 = "80" + std::string(253, 'x');
    p = parse({"-p:" + port255});
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.s.portOption, 80);
    expectUsage({"-p:80" + std::string(254, 'x')});

    // A line break in a name would split the greeting line.
    expectUsage({"-n:Ann\nBob"});
    expectUsage({"-c:host\tname"});
}

TEST(Options, TheInvocationNameIsPrintedSafely) {
    Parsed p = parse({"-x"}, "./build/run/warboard");
    EXPECT_EQ(p.out, std::string("Usage: ./build/run/warboard") + kUsageTail);

    std::string huge(100000, 'w');
    p = parse({"-x"}, huge.c_str());
    EXPECT_FALSE(p.ok);
    EXPECT_LT(p.out.size(), 2000u);
    EXPECT_EQ(p.out.rfind("Usage: www", 0), 0u);

    // No invocation name at all.
    char arg[] = "-q";
    char* argv[] = {nullptr, arg, nullptr};
    AppSettings s;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(parseOptions(s, 0, argv));  // nothing to read
    EXPECT_FALSE(parseOptions(s, 2, argv));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Usage: ", 0), 0u);
    EXPECT_NE(out.find(kUsageTail), std::string::npos);

    // A missing argument inside the count is an invalid argument.
    char* holes[] = {arg, nullptr, nullptr};
    testing::internal::CaptureStdout();
    EXPECT_FALSE(parseOptions(s, 2, holes));
    testing::internal::GetCapturedStdout();
}

// -r: names a record to start again from; its path is taken whole (a record's
// name holds characters other values end at), and it stays out of the usage.
TEST(Options, ARecordToStartAgainFromIsTakenWhole) {
    Parsed p = parse({"-r:matches/2026-12-09_20:41:07_Bo, the 2nd.txt", "-P:6000"});
    EXPECT_TRUE(p.ok);
    EXPECT_STREQ(p.s.recordPath, "matches/2026-12-09_20:41:07_Bo, the 2nd.txt");
    EXPECT_TRUE(p.s.portGiven);
    p = parse({"-c:example"});
    EXPECT_STREQ(p.s.recordPath, "");
    EXPECT_FALSE(p.s.portGiven);
    expectUsage({"-r:"});
    expectUsage({"-r"});
    expectUsage({"-r:" + std::string(kMaxHostChars + 1, 'x')});
    p = parse({"-x"});
    EXPECT_EQ(std::string::npos, p.out.find("-r")) << p.out;
}

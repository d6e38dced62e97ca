// Tests of the shared random numbers and the shared clock.
#include <gtest/gtest.h>

#include <string>

#include "app/clock.h"
#include "app/random.h"

TEST(Random, SameSeedGivesTheSameDrawsAndTheSameLog) {
    Random a;
    Random b;
    testing::internal::CaptureStdout();
    seedRandom(a, 417);
    std::string logA;
    int drawsA[50];
    for (int i = 0; i < 50; ++i) drawsA[i] = randomBelow(a, 1 + i % 9);
    logA = testing::internal::GetCapturedStdout();

    testing::internal::CaptureStdout();
    seedRandom(b, 417);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(randomBelow(b, 1 + i % 9), drawsA[i]) << i;
    std::string logB = testing::internal::GetCapturedStdout();
    EXPECT_EQ(logA, logB);
    EXPECT_EQ(logA.rfind("Srand:417\n", 0), 0u);

    // A reseed starts the same stream again, whatever was drawn before.
    testing::internal::CaptureStdout();
    seedRandom(a, 417);
    EXPECT_EQ(randomBelow(a, 1), drawsA[0]);
    testing::internal::GetCapturedStdout();
}

TEST(Random, KnownValuesOfTheFixedGenerator) {
    // The generator is fixed so that two ends built anywhere agree: seed 1
    // gives 16838 first, as the sample generator of the C standard does.
    Random r;
    testing::internal::CaptureStdout();
    seedRandom(r, 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(nextRandom(r), 16838);
    EXPECT_EQ(nextRandom(r), 5758);
    EXPECT_EQ(nextRandom(r), 10113);

    // A negative seed is taken bit for bit, so both ends still agree.
    Random n1;
    Random n2;
    testing::internal::CaptureStdout();
    seedRandom(n1, -5);
    seedRandom(n2, -5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Srand:-5\nSrand:-5\n");
    EXPECT_EQ(nextRandom(n1), nextRandom(n2));
}

TEST(Random, DrawsStayInRangeAndBoundZeroCountsAsOne) {
    Random r;
    testing::internal::CaptureStdout();
    seedRandom(r, 99);
    testing::internal::GetCapturedStdout();
    int lowest = kRandomMax;
    int highest = 0;
    for (int i = 0; i < 20000; ++i) {
        int v = nextRandom(r);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, kRandomMax);
        lowest = v < lowest ? v : lowest;
        highest = v > highest ? v : highest;
    }
    // The whole 15-bit range is used.
    EXPECT_LT(lowest, 100);
    EXPECT_GT(highest, kRandomMax - 100);

    testing::internal::CaptureStdout();
    EXPECT_EQ(randomBelow(r, 0), 0);
    EXPECT_EQ(randomBelow(r, -7), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Rand...0 (1)\nRand...0 (1)\n");

    testing::internal::CaptureStdout();
    for (int i = 0; i < 200; ++i) {
        int v = randomBelow(r, 6);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 6);
    }
    testing::internal::GetCapturedStdout();

    // Seeding from the clock prints nothing.
    testing::internal::CaptureStdout();
    seedRandomFromClock(r, 123456u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Clock, NowStaysUntilTheNextUpdate) {
    clockUpdate(1500);
    EXPECT_EQ(clockNow(), 1500u);
    EXPECT_EQ(clockNow(), 1500u);
    EXPECT_DOUBLE_EQ(clockNowSeconds(), 1.5);
    clockUpdate(4294967295u);
    EXPECT_EQ(clockNow(), 4294967295u);
    EXPECT_DOUBLE_EQ(clockNowSeconds(), 4294967.295);
    clockUpdate(0);
    EXPECT_EQ(clockNow(), 0u);
}

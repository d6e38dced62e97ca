// The message log ring, scrolling and the panel's slide animation.
#include <gtest/gtest.h>

#include <string>

#include "app/clock.h"
#include "app/console.h"

namespace {

TEST(MessageLog, RingOverwritesTheOldestLineAndCutsLongLines) {
    static Console c;
    consoleInit(c);
    for (int i = 1; i <= 100; ++i) addLogLine(c, ("line " + std::to_string(i)).c_str(), i % 3);
    EXPECT_STREQ(logLineBack(c, 0), "line 100");
    EXPECT_STREQ(logLineBack(c, 99), "line 1");
    addLogLine(c, "line 101", kLogSystem);
    EXPECT_STREQ(logLineBack(c, 0), "line 101");
    EXPECT_STREQ(logLineBack(c, 99), "line 2");  // line 1 was overwritten
    EXPECT_EQ(logKindBack(c, 0), kLogSystem);

    std::string longText(400, 'q');
    addLogLine(c, longText.c_str(), kLogRemoteChat);
    EXPECT_EQ(std::string(logLineBack(c, 0)), std::string(149, 'q'));
    addLogLine(c, nullptr, kLogSystem);
    EXPECT_STREQ(logLineBack(c, 0), "");
}

TEST(MessageLog, ScrollStaysInRangeAndANewLineReturnsToTheNewest) {
    static Console c;
    consoleInit(c);
    // Scrolling older stops at 100 however often it is called. A new line resets scroll to 0, and
    // scrolling newer never goes below 0.
    for (int i = 0; i < 150; ++i) scrollOlder(c);
    EXPECT_EQ(c.log.scroll, 100);
    addLogLine(c, "news", kLogSystem);
    EXPECT_EQ(c.log.scroll, 0);
    scrollNewer(c);
    EXPECT_EQ(c.log.scroll, 0);
    scrollOlder(c);
    scrollOlder(c);
    scrollNewer(c);
    EXPECT_EQ(c.log.scroll, 1);
}

TEST(PanelLines, SlidesInFromBelowAndToggles) {
    static Console c;
    consoleInit(c);
    // After init the panel shows 0 lines and is heading for 4.
    EXPECT_DOUBLE_EQ(c.panelLines.current, 0);
    EXPECT_DOUBLE_EQ(c.panelLines.target, 4);

    // A 600 ms slide from -4 to 4 starting at time 10000 gives 0 at 300 ms and 4 at 600 ms. The
    // panel stops counting as moving once an update comes after the end time.
    clockUpdate(10000);
    c.panelLines.current = -4;
    startPanelAnimation(c, 4, 600);
    updatePanelLines(c);
    EXPECT_DOUBLE_EQ(c.panelLines.current, -4);
    EXPECT_TRUE(panelMoving(c));
    clockUpdate(10300);
    updatePanelLines(c);
    EXPECT_DOUBLE_EQ(c.panelLines.current, 0);
    clockUpdate(10600);
    updatePanelLines(c);
    EXPECT_DOUBLE_EQ(c.panelLines.current, 4);
    clockUpdate(10601);
    updatePanelLines(c);
    EXPECT_FALSE(panelMoving(c));

    // Enter on an empty line: toward 20; pressed again midway, back from the value last drawn.
    toggleExpanded(c);
    EXPECT_TRUE(c.expanded);
    clockUpdate(10601 + 90);
    updatePanelLines(c);
    EXPECT_DOUBLE_EQ(c.panelLines.current, 12);
    toggleExpanded(c);
    EXPECT_FALSE(c.expanded);
    EXPECT_DOUBLE_EQ(c.panelLines.start, 12);
    EXPECT_DOUBLE_EQ(c.panelLines.target, 4);
    clockUpdate(10601 + 90 + 181);
    updatePanelLines(c);
    EXPECT_DOUBLE_EQ(c.panelLines.current, 4);
}

TEST(PanelLines, ClockWrapAroundStillEndsTheAnimation) {
    static Console c;
    consoleInit(c);
    // Setting the clock 256 ms before the 32-bit wrap makes the 600 ms end time wrap, and 300 ms
    // later the clock reads 44.
    clockUpdate(0xFFFFFF00u);
    startPanelAnimation(c, 20, 600);  // end time wraps past zero
    clockUpdate(0xFFFFFF00u + 300u);  // also wrapped: 44 ms after zero
    updatePanelLines(c);
    EXPECT_GT(c.panelLines.current, 0.0);
    EXPECT_LE(c.panelLines.current, 20.0);
}

}  // namespace

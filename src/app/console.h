// The console model: the message log ring, the chat line and the panel animation.
#pragma once

#include <cstdint>

#include "app/text_line.h"

constexpr int kLogLines = 100;
constexpr int kLogLineSize = 150;     // at most 149 characters
constexpr int kMaxScroll = 100;
constexpr int kChatMaxChars = 149;

enum LogKind { kLogRemoteChat = 0, kLogLocalChat = 1, kLogSystem = 2 };

struct MessageLog {
    char lines[kLogLines][kLogLineSize];
    int32_t kinds[kLogLines];
    int32_t head;
    int32_t scroll;
};

struct PanelLines {
    double current, target, start;
    uint32_t startTime, endTime;
};

// A rectangle of the window in pixels, y measured from the top.
struct WindowRect {
    int32_t left, top, right, bottom;
};

struct Console {
    MessageLog log;
    TextLine chatLine;
    PanelLines panelLines;
    bool expanded;
    // Where the last frame drew the status line, just above the panel
    // (all zero before the first frame).
    WindowRect statusRect;
};

void consoleInit(Console& c);                         // the state before the program entry
void addLogLine(Console& c, const char* text, int kind);
const char* logLineBack(const Console& c, int back);  // 0 = newest
int logKindBack(const Console& c, int back);
void scrollOlder(Console& c);                         // + 1 up to 100
void scrollNewer(Console& c);                         // - 1 down to 0
void startPanelAnimation(Console& c, double target, uint32_t durationMs);
void updatePanelLines(Console& c);                    // on the shared clock
bool panelMoving(const Console& c);                   // current differs from target
void toggleExpanded(Console& c);                      // Enter on an empty chat line

// The console model: the message log ring, the chat line and the panel animation.
#include "app/console.h"

#include <cstring>

#include "app/clock.h"

// Keeps the console's state: a ring of 100 log lines with head on the newest, a scroll offset that
// each new line resets, and a panel height that eases linearly from start to target on the shared
// clock. addLogLine moves head before writing, so after consoleInit the first line lands in slot
// 1, and logLineBack counts back from head. startPanelAnimation must come before updatePanelLines,
// which runs each frame until panelMoving turns false.
void consoleInit(Console& c) {
    std::memset(&c.log, 0, sizeof c.log);
    textClear(c.chatLine);
    c.panelLines.current = 0;
    c.panelLines.target = 4;
    c.panelLines.start = 0;
    c.panelLines.startTime = 0;
    c.panelLines.endTime = 0;
    c.expanded = false;
}

void addLogLine(Console& c, const char* text, int kind) {
    c.log.head = (c.log.head + 1) % kLogLines;
    char* line = c.log.lines[c.log.head];
    size_t n = 0;
    if (text) {
        // Text longer than 149 characters is cut off, and a null text leaves an empty line.
        while (n < kLogLineSize - 1 && text[n] != '\0') {
            line[n] = text[n];
            ++n;
        }
    }
    line[n] = '\0';
    c.log.kinds[c.log.head] = kind;
    c.log.scroll = 0;
}

const char* logLineBack(const Console& c, int back) {
    // The second modulo brings a negative index back into range: with head 2 and back 5, -3
    // becomes 97.
    int i = ((c.log.head - back) % kLogLines + kLogLines) % kLogLines;
    return c.log.lines[i];
}

int logKindBack(const Console& c, int back) {
    int i = ((c.log.head - back) % kLogLines + kLogLines) % kLogLines;
    return c.log.kinds[i];
}

void scrollOlder(Console& c) {
    if (c.log.scroll < kMaxScroll) c.log.scroll++;
}

void scrollNewer(Console& c) {
    if (c.log.scroll > 0) c.log.scroll--;
}

void startPanelAnimation(Console& c, double target, uint32_t durationMs) {
    PanelLines& p = c.panelLines;
    p.startTime = clockNow();
    p.start = p.current;
    p.target = target;
    p.endTime = p.startTime + durationMs;
}

void updatePanelLines(Console& c) {
    PanelLines& p = c.panelLines;
    uint32_t now = clockNow();
    // Once the end time has passed, the panel snaps to its target.
    if (p.endTime < now) {
        p.current = p.target;
        return;
    }
    uint32_t span = p.endTime - p.startTime;
    if (span == 0) {
        p.current = p.target;
        return;
    }
    uint32_t left = p.endTime - now;
    // The height moves linearly from start to target: with start 0, target 4, span 600 and left
    // 150, current is 150 * -4 / 600 + 4 = 3.
    p.current = static_cast<double>(left) * (p.start - p.target) / static_cast<double>(span) + p.target;
}

bool panelMoving(const Console& c) { return c.panelLines.current != c.panelLines.target; }

void toggleExpanded(Console& c) {
    c.expanded = !c.expanded;
    startPanelAnimation(c, c.expanded ? 20.0 : 4.0, 180);
}

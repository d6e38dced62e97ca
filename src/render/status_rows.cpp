// The status line's rows: the phase text and the side to act, fitted to the window's width.
#include "render/status_rows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/game_text.h"
#include "render/text_gl.h"

namespace {

constexpr const char* kEllipsis = "...";
constexpr int kStatusPad = 3;                   // pixels above and below the rows
constexpr int kStatusRowHeight[2] = {13, 15};   // small and medium font

int rowHeight(const StatusRows& rows) { return kStatusRowHeight[rows.font == kFontSmall ? 0 : 1]; }
constexpr const char* kGap = "  ";

struct Fitter {
    int width;
    int font;
    TextWidthFn measure;
    void* user;
    bool fits(const char* text) const { return measure(user, text, font) <= width; }
};

// Appends the words of text to out as rows no wider than the fitter allows,
// starting a new row for the text. False when more rows than allowed were
// needed (the last row then ends with an ellipsis).
bool addWrapped(const Fitter& f, const char* text, StatusRows& out) {
    if (!text || !text[0]) return true;
    if (out.count >= kStatusRowsMax) return false;
    char* row = out.text[out.count++];
    row[0] = '\0';
    const char* p = text;
    while (*p) {
        while (*p == ' ') ++p;
        if (!*p) break;
        const char* end = p;
        while (*end && *end != ' ') ++end;
        const int wordLen = static_cast<int>(end - p);
        char candidate[kStatusRowSize];
        const int rowLen = static_cast<int>(std::strlen(row));
        std::snprintf(candidate, sizeof candidate, "%s%s%.*s", row, rowLen ? " " : "", wordLen, p);
        if (rowLen == 0 || f.fits(candidate)) {
            std::snprintf(row, kStatusRowSize, "%s", candidate);
            p = end;
            continue;
        }
        if (out.count >= kStatusRowsMax) {
            // No row left: the last one shows that the text goes on.
            char cut[kStatusRowSize];
            std::snprintf(cut, sizeof cut, "%s%s", row, kEllipsis);
            while (!f.fits(cut)) {
                char* blank = std::strrchr(row, ' ');
                if (!blank) break;
                *blank = '\0';
                std::snprintf(cut, sizeof cut, "%s%s", row, kEllipsis);
            }
            std::snprintf(row, kStatusRowSize, "%s", cut);
            return false;
        }
        row = out.text[out.count++];
        row[0] = '\0';
    }
    return true;
}

bool layoutIn(const char* phase, const char* turn, const Fitter& f, StatusRows& out) {
    out.count = 0;
    out.font = f.font;
    const bool both = phase && phase[0] && turn && turn[0];
    if (both) {
        char joined[2 * kStatusRowSize];
        std::snprintf(joined, sizeof joined, "%s%s%s", phase, kGap, turn);
        if (std::strlen(joined) < static_cast<size_t>(kStatusRowSize) && f.fits(joined)) {
            std::snprintf(out.text[0], kStatusRowSize, "%s", joined);
            out.count = 1;
            return true;
        }
    }
    return addWrapped(f, phase, out) && addWrapped(f, turn, out);
}

}  // namespace

int layoutStatusRows(const char* phase, const char* turn, int width, TextWidthFn measure, void* user,
                     StatusRows& out) {
    out.count = 0;
    out.font = kFontMedium;
    if (!measure) return 0;
    Fitter f{width, kFontMedium, measure, user};
    if (layoutIn(phase, turn, f, out)) return out.count;
    f.font = kFontSmall;
    layoutIn(phase, turn, f, out);
    return out.count;
}

int statusRowsHeight(const StatusRows& rows) {
    return rows.count > 0 ? rows.count * rowHeight(rows) + 2 * kStatusPad : 0;
}

namespace {

// What setStatusTexts was given, and the last height worked out from it.
struct StatusSource {
    const GameText* texts;
    TextWidthFn measure;
    void* user;
    int lastWidth, lastHeight;
};
StatusSource source = {nullptr, nullptr, nullptr, -1, 0};

// One medium row: the line's height when nothing tells more.
constexpr int kOneRow = kStatusRowHeight[1] + 2 * kStatusPad;

int tallestStatusLine(const StatusSource& s, int windowWidth) {
    if (!s.texts || !s.measure) return kOneRow;
    const int width = windowWidth - 2 * kStatusMargin;
    // The turn text as the match shows it: filled with either side's name,
    // its first letter upper case; or none (before play, at the end).
    char turns[3][kStatusRowSize] = {};
    for (int side = 0; side < 2; ++side) {
        const char* args[] = {gameText(*s.texts, side == 0 ? kTextSideName0 : kTextSideName1)};
        const int len = fillText(turns[side], kStatusRowSize, gameText(*s.texts, kTextStatusTurn), args, 1);
        if (len > 0 && turns[side][0] >= 'a' && turns[side][0] <= 'z')
            turns[side][0] = static_cast<char>(turns[side][0] - 'a' + 'A');
    }
    int tallest = kOneRow;
    static StatusRows rows;
    for (int entry = kTextPhaseFirst; entry <= kTextPhaseFirst + kPhaseTextCount; ++entry) {
        const int e = entry < kTextPhaseFirst + kPhaseTextCount ? entry : kTextPhaseRechoice;
        for (const char* turn : turns) {
            layoutStatusRows(gameText(*s.texts, e), turn, width, s.measure, s.user, rows);
            tallest = std::max(tallest, statusRowsHeight(rows));
        }
    }
    return tallest;
}

}  // namespace

void setStatusTexts(const GameText* texts, TextWidthFn measure, void* user) {
    source = {texts, measure, user, -1, 0};
}

int statusLineHeight(int windowWidth) {
    if (windowWidth != source.lastWidth) {
        source.lastHeight = tallestStatusLine(source, windowWidth);
        source.lastWidth = windowWidth;
    }
    return source.lastHeight;
}

int boardReserve(int windowWidth) { return kCompactConsoleHeight + statusLineHeight(windowWidth); }

WindowRect statusLineRect(int w, int h, double panelLines, const StatusRows& rows) {
    // The console panel reaches 12 pixels a line plus 5 up from the bottom.
    const double panelTop = 12 * panelLines + 5;
    const int bottom = panelTop > 1 ? static_cast<int>(panelTop) : 1;
    const int top = bottom + (rows.count > 0 ? std::max(statusRowsHeight(rows), statusLineHeight(w)) : 0);
    return WindowRect{0, h - top, w, h - bottom};
}

int statusRowBaseline(const WindowRect& r, int h, const StatusRows& rows, int i) {
    // The first row on top; drawText's y is about the baseline, a quarter of
    // a row above the row's lower edge.
    // Rows that need less than the line's height stand in its middle.
    const int height = rowHeight(rows);
    const int spare = std::max(0, (r.bottom - r.top) - statusRowsHeight(rows)) / 2;
    return (h - r.top) - spare - kStatusPad - (i + 1) * height + height / 4;
}

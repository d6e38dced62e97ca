// The console's screen rows: message log lines wrapped at blanks to the panel's width, newest at the bottom.
#include "render/log_rows.h"

#include <cstring>

namespace {

// The width of text[start, start + length) in the font.
int pieceWidth(const char* text, int start, int length, TextWidthFn measure, void* user, int font) {
    char buffer[kWrapTextMax];
    if (length > kWrapTextMax - 1) length = kWrapTextMax - 1;
    std::memcpy(buffer, text + start, static_cast<size_t>(length));
    buffer[length] = '\0';
    return measure(user, buffer, font);
}

}  // namespace

int wrapTextPieces(const char* text, int width, TextWidthFn measure, void* user, int font, TextPiece* out,
                   int maxPieces) {
    if (!text || !measure) return 0;
    if (maxPieces > kWrapTextMax) maxPieces = kWrapTextMax;   // the rotation's room below
    const int size = static_cast<int>(strnlen(text, kWrapTextMax - 1));
    int count = 0, start = 0;
    while (start < size) {
        int length = size - start;
        if (pieceWidth(text, start, length, measure, user, font) > width) {
            // The longest part that ends before a blank and fits; else the
            // longest run of characters that fits (at least one).
            int ends[kWrapTextMax];
            int endCount = 0;
            for (int i = start + 1; i < size; ++i)
                if (text[i] == ' ' && text[i - 1] != ' ') ends[endCount++] = i - start;
            int lo = 0, hi = endCount - 1, best = -1;
            while (lo <= hi) {
                const int mid = (lo + hi) / 2;
                if (pieceWidth(text, start, ends[mid], measure, user, font) <= width) {
                    best = mid;
                    lo = mid + 1;
                } else {
                    hi = mid - 1;
                }
            }
            if (best >= 0) {
                length = ends[best];
            } else {
                int a = 1, b = size - start - 1;
                length = 1;
                while (a <= b) {
                    const int mid = (a + b) / 2;
                    if (pieceWidth(text, start, mid, measure, user, font) <= width) {
                        length = mid;
                        a = mid + 1;
                    } else {
                        b = mid - 1;
                    }
                }
            }
        }
        if (maxPieces > 0) {
            // A ring of the last maxPieces rows; put in order below.
            out[count % maxPieces] = {start, length};
        }
        ++count;
        start += length;
        while (start < size && text[start] == ' ') ++start;   // the blanks at a cut
    }
    if (maxPieces > 0 && count > maxPieces) {
        // Rotate the ring so that out[0] is the oldest kept row.
        const int shift = count % maxPieces;
        TextPiece copy[kWrapTextMax];
        for (int i = 0; i < maxPieces; ++i) copy[i] = out[(shift + i) % maxPieces];
        for (int i = 0; i < maxPieces; ++i) out[i] = copy[i];
    }
    return count;
}

int layoutLogRows(const MessageLog& log, int firstBack, int rowCount, int width, TextWidthFn measure, void* user,
                  int font, LogRow* rows) {
    int filled = 0;
    if (rowCount > kLogLineSize) rowCount = kLogLineSize;
    for (int back = firstBack; filled < rowCount && back < firstBack + kLogLines; ++back) {
        // Sound even with an odd head or scroll: the index is taken into range.
        const int index = ((log.head - back) % kLogLines + kLogLines) % kLogLines;
        const char* text = log.lines[index];
        TextPiece pieces[kLogLineSize];
        const int left = rowCount - filled;
        int n = wrapTextPieces(text, width, measure, user, font, pieces, left);
        if (n == 0) {
            rows[filled++] = {index, {0, 0}};   // keeps its place, draws nothing
            continue;
        }
        // An older line that no longer fits whole is left out: the end of a
        // sentence alone ("...sinks.") reads as nonsense. Only the first
        // line shown may lose its start, when it alone needs more rows.
        if (n > left && filled > 0) break;
        if (n > left) n = left;
        // The line's last row lowest.
        for (int i = n - 1; i >= 0; --i) rows[filled++] = {index, pieces[i]};
    }
    return filled;
}

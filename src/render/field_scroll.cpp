// A one-line text field in a box narrower than its text: which part is shown so that the caret stays in view.
#include "render/field_scroll.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int kFieldMax = 1024;
}

int fieldFirstShown(const char* left, const char* right, int first, int width, int caretRoom, TextWidthFn measure,
                    void* user, int font) {
    if (!left || !measure) return 0;
    if (!right) right = "";
    const int leftLength = static_cast<int>(strnlen(left, kFieldMax - 1));
    if (first > leftLength) first = leftLength;
    if (first < 0) first = 0;
    // The caret past the right edge: hide more of the start.
    while (first < leftLength && measure(user, left + first, font) + caretRoom > width) ++first;
    // Room for more: show hidden characters again while all from them on fits.
    char joined[2 * kFieldMax];
    while (first > 0) {
        std::snprintf(joined, sizeof joined, "%s%s", left + first - 1, right);
        if (measure(user, joined, font) + caretRoom > width) break;
        --first;
    }
    return first;
}

// The hover panel's text: the largest name and description letters that let both fit the panel, and their rows.
#include "render/panel_text.h"

#include <cstdio>
#include <cstring>

namespace {

int gapFor(int descriptionHeight) { return descriptionHeight / 3; }

// The rows of both texts at a pair of steps; true when they fit the height.
bool tryPair(const char* name, const char* description, int width, int height, TextWidthFn measure, void* user,
             const int* rowHeights, int nameStep, int descriptionStep, PanelText& out) {
    out.nameStep = nameStep;
    out.descriptionStep = descriptionStep;
    out.cut = false;
    out.nameRows = wrapTextPieces(name, width, measure, user, nameStep, out.name, kPanelRowsMax);
    out.descriptionRows =
        wrapTextPieces(description, width, measure, user, descriptionStep, out.description, kPanelRowsMax);
    out.gap = out.nameRows > 0 && out.descriptionRows > 0 ? gapFor(rowHeights[descriptionStep]) : 0;
    out.height = out.nameRows * rowHeights[nameStep] + out.gap + out.descriptionRows * rowHeights[descriptionStep];
    return out.height <= height;
}

}  // namespace

bool layoutPanelText(const char* name, const char* description, int width, int height, TextWidthFn measure,
                     void* user, const int* rowHeights, PanelText& out) {
    std::memset(&out, 0, sizeof out);
    if (!measure || !rowHeights) return false;
    if (!name) name = "";
    if (!description) description = "";
    for (int d = kPanelLargestDescription; d >= kPanelSmallestDescription; --d) {
        const int largestName = d + kPanelNameLead < kPanelSteps ? d + kPanelNameLead : kPanelSteps - 1;
        for (int n = largestName; n >= d; --n)
            if (tryPair(name, description, width, height, measure, user, rowHeights, n, d, out)) return true;
    }
    // Even the smallest letters do not fit: the description keeps the rows
    // that fit, the last one ending with "...".
    const int d = kPanelSmallestDescription;
    tryPair(name, description, width, height, measure, user, rowHeights, d, d, out);
    const int rowHeight = rowHeights[d];
    int room = height - out.nameRows * rowHeights[d] - out.gap;
    int rows = room > 0 ? room / rowHeight : 0;
    if (rows > out.descriptionRows) rows = out.descriptionRows;
    out.descriptionRows = rows;
    out.cut = true;
    if (rows > 0) {
        // The last row gives up words (or characters) until "..." fits after it.
        TextPiece& last = out.description[rows - 1];
        char buffer[kWrapTextMax];
        for (;;) {
            std::snprintf(buffer, sizeof buffer, "%.*s...", last.length, description + last.start);
            if (last.length == 0 || measure(user, buffer, d) <= width) break;
            int cut = last.length - 1;
            while (cut > 0 && description[last.start + cut] != ' ') --cut;
            last.length = cut > 0 ? cut : last.length - 1;
            while (last.length > 0 && description[last.start + last.length - 1] == ' ') --last.length;
        }
    }
    out.height = out.nameRows * rowHeights[d] + out.gap + out.descriptionRows * rowHeight;
    return false;
}

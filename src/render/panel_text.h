// The hover panel's text: the largest name and description letters that let both fit the panel, and their rows.
#pragma once

#include "render/log_rows.h"

// The letter sizes (points) the panel chooses from, smallest first.
constexpr int kPanelSteps = 15;
constexpr int kPanelPoints[kPanelSteps] = {8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 20, 22, 24, 27, 30};
// The description is never set smaller than this step (9 points) nor
// larger than this one (20 points); the name stands at most this many steps
// above the description.
constexpr int kPanelSmallestDescription = 1;
constexpr int kPanelLargestDescription = 10;
constexpr int kPanelNameLead = 5;
// The text keeps this far inside the panel's edges (pixels).
constexpr int kPanelPadX = 6, kPanelPadTop = 4, kPanelPadBottom = 3;
constexpr int kPanelRowsMax = kWrapTextMax;   // a row holds at least one character

struct PanelText {
    int nameStep, descriptionStep;          // indexes into kPanelPoints
    int nameRows, descriptionRows;
    TextPiece name[kPanelRowsMax];
    TextPiece description[kPanelRowsMax];
    int gap;                                // pixels between the name and the description
    int height;                             // pixels the rows take
    bool cut;                               // the last description row is followed by "..."
};

// Lays out a name and a description in a box of width x height pixels:
// `measure` gives a text's width at a step (its font argument) and
// rowHeights[step] the height of a row at that step. Tried from the largest
// description to the smallest and, for each, from the largest name (at most
// kPanelNameLead steps above it, and never smaller than it) down to the
// description's size, the first pair whose rows fit is taken: a name that
// is too big gives way before the description shrinks. When even the
// smallest pair does not fit, the description stops on its last row that
// fits, ending with "..." (cut). Returns true when the whole text fits.
bool layoutPanelText(const char* name, const char* description, int width, int height, TextWidthFn measure,
                     void* user, const int* rowHeights, PanelText& out);

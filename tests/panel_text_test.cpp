// The hover panel's text: letter sizes chosen so that the name and the whole description fit, and every shipped object's text at 500 x 500.
#include <gtest/gtest.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "render/camera.h"
#include "render/panel_text.h"
#include "app/clock.h"
#include "render/scene_fit.h"
#include "render/status_rows.h"
#include "render/text_gl.h"
#include "rules/setup.h"
#include "test_support.h"

namespace {

// A fixed-width stand-in for the font: half the point size a character,
// rows 1.2 times the point size.
int halfPoints(void*, const char* text, int step) {
    return static_cast<int>(std::strlen(text)) * kPanelPoints[step] / 2;
}
int standInHeights[kPanelSteps];
const int* standInRows() {
    for (int i = 0; i < kPanelSteps; ++i) standInHeights[i] = kPanelPoints[i] * 6 / 5;
    return standInHeights;
}

int rowsAt(const char* text, int width, int step) {
    static TextPiece pieces[kWrapTextMax];
    return wrapTextPieces(text, width, halfPoints, nullptr, step, pieces, kWrapTextMax);
}
int heightAt(const char* name, const char* description, int width, int n, int d) {
    const int* h = standInRows();
    return rowsAt(name, width, n) * h[n] + h[d] / 3 + rowsAt(description, width, d) * h[d];
}

const char* kName = "Coastal Raider";
const char* kText =
    "Strength 4. May also attack sideways, into a Harrowmere region of the same row. Sinks at once when she "
    "meets the Chain Boat.";

}  // namespace

TEST(PanelText, ABigPanelGetsTheLargestLetters) {
    static PanelText t;
    ASSERT_TRUE(layoutPanelText(kName, kText, 2000, 2000, halfPoints, nullptr, standInRows(), t));
    EXPECT_EQ(t.descriptionStep, kPanelLargestDescription);
    EXPECT_EQ(t.nameStep, std::min(kPanelLargestDescription + kPanelNameLead, kPanelSteps - 1));
    EXPECT_FALSE(t.cut);
    EXPECT_EQ(t.nameRows, 1);
    EXPECT_EQ(t.height, heightAt(kName, kText, 2000, t.nameStep, t.descriptionStep));
}

TEST(PanelText, TheNameGivesWayBeforeTheDescription) {
    // A box where the largest description fits under a name of its own
    // size but not under the largest name.
    const int width = 300, d = kPanelLargestDescription;
    const int height = heightAt(kName, kText, width, d + 1, d);
    const int largestName = std::min(d + kPanelNameLead, kPanelSteps - 1);
    ASSERT_GT(heightAt(kName, kText, width, largestName, d), height);
    static PanelText t;
    ASSERT_TRUE(layoutPanelText(kName, kText, width, height, halfPoints, nullptr, standInRows(), t));
    EXPECT_EQ(t.descriptionStep, d);
    EXPECT_GE(t.nameStep, d + 1);
    EXPECT_LE(t.height, height);
    // The name is as large as the box allows.
    if (t.nameStep < largestName) {
        EXPECT_GT(heightAt(kName, kText, width, t.nameStep + 1, d), height);
    }
}

TEST(PanelText, SmallerBoxesGetSmallerLettersAndEveryRowFits) {
    static PanelText t;
    int lastStep = kPanelSteps;
    for (int width = 400; width >= 120; width -= 40) {
        const int height = width * 2 / 3;
        const bool fits = layoutPanelText(kName, kText, width, height, halfPoints, nullptr, standInRows(), t);
        EXPECT_LE(t.descriptionStep, lastStep) << width;
        lastStep = t.descriptionStep;
        EXPECT_LE(t.height, height) << width;
        std::string words;
        for (int r = 0; r < t.descriptionRows; ++r) {
            const std::string row(kText + t.description[r].start, t.description[r].length);
            EXPECT_LE(halfPoints(nullptr, (row + (t.cut && r == t.descriptionRows - 1 ? "..." : "")).c_str(),
                                 t.descriptionStep),
                      width);
            words += (r ? " " : "") + row;
        }
        if (fits) {
            EXPECT_EQ(words, kText) << width;   // nothing is lost
            // The description could not be a step larger under any name.
            if (t.descriptionStep < kPanelLargestDescription) {
                EXPECT_GT(heightAt(kName, kText, width, t.descriptionStep + 1, t.descriptionStep + 1), height);
            }
        }
    }
}

TEST(PanelText, WhatTheSmallestLettersCannotHoldEndsWithAnEllipsis) {
    static PanelText t;
    const int* h = standInRows();
    const int step = kPanelSmallestDescription;
    // Room for the name and two rows of the description.
    const int height = h[step] * 3 + h[step] / 3;
    EXPECT_FALSE(layoutPanelText(kName, kText, 150, height, halfPoints, nullptr, h, t));
    EXPECT_TRUE(t.cut);
    EXPECT_EQ(t.nameStep, step);
    EXPECT_EQ(t.descriptionStep, step);
    EXPECT_EQ(t.descriptionRows, 2);
    EXPECT_LE(t.height, height);
    const TextPiece& last = t.description[1];
    EXPECT_LE(halfPoints(nullptr, (std::string(kText + last.start, last.length) + "...").c_str(), step), 150);
    EXPECT_NE(kText[last.start + last.length - 1], ' ');
}

namespace {

// The game's own font (copied into the run folder as arial.ttf) at the
// panel's sizes.
TTF_Font* fonts[kPanelSteps] = {};
int fontRows[kPanelSteps];
int measureInFont(void*, const char* text, int step) {
    int w = 0, hh = 0;
    if (!fonts[step] || !text || !text[0] || TTF_SizeText(fonts[step], text, &w, &hh) != 0) return 0;
    return w;
}

// The status line's small and medium fonts, 10 and 13 points.
int measureStatus(void*, const char* text, int font) {
    return measureInFont(nullptr, text, font == kFontSmall ? 2 : 5);
}

class PanelFonts : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_EQ(0, TTF_Init());
        for (int i = 0; i < kPanelSteps; ++i) {
            fonts[i] = TTF_OpenFont(WB_FONT_FILE, kPanelPoints[i]);
            ASSERT_TRUE(fonts[i]) << WB_FONT_FILE;
            fontRows[i] = TTF_FontHeight(fonts[i]);
        }
        // The status line, measured as the game does, keeps its strip free.
        setStatusTexts(&shippedTexts(), measureStatus, nullptr);
    }
};
const auto* const panelFonts = ::testing::AddGlobalTestEnvironment(new PanelFonts);

// Every record of the data file that can show a hover panel.
std::vector<const BoardObject*> shippedObjects() {
    const Board& b = shippedBoard();
    std::vector<const BoardObject*> v;
    for (const auto& o : b.pieces) v.push_back(&o);
    for (const auto& o : b.regions) v.push_back(&o);
    for (const auto& o : b.cards) v.push_back(&o);
    for (const auto& o : b.buttons) v.push_back(&o);
    return v;
}

}  // namespace

TEST(PanelText, EveryShippedDescriptionFitsWholeAtTheDefaultWindow) {
    static PanelText t;
    int checked = 0;
    for (int side = 0; side < 2; ++side) {
        const auto e = laidOut(side);
        const SceneView view = sceneView(e->game, side, 500, 500);
        for (int place = 0; place < kPanelPlaces; ++place) {
            const ScreenRect r = hoverPanelRect(e->game, side, view, place);
            const int width = r.right - r.left - 2 * kPanelPadX;
            const int height = r.bottom - r.top - kPanelPadTop - kPanelPadBottom;
            ASSERT_GT(width, 80) << side << " " << place;
            ASSERT_GT(height, 80);
            for (const BoardObject* o : shippedObjects()) {
                if (o->name[0] == '\0') continue;
                EXPECT_TRUE(layoutPanelText(o->name, o->description, width, height, measureInFont, nullptr,
                                            fontRows, t))
                    << o->name << " at " << width << " x " << height;
                EXPECT_FALSE(t.cut) << o->name;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 6 * 40);
}

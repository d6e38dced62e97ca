// Messages over the board in window pixels: the end-of-match banner and the notice that the opponent has gone.
#include "render/banners_gl.h"

#include <SDL.h>
#include <GL/gl.h>

#include "app/display_sdl.h"
#include "render/overlays_gl.h"
#include "render/text_gl.h"
#include "rules/phases.h"

namespace {

constexpr int kMaxLines = 3;
constexpr int kPadding = 16;
constexpr int kLineGap = 8;
// Heights of the fonts as drawn (10, 13 and 21 points), for the layout.
constexpr int kFontHeights[3] = {13, 15, 25};

struct BannerLine {
    const char* text;
    int font;
    uint8_t colour[3];
};

int textWidthOf(const char* text, int font) {
    if (!renderText(text, font)) return 0;
    return renderedTextWidth();
}

// A dark translucent panel with a gold rim across the middle of the window,
// and its lines centred on it.
void drawPanel(const BannerLine* lines, int count) {
    const int w = display.windowWidth, h = display.windowHeight;
    int widest = 0, height = 2 * kPadding - kLineGap;
    for (int i = 0; i < count; ++i) {
        const int tw = textWidthOf(lines[i].text, lines[i].font);
        if (tw > widest) widest = tw;
        height += kFontHeights[lines[i].font] + kLineGap;
    }
    if (widest == 0) return;
    int panelW = widest + 2 * kPadding;
    if (panelW > w - 8) panelW = w - 8;
    const double left = (w - panelW) / 2.0, right = left + panelW;
    // Slightly above the middle: the console takes the bottom of the window.
    const double top = h * 0.44 + height / 2.0, bottom = top - height;

    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    beginWindowOverlay();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_QUADS);
    glColor4d(0.03, 0.06, 0.12, 0.86);
    glVertex2d(left, bottom);
    glVertex2d(right, bottom);
    glColor4d(0.10, 0.16, 0.26, 0.86);
    glVertex2d(right, top);
    glVertex2d(left, top);
    glEnd();
    glColor4d(1.0, 0.82, 0.25, 0.95);
    glLineWidth(2.0f);
    glBegin(GL_LINE_LOOP);
    glVertex2d(left + 1, bottom + 1);
    glVertex2d(right - 1, bottom + 1);
    glVertex2d(right - 1, top - 1);
    glVertex2d(left + 1, top - 1);
    glEnd();
    glLineWidth(1.0f);

    // Text positions are baselines, y upward from the window's foot.
    double y = top - kPadding;
    for (int i = 0; i < count; ++i) {
        const BannerLine& l = lines[i];
        const int fh = kFontHeights[l.font];
        y -= fh;
        setFontColour(l.colour[0], l.colour[1], l.colour[2]);
        if (renderText(l.text, l.font)) {
            const int tw = renderedTextWidth();
            blitText(static_cast<int>((w - tw) / 2.0), static_cast<int>(y + fh / 4.0));
        }
        y -= kLineGap;
    }
    glDisable(GL_BLEND);
    endWindowOverlay();
    glEnable(GL_DEPTH_TEST);
}

}  // namespace

void drawMatchBanner(End& e) {
    if (!isMatchOver(e.game)) return;
    const int rule = matchEndEntry(e);
    if (rule < 0) return;
    const bool won = e.matchWinner == e.localSide;
    // Once this player has clicked, the line says that the opponent is awaited.
    const char* onward = isMyAction(e) ? endText(e, kTextBannerContinue) : statusText(e);
    BannerLine lines[kMaxLines] = {
        {endText(e, won ? kTextBannerWon : kTextBannerLost), kFontLarge, {255, 214, 90}},
        {endText(e, rule), kFontMedium, {230, 230, 230}},
        {onward, kFontMedium, {170, 200, 235}},
    };
    // An older data file has none of these texts: then nothing new is shown.
    if (!lines[0].text[0] || !lines[1].text[0]) return;
    drawPanel(lines, lines[2].text[0] ? 3 : 2);
}

void drawNotice(const char* headline, const char* line) {
    if (!headline || !headline[0]) return;
    BannerLine lines[2] = {
        {headline, kFontLarge, {255, 214, 90}},
        {line ? line : "", kFontMedium, {230, 230, 230}},
    };
    drawPanel(lines, lines[1].text[0] ? 2 : 1);
}

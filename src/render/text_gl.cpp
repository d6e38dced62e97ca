// Fonts and text drawn into the OpenGL frame.
#include "render/text_gl.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <GL/gl.h>

#include <cstdio>

#include "render/panel_text.h"

namespace {
constexpr int kFontCount = kFontPanelFirst + kPanelSteps;
constexpr int kPointSizes[kFontPanelFirst] = {10, 13, 21};
constexpr int pointSize(int font) {
    return font < kFontPanelFirst ? kPointSizes[font] : kPanelPoints[font - kFontPanelFirst];
}

TTF_Font* fonts[kFontCount] = {};
SDL_Color fontColour = {255, 255, 255, 0};
SDL_Surface* textSurface = nullptr;
int textWidth = 0;
int textHeight = 0;
bool copyRows = false;

int clampFont(int f) { return f < 0 ? 0 : (f >= kFontCount ? kFontCount - 1 : f); }
}  // namespace

bool loadFonts() {
    bool all = true;
    for (int i = 0; i < kFontCount; ++i) {
        if (!fonts[i]) fonts[i] = TTF_OpenFont("arial.ttf", pointSize(i));
        if (!fonts[i]) all = false;
    }
    return all;
}

void setFontColour(uint8_t r, uint8_t g, uint8_t b) {
    fontColour.r = r;
    fontColour.g = g;
    fontColour.b = b;
}

bool renderText(const char* text, int font) {
    if (!text || text[0] == '\0') return false;
    font = clampFont(font);
    if (textSurface) {
        SDL_FreeSurface(textSurface);
        textSurface = nullptr;
        textWidth = textHeight = 0;
    }
    if (!fonts[font]) {
        std::printf(" Surface NULL!!: \n");
        return false;
    }
    textSurface = TTF_RenderText_Blended(fonts[font], text, fontColour);
    if (!textSurface) {
        std::printf(" Surface NULL!!: \n");
        return false;
    }
    textWidth = textSurface->w;
    textHeight = textSurface->h;
    return true;
}

void setTextCopyRows(bool rowByRow) { copyRows = rowByRow; }

int renderedTextWidth() { return textSurface ? textWidth : 0; }

void blitText(int x, int y) {
    if (!textSurface || textSurface->format->BytesPerPixel != 4) return;
    // SDL_ttf's blended surfaces are ARGB words: on a little-endian machine
    // the bytes lie B, G, R, A, which GL reads as BGRA. Reading them as RGBA
    // would show red text blue.
    const bool littleEndian = SDL_BYTEORDER == SDL_LIL_ENDIAN;
    const GLenum format = littleEndian ? GL_BGRA : GL_RGBA;
    const GLenum type = littleEndian ? GL_UNSIGNED_BYTE : GL_UNSIGNED_INT_8_8_8_8;
    if (SDL_MUSTLOCK(textSurface)) SDL_LockSurface(textSurface);
    const Uint8* pixels = static_cast<const Uint8*>(textSurface->pixels);
    // The top row lands at y + 2/3 of the height + 2 and the rows go down
    // from there, so that (x, y) is about the baseline.
    const int top = y + (2 * textHeight) / 3 + 2;
    // Row r belongs at window row top - r. When the top row's position lies
    // in the window, one transfer drawn downward (zoom -1, started one row
    // higher because a downward row fills the pixels below its position)
    // puts every row where its own transfer would, and rows that leave the
    // window are clipped just as their own transfers would be dropped.
    // Otherwise each row is copied on its own, so a text cut by the top
    // edge still shows its lower rows.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    const bool oneCopy = !copyRows && x >= 0 && x < viewport[2] && top >= 0 && top + 1 <= viewport[3] &&
                         textSurface->pitch % 4 == 0;
    if (oneCopy) {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, textSurface->pitch / 4);
        glPixelZoom(1.0f, -1.0f);
        glRasterPos2i(x, top + 1);
        glDrawPixels(textWidth, textHeight, format, type, pixels);
        glPixelZoom(1.0f, 1.0f);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    } else {
        for (int r = 0; r < textHeight; ++r) {
            glRasterPos2i(x, top - r);
            glDrawPixels(textWidth, 1, format, type, pixels + static_cast<long>(r) * textSurface->pitch);
        }
    }
    if (SDL_MUSTLOCK(textSurface)) SDL_UnlockSurface(textSurface);
}

int drawText(int x, int y, const char* text, int font) {
    if (!renderText(text, font)) return 0;
    blitText(x, y);
    return textWidth;
}

int fontRowHeight(int font) {
    font = clampFont(font);
    return fonts[font] ? TTF_FontHeight(fonts[font]) : 0;
}

int measureText(const char* text, int font) {
    if (!text || !text[0]) return 0;
    font = clampFont(font);
    int w = 0, h = 0;
    if (!fonts[font] || TTF_SizeText(fonts[font], text, &w, &h) != 0) return 0;
    return w;
}


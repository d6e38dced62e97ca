// The window: its size, window/full-screen switching, resizes and the projection.
#include "app/display_sdl.h"

#include <SDL.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>

#include "render/camera.h"
#include "render/pictures_gl.h"

Display display = {500, 500, 500, 500, 250000u, nullptr, false};

namespace {
// The desktop resolution as SDL saw it before our first video mode: once a
// full-screen mode is set, SDL reports that mode instead of the desktop.
int gDesktopWidth = 0;
int gDesktopHeight = 0;
bool gDesktopKnown = false;
// Size of the drawable made by the last video mode. SDL's X11 window keeps
// its drawing child at this size until the next mode, whatever size the
// window itself is given.
int gModeWidth = 0;
int gModeHeight = 0;

void readDesktopSize() {
    if (gDesktopKnown || display.surface) return;
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (info && info->current_w > 0 && info->current_h > 0) {
        gDesktopWidth = info->current_w;
        gDesktopHeight = info->current_h;
        gDesktopKnown = true;
    }
}

[[noreturn]] void failVideoMode(int width, int height) {
    std::fprintf(stderr, "Couldn't set %dx%d GL video mode: %s\n", width, height, SDL_GetError());
    std::exit(2);
}
}  // namespace

void displayInit(bool fullScreen) {
    display.windowWidth = 500;
    display.windowHeight = 500;
    display.savedWidth = 500;
    display.savedHeight = 500;
    display.largestArea = 500u * 500u;
    display.surface = nullptr;
    display.fullScreen = fullScreen;
    readDesktopSize();
}

void desktopSize(int& width, int& height) {
    readDesktopSize();
    if (gDesktopKnown) {
        width = gDesktopWidth;
        height = gDesktopHeight;
    } else {
        width = 1024;
        height = 768;
    }
}

int drawableOffsetY() {
    return gModeHeight > display.windowHeight ? gModeHeight - display.windowHeight : 0;
}

void applyWindowViewport() {
    glViewport(0, drawableOffsetY(), display.windowWidth, display.windowHeight);
}

void setProjection(int width, int height) {
    glViewport(0, height == display.windowHeight ? drawableOffsetY() : 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kFieldOfView, height > 0 ? static_cast<double>(width) / height : 1.0, kNearPlane,
                   kFarPlane);
    glMatrixMode(GL_MODELVIEW);
}

void toggleDisplayMode() {
    display.fullScreen = !display.fullScreen;
    int width, height;
    Uint32 flags;
    if (!display.fullScreen) {
        if (display.savedWidth > 9 && display.savedHeight > 9) {
            width = display.savedWidth;
            height = display.savedHeight;
        } else {
            display.savedWidth = display.savedHeight = 500;
            width = height = 500;
        }
        flags = SDL_OPENGL | SDL_HWSURFACE | SDL_RESIZABLE | SDL_ANYFORMAT;
    } else {
        readDesktopSize();   // before the mode changes what SDL reports
        display.savedWidth = display.windowWidth;
        display.savedHeight = display.windowHeight;
        desktopSize(width, height);
        flags = SDL_OPENGL | SDL_HWSURFACE | SDL_ANYFORMAT | SDL_FULLSCREEN;
    }
    SDL_Surface* s = SDL_SetVideoMode(width, height, 0, flags);
    if (!s) failVideoMode(width, height);
    display.surface = s;
    display.windowWidth = s->w;
    display.windowHeight = s->h;
    gModeWidth = s->w;
    gModeHeight = s->h;
    setProjection(s->w, s->h);
    requestRedraw();
    // A new video mode brings a new GL context, which has lost the textures.
    uploadTextures();
}

void resizeWindow(int width, int height) {
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    uint32_t area = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
    // A window wider or taller than the drawable needs a new mode too, even
    // when its area is not a record: no viewport can reach beyond the drawable.
    const bool outgrows = display.surface && (width > gModeWidth || height > gModeHeight);
    if (area > display.largestArea || outgrows) {
        SDL_Surface* s = SDL_SetVideoMode(width, height, 0, SDL_OPENGL | SDL_HWSURFACE | SDL_RESIZABLE);
        // Without a surface there is nothing left to draw into: end as a
        // failed switch does rather than carry on with a dead window.
        if (!s) failVideoMode(width, height);
        display.surface = s;
        if (area > display.largestArea) display.largestArea = area;
        gModeWidth = s->w;
        gModeHeight = s->h;
        uploadTextures();
    }
    display.windowWidth = width;
    display.windowHeight = height;
    if (display.surface) {
        setProjection(width, height);
        // The surface keeps the size of the largest mode; let it report the
        // window's size instead.
        SDL_Surface* s = static_cast<SDL_Surface*>(display.surface);
        s->w = width;
        s->h = height;
        requestRedraw();
    }
}

void requestRedraw() {
    SDL_Event ev;
    ev.type = SDL_VIDEOEXPOSE;
    SDL_PushEvent(&ev);
}

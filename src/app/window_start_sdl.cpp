// Opening the libraries a window needs (SDL, SDL_ttf, fonts, pictures), the same for the game and the replay.
#include "app/window_start_sdl.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>

#include "render/pictures_gl.h"
#include "render/text_gl.h"

namespace {

void shutdownLibraries() {
    TTF_Quit();
    SDL_Quit();
}

// SDL 1.2 falls back to a text-terminal driver when there is no display,
// or when the X server named by DISPLAY cannot be opened, and floods the
// terminal. Refuse to start without a display, and unless the user chose a
// driver, allow only X11, so that an unusable display fails cleanly in
// SDL_Init.
bool displayAvailable() {
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && driver[0] != '\0') return true;
    if (!display || display[0] == '\0') return false;
    setenv("SDL_VIDEODRIVER", "x11", 1);
    return true;
}

}  // namespace

void startWindowLibraries(const char* what) {
    std::atexit(shutdownLibraries);
    if (!displayAvailable()) {
        std::printf("SDLInit: no display (set DISPLAY to run the %s in a window)\n", what);
        std::exit(-2);
    }
    if (SDL_Init(SDL_INIT_VIDEO) == -1) {
        std::printf("SDLInit: %s\n", SDL_GetError());
        std::exit(-2);
    }
    if (TTF_Init() == -1) {
        std::printf("TTF_Init: %s\n", SDL_GetError());
        std::exit(-3);
    }
    if (!loadFonts()) {
        std::printf("Could not load fonts\n");
        std::exit(-4);
    }
    SDL_WM_SetCaption("Warboard", "Warboard");
    loadPictures();
    SDL_EnableUNICODE(1);
    SDL_EnableKeyRepeat(500, 30);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// The window: its size, window/full-screen switching, resizes and the projection.
#pragma once

#include <cstdint>

struct Display {
    int32_t windowWidth, windowHeight;
    int32_t savedWidth, savedHeight;
    uint32_t largestArea;
    void* surface;          // SDL_Surface* of the last video mode, null before
    bool fullScreen;
};

extern Display display;

void displayInit(bool fullScreen);      // the values before start-up step 10
void toggleDisplayMode();               // exits with 2 when no mode can be set
void resizeWindow(int width, int height);
void setProjection(int width, int height);
void desktopSize(int& width, int& height);
// The GL drawable keeps the size of the last video mode, which can be larger
// than the window after it shrank; the window shows the drawable's top left
// part. Drawing sets its viewport here so that it lands in that part.
int drawableOffsetY();                  // rows of the drawable below the window
void applyWindowViewport();             // glViewport over the visible part
// Pushes one SDL_VIDEOEXPOSE event (the main loop draws one frame for it).
void requestRedraw();

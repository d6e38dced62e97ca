// The two texture atlases, the window icon and the four mouse cursors.
#include "render/pictures_gl.h"

#include <SDL.h>
#include <SDL_image.h>
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>

#include "render/cursor_bits.h"

bool texturesPresent = false;
unsigned int objectTexture = 0;
unsigned int boardTexture = 0;

namespace {
constexpr int kPictureCount = 2;   // 0: "Texture2.png" (objects), 1: "Texture1.png" (board)
constexpr int kIconX = 992, kIconY = 550, kIconSize = 32;
constexpr int kCursorCount = 4;
// Cells of the act, waiting, continue and continue-waiting cursors.
constexpr int kCursorCells[kCursorCount][2] = {{992, 598}, {1008, 598}, {1008, 582}, {992, 582}};

SDL_Surface* pictures[kPictureCount] = {nullptr, nullptr};
SDL_Cursor* cursors[kCursorCount] = {nullptr, nullptr, nullptr, nullptr};

// Every picture is kept as 24-bit R, G, B bytes with rows padded to four
// bytes, the layout GL unpacks by default. A picture saved with alpha or a
// palette is converted, so the icon, the cursors and the textures never read
// its bytes in the wrong layout.
SDL_Surface* loadRgbPicture(const char* file) {
    SDL_Surface* raw = IMG_Load(file);
    if (!raw) return nullptr;
    SDL_PixelFormat* f = raw->format;
    const bool littleEndian = SDL_BYTEORDER == SDL_LIL_ENDIAN;
    const Uint32 rMask = littleEndian ? 0x0000FF : 0xFF0000;
    const Uint32 bMask = littleEndian ? 0xFF0000 : 0x0000FF;
    if (f->BytesPerPixel == 3 && f->Rmask == rMask && f->Gmask == 0x00FF00 && f->Bmask == bMask &&
        raw->pitch == ((raw->w * 3 + 3) & ~3))
        return raw;
    SDL_Surface* rgb = SDL_CreateRGBSurface(SDL_SWSURFACE, raw->w, raw->h, 24, rMask, 0x00FF00, bMask, 0);
    if (rgb) {
        SDL_SetAlpha(raw, 0, 255);
        SDL_BlitSurface(raw, nullptr, rgb, nullptr);
    }
    SDL_FreeSurface(raw);
    return rgb;
}

bool coversCell(const SDL_Surface* s, int x, int y, int size) {
    return s && x >= 0 && y >= 0 && x + size <= s->w && y + size <= s->h;
}

const Uint8* pixelAt(const SDL_Surface* s, int x, int y) {
    return static_cast<const Uint8*>(s->pixels) + static_cast<long>(y) * s->pitch + x * 3;
}

void setIcon(SDL_Surface* board) {
    if (!coversCell(board, kIconX, kIconY, kIconSize)) return;
    const bool littleEndian = SDL_BYTEORDER == SDL_LIL_ENDIAN;
    SDL_Surface* icon = SDL_CreateRGBSurfaceFrom(const_cast<Uint8*>(pixelAt(board, kIconX, kIconY)),
                                                 kIconSize, kIconSize, 24, board->pitch,
                                                 littleEndian ? 0x0000FF : 0xFF0000, 0x00FF00,
                                                 littleEndian ? 0xFF0000 : 0x0000FF, 0);
    if (!icon) return;
    SDL_WM_SetIcon(icon, nullptr);
    SDL_FreeSurface(icon);
}

void makeCursors(SDL_Surface* board) {
    for (int i = 0; i < kCursorCount; ++i) {
        const int x = kCursorCells[i][0], y = kCursorCells[i][1];
        if (!coversCell(board, x, y, kCursorSize)) continue;
        CursorBits bits = cursorBitsFromRgb(pixelAt(board, x, y), board->pitch);
        cursors[i] = SDL_CreateCursor(bits.data, bits.mask, kCursorSize, kCursorSize, bits.hotX, bits.hotY);
    }
}

void forgetTexture(GLuint name) {
    if (name != 0 && glIsTexture(name)) glDeleteTextures(1, &name);
}

GLuint uploadPicture(SDL_Surface* s) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, s->w, s->h, GL_RGB, GL_UNSIGNED_BYTE, s->pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    return name;
}
}  // namespace

void loadPictures() {
    std::printf("Loading...!\n");
    pictures[0] = loadRgbPicture("Texture2.png");
    pictures[1] = loadRgbPicture("Texture1.png");
    texturesPresent = pictures[0] && pictures[1];
    if (!texturesPresent) {
        std::printf("  **********************************\n"
                    "  *     Textures not found!!       *\n"
                    "  * Switching to POOR GRAPHIC MODE *\n"
                    "  **********************************\n");
        std::fflush(stdout);
        return;
    }
    std::printf("Textures found!\n");
    setIcon(pictures[1]);
    makeCursors(pictures[1]);
    std::printf("Cursor: %p!\n", static_cast<void*>(cursors[0]));
    std::fflush(stdout);
}

void uploadTextures() {
    if (texturesPresent) {
        // When the mode change kept the context, the earlier upload is still
        // alive; free it so that a window that keeps growing does not pile
        // up copies of both atlases. In a new context the names mean nothing.
        forgetTexture(objectTexture);
        forgetTexture(boardTexture);
        objectTexture = uploadPicture(pictures[0]);
        boardTexture = uploadPicture(pictures[1]);
    }
    glEnable(GL_TEXTURE_2D);
}

void setCursor(int cursorKind) {
    if (cursorKind < 0 || cursorKind >= kCursorCount || !cursors[cursorKind]) return;
    SDL_SetCursor(cursors[cursorKind]);
}

// The two texture atlases, the window icon and the four mouse cursors.
#pragma once

extern bool texturesPresent;
extern unsigned int objectTexture;   // from "Texture2.png"
extern unsigned int boardTexture;    // from "Texture1.png"

void loadPictures();        // before the first video mode
void uploadTextures();      // after every video mode
void setCursor(int cursorKind);   // a CursorKind of the rules

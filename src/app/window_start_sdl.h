// Opening the libraries a window needs (SDL, SDL_ttf, fonts, pictures), the same for the game and the replay.
#pragma once

// Refuses to start without a display (one line naming `what`, status -2),
// then starts SDL and SDL_ttf, loads the fonts and the pictures and sets the
// caption and the keyboard; a failure prints its line and ends the process
// with the start-up codes of the game (-2 to -4). Registers the shutdown of
// both libraries for every exit.
void startWindowLibraries(const char* what);

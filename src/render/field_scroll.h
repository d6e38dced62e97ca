// A one-line text field in a box narrower than its text: which part is shown so that the caret stays in view.
#pragma once

#include "render/status_rows.h"

// The first character of `left` (the text before the caret) that a box of
// `width` pixels shows, given the one shown before (`first`): the caret,
// `caretRoom` pixels wide, never leaves the box on the right (the start is
// hidden as far as needed) nor on the left (a caret moved before the first
// shown character brings it back); and hidden characters come back into
// view as soon as the text from them to the end fits the box.
int fieldFirstShown(const char* left, const char* right, int first, int width, int caretRoom, TextWidthFn measure,
                    void* user, int font);

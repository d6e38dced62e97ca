// The program's one end of the match, wired to the window, the cursor and the socket.
#include "app/program_sdl.h"

#include <cstdio>
#include <cstdlib>

#include "app/display_sdl.h"
#include "net/peer_link.h"
#include "render/pictures_gl.h"

namespace {
End gEnd;  // zero-initialised static storage; set up by endInit at start-up

bool hookSendLine(void*, const char* line) { return sendLine(line); }
void hookRequestRedraw(void*) { requestRedraw(); }
void hookSetCursor(void*, int cursor) { setCursor(cursor); }
void hookToggleFullscreen(void*) { toggleDisplayMode(); }
void hookExit(void*, int status) {
    std::fflush(stdout);
    std::exit(status);
}
}  // namespace

End& programEnd() { return gEnd; }

void connectProgramHooks(End& e) {
    e.hooks.user = &e;
    e.hooks.sendLine = hookSendLine;
    e.hooks.requestRedraw = hookRequestRedraw;
    e.hooks.setCursor = hookSetCursor;
    e.hooks.toggleFullscreen = hookToggleFullscreen;
    e.hooks.exitProgram = hookExit;
    e.hooks.writeStateFiles = true;
}

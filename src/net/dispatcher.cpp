// Applies one received message line to the end's match, after checking it whole.
//
// The peer is not trusted. A line is applied only when
//   1. its letter is one of the catalogue's (or the extension's "#", once both
//      ends announced it) and the line is exactly what that letter's sender
//      writes: the letter, then each number after one blank, written as
//      printf's %d writes it (no sign but a leading minus, no leading zeros,
//      no "-0"), and nothing after the last number;
//   2. a chat text holds 1 to 149 characters, and no line carries a control
//      character (a chat text with a line break or an escape code would end
//      up in the log as it stands, so such a line is refused, not cleaned);
//   3. the action it names passes the one legality check for the peer's side
//      (checkAction): every number in its range and the match in a state in
//      which the peer's own click handler could have produced it. A line
//      that fails it would make a rule operation index with -1, overfill a
//      region's list, restore a snapshot that was never taken, or end a
//      combat that is not being fought, so it is dropped like a malformed one.
// A refused line changes nothing, requests no redraw and prints one line
// "Refused message: "<line>" (<reason>)" with the line cut short and its
// unprintable bytes escaped. A letter outside the catalogue prints the
// game's long-standing warning instead.
#include "net/dispatcher.h"

#include <cstdio>
#include <cstring>

#include "app/console.h"
#include "net/action_order.h"
#include "net/line_report.h"
#include "rules/action.h"
#include "rules/phases.h"

namespace {

constexpr int kChatPrefix = 2;                          // the letter and one blank
constexpr size_t kMaxLineChars = kChatPrefix + kChatMaxChars;

}  // namespace

bool dispatchLine(End& e, const char* line) {
    if (!line || line[0] == '\0') return false;
    const char letter = line[0];
    if (!isCatalogueLetter(letter) && letter != kExtensionLetter) {
        PrintableLine shown;
        makePrintable(line, shown);
        std::printf("WARNING!!! Unandled message: \"%s\"", shown.text);
        return false;
    }
    // Bounded: an unterminated or endless line is never walked past its limit.
    const size_t length = strnlen(line, kMaxLineChars + 1);
    if (length > kMaxLineChars) return refuseLine(line, "too long");
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c < 32 || c == 127) return refuseLine(line, "control character");
    }

    bool applied = false;
    if (letter == kExtensionLetter) {
        if (!e.order.ordered && !e.order.digests) return refuseLine(line, "no extension was announced");
        applied = receiveExtensionLine(e, line);
    } else if (letter == '!') {
        if (length <= static_cast<size_t>(kChatPrefix) || line[1] != ' ') return refuseLine(line, "no chat text");
        // Copied first: the line may be the end's own message buffer.
        char chat[kLogLineSize];
        std::memcpy(chat, line + kChatPrefix, length - kChatPrefix);
        chat[length - kChatPrefix] = '\0';
        addLogLine(e.console, chat, kLogRemoteChat);
        applied = true;
    } else if (letter == '?' || letter == '$') {
        if (line[1] != '\0') return refuseLine(line, "malformed");
        endLogSystem(e, letter == '?' ? statusText(e) : scoreText(e));
        applied = true;
    } else {
        // Parsed into the action first: the line may be the end's own message
        // buffer, which the action can overwrite by sending a line itself.
        Action a;
        if (!parseAction(line, a)) return refuseLine(line, "malformed");
        applied = receivePlainAction(e, line, a);
    }
    if (applied) endRequestRedraw(e);
    return applied;
}

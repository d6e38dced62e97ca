// The rules of the client's address box: history browsing and typing.
#include "app/connection_keys.h"

namespace {
void showEntry(AddressBox& box, const AddressHistory& h) {
    textSetText(box.line, h.entries[box.historyIndex]);
    // While fromHistory is set, the next edit or typed character replaces the whole offered entry
    // instead of changing it.
    box.fromHistory = true;
}
}  // namespace

void boxStart(AddressBox& box, const AddressHistory& h, const char* preset) {
    textClear(box.line);
    box.historyIndex = 0;
    box.fromHistory = false;
    if (preset && preset[0] != '\0') {
        textSetText(box.line, preset);
    } else if (h.count > 0) {
        showEntry(box, h);
    }
}

void boxSelectOlder(AddressBox& box, const AddressHistory& h) {
    if (h.count <= 0) return;
    // Older wraps around: with 3 entries, index 2 goes back to 0.
    box.historyIndex = (box.historyIndex + 1) % h.count;
    showEntry(box, h);
}

void boxSelectNewer(AddressBox& box, const AddressHistory& h) {
    if (h.count <= 0) return;
    // Newer wraps from 0 to the oldest entry, count - 1. The clamp after it pulls back an index
    // left beyond the end of a history that has since become shorter.
    box.historyIndex = box.historyIndex <= 0 ? h.count - 1 : box.historyIndex - 1;
    if (box.historyIndex >= h.count) box.historyIndex = h.count - 1;
    showEntry(box, h);
}

BoxAction boxHandleKey(AddressBox& box, const AddressHistory& h, int keySymbol, int unicode) {
    switch (keySymbol) {
        case kKeyUp:
        case kKeyPageUp:
        case kKeyKp8:
            boxSelectOlder(box, h);
            return kBoxNothing;
        case kKeyDown:
        case kKeyPageDown:
        case kKeyKp2:
            boxSelectNewer(box, h);
            return kBoxNothing;
        case kKeyReturn:
            // Return on an empty line does nothing, so no attempt is made with a blank address.
            return textIsEmpty(box.line) ? kBoxNothing : kBoxConnect;
        case kKeyBackspace:
        case kKeyDelete:
            // Backspace or Delete over an untouched offered entry clears the whole line, not just
            // one character.
            if (box.fromHistory) {
                textClear(box.line);
            } else if (keySymbol == kKeyBackspace) {
                textBackspace(box.line);
            } else {
                textDeleteForward(box.line);
            }
            box.fromHistory = false;
            return kBoxNothing;
        case kKeyLeft:
        case kKeyRight:
        case kKeyHome:
        case kKeyEnd:
            textHandleEditKey(box.line, keySymbol);
            box.fromHistory = false;
            return kBoxNothing;
        default:
            break;
    }
    // Only typed characters with codes 1 to 255 are taken; keys with no character or a wider one
    // are ignored.
    if (unicode < 1 || unicode > 255) return kBoxNothing;
    char c = static_cast<char>(unicode);
    if (c == ' ') {
        // A blank is never part of an address; over an offered entry it clears it.
        if (box.fromHistory) textClear(box.line);
        box.fromHistory = false;
        return kBoxNothing;
    }
    if (box.fromHistory) textClear(box.line);
    // Upper-case letters are stored in lower case, so 'A' (65) becomes 'a' (97).
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    textAppendChar(box.line, c);
    box.fromHistory = false;
    return kBoxNothing;
}

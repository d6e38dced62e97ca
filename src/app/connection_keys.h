// The rules of the client's address box: history browsing and typing.
#pragma once

#include "app/address_history.h"
#include "app/text_line.h"

struct AddressBox {
    TextLine line;
    int historyIndex;
    bool fromHistory;     // the line shows a history entry the user has not touched
};

enum BoxAction { kBoxNothing = 0, kBoxConnect = 1 };

// Clears the box; a preset address (from the command line) wins over the
// newest history entry.
void boxStart(AddressBox& box, const AddressHistory& h, const char* preset);
void boxSelectOlder(AddressBox& box, const AddressHistory& h);
void boxSelectNewer(AddressBox& box, const AddressHistory& h);
// One key of the client's second block (everything but Escape and the
// display keys). unicode is the key's typed character (0 for none).
BoxAction boxHandleKey(AddressBox& box, const AddressHistory& h, int keySymbol, int unicode);

// Why a click of the local player did nothing, told in the game's own words, once a second at most.
//
// The one legality check says only that an action is refused ("not possible
// now"); what the player needs is what his click meant and why it cannot be:
// the ship that cannot sail there, the card that cannot be played. The text
// is chosen from the action and the position, never from anything the
// player could not see.
#include "rules/click_reasons.h"

#include <cstring>

#include "app/clock.h"
#include "objects/legality.h"
#include "rules/phases.h"

namespace {

// Names in the texts stand after an article of the text's own ("The %s"):
// a name that carries its own article drops it.
const char* bareName(const char* name) {
    return std::strncmp(name, "The ", 4) == 0 ? name + 4 : name;
}

const char* pieceName(const Game& g, int p) { return isPieceIndex(p) ? bareName(g.pieces[p].name) : ""; }
const char* regionName(const Game& g, int r) { return isRegionIndex(r) ? g.regions[r].name : ""; }
const char* cardName(const Game& g, int c) { return isCardIndex(c) ? bareName(g.cards[c].name) : ""; }

// The entry and its names for a refused action of the local side.
int reasonEntry(const End& e, const Action& a, const char*& first, const char*& second) {
    const Game& g = e.game;
    first = second = "";
    if (!isMyAction(e)) return kTextReasonNotYourTurn;
    const int n0 = a.n[0], n1 = a.n[1];
    switch (a.letter) {
    case 'M':
        first = pieceName(g, n0);
        second = regionName(g, n1);
        return kTextReasonCannotSail;
    case 'E':
        first = pieceName(g, n0);
        second = regionName(g, n1);
        return kTextReasonCannotGiveWay;
    case 'W':
        if (a.n[2] == kSwapMarker || !isRegionIndex(n1)) return kTextReasonNotNow;
        if (setupQuota(n1, e.localSide) == 0) {
            first = pieceName(g, n0);
            return kTextReasonNotOwnWaters;
        }
        first = regionName(g, n1);
        return kTextReasonNoRoom;
    case 'S':
        first = cardName(g, n0);
        return kTextReasonCardUnplayable;
    case 'C':
        if (!isCardIndex(n0)) return kTextReasonNotNow;
        if (g.cardRechoice) return kTextReasonChooseSpent;
        if (g.cards[n0].played) {
            first = cardName(g, n0);
            return kTextReasonCardSpent;
        }
        return kTextReasonNotNow;
    case 'A':
        second = "";
        first = regionName(g, g.combatRegion);
        return kTextReasonChooseTarget;
    case 's': return kTextReasonScoutRegion;
    case 'R': return kTextReasonPlaceAll;
    default: return kTextReasonNotNow;
    }
}

bool logOncePerSecond(End& e, const char* text) {
    if (!text[0]) return false;
    const uint32_t now = clockNow();
    if (e.reasonShown && now - e.reasonShownAt < static_cast<uint32_t>(kReasonIntervalMs)) return false;
    e.reasonShown = true;
    e.reasonShownAt = now;
    endLogSystem(e, text);
    return true;
}

}  // namespace

void fillNames(char* out, int size, const char* format, const char* first, const char* second) {
    if (!out || size <= 0) return;
    const char* names[2] = {first ? first : "", second ? second : ""};
    int used = 0;
    int len = 0;
    for (const char* f = format ? format : ""; *f && len + 1 < size; ++f) {
        if (f[0] == '%' && f[1] == '%') {
            out[len++] = '%';
            ++f;
            continue;
        }
        if (f[0] == '%' && f[1] == 's') {
            for (const char* n = used < 2 ? names[used] : ""; *n && len + 1 < size; ++n) out[len++] = *n;
            ++used;
            ++f;
            continue;
        }
        out[len++] = *f;
    }
    out[len] = '\0';
}

void refusalText(const End& e, const Action& a, char* out, int size) {
    const char* first;
    const char* second;
    const int entry = reasonEntry(e, a, first, second);
    fillNames(out, size, endText(e, entry), first, second);
}

bool tellRefusal(End& e, const Action& a) {
    char text[kReasonTextSize];
    refusalText(e, a, text, sizeof text);
    return logOncePerSecond(e, text);
}

bool tellNotYourTurn(End& e) {
    char text[kReasonTextSize];
    fillNames(text, sizeof text, endText(e, kTextReasonNotYourTurn), nullptr, nullptr);
    return logOncePerSecond(e, text);
}

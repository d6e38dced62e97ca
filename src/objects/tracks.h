// Keyframe animation tracks and the one-object operations built on them.
#pragma once

#include "objects/board_object.h"

// Drawing left out on this thread while a lean end's rules run (a search's
// copy of a match, which nothing draws): pushKey and the layouts of
// region_slots then change nothing, and the rest of every operation, the
// rule state, is carried out as always. applyAction holds one for each
// action of a lean end; a search on another thread leaves the window's
// drawing alone.
class SkipDrawing {
public:
    explicit SkipDrawing(bool skip);
    ~SkipDrawing();
    SkipDrawing(const SkipDrawing&) = delete;
    SkipDrawing& operator=(const SkipDrawing&) = delete;

private:
    bool saved_;
};
bool drawingSkipped();

// Appends a segment of d seconds (dropped when 15 keyframes are in use).
void pushKey(BoardObject& o, double d);
// Computes current from the track at the shared clock's time.
void evaluate(BoardObject& o);
bool isTrackRunning(const BoardObject& o);

// One-object operations. Own and foreign are judged against the local side
// that the caller takes from its end record.
void select(BoardObject& o);
void deselect(BoardObject& o);
void turnFaceUp(BoardObject& o);
void coverForeign(Piece& p, int localSide);
void liftAttacker(Piece& p, int localSide, bool quick);
void liftDefender(Piece& p, int localSide, bool quick);
void eliminate(Board& b, int piece, int localSide, bool quick);
void recoil(BoardObject& o);
void cardToHandNow(Card& c);
void showCard(Card& c);
void cardToHand(Card& c);
void spendCard(Card& c);
void restoreCard(Card& c);
void releaseButton(Button& b, bool recolour);
void pressButton(Button& b, bool dim);
void showButton(Button& b, double delay);
void showButtonPressed(Button& b, double delay);

// Keyframe animation tracks and the one-object operations built on them.
#pragma once

#include "objects/board_object.h"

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

// Where the layout sets things beside the board: hands, play spots, roster, set-up area and buttons.
#pragma once

#include "rules/game.h"

// Each place is a board point for one local side; the sizes come from the
// records the data file filled, so the places never drift from the pieces
// and cards that stand on them. The match layout (rules/setup.cpp) and the
// camera fit (render/scene_fit.cpp) both take their places from here.

// A card's place in its side's hand.
void handPlace(const Board& b, int localSide, int card, double& x, double& y);
// Where a card lies while it is shown: special cards just off their hand
// place, every combat card of a side on one spot beside the board.
void playPlace(const Board& b, int localSide, int card, double& x, double& y);
// The copy of an opponent's piece in the roster beside the board.
void rosterPlace(const Board& b, int localSide, int piece, double& x, double& y);
// A piece of the local side in the set-up area, at the given scale.
void setupPlace(const Board& b, int localSide, int piece, double scale, double& x, double& y);
// The place where the opponent's pieces wait unseen during the set-up.
void hiddenSetupPlace(const Board& b, int piece, double scale, double& x, double& y);
// The side's ready button beside its set-up area, and the undo button.
void readyButtonPlace(const Board& b, int localSide, int button, double& x, double& y);
void undoButtonPlace(const Board& b, int localSide, double& x, double& y);
// One of the three side buttons of the side choice.
void sideButtonPlace(const Board& b, int localSide, int button, double& x, double& y);

// The sizes the layout gives to the buttons it places.
constexpr double kSideButtonWidth = 246;
constexpr double kSideButtonHeight = 108;
constexpr double kSetupButtonSize = 120;

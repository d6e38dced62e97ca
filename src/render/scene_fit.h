// Where the camera stands so that everything a match shows lies inside the window.
#pragma once

#include "objects/board_object.h"
#include "render/camera.h"

// Pixels kept free along the window's edges.
constexpr int kFitMargin = 2;

// A rectangle of the board plane that must be seen whole: its centre, its
// half sizes as drawn (the lift's enlargement included) and the pose's z
// (drawn at z / 7).
struct FitBox {
    double x, y, halfWidth, halfHeight, z;
};
constexpr int kMaxFitBoxes = 1024;
struct FitBoxes {
    FitBox boxes[kMaxFitBoxes];
    int count;
};

// Adds the face of an object of this size drawn at (x, y, z) with the
// given scale, enlarged by a lift as the scene draws it.
void addFitBox(FitBoxes& f, double width, double height, double x, double y, double z, double scale);

// Every place a match can show an object on, for one local side: the
// regions and the places of pieces inside them, pieces lifted in a fight
// and the attacker beside them, the set-up area, both hands and the play
// spots of the cards, the roster, the buttons and every place of the hover
// panel.
void layoutFitBoxes(const Board& b, int localSide, FitBoxes& out);

// The hover panel's places, the same window places for both local sides:
// its usual place at the lower right of the window, and two places it gives
// way to, at the upper right (over the roster) and the upper left (over the
// opponent's hand).
constexpr int kPanelUsual = 0;
constexpr int kPanelUpperRight = 1;
constexpr int kPanelUpperLeft = 2;
constexpr int kPanelPlaces = 3;

// The corners of the hover panel at a place in the board plane; the first
// corner is the panel's top edge on the screen, where its gradient starts.
void hoverPanelCorners(const Board& b, int localSide, int place, double& x1, double& y1, double& x2,
                       double& y2);

// The window rectangle of the hover panel at one of its places.
ScreenRect hoverPanelRect(const Board& b, int localSide, const SceneView& view, int place);

// The place of the hover panel this frame: the first place that covers no
// piece in a fight or lifted and not the undo button, as the frame drew
// them; when every place covers some, the one that covers least.
int hoverPanelPlace(const Board& b, int localSide, const SceneView& view);

// The camera for a window: the usual camera of the window's size when it
// shows every box inside the window above the bottom strip the board leaves
// free (boardReserve of render/status_rows.h, at most a third of the
// window's height); otherwise it is moved as little as needed and, only
// when no move is enough, drawn back as little as needed.
CameraPose fitCamera(const FitBoxes& boxes, int localSide, int windowWidth, int windowHeight,
                     int centreX, int centreY);
// The bottom strip that fitCamera keeps free in a window of this size.
int fitReserve(int windowWidth, int windowHeight);

// The fitted camera of a board for one local side and window.
CameraPose sceneCamera(const Board& b, int localSide, int windowWidth, int windowHeight);

// Where the two enlarged pieces of a fight are drawn so that they cover no other ship.
#pragma once

#include "objects/board_object.h"
#include "render/camera.h"

// A move of both fighters in the board plane and a factor on their scale.
struct FightShift {
    double dx, dy, scale;
};

// The fight on the board: an attacker that faces a defender lifted for the
// fight, both shown. False when there is none.
bool findFight(const Board& b, int& attacker, int& defender);

// The least change that keeps two fighters (drawn at poses a and d) off the
// given window rectangles and inside the window above `reserve` bottom
// pixels: no move when they already stand clear; else the shortest move
// (both together) within about two piece lengths; only when no such move
// is enough, the pair is drawn smaller, five percent at a time, down to
// 40 % of its size, each step with the shortest move again. When nothing
// helps, no change.
FightShift clearFighters(const SceneView& v, int localSide, const BoardObject& attacker, const Pose& a,
                         const BoardObject& defender, const Pose& d, const ScreenRect* others, int count,
                         int reserve);

// The same for a board as it will stand: the fight's pieces at their target
// poses, kept off every other shown piece, roster copy and the shown undo
// button at their target poses. The answer for the last board and window is
// kept, so that a frame asks for nothing new.
FightShift fightShift(const Board& b, int localSide, int windowWidth, int windowHeight, int reserve);

// A fighter's pose with a shift applied, in proportion to how far the fight
// has lifted it (0 on the board, 1 fully lifted).
Pose shiftedPose(const Pose& p, const FightShift& s, double lifted);

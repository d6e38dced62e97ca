// Which object lies under the mouse, from the rectangles the last frame recorded.
#pragma once

#include "rules/end.h"

constexpr int kPickStartDepth = 1000;

bool hitTest(const BoardObject& o, int x, int y, int& bestDepth);
bool hitTestRegion(const End& e, const Region& r, int x, int y, int& bestDepth, int& half);
int pickPiece(const End& e, int x, int y);
int pickBoardPiece(const End& e, int x, int y);
int pickButton(const End& e, int x, int y);
int pickCombatCard(const End& e, int x, int y);
int pickSpecialCard(const End& e, int x, int y);
int pickRegion(const End& e, int x, int y, int* half);   // half may be null
bool updateHover(End& e, int x, int y);

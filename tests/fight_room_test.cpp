// The two enlarged pieces of a fight are drawn clear of every other ship, in
// many random positions and in small, square, tall and wide windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/clock.h"
#include "objects/region_slots.h"
#include "objects/tracks.h"
#include "render/camera.h"
#include "render/fight_room.h"
#include "render/scene_fit.h"
#include "rules/game.h"
#include "rules/phases.h"
#include "rules/setup.h"
#include "test_support.h"

namespace {

// Returns the area two rectangles share, zero when they only touch or are apart; e.g.
// (0,0)-(10,10) and (5,5)-(20,20) give 5 by 5, so 25, while (0,0)-(10,10) and (10,0)-(20,10) give
// width 0, so 0.
long overlap(const ScreenRect& a, const ScreenRect& b) {
    const long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// Formats a rectangle as "(left,top)-(right,bottom)" for failure messages.
std::string text(const ScreenRect& r) {
    std::ostringstream s;
    s << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
    return s.str();
}

// A random position: every piece in a random region that has room and is
// not held by the other side, or off the board; then one attacker steps up
// to a random enemy, as the rules stage a fight. False when the draw gave
// no fight.
bool randomFight(Board& b, int localSide, std::mt19937& rng, int& attacker, int& defender) {
    // Region lists are emptied because every piece is placed again below; without this the old
    // lists would disagree with the new regions.
    for (Region& r : b.regions) r.pieceCount = 0;
    for (int i = 0; i < kPieceCount; ++i) {
        Piece& p = b.pieces[i];
        p.region = -1;
        p.opponent = -1;
        p.visible = false;
        p.keyCount = 0;
        p.target.z = 0;
        p.target.scale = 1;
        p.target.flip = 0;
        p.target.brightness = 1;
        // About one piece in five stays off the board: no region and not visible.
        if (rng() % 5 == 0) continue;
        // Up to twenty random regions are tried; a piece that finds none stays off the board.
        for (int tries = 0; tries < 20; ++tries) {
            const int r = static_cast<int>(rng() % kRegionCount);
            Region& region = b.regions[r];
            // A region belongs to the side of its first piece, and a piece of the other side may
            // not join it.
            const int owner = region.pieceCount > 0 ? b.pieces[region.pieces[0]].side : -1;
            // The limit is the smaller of the region's capacity and kRegionSlots, the size of its
            // piece array.
            if (region.pieceCount >= std::min(region.capacity, kRegionSlots) || (owner >= 0 && owner != p.side)) continue;
            region.pieces[region.pieceCount++] = i;
            p.region = r;
            p.visible = true;
            break;
        }
    }
    // Regions are laid out only after every piece is placed, so the poses match the final lists.
    for (int r = 0; r < kRegionCount; ++r) layoutRegion(b, r, false);
    int order[kPieceCount];
    for (int i = 0; i < kPieceCount; ++i) order[i] = i;
    // Visiting the pieces in shuffled order makes the attacker a random piece.
    std::shuffle(order, order + kPieceCount, rng);
    for (int a : order) {
        Piece& p = b.pieces[a];
        if (p.region < 0) continue;
        for (int r = 0; r < kRegionCount; ++r) {
            // Each of the kRegionCount tries picks a region at a random offset, so a region may
            // come up twice and another not at all.
            Region& region = b.regions[(r + static_cast<int>(rng() % kRegionCount)) % kRegionCount];
            // An empty region has no defender, and a full one leaves no slot for the attacker to
            // be appended.
            if (region.pieceCount == 0 || region.pieceCount >= kRegionSlots) continue;
            const int d = region.pieces[rng() % region.pieceCount];
            if (b.pieces[d].side == p.side) continue;
            // The attacker leaves its region and joins the defender's list.
            Region& from = b.regions[p.region];
            // Removes the attacker from its old list while keeping the others in order, then lays
            // that region out again so they close the gap.
            int k = 0;
            for (int j = 0; j < from.pieceCount; ++j)
                if (from.pieces[j] != a) from.pieces[k++] = from.pieces[j];
            from.pieceCount = k;
            layoutRegion(b, p.region, false);
            region.pieces[region.pieceCount++] = a;
            // Set after appending, so the piece and the defender's region list agree.
            p.region = b.pieces[d].region;
            faceOff(b, a, d, localSide);
            // Zeroes keyCount on every piece, as was done for each piece at the start, after the
            // layout and faceOff calls above.
            for (Piece& q : b.pieces) q.keyCount = 0;
            attacker = a;
            defender = d;
            return true;
        }
    }
    // Every try met an empty, full or same-side region, so this draw staged no fight.
    return false;
}

struct Size {
    int w, h;
};

}  // namespace

TEST(FightRoom, TheEnlargedFightersCoverNoOtherShipInAnyRandomFight) {
    // A fixed seed makes every run draw the same positions.
    std::mt19937 rng(14);
    static Board b;
    int fights = 0, moved = 0, shrunk = 0, failures = 0;
    for (int side = 0; side < 2; ++side) {
        auto e = laidOut(side);
        // A small and a larger square window, a tall one and a wide one.
        for (Size s : {Size{400, 400}, Size{500, 500}, Size{636, 780}, Size{1000, 500}}) {
            // The bottom reserve pixels are not free: a fighter whose bottom passes s.h - reserve
            // counts as leaving the window's free part.
            const int reserve = fitReserve(s.w, s.h);
            for (int round = 0; round < 400; ++round) {
                b = e->game;
                int a = -1, d = -1;
                // Draws without a fight are skipped and do not count toward fights.
                if (!randomFight(b, side, rng, a, d)) continue;
                int fa = -1, fd = -1;
                // The game must find exactly the pair this test staged.
                ASSERT_TRUE(findFight(b, fa, fd));
                ASSERT_EQ(a, fa);
                ASSERT_EQ(d, fd);
                ++fights;
                const SceneView v = sceneView(b, side, s.w, s.h);
                const int rotation = viewRotationFor(side);
                const FightShift shift = fightShift(b, side, s.w, s.h, reserve);
                ScreenRect fighters[2], before[2];
                const int pair[2] = {a, d};
                for (int k = 0; k < 2; ++k) {
                    const Piece& p = b.pieces[pair[k]];
                    // fighters holds the rectangles with the shift fully applied (lift 1); before
                    // holds them where the rules put the pieces.
                    ASSERT_TRUE(objectScreenRect(v, p, shiftedPose(p.target, shift, 1), rotation, fighters[k]));
                    ASSERT_TRUE(objectScreenRect(v, p, p.target, rotation, before[k]));
                }
                bool coveredBefore = false;
                std::ostringstream where;
                where << "side " << side << ", " << s.w << "x" << s.h << ", round " << round << ": fighters " << a
                      << " and " << d << " in region " << b.pieces[d].region << " moved by " << shift.dx << ","
                      << shift.dy << " scaled by " << shift.scale;
                // The other ships on the board, and the roster's copies beside it.
                std::vector<ScreenRect> others;
                std::vector<std::string> names;
                for (int i = 0; i < kPieceCount; ++i) {
                    const Piece* both[2] = {&b.pieces[i], &b.roster[i]};
                    for (int k = 0; k < 2; ++k) {
                        const Piece& o = *both[k];
                        // The fighters themselves are skipped only on the board; their roster
                        // copies still count. Hidden or unlit pieces are left out.
                        if ((k == 0 && (i == a || i == d)) || !o.visible || o.target.brightness <= 0) continue;
                        ScreenRect r;
                        ASSERT_TRUE(objectScreenRect(v, o, o.target, rotation, r));
                        others.push_back(r);
                        names.push_back((k == 0 ? "ship " : "roster copy ") + std::to_string(i));
                    }
                }
                // Fewer than eleven other rectangles would make the check too weak to mean
                // anything.
                ASSERT_GT(others.size(), 10u);
                for (size_t j = 0; j < others.size(); ++j)
                    for (int k = 0; k < 2; ++k) {
                        if (overlap(before[k], others[j]) > 0) coveredBefore = true;
                        // Every overlap is counted, but only the first ten are reported.
                        if (overlap(fighters[k], others[j]) > 0 && ++failures <= 10)
                            ADD_FAILURE() << where.str() << ": fighter " << text(fighters[k]) << " covers " << names[j]
                                          << " " << text(others[j]);
                    }
                // A fighter that already left the free part also needed a shift.
                for (int k = 0; k < 2; ++k)
                    if (before[k].left < 0 || before[k].top < 0 || before[k].right > s.w ||
                        before[k].bottom > s.h - reserve)
                        coveredBefore = true;
                for (int k = 0; k < 2; ++k) {
                    const ScreenRect& r = fighters[k];
                    if ((r.left < 0 || r.top < 0 || r.right > s.w || r.bottom > s.h - reserve) && ++failures <= 10)
                        ADD_FAILURE() << where.str() << ": fighter " << text(r) << " leaves the window's free part";
                }
                // Fighters that cover nothing stay where the rules put them.
                if (!coveredBefore) {
                    // An uncovered pair must get no move and no scaling.
                    EXPECT_EQ(0, shift.dx) << where.str();
                    EXPECT_EQ(0, shift.dy) << where.str();
                    EXPECT_EQ(1, shift.scale) << where.str();
                } else {
                    ++moved;
                    if (shift.scale < 1) ++shrunk;
                    // A move only as long as needed: a few pixels less would
                    // still cover a ship (a few pixels are kept between them).
                    // On a slanted move either axis may be the one that
                    // clears: each loses six pixels at least (two are kept
                    // between a fighter and a ship, and window pixels are
                    // whole).
                    const double ax = std::abs(fighters[1].left - before[1].left);
                    const double ay = std::abs(fighters[1].top - before[1].top);
                    // The smaller nonzero axis decides; e.g. ax 30 and ay 0 give least 30, so
                    // shorter is 1 - 6/30 = 0.8 and the move loses 6 pixels. With least at most 6,
                    // shorter is 0 and the fighters go back to their covered place.
                    const double least = ax == 0 ? ay : (ay == 0 ? ax : std::min(ax, ay));
                    const double shorter = least > 6 ? 1 - 6 / least : 0;
                    ScreenRect half[2];
                    const FightShift halfway{shift.dx * shorter, shift.dy * shorter, shift.scale};
                    bool stillCovered = false;
                    for (int k = 0; k < 2; ++k)
                        objectScreenRect(v, b.pieces[pair[k]], shiftedPose(b.pieces[pair[k]].target, halfway, 1), rotation,
                                         half[k]);
                    // (Ships within two pixels count as covered: the fighters keep that gap.)
                    for (ScreenRect r : others) {
                        // Other ships grow by two pixels on each side, so keeping less than that
                        // gap counts as covering.
                        r.left -= 2;
                        r.top -= 2;
                        r.right += 2;
                        r.bottom += 2;
                        for (int k = 0; k < 2; ++k) stillCovered = stillCovered || overlap(half[k], r) > 0;
                    }
                    for (int k = 0; k < 2; ++k)
                        stillCovered = stillCovered || half[k].left < 0 || half[k].top < 0 || half[k].right > s.w ||
                                       half[k].bottom > s.h - reserve;
                    // Minimality is only checked for pure moves; a scaled shift changes the
                    // rectangles' size too.
                    if (shift.scale == 1) {
                        EXPECT_TRUE(stillCovered) << where.str() << ": moved farther than needed from " << text(before[0])
                                                  << text(before[1]) << " to " << text(fighters[0]) << text(fighters[1])
                                                  << ", " << (ax + ay) << " pixels";
                    }
                }
            }
        }
    }
    EXPECT_EQ(0, failures);
    // The thresholds make sure enough fights, and enough covered ones, were drawn for the checks
    // to mean something.
    EXPECT_GT(fights, 2000);
    EXPECT_GT(moved, 100) << "the random positions do put fighters over other ships";
    // Prints how many fights were drawn, how many moved and how many of those were shrunk.
    std::printf("%d fights, %d moved, %d of them drawn smaller\n", fights, moved, shrunk);
}

TEST(FightRoom, AFighterRisesIntoItsPlaceInProportionToItsLift) {
    Pose p{};
    p.x = 100;
    p.y = 50;
    p.scale = 1;
    const FightShift s{20, -10, 0.8};
    // Lift 0 leaves the pose as it was.
    Pose q = shiftedPose(p, s, 0);
    EXPECT_EQ(100, q.x);
    EXPECT_EQ(1, q.scale);
    // At lift 0.5 half the shift applies: x 100 + 20 × 0.5 = 110, y 50 − 5 = 45, scale 1 + (0.8 −
    // 1) × 0.5 = 0.9.
    q = shiftedPose(p, s, 0.5);
    EXPECT_DOUBLE_EQ(110, q.x);
    EXPECT_DOUBLE_EQ(45, q.y);
    EXPECT_DOUBLE_EQ(0.9, q.scale);
    // A lift above 1 gives the same pose as lift 1: x 120 and scale 0.8, no further.
    q = shiftedPose(p, s, 3);
    EXPECT_DOUBLE_EQ(120, q.x);
    EXPECT_DOUBLE_EQ(0.8, q.scale);
}

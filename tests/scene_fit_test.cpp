// The camera fit: every object a match shows lies inside every window, the usual
// camera stays where it already fits, and the hover panel gives way to fighters
// and to the undo button.
#include <gtest/gtest.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/clock.h"
#include "objects/board_geometry.h"
#include "objects/region_slots.h"
#include "objects/tracks.h"
#include "render/camera.h"
#include "render/scene_fit.h"
#include "render/status_rows.h"
#include "render/text_gl.h"
#include "rules/layout_places.h"
#include "rules/phases.h"
#include "rules/setup.h"
#include "test_support.h"

namespace {

// The status line is measured in the game's own font (the face the game
// copies into its run folder as arial.ttf) at the game's sizes.
TTF_Font* fonts[2] = {nullptr, nullptr};
// Picks the 10-point font for kFontSmall and the 13-point font for any other value, and returns
// only the width. A width of 0 comes back when the font was never opened, the text is null or
// empty, or TTF_SizeText fails. The first argument is ignored; it is there so the function can be
// passed to setStatusTexts and layoutStatusRows.
int measureInFont(void*, const char* text, int font) {
    int w = 0, h = 0;
    TTF_Font* f = fonts[font == kFontSmall ? 0 : 1];
    if (!f || !text || !text[0] || TTF_SizeText(f, text, &w, &h) != 0) return 0;
    return w;
}

// Runs once before any test. It starts SDL_ttf, opens the font file at 10 and 13 points into
// fonts[0] and fonts[1], and only then gives setStatusTexts the shipped texts and measureInFont.
// If the fonts were missing, every width would measure 0 and the status layouts below would not
// reflect the real text.
class GameFont : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_EQ(0, TTF_Init());
        fonts[0] = TTF_OpenFont(WB_FONT_FILE, 10);
        fonts[1] = TTF_OpenFont(WB_FONT_FILE, 13);
        ASSERT_TRUE(fonts[0] && fonts[1]) << WB_FONT_FILE;
        setStatusTexts(&shippedTexts(), measureInFont, nullptr);
    }
};
// The environment is registered during static initialisation, so it is in place before
// RUN_ALL_TESTS runs. Google Test takes ownership of the object; the pointer is kept only so that
// the call is made.
const auto* const gameFont = ::testing::AddGlobalTestEnvironment(new GameFont);

// The console's compact view and the status line above it, as high as the
// tallest status text needs at the window's width, stay free.
int freeBottom(int windowWidth) {
    // Every phase text, plus the re-choice text, is laid out with each of the three turn texts,
    // and the tallest result is kept. The rows object is static, so each layout overwrites the
    // same storage.
    int tallest = 0;
    static StatusRows rows;
    // No turn text (before play), or the side to act by its name.
    char turns[3][kStatusRowSize] = {};
    for (int side = 0; side < 2; ++side) {
        // The side's name is the only argument that fillText places into the turn format. The
        // first letter is then raised to a capital, and the check confirms that the result still
        // reads as a turn text.
        const char* name[] = {gameText(shippedTexts(), side == 0 ? kTextSideName0 : kTextSideName1)};
        fillText(turns[1 + side], kStatusRowSize, gameText(shippedTexts(), kTextStatusTurn), name, 1);
        turns[1 + side][0] = static_cast<char>(std::toupper(turns[1 + side][0]));
        EXPECT_NE(std::string(turns[1 + side]).find(" turn"), std::string::npos) << turns[1 + side];
    }
    // The loop runs one entry past the last phase text, and that extra pass is mapped to
    // kTextPhaseRechoice. So there are kPhaseTextCount + 1 texts, each tried with 3 turns.
    for (int entry = kTextPhaseFirst; entry <= kTextPhaseFirst + kPhaseTextCount; ++entry)
        for (const char* turn : turns) {
            // The phase texts, and the text of a re-choice.
            const int text = entry < kTextPhaseFirst + kPhaseTextCount ? entry : kTextPhaseRechoice;
            // Rows wrap at the window width less a margin on each side. For a 500-pixel window,
            // that is 500 - 2 * kStatusMargin.
            layoutStatusRows(gameText(shippedTexts(), text), turn, windowWidth - 2 * kStatusMargin, measureInFont,
                             nullptr, rows);
            tallest = std::max(tallest, statusRowsHeight(rows));
        }
    // The game's own statusLineHeight must return exactly this tallest height. Otherwise the space
    // the scene reserves for the status line would not match what its texts need.
    EXPECT_EQ(tallest, statusLineHeight(windowWidth)) << windowWidth;
    return kCompactConsoleHeight + tallest;
}

struct Size {
    int w, h;
};

// Square, wide and tall windows from 400 x 400 up to 2560 x 1440.
std::vector<Size> windowSizes() {
    std::vector<Size> sizes;
    for (int w : {400, 500, 636, 800, 1000, 1280, 1600, 1920, 2560})
        for (int h : {400, 500, 600, 780, 900, 1080, 1440}) sizes.push_back({w, h});
    for (Size s : {Size{400, 1400}, Size{500, 1000}, Size{640, 1440}, Size{400, 900}, Size{2560, 400},
                   Size{1920, 480}, Size{1000, 400}, Size{401, 403}, Size{1366, 768}})
        sizes.push_back(s);
    return sizes;
}

// One object face as the scene would draw it: the record (for its size) and a pose.
struct Shown {
    std::string what;
    const BoardObject* object;
    Pose pose;
};

// The pose starts as a copy of the object's target, so any fields not set here keep their target
// values. Position and scale are replaced, and flip and spin are set to zero so the face lies flat
// and unturned.
Pose poseAt(const BoardObject& o, double x, double y, double z, double scale) {
    Pose p = o.target;
    p.x = x;
    p.y = y;
    p.z = z;
    p.scale = scale;
    p.flip = 0;
    p.spin = 0;
    return p;
}

// A fight as the rules stage it: the defender in its place inside the region,
// the attacker stepping up to it; both poses are the rules' own targets.
struct Fight {
    std::string what;
    Piece defender, attacker;
};

// Every region is tried with each piece count from 1 up, each place k within that count, and
// either side defending. A region that allows counts 1 to 3 therefore yields (1 + 2 + 3) * 2 = 12
// fights. Piece 2 is always the side-0 fighter and piece 12 the side-1 fighter.
std::vector<Fight> everyFight(const End& e) {
    std::vector<Fight> fights;
    // A static scratch board is reset from the game on every pass, so no staging is left over from
    // the previous fight.
    static Board scratch;
    for (int r = 0; r < kRegionCount; ++r) {
        const Region& region = e.game.regions[r];
        // The count may go one piece beyond the region's capacity, but never past kRegionSlots
        // places.
        const int most = std::min(kRegionSlots, region.capacity + 1);
        for (int count = 1; count <= most; ++count)
            for (int k = 0; k < count; ++k)
                for (int defenderSide = 0; defenderSide < 2; ++defenderSide) {
                    scratch = e.game;
                    const int d = defenderSide == 0 ? 2 : 12, a = defenderSide == 0 ? 12 : 2;
                    double dx = 0, dy = 0;
                    slotOffset(count, region.upperHalf, k, dx, dy);
                    // Both fighters are reset to zero keys, height 0 and scale 1 before faceOff
                    // stages them. The defender is then set at its slot's offset from the region's
                    // centre.
                    for (int p : {d, a}) {
                        scratch.pieces[p].keyCount = 0;
                        scratch.pieces[p].target.z = 0;
                        scratch.pieces[p].target.scale = 1;
                    }
                    scratch.pieces[d].target.x = region.target.x + dx;
                    scratch.pieces[d].target.y = region.target.y + dy;
                    faceOff(scratch, a, d, e.localSide);
                    std::ostringstream what;
                    what << "fight in region " << r << " (" << count << " pieces, place " << k << ", defender of side "
                         << defenderSide << ")";
                    // The two pieces are copied out after faceOff, so each Fight keeps its own
                    // poses even though scratch is overwritten on the next pass.
                    fights.push_back({what.str(), scratch.pieces[d], scratch.pieces[a]});
                }
    }
    return fights;
}

// Everything the match can show at its places: regions, the pieces in every
// place of every region, the fights, the set-up area, the roster, both hands
// and the play spots, the buttons.
std::vector<Shown> everythingShown(const End& e, std::vector<Fight>& fights) {
    // Each Shown entry stores a pointer into e.game or into the fights vector. Both must therefore
    // outlive the returned list, and fights must not be resized while the list is in use.
    const Game& g = e.game;
    std::vector<Shown> shown;
    auto add = [&](const std::string& what, const BoardObject& o, const Pose& p) { shown.push_back({what, &o, p}); };
    for (int r = 0; r < kRegionCount; ++r) {
        const Region& region = g.regions[r];
        add("region " + std::to_string(r), region, region.target);
        // Piece 0 stands in for a piece at every place. A place is added only where slotOffset
        // accepts the count and place.
        for (int count = 1; count <= std::min(kRegionSlots, region.capacity + 1); ++count)
            for (int k = 0; k < count; ++k) {
                double dx, dy;
                if (slotOffset(count, region.upperHalf, k, dx, dy))
                    add("a piece in region " + std::to_string(r), g.pieces[0],
                        poseAt(g.pieces[0], region.target.x + dx, region.target.y + dy, 0, 1));
            }
    }
    for (const Fight& f : fights) {
        add("defender of the " + f.what, f.defender, f.defender.target);
        add("attacker of the " + f.what, f.attacker, f.attacker.target);
    }
    for (int p = 0; p < kPieceCount; ++p) {
        // A set-up piece counts as shown when its target brightness is above zero. A roster copy
        // counts as shown when it is visible.
        if (g.pieces[p].target.brightness > 0) add("set-up piece " + std::to_string(p), g.pieces[p], g.pieces[p].target);
        if (g.roster[p].visible) add("roster copy " + std::to_string(p), g.roster[p], g.roster[p].target);
    }
    for (int c = 0; c < kCardCount; ++c) {
        const Card& card = g.cards[c];
        add("card " + std::to_string(c) + " in the hand", card, poseAt(card, card.handX, card.handY, 0, 1));
        // As showCard lifts and enlarges it.
        add("card " + std::to_string(c) + " shown", card, poseAt(card, card.playX, card.playY, -45, 1.2));
    }
    for (int b = 0; b < kButtonCount; ++b) add("button " + std::to_string(b), g.buttons[b], g.buttons[b].target);
    return shown;
}

// Every edge must lie within the window, and the bottom edge must stay above the reserved strip.
// For a 500-high window with a reserve of 89, the bottom may be at most 411.
bool insideAboveConsole(const ScreenRect& r, const Size& s, int reserve) {
    return r.left >= 0 && r.top >= 0 && r.right <= s.w && r.bottom <= s.h - reserve;
}

// For (0,0)-(10,10) and (5,5)-(20,20) the overlap is 5 * 5 = 25. Rectangles that only share an
// edge give a width or height of 0, and so count as no overlap.
long overlap(const ScreenRect& a, const ScreenRect& b) {
    const long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

std::string text(const ScreenRect& r) {
    std::ostringstream s;
    s << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
    return s.str();
}

// The test fails if objectScreenRect reports that it could not produce a rectangle; an all-zero
// rectangle is returned in that case.
ScreenRect rectOf(const SceneView& v, const BoardObject& o, const Pose& p, int side) {
    ScreenRect r{};
    EXPECT_TRUE(objectScreenRect(v, o, p, viewRotationFor(side), r));
    return r;
}

}  // namespace

// The minimum on fights.size() guards against an empty enumeration passing unnoticed. Failures are
// counted in full, but only the first ten are reported, so one bad layout does not flood the log.
TEST(SceneFit, EveryObjectAMatchShowsLiesInsideEveryWindowAboveTheConsole) {
    for (int side = 0; side < 2; ++side) {
        auto e = laidOut(side);
        std::vector<Fight> fights = everyFight(*e);
        std::vector<Shown> shown = everythingShown(*e, fights);
        ASSERT_GT(fights.size(), 100u);
        int failures = 0;
        for (Size s : windowSizes()) {
            // The reserve depends only on the width, because that width decides how many rows the
            // status line wraps into.
            const int reserve = freeBottom(s.w);
            const SceneView v = sceneView(e->game, side, s.w, s.h);
            for (const Shown& o : shown) {
                ScreenRect r = rectOf(v, *o.object, o.pose, side);
                if (!insideAboveConsole(r, s, reserve) && ++failures <= 10)
                    ADD_FAILURE() << "side " << side << ", " << s.w << "x" << s.h << ": " << o.what << " at "
                                  << text(r);
            }
            // Every place the hover panel can take must fit as well, not just the place it would
            // choose.
            for (int place = 0; place < kPanelPlaces; ++place) {
                ScreenRect r = hoverPanelRect(e->game, side, v, place);
                if (!insideAboveConsole(r, s, reserve) && ++failures <= 10)
                    ADD_FAILURE() << "side " << side << ", " << s.w << "x" << s.h << ": the hover panel at "
                                  << text(r);
            }
        }
        EXPECT_EQ(0, failures);
    }
}

TEST(SceneFit, TheUsualCameraStaysWhereItFitsAndGivesWayAsLittleAsNeeded) {
    // Boxes that any window shows from the usual camera change nothing.
    static FitBoxes few;
    few.count = 0;
    addFitBox(few, 80, 40, 219, 228, 0, 1);
    addFitBox(few, 80, 40, 300, 300, -70, 1);
    for (Size s : windowSizes())
        for (int side = 0; side < 2; ++side) {
            // The two poses are compared field by field for exact equality, so even a rounding
            // drift in fitCamera would fail here.
            CameraPose usual = cameraPose(side, s.w, s.h, 219, 228);
            CameraPose fitted = fitCamera(few, side, s.w, s.h, 219, 228);
            EXPECT_EQ(usual.eyeX, fitted.eyeX);
            EXPECT_EQ(usual.eyeY, fitted.eyeY);
            EXPECT_EQ(usual.eyeZ, fitted.eyeZ);
            EXPECT_EQ(usual.upY, fitted.upY);
        }

    // With the shipped layout: where the camera was drawn back, the fitted
    // view is tight (the boxes reach the free area's edges on one axis), so
    // it was drawn back no farther than needed; where it only moved, the
    // usual view did not fit.
    static FitBoxes boxes;
    for (int side = 0; side < 2; ++side) {
        auto e = laidOut(side);
        // The boxes come from the shipped layout for this side. The usual camera is aimed at
        // boardCentre.
        layoutFitBoxes(e->game, side, boxes);
        int cx, cy;
        boardCentre(e->game, cx, cy);
        for (Size s : windowSizes()) {
            const CameraPose usual = cameraPose(side, s.w, s.h, cx, cy);
            const CameraPose fitted = fitCamera(boxes, side, s.w, s.h, cx, cy);
            // The lambda projects the four corners of every box through the given camera. Bit 0 of
            // the corner number picks the right or left edge and bit 1 the lower or upper edge.
            // Each box's z is divided by 7 before projection, and projected y is turned into a row
            // counted from the top by subtracting it from s.h.
            auto extent = [&](const CameraPose& c, double& left, double& right, double& top, double& bottom) {
                SceneView v = cameraView(c, s.w, s.h);
                left = top = 1e9;
                right = bottom = -1e9;
                for (int i = 0; i < boxes.count; ++i) {
                    const FitBox& b = boxes.boxes[i];
                    for (int corner = 0; corner < 4; ++corner) {
                        double wx, wy, wz;
                        projectPoint(v.modelView, v.projection, v.viewport, b.x + (corner & 1 ? 1 : -1) * b.halfWidth,
                                     b.y + (corner & 2 ? 1 : -1) * b.halfHeight, b.z / 7.0, wx, wy, wz);
                        left = std::min(left, wx);
                        right = std::max(right, wx);
                        top = std::min(top, s.h - wy);
                        bottom = std::max(bottom, s.h - wy);
                    }
                }
            };
            double l, r, t, b;
            extent(fitted, l, r, t, b);
            const std::string where = "side " + std::to_string(side) + ", " + std::to_string(s.w) + "x" + std::to_string(s.h);
            if (fitted.eyeZ < usual.eyeZ) {
                // A view counts as tight on an axis when both extremes lie within half a pixel of
                // the margin. Down the screen, the lower limit is the fit reserve above the bottom
                // of the window.
                const bool tightAcross = l < kFitMargin + 0.5 && r > s.w - kFitMargin - 0.5;
                const bool tightDown = t < kFitMargin + 0.5 && b > s.h - fitReserve(s.w, s.h) - kFitMargin - 0.5;
                EXPECT_TRUE(tightAcross || tightDown) << where << ": " << l << " " << r << " " << t << " " << b;
            } else {
                // Outside the drawn-back case, the distance must stay the same. A sideways move is
                // accepted only when some projected corner of the usual view falls outside the
                // margins.
                EXPECT_EQ(fitted.eyeZ, usual.eyeZ) << where;
                if (fitted.eyeX != usual.eyeX || fitted.eyeY != usual.eyeY) {
                    extent(usual, l, r, t, b);
                    EXPECT_TRUE(l < kFitMargin || r > s.w - kFitMargin || t < kFitMargin ||
                                b > s.h - fitReserve(s.w, s.h) - kFitMargin)
                        << where << ": the camera moved although the usual view fits";
                }
            }
        }
        // The window of a new start keeps its look: at 500 x 500 (where the
        // status line needs two rows) the board is drawn back by less than a
        // sixth and its centre moves a few pixels.
        const CameraPose usual = cameraPose(side, 500, 500, cx, cy);
        const CameraPose fitted = fitCamera(boxes, side, 500, 500, cx, cy);
        // At 500 x 500, fitReserve must return 53 + 2 * 15 + 6 = 89 pixels.
        EXPECT_EQ(53 + 2 * 15 + 6, fitReserve(500, 500));
        EXPECT_LT(fitted.eyeZ / usual.eyeZ, 1.15);
        double ux, uy, fx, fy;
        {
            SceneView v = cameraView(usual, 500, 500), w = cameraView(fitted, 500, 500);
            double z;
            projectPoint(v.modelView, v.projection, v.viewport, cx, cy, 0, ux, uy, z);
            projectPoint(w.modelView, w.projection, w.viewport, cx, cy, 0, fx, fy, z);
        }
        // The board centre is projected through both cameras, and the two points must lie less
        // than 15 pixels apart.
        EXPECT_LT(std::hypot(ux - fx, uy - fy), 15) << "side " << side;
    }
}

TEST(SceneFit, FramesAndPickingUseTheFittedCamera) {
    auto e = laidOut(1);
    const Region& r = e->game.regions[7];
    for (Size s : {Size{500, 500}, Size{636, 780}}) {
        // boardToWindow must give the same point as projecting through sceneCamera's view.
        // boardToWindow counts rows from the top, hence the comparison with s.h - wy, and the
        // check is run at two window sizes.
        CameraPose c = sceneCamera(e->game, 1, s.w, s.h);
        SceneView v = cameraView(c, s.w, s.h);
        double wx, wy, wz, px, py;
        ASSERT_TRUE(projectPoint(v.modelView, v.projection, v.viewport, r.target.x, r.target.y, 0, wx, wy, wz));
        ASSERT_TRUE(boardToWindow(e->game, 1, s.w, s.h, r.target.x, r.target.y, 0, px, py));
        EXPECT_NEAR(px, wx, 1e-9);
        EXPECT_NEAR(py, s.h - wy, 1e-9);
    }
}

// For each window, each fight is staged with the undo button hidden and then shown. Only the two
// fighters, and the undo button when shown, are marked drawn. Their screen edges are filled in
// before hoverPanelPlace is asked for a place, and the panel must then cover none of them.
TEST(SceneFit, TheHoverPanelGivesWayToEveryFightAndToTheUndoButton) {
    for (int side = 0; side < 2; ++side) {
        auto e = laidOut(side);
        std::vector<Fight> fights = everyFight(*e);
        static Board b;
        int moved[kPanelPlaces] = {}, failures = 0;
        for (Size s : windowSizes()) {
            const SceneView v = sceneView(e->game, side, s.w, s.h);
            const std::string where = "side " + std::to_string(side) + ", " + std::to_string(s.w) + "x" + std::to_string(s.h);
            for (int undoShown = 0; undoShown < 2; ++undoShown)
                for (const Fight& f : fights) {
                    b = e->game;
                    for (Piece& p : b.pieces) p.drawn = false;
                    for (Button& k : b.buttons) k.drawn = false;
                    // The fighters' indices come from the staged copies, so the pieces that change
                    // in b are the same pieces the fight moved.
                    Piece* fighters[2] = {&b.pieces[f.defender.index], &b.pieces[f.attacker.index]};
                    const Piece* staged[2] = {&f.defender, &f.attacker};
                    ScreenRect rects[3];
                    for (int k = 0; k < 2; ++k) {
                        *fighters[k] = *staged[k];
                        fighters[k]->current = staged[k]->target;
                        fighters[k]->drawn = true;
                        rects[k] = rectOf(v, *fighters[k], fighters[k]->current, side);
                        fighters[k]->screenLeft = rects[k].left;
                        fighters[k]->screenRight = rects[k].right;
                        fighters[k]->screenTop = rects[k].top;
                        fighters[k]->screenBottom = rects[k].bottom;
                    }
                    Button& undo = b.buttons[kUndoButton];
                    undo.visible = undo.drawn = undoShown == 1;
                    rects[2] = rectOf(v, undo, undo.target, side);
                    undo.screenLeft = rects[2].left;
                    undo.screenRight = rects[2].right;
                    undo.screenTop = rects[2].top;
                    undo.screenBottom = rects[2].bottom;
                    const int place = hoverPanelPlace(b, side, v);
                    // Each chosen place is tallied, so the test can confirm afterwards that every
                    // place is actually reached.
                    moved[place] += 1;
                    const ScreenRect panel = hoverPanelRect(b, side, v, place);
                    // Only the two fighters are checked when undo is hidden; when it is shown,
                    // rects[2], the undo button, is checked too.
                    for (int k = 0; k < 2 + undoShown; ++k)
                        if (overlap(panel, rects[k]) > 0 && ++failures <= 10)
                            ADD_FAILURE() << where << (undoShown ? ", undo shown" : "") << ": the hover panel "
                                          << text(panel) << " covers " << (k == 2 ? "the undo button" : "a fighter")
                                          << " " << text(rects[k]) << " of the " << f.what;
                }
        }
        EXPECT_EQ(0, failures);
        // Fights do come under the usual place and under the upper right one:
        // the test sees every place taken.
        for (int place = 0; place < kPanelPlaces; ++place) EXPECT_GT(moved[place], 0) << "place " << place;
    }
    // Nothing lifted and no undo: the usual place; the undo button alone
    // sends the panel to its other place.
    auto e = laidOut(0);
    static Board b;
    b = e->game;
    for (Piece& p : b.pieces) p.drawn = false;
    const SceneView v = sceneView(b, 0, 500, 500);
    EXPECT_EQ(kPanelUsual, hoverPanelPlace(b, 0, v));
    Button& undo = b.buttons[kUndoButton];
    undo.visible = undo.drawn = true;
    ScreenRect r = rectOf(v, undo, undo.target, 0);
    undo.screenLeft = r.left;
    undo.screenRight = r.right;
    undo.screenTop = r.top;
    undo.screenBottom = r.bottom;
    EXPECT_GT(overlap(hoverPanelRect(b, 0, v, kPanelUsual), r), 0) << "the undo button lies at the panel's usual place";
    EXPECT_EQ(kPanelUpperRight, hoverPanelPlace(b, 0, v));
}

// The undo button's rectangle is checked against every shown object except itself, the buttons and
// the set-up pieces. Of the panel's places, only the upper right and upper left are checked,
// because the usual place is expected to overlap the undo button.
TEST(SceneFit, NothingOfPlayOverlapsTheUndoButton) {
    for (int side = 0; side < 2; ++side) {
        auto e = laidOut(side);
        std::vector<Fight> fights = everyFight(*e);
        std::vector<Shown> shown = everythingShown(*e, fights);
        int failures = 0;
        for (Size s : windowSizes()) {
            const SceneView v = sceneView(e->game, side, s.w, s.h);
            const Button& undo = e->game.buttons[kUndoButton];
            const ScreenRect u = rectOf(v, undo, undo.target, side);
            for (const Shown& o : shown) {
                // The set-up area and its buttons are gone once play starts,
                // when the undo button can be offered.
                if (o.object == &undo || o.what.rfind("button", 0) == 0 || o.what.rfind("set-up", 0) == 0) continue;
                const ScreenRect r = rectOf(v, *o.object, o.pose, side);
                if (overlap(u, r) > 0 && ++failures <= 10)
                    ADD_FAILURE() << "side " << side << ", " << s.w << "x" << s.h << ": " << o.what << " " << text(r)
                                  << " overlaps the undo button " << text(u);
            }
            for (int place : {kPanelUpperRight, kPanelUpperLeft})
                if (overlap(u, hoverPanelRect(e->game, side, v, place)) > 0 && ++failures <= 10)
                    ADD_FAILURE() << "the hover panel's place " << place << " overlaps the undo button";
        }
        EXPECT_EQ(0, failures);
    }
}

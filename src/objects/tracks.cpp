// Keyframe tracks of the board objects and the one-object moves built on them.
#include "objects/tracks.h"

#include <cmath>

#include "app/clock.h"

namespace {

// The half turn of the easing curve. It is deliberately a little short of pi,
// so an eased segment never quite reaches 0 or 1 at its ends; both ends of a
// match must draw the same in-between poses, so the value stays as it is.
constexpr double kEaseHalfTurn = 3.1415;

// The height a lifted object is drawn at (negative z is toward the viewer).
constexpr double kLifted = -70;

bool isOwn(const BoardObject& o, int localSide) { return o.side == localSide; }

thread_local bool gSkipDrawing = false;

}  // namespace

SkipDrawing::SkipDrawing(bool skip) : saved_(gSkipDrawing) { gSkipDrawing = skip || saved_; }

SkipDrawing::~SkipDrawing() { gSkipDrawing = saved_; }

bool drawingSkipped() { return gSkipDrawing; }

void pushKey(BoardObject& o, double d) {
    if (gSkipDrawing) return;
    if (o.keyCount <= 0) {
        // An idle object first settles at its target, and that pose is where
        // the new segment starts.
        o.keyCount = 0;
        evaluate(o);
        double now = clockNowSeconds();
        o.keys[0] = o.current;
        o.keys[0].time = now;
        o.keyCount = 1;
        o.target.time = now + d;
        return;
    }
    if (o.keyCount < kMaxKeys) {
        o.keys[o.keyCount] = o.target;
        o.keyCount += 1;
        o.target.time += d;
    }
    // A full track drops the segment; what the caller writes next still
    // lands in target, so the object ends in the right pose.
}

void evaluate(BoardObject& o) {
    if (o.keyCount <= 0) {
        o.keyCount = 0;
        o.current = o.target;
        return;
    }
    // A corrupt count would index past the keys: treat it as a full track.
    if (o.keyCount > kMaxKeys) o.keyCount = kMaxKeys;

    double t = clockNowSeconds();
    if (t > o.target.time) {
        o.keyCount = 0;
        o.current = o.target;
        return;
    }
    if (t <= o.keys[0].time) {
        o.current = o.keys[0];
        return;
    }

    // The segment that ends at the first point not yet passed.
    const Pose* a = &o.keys[o.keyCount - 1];
    const Pose* b = &o.target;
    for (int i = 1; i < o.keyCount; ++i) {
        if (t <= o.keys[i].time) {
            a = &o.keys[i - 1];
            b = &o.keys[i];
            break;
        }
    }

    // t lies in (a.time, b.time], so the span is never zero.
    double s = (t - b->time) / (a->time - b->time);
    double e = 0.5 + 0.5 * std::sin((s - 0.5) * kEaseHalfTurn);

    Pose& c = o.current;
    c.x = b->x + (a->x - b->x) * e;
    c.y = b->y + (a->y - b->y) * e;
    c.z = b->z + (a->z - b->z) * e;
    c.flip = b->flip + (a->flip - b->flip) * s;
    c.spin = b->spin + (a->spin - b->spin) * s;
    c.scale = b->scale + (a->scale - b->scale) * s;
    c.marks = b->marks + (a->marks - b->marks) * s;
    c.brightness = b->brightness + (a->brightness - b->brightness) * s;
    c.overlay = b->overlay + (a->overlay - b->overlay) * s;
    // current.time keeps the value of the last whole-pose copy.
}

bool isTrackRunning(const BoardObject& o) { return o.keyCount > 0; }

void select(BoardObject& o) {
    pushKey(o, 0.2);
    o.target.z = kLifted;
    o.target.scale = 1;
}

void deselect(BoardObject& o) {
    if (o.target.z == 0 && o.target.scale == 1) return;
    // While the rise is still running, only its end is turned back, so the
    // piece sinks again without waiting for the rise to finish.
    if (o.keyCount == 0) pushKey(o, 0.2);
    o.target.z = 0;
    o.target.scale = 1;
}

void turnFaceUp(BoardObject& o) {
    if (o.target.flip == 0) return;
    pushKey(o, 0.25);
    o.target.flip = 0;
}

void coverForeign(Piece& p, int localSide) {
    if (isOwn(p, localSide)) return;
    p.target.flip = 180;
    if (p.side == 0) p.target.z = 0;
}

void liftAttacker(Piece& p, int localSide, bool quick) {
    if (isOwn(p, localSide)) return;
    p.target.z = kLifted;
    if (!quick) pushKey(p, 0.5);
    pushKey(p, 0.25);
    p.target.flip = 0;
    p.target.spin = 0;
}

void liftDefender(Piece& p, int localSide, bool quick) {
    if (isOwn(p, localSide)) {
        pushKey(p, 0.5);
    } else {
        // A foreign defender waits while the attacker arrives, then rises and
        // shows its face.
        if (!quick) pushKey(p, 0.9);
        pushKey(p, 0.25);
        p.target.flip = 0;
    }
    p.target.z = kLifted;
    p.target.scale = 1;
    p.target.spin = 0;
}

void eliminate(Board& b, int piece, int localSide, bool quick) {
    if (piece < 0 || piece >= kPieceCount) return;
    Piece& p = b.pieces[piece];
    if (p.region == -1) return;
    // The region is not laid out again: the survivors stay where the fight
    // left them until the rules re-place them. regionRemove reports a piece
    // that its region does not list (and a region index off the board).
    regionRemove(b, p.region, piece);
    if (!quick) pushKey(p, isOwn(p, localSide) ? 0.9 : 0.44);
    pushKey(p, 0.15);
    p.region = -1;
    p.target.marks = 1;
}

void recoil(BoardObject& o) {
    pushKey(o, 0.5);
    pushKey(o, 0.3);
    // Each side falls back toward its own end of the board.
    if (o.side == 1) {
        o.target.y -= 30;
    } else if (o.side == 0) {
        o.target.y += 30;
    }
    o.target.scale = 1;
    o.target.z = 0;
}

void cardToHandNow(Card& c) {
    c.target.x = c.handX;
    c.target.y = c.handY;
    c.target.scale = 1;
    c.target.z = 0;
    c.target.marks = c.played ? 1 : 0;
}

void showCard(Card& c) {
    // Only when the segment can be added does the card start from its hand
    // place; otherwise it would jump to the hand and stay there until the
    // track ends.
    if (c.keyCount < kMaxKeys) {
        c.target.x = c.handX;
        c.target.y = c.handY;
        c.target.scale = 1;
        c.target.z = 0;
        pushKey(c, 0.3);
    }
    c.target.z = -45;
    c.target.x = c.playX;
    c.target.y = c.playY;
    c.target.scale = 1.2;
    // A card in play shows its value, also a spent card chosen again after
    // a re-choice: its mark comes back with it to the hand.
    c.target.marks = 0;
}

void cardToHand(Card& c) {
    pushKey(c, 0.3);
    c.target.x = c.handX;
    c.target.y = c.handY;
    c.target.scale = 1;
    c.target.z = 0;
    c.target.marks = c.played ? 1 : 0;
}

void spendCard(Card& c) {
    pushKey(c, 0.4);
    if (c.number % 11 < 9) {
        c.target.marks = 1;
    } else {
        // A special card is used up for good: it fades out instead of being
        // struck through.
        pushKey(c, 0.4);
        c.target.brightness = 0;
    }
    c.target.scale = 1;
    c.target.x = c.handX;
    c.target.y = c.handY;
    c.target.z = 0;
    c.played = true;
}

void restoreCard(Card& c) {
    pushKey(c, 0.5);
    c.played = false;
    c.target.marks = 0;
}

void releaseButton(Button& b, bool recolour) {
    pushKey(b, 0.2);
    b.pressed = false;
    if (recolour) {
        setColour(b, 0.8, 0.8, 0.8);
        b.target.brightness = 1;
    } else {
        b.target.z = kLifted;
    }
}

void pressButton(Button& b, bool dim) {
    pushKey(b, 0.4);
    pushKey(b, 0.2);
    setColour(b, 0.5, 0.5, 0.5);
    if (dim) b.target.brightness = 0.6;
    b.pressed = true;
    b.target.z = 0;
}

namespace {

// The shared body of showButton and showButtonPressed: a visible button
// changes at once, a hidden one fades in after the delay.
void showButtonAs(Button& b, double delay, bool pressed, double brightness, bool darkFirst) {
    b.keyCount = 0;
    if (darkFirst) b.target.brightness = 0;
    b.target.z = 0;
    b.target.marks = 0;
    if (b.visible) {
        b.pressed = pressed;
        b.target.brightness = brightness;
        b.target.scale = 1;
        return;
    }
    b.target.brightness = 0;
    if (delay > 0) pushKey(b, delay);
    pushKey(b, 0.8);
    b.pressed = pressed;
    b.visible = true;
    b.target.brightness = brightness;
    b.target.scale = 1;
}

}  // namespace

void showButton(Button& b, double delay) { showButtonAs(b, delay, false, 1.0, false); }

void showButtonPressed(Button& b, double delay) { showButtonAs(b, delay, true, 0.6, true); }

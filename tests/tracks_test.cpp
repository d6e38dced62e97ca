// Keyframe tracks: timing, easing, full tracks and the one-object moves of pieces, cards and buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "app/clock.h"
#include "objects/tracks.h"

namespace {

// The easing curve's value at the end of a segment: its half turn is 3.1415,
// not pi, so it stops just short of 0.
const double kEaseAtEnd = 0.5 - 0.5 * std::sin(1.57075);

void at(double seconds) { clockUpdate(static_cast<uint32_t>(std::lround(seconds * 1000))); }

Piece freshPiece(int side) {
    Piece p{};
    initPiece(p);
    p.side = side;
    p.region = -1;
    return p;
}

Card freshCard(int number) {
    Card c{};
    initCard(c);
    c.number = number;
    c.handX = 10;
    c.handY = 20;
    c.playX = 200;
    c.playY = 300;
    c.target.x = c.handX;
    c.target.y = c.handY;
    return c;
}

Button freshButton() {
    Button b{};
    initButton(b);
    return b;
}

TEST(Track, SegmentEndsAndMiddleFollowTheEasingAndLinearRules) {
    Piece p = freshPiece(0);
    p.target.x = 10;
    p.target.flip = 180;
    at(1.0);
    pushKey(p, 0.5);
    EXPECT_EQ(p.keyCount, 1);
    EXPECT_DOUBLE_EQ(p.keys[0].time, 1.0);
    EXPECT_DOUBLE_EQ(p.target.time, 1.5);
    p.target.x = 110;
    p.target.z = -70;
    p.target.flip = 0;
    p.target.scale = 2;

    // At the start the pose is keyframe 0 itself, time included.
    evaluate(p);
    EXPECT_EQ(p.current.x, 10);
    EXPECT_EQ(p.current.flip, 180);
    EXPECT_EQ(p.current.time, 1.0);
    double timeAfterCopy = p.current.time;

    // Halfway: s = 0.5, e = 0.5 for every component.
    at(1.25);
    evaluate(p);
    EXPECT_NEAR(p.current.x, 60, 1e-9);
    EXPECT_NEAR(p.current.z, -35, 1e-9);
    EXPECT_NEAR(p.current.flip, 90, 1e-9);
    EXPECT_NEAR(p.current.scale, 1.5, 1e-9);
    EXPECT_EQ(p.current.time, timeAfterCopy);  // evaluation never writes the time

    // A quarter in: linear components a quarter of the way, eased ones slower.
    at(1.125);
    evaluate(p);
    EXPECT_NEAR(p.current.flip, 135, 1e-9);
    double s = 0.75;
    double e = 0.5 + 0.5 * std::sin((s - 0.5) * 3.1415);
    EXPECT_NEAR(p.current.x, 110 + (10 - 110) * e, 1e-9);
    EXPECT_GT(p.current.x, 10 + 100 * 0.25 * 0.5);  // started slowly
    EXPECT_LT(p.current.x, 10 + 100 * 0.25);

    // Exactly at the end: linear components are the target, eased ones miss
    // it by (A - B) x 5.4e-10.
    at(1.5);
    evaluate(p);
    EXPECT_EQ(p.keyCount, 1);
    EXPECT_EQ(p.current.flip, 0);
    EXPECT_EQ(p.current.scale, 2);
    EXPECT_NEAR(kEaseAtEnd, 5.4e-10, 0.05e-10);
    EXPECT_NE(p.current.x, 110);
    EXPECT_NEAR(p.current.x - 110, (10 - 110) * kEaseAtEnd, 1e-12);
    EXPECT_NEAR(p.current.z - (-70), (0 - (-70)) * kEaseAtEnd, 1e-12);

    // The first evaluation after the end stops the track.
    at(1.501);
    evaluate(p);
    EXPECT_EQ(p.keyCount, 0);
    EXPECT_FALSE(isTrackRunning(p));
    EXPECT_EQ(p.current.x, 110);
    EXPECT_EQ(p.current.time, 1.5);
}

TEST(Track, AtAnInnerKeyframeTheSegmentEndingThereIsChosen) {
    Piece p = freshPiece(0);
    at(2.0);
    pushKey(p, 0.5);
    p.target.x = 100;
    p.target.brightness = 0.5;
    pushKey(p, 0.25);
    p.target.x = 40;
    p.target.brightness = 0;
    ASSERT_EQ(p.keyCount, 2);
    EXPECT_DOUBLE_EQ(p.keys[1].time, 2.5);
    EXPECT_DOUBLE_EQ(p.target.time, 2.75);

    at(2.5);  // keyframe B of the first segment
    evaluate(p);
    EXPECT_EQ(p.current.brightness, 0.5);
    EXPECT_NEAR(p.current.x - 100, (0 - 100) * kEaseAtEnd, 1e-12);

    at(2.625);  // the middle of the second segment
    evaluate(p);
    EXPECT_NEAR(p.current.x, 70, 1e-9);
    EXPECT_NEAR(p.current.brightness, 0.25, 1e-9);
}

TEST(Track, TwoPushesThenWritesArePauseThenMovement) {
    Piece p = freshPiece(0);
    at(3.0);
    pushKey(p, 0.3);
    pushKey(p, 0.3);
    p.target.x = 100;
    at(3.2);
    evaluate(p);
    EXPECT_EQ(p.current.x, 0);  // still waiting
    at(3.3);
    evaluate(p);
    EXPECT_EQ(p.current.x, 0);
    at(3.45);
    evaluate(p);
    EXPECT_NEAR(p.current.x, 50, 1e-6);  // halfway through the movement
    at(3.61);
    evaluate(p);
    EXPECT_EQ(p.keyCount, 0);
    EXPECT_EQ(p.current.x, 100);

    // A write before the push on an idle object is a jump, then a pause.
    at(4.0);
    p.target.x = 300;
    pushKey(p, 0.3);
    evaluate(p);
    EXPECT_EQ(p.current.x, 300);
    at(4.2);
    evaluate(p);
    EXPECT_EQ(p.current.x, 300);
}

TEST(Track, FullTrackDropsPushesButKeepsTheWrites) {
    Card c = freshCard(4);
    at(5.0);
    for (int i = 0; i < kMaxKeys; ++i) pushKey(c, 0.1);
    ASSERT_EQ(c.keyCount, kMaxKeys);
    double end = c.target.time;
    pushKey(c, 5.0);
    EXPECT_EQ(c.keyCount, kMaxKeys);
    EXPECT_EQ(c.target.time, end);

    showCard(c);
    EXPECT_EQ(c.keyCount, kMaxKeys);
    EXPECT_EQ(c.target.x, 200);
    EXPECT_EQ(c.target.y, 300);
    EXPECT_EQ(c.target.z, -45);
    EXPECT_EQ(c.target.scale, 1.2);
    at(end + 0.01);
    evaluate(c);
    EXPECT_EQ(c.keyCount, 0);
    EXPECT_EQ(c.current.x, 200);
    EXPECT_EQ(c.current.z, -45);
    EXPECT_EQ(c.current.scale, 1.2);

    // With room, the card starts from its hand place and flies to play.
    Card d = freshCard(4);
    d.target.x = 999;  // wherever it lay, it starts in the hand
    at(6.0);
    showCard(d);
    EXPECT_EQ(d.keyCount, 1);
    EXPECT_EQ(d.keys[0].x, 10);
    EXPECT_EQ(d.keys[0].scale, 1);
    EXPECT_DOUBLE_EQ(d.target.time, 6.3);
    EXPECT_EQ(d.target.z, -45);
}

TEST(Track, StaleTrackOfAnUndrawnObjectJumpsToItsNewTarget) {
    Piece p = freshPiece(0);
    at(1.0);
    pushKey(p, 0.2);
    p.target.x = 50;
    at(9.0);  // never evaluated in between
    pushKey(p, 0.3);
    p.target.x = 80;
    EXPECT_EQ(p.keyCount, 2);
    EXPECT_DOUBLE_EQ(p.target.time, 1.5);
    evaluate(p);
    EXPECT_EQ(p.keyCount, 0);
    EXPECT_EQ(p.current.x, 80);
}

TEST(OneObjectMoves, SelectRisesAndDeselectRetargetsARunningRise) {
    Piece p = freshPiece(0);
    at(10.0);
    select(p);
    EXPECT_EQ(p.keyCount, 1);
    EXPECT_EQ(p.target.z, -70);
    at(10.1);
    evaluate(p);
    EXPECT_NEAR(p.current.z, -35, 1e-6);

    // Deselect while rising: no new segment, the rise just turns back.
    deselect(p);
    EXPECT_EQ(p.keyCount, 1);
    EXPECT_DOUBLE_EQ(p.target.time, 10.2);
    EXPECT_EQ(p.target.z, 0);
    evaluate(p);
    EXPECT_EQ(p.current.z, 0);
    at(10.3);
    evaluate(p);
    EXPECT_EQ(p.keyCount, 0);

    // Deselect of a piece resting high adds one 0.2 s segment back down.
    select(p);
    at(11.0);
    evaluate(p);
    ASSERT_EQ(p.keyCount, 0);
    EXPECT_EQ(p.current.z, -70);
    deselect(p);
    EXPECT_EQ(p.keyCount, 1);
    EXPECT_EQ(p.keys[0].z, -70);
    EXPECT_DOUBLE_EQ(p.target.time, 11.2);
    EXPECT_EQ(p.target.z, 0);

    // A resting piece on the board is left alone.
    at(12.0);
    evaluate(p);
    deselect(p);
    EXPECT_EQ(p.keyCount, 0);

    // Turning face up only when face down.
    turnFaceUp(p);
    EXPECT_EQ(p.keyCount, 0);
    p.target.flip = 180;
    turnFaceUp(p);
    EXPECT_EQ(p.keyCount, 1);
    EXPECT_EQ(p.keys[0].flip, 180);
    EXPECT_EQ(p.target.flip, 0);
    EXPECT_DOUBLE_EQ(p.target.time, 12.25);
}

TEST(OneObjectMoves, OwnAndForeignPiecesAreCoveredAndLiftedDifferently) {
    at(20.0);
    Piece own = freshPiece(1);
    own.target.z = -70;
    coverForeign(own, 1);
    EXPECT_EQ(own.target.flip, 0);
    EXPECT_EQ(own.target.z, -70);
    Piece foreign0 = freshPiece(0);
    foreign0.target.z = -70;
    coverForeign(foreign0, 1);
    EXPECT_EQ(foreign0.target.flip, 180);
    EXPECT_EQ(foreign0.target.z, 0);
    EXPECT_EQ(foreign0.keyCount, 0);
    Piece foreign1 = freshPiece(1);
    foreign1.target.z = -70;
    coverForeign(foreign1, 0);
    EXPECT_EQ(foreign1.target.flip, 180);
    EXPECT_EQ(foreign1.target.z, -70);

    // An attacker: the lift is written before the pushes, so a foreign one
    // rises at once, waits, then turns face up.
    Piece att = freshPiece(0);
    att.target.flip = 180;
    liftAttacker(att, 0, false);
    EXPECT_EQ(att.keyCount, 0);
    liftAttacker(att, 1, false);
    EXPECT_EQ(att.keyCount, 2);
    EXPECT_EQ(att.keys[0].z, -70);
    EXPECT_EQ(att.keys[1].flip, 180);
    EXPECT_EQ(att.target.flip, 0);
    EXPECT_DOUBLE_EQ(att.target.time, 20.75);
    Piece quickAtt = freshPiece(0);
    liftAttacker(quickAtt, 1, true);
    EXPECT_EQ(quickAtt.keyCount, 1);
    EXPECT_DOUBLE_EQ(quickAtt.target.time, 20.25);

    Piece def = freshPiece(1);
    def.target.spin = 15;
    liftDefender(def, 1, false);
    EXPECT_EQ(def.keyCount, 1);
    EXPECT_DOUBLE_EQ(def.target.time, 20.5);
    EXPECT_EQ(def.target.z, -70);
    EXPECT_EQ(def.target.spin, 0);
    Piece hidden = freshPiece(1);
    hidden.target.flip = 180;
    liftDefender(hidden, 0, false);
    EXPECT_EQ(hidden.keyCount, 2);
    EXPECT_DOUBLE_EQ(hidden.target.time, 21.15);
    EXPECT_EQ(hidden.keys[1].flip, 180);  // still hidden during the wait
    EXPECT_EQ(hidden.target.flip, 0);
    Piece quickDef = freshPiece(1);
    liftDefender(quickDef, 0, true);
    EXPECT_DOUBLE_EQ(quickDef.target.time, 20.25);

    // Recoil pushes each side back toward its own end in 0.8 s.
    Piece r0 = freshPiece(0);
    Piece r1 = freshPiece(1);
    r0.target.y = r1.target.y = 100;
    r0.target.z = r1.target.z = -70;
    recoil(r0);
    recoil(r1);
    EXPECT_EQ(r0.target.y, 130);
    EXPECT_EQ(r1.target.y, 70);
    EXPECT_EQ(r1.target.z, 0);
    EXPECT_EQ(r1.keyCount, 2);
    EXPECT_DOUBLE_EQ(r1.target.time, 20.8);
}

TEST(OneObjectMoves, EliminateTakesThePieceOffTheBoard) {
    auto b = std::make_unique<Board>();
    constructBoard(*b);
    for (int i = 0; i < kPieceCount; ++i) {
        b->pieces[i].side = i < 9 ? 0 : 1;
        b->pieces[i].region = -1;
    }
    b->regions[4].pieceCount = 3;
    b->regions[4].pieces[0] = 9;
    b->regions[4].pieces[1] = 2;
    b->regions[4].pieces[2] = 10;
    b->pieces[9].region = b->pieces[2].region = b->pieces[10].region = 4;

    at(30.0);
    testing::internal::CaptureStdout();
    eliminate(*b, 2, 0, false);   // own piece: 0.9 + 0.15
    eliminate(*b, 10, 0, false);  // foreign piece: 0.44 + 0.15
    eliminate(*b, 9, 0, true);    // quick: 0.15 only
    eliminate(*b, 9, 0, false);   // already off the board: nothing
    eliminate(*b, -1, 0, false);
    eliminate(*b, kPieceCount, 0, false);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    EXPECT_EQ(b->regions[4].pieceCount, 0);
    EXPECT_EQ(b->pieces[2].region, -1);
    EXPECT_EQ(b->pieces[2].target.marks, 1);
    EXPECT_DOUBLE_EQ(b->pieces[2].target.time, 31.05);
    EXPECT_DOUBLE_EQ(b->pieces[10].target.time, 30.59);
    EXPECT_DOUBLE_EQ(b->pieces[9].target.time, 30.15);
    EXPECT_EQ(b->pieces[9].keyCount, 1);

    // A piece whose region does not list it is reported and still leaves.
    b->pieces[3].region = 7;
    testing::internal::CaptureStdout();
    eliminate(*b, 3, 0, true);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Oh No!!!\n");
    EXPECT_EQ(b->pieces[3].region, -1);
    EXPECT_EQ(b->regions[7].pieceCount, 0);
}

TEST(CardMoves, SpendingEndsDarkForSpecialCardsAndMarkedForOrdinaryOnes) {
    for (int number : {9, 20, 10, 21}) {
        Card c = freshCard(number);
        c.target.x = 200;
        at(40.0);
        spendCard(c);
        EXPECT_EQ(c.keyCount, 2) << number;
        EXPECT_DOUBLE_EQ(c.target.time, 40.8) << number;
        EXPECT_EQ(c.target.brightness, 0) << number;
        EXPECT_EQ(c.target.marks, 0) << number;
        EXPECT_EQ(c.target.x, 10) << number;
        EXPECT_TRUE(c.played);
        at(40.6);
        evaluate(c);
        EXPECT_NEAR(c.current.brightness, 0.5, 1e-6) << number;
        at(40.81);
        evaluate(c);
        EXPECT_EQ(c.current.brightness, 0) << number;
    }
    for (int number : {0, 8, 11, 19}) {
        Card c = freshCard(number);
        at(41.0);
        spendCard(c);
        EXPECT_EQ(c.keyCount, 1) << number;
        EXPECT_DOUBLE_EQ(c.target.time, 41.4) << number;
        EXPECT_EQ(c.target.marks, 1) << number;
        EXPECT_EQ(c.target.brightness, 1) << number;
        EXPECT_TRUE(c.played);
        at(41.41);
        evaluate(c);
        EXPECT_EQ(c.current.marks, 1) << number;
        restoreCard(c);
        EXPECT_FALSE(c.played);
        EXPECT_EQ(c.target.marks, 0);
        EXPECT_DOUBLE_EQ(c.target.time, 41.91);
    }

    Card c = freshCard(3);
    c.target.x = c.target.y = 77;
    c.target.z = -45;
    c.target.scale = 1.2;
    at(42.0);
    cardToHand(c);
    EXPECT_EQ(c.keys[0].x, 77);
    EXPECT_EQ(c.target.x, 10);
    EXPECT_EQ(c.target.scale, 1);
    EXPECT_DOUBLE_EQ(c.target.time, 42.3);
    Card n = freshCard(3);
    n.target.x = 77;
    n.target.z = -45;
    cardToHandNow(n);
    EXPECT_EQ(n.keyCount, 0);
    EXPECT_EQ(n.target.x, 10);
    EXPECT_EQ(n.target.z, 0);
}

TEST(CardMoves, ASpentCardChosenAgainShowsItsValueAndGoesBackMarked) {
    // After a re-choice a player may choose one of his spent cards: in play
    // it shows its value, not the spent mark; back in the hand it is marked.
    for (bool now : {false, true}) {
        Card c = freshCard(4);
        at(50.0);
        spendCard(c);
        at(51.0);
        evaluate(c);
        ASSERT_EQ(c.current.marks, 1);
        showCard(c);
        EXPECT_EQ(c.target.marks, 0);
        at(52.0);
        evaluate(c);
        EXPECT_EQ(c.current.marks, 0);
        if (now) cardToHandNow(c);
        else cardToHand(c);
        EXPECT_EQ(c.target.marks, 1);
        // A card that was not spent goes back unmarked.
        Card fresh = freshCard(5);
        showCard(fresh);
        if (now) cardToHandNow(fresh);
        else cardToHand(fresh);
        EXPECT_EQ(fresh.target.marks, 0);
    }
}

TEST(ButtonMoves, ShowPressAndRelease) {
    at(50.0);
    Button hidden = freshButton();
    hidden.target.brightness = 1;
    showButton(hidden, 0.5);
    EXPECT_TRUE(hidden.visible);
    EXPECT_FALSE(hidden.pressed);
    EXPECT_EQ(hidden.keyCount, 2);
    EXPECT_EQ(hidden.keys[0].brightness, 0);  // starts dark
    EXPECT_DOUBLE_EQ(hidden.target.time, 51.3);
    EXPECT_EQ(hidden.target.brightness, 1);
    at(50.4);
    evaluate(hidden);
    EXPECT_EQ(hidden.current.brightness, 0);  // still waiting out the delay

    Button shown = freshButton();
    shown.visible = true;
    shown.target.scale = 0.3;
    shown.target.brightness = 0.2;
    pushKey(shown, 1.0);
    showButton(shown, 0.5);
    EXPECT_EQ(shown.keyCount, 0);  // the old track is dropped
    EXPECT_EQ(shown.target.brightness, 1);
    EXPECT_EQ(shown.target.scale, 1);
    EXPECT_FALSE(shown.pressed);

    Button ready = freshButton();
    showButtonPressed(ready, 0.35);
    EXPECT_TRUE(ready.pressed);
    EXPECT_EQ(ready.target.brightness, 0.6);
    EXPECT_EQ(ready.keys[0].brightness, 0);
    EXPECT_DOUBLE_EQ(ready.target.time, 50.4 + 0.35 + 0.8);
    Button readyShown = freshButton();
    readyShown.visible = true;
    showButtonPressed(readyShown, 0);
    EXPECT_EQ(readyShown.keyCount, 0);
    EXPECT_TRUE(readyShown.pressed);
    EXPECT_EQ(readyShown.target.brightness, 0.6);

    at(60.0);
    Button side = freshButton();
    side.visible = true;
    pressButton(side, true);
    EXPECT_TRUE(side.pressed);
    EXPECT_EQ(side.target.brightness, 0.6);
    EXPECT_EQ(side.colour[0], 0.5);
    EXPECT_DOUBLE_EQ(side.target.time, 60.6);
    releaseButton(side, true);
    EXPECT_FALSE(side.pressed);
    EXPECT_EQ(side.colour[1], 0.8);
    EXPECT_EQ(side.target.brightness, 1);
    EXPECT_DOUBLE_EQ(side.target.time, 60.8);
    releaseButton(side, false);
    EXPECT_EQ(side.target.z, -70);
    EXPECT_EQ(side.colour[1], 0.8);
}

}  // namespace

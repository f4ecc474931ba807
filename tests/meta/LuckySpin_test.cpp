/*
 * Checks the lucky wheel: the weighted draw, the turn to the drawn slot and the way it slows down.
 * OnSpin() draws a slot and moves targetAngle on, and each engine step then brings currentAngle
 * nearer until isSpin falls and onStopped reports the slot. Angles add up from spin to spin and
 * are not reset.
 */
#include <gtest/gtest.h>

#include "MetaFixture.h"
#include "core/TimeMng.h"
#include "engine/core/Random.h"
#include "meta/spin/LuckySpin.h"

namespace {

struct SpinFixture : MetaFixture {
    LuckySpin* spin = nullptr;
    engine::Transform* wheel = nullptr;

    SpinFixture() {
        engine::GameObject& object = engine.scene().createObject("spin");
        wheel = &engine.scene().createObject("wheel", &object.transform()).transform();
        spin = &object.addComponent<LuckySpin>();
        spin->container = wheel;
        spin->speed = 20.0f;
        spin->angle = 90.0f;
        // Four slots of 90 degrees fill the circle. Tests replace these weights to force a result.
        spin->rates = {1.0f, 1.0f, 1.0f, 1.0f};
    }
    /// Steps until the wheel rests (at most `limit` frames); the frames it took.
    int spinOut(int limit = 5000) {
        int n = 0;
        while (spin->isSpin && n < limit) {
            engine.step();
            ++n;
        }
        return n;
    }
};

TEST_F(SpinFixture, AOnlyPositiveWeightAlwaysWins) {
    spin->rates = {1.0f, 0.0f, 0.0f};
    for (int i = 0; i < 200; ++i) EXPECT_EQ(spin->GetResultSlot(), 0);
    spin->rates = {};
    EXPECT_EQ(spin->GetResultSlot(), 0);
    // An equal draw is left out and the later ones move down a place.
    spin->rates = {0.0f, 0.0f, 1.0f, 0.0f};
    for (int i = 0; i < 50; ++i) EXPECT_EQ(spin->GetResultSlot(), 1);
}

TEST_F(SpinFixture, TheWheelTurnsWholeTurnsAndTheDrawnSlotsAngle) {
    // The weight of 1000 makes the draw certain in practice, and the tiny weights keep the losing
    // draws from all being an equal 0.
    spin->rates = {0.0f, 1e-6f, 1000.0f, 1e-6f};  // draws slot 2
    spin->OnSpin();
    // Four whole turns and two slots: 4 x 360 + 2 x 90 = 1620.
    EXPECT_FLOAT_EQ(spin->targetAngle, 1620.0f);
    engine.step();
    EXPECT_FLOAT_EQ(spin->currentSpeed, 20.0f) << "the first step is the top speed";
    spinOut();
    EXPECT_FLOAT_EQ(wheel->localRotation(), 1620.0f);
    EXPECT_EQ(spin->shownSlot(), 2);
    spin->rates = {0.0f, 1000.0f, 1e-6f, 2e-6f};  // then slot 1
    spin->OnSpin();
    spinOut();
    // Continues from 1620: 1440 for the turns and 90 for slot 1 give 3150.
    EXPECT_FLOAT_EQ(wheel->localRotation(), 3150.0f);
}

TEST_F(SpinFixture, ItCreepsInAtOneDegreeAndStandsStillWhileFrozen) {
    spin->rates = {1.0f, 0.0f, 0.0f, 0.0f};
    spin->OnSpin();
    TimeMng::Scale(0.0f);
    // At time scale 0 the engine still steps, but the wheel gains no angle.
    frames(30);
    EXPECT_FLOAT_EQ(spin->currentAngle, 0.0f);
    TimeMng::Scale(1.0f);
    while (spin->isSpin && spin->targetAngle - spin->currentAngle > 30.0f) engine.step();
    engine.step();
    EXPECT_FLOAT_EQ(spin->currentSpeed, 1.0f);
    int stopped = -1;
    spin->onStopped = [&stopped](int slot) { stopped = slot; };
    spinOut();
    EXPECT_EQ(stopped, 0);
}

TEST_F(SpinFixture, APressDuringASpinStopsFurtherOnAtTheSumOfTheDraws) {
    spin->rates = {0.0f, 1000.0f, 1e-6f, 2e-6f};
    spin->OnSpin();
    frames(10);
    spin->OnSpin();  // a second press while it turns
    int stopped = -1, stops = 0;
    spin->onStopped = [&](int slot) {
        stopped = slot;
        ++stops;
    };
    spinOut();
    EXPECT_FLOAT_EQ(wheel->localRotation(), 2 * (1440.0f + 90.0f));
    // Both draws gave slot 1, yet the angles add up: 3060 is eight turns and 180 degrees, which is
    // slot 2.
    EXPECT_EQ(stopped, 2);
    EXPECT_EQ(stops, 1);
}

}  // namespace

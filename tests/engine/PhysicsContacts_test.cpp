/*
 * Tests which contact callbacks reach which objects, in which step and in what order. ContactLog
 * components write each callback as a word and the other object's name into lists held by the
 * test, and the test compares those lists after a number of steps. The lists are declared before
 * the scene, so they outlive the components that write to them, and they are cleared between
 * phases so that only the new calls are compared. The cases change the scene between steps or
 * inside a callback: teleports, deactivation, destruction, layers, and bodies that come and go.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsTestScene.h"

using namespace physics_test;

namespace {

using Calls = std::vector<std::string>;

// For checks where the number of one call matters and the rest of the list does not.
long count(const Calls& calls, const std::string& call) { return std::count(calls.begin(), calls.end(), call); }

/// A weightless body overlapping a trigger zone from the first step on.
struct Overlapping : PhysicsScene {
    Rigidbody2D& runner;
    GameObject& zone;

    // The base scene is built first, so its helpers can be used for the members. The runner covers
    // x from -0.5 to 0.5 and the zone from -0.5 to 1.5, so they overlap from the start.
    Overlapping(Calls& runnerCalls, Calls& zoneCalls)
        : runner(body("runner", {0, 0}, {1, 1})), zone(box("zone", {0.5f, 0}, {2, 2}, 0, true)) {
        // Otherwise the runner would fall out of the zone and end the overlap by itself.
        runner.setGravityScale(0.0f);
        runner.gameObject().addComponent<ContactLog>(runnerCalls);
        zone.addComponent<ContactLog>(zoneCalls);
    }
};

TEST(PhysicsTriggers, EnterOnceStayEveryStepExitOnce) {
    Calls runnerCalls, zoneCalls;
    Overlapping s(runnerCalls, zoneCalls);
    // The first step reports both the enter and a stay, so five steps give one enter and five
    // stays.
    s.steps(5);
    EXPECT_EQ(runnerCalls, (Calls{"enter:zone", "stay:zone", "stay:zone", "stay:zone", "stay:zone", "stay:zone"}));
    EXPECT_EQ(zoneCalls, (Calls{"enter:runner", "stay:runner", "stay:runner", "stay:runner", "stay:runner", "stay:runner"}));

    runnerCalls.clear();
    s.runner.transform().setPosition({10, 0, 0});
    // Three steps but a single exit, with no stay on the step that ends the overlap.
    s.steps(3);
    EXPECT_EQ(runnerCalls, (Calls{"exit:zone"}));
}

TEST(PhysicsTriggers, ATriggerNeverPushes) {
    Calls runnerCalls, zoneCalls;
    Overlapping s(runnerCalls, zoneCalls);
    s.runner.setVelocity({1, 0});
    s.steps(60);
    // One unit per second for 60 steps: the runner covers the full distance although it is inside
    // the zone the whole way.
    EXPECT_NEAR(s.runner.transform().position().x, 1.0f, 1e-3f);
    EXPECT_EQ(count(runnerCalls, "collide:zone"), 0);
}

TEST(PhysicsTriggers, TimeScaleZeroStopsStays) {
    Calls runnerCalls, zoneCalls;
    Overlapping s(runnerCalls, zoneCalls);
    s.steps(2);
    s.engine.time().setTimeScale(0.0f);
    // Drops the enter and stays of the two running steps. The overlap itself goes on, so an empty
    // list means that no step was taken.
    runnerCalls.clear();
    s.steps(5);
    EXPECT_TRUE(runnerCalls.empty());
}

TEST(PhysicsTriggers, DeactivatedObjectGetsAndCausesNoMoreCallbacks) {
    Calls runnerCalls, zoneCalls;
    Overlapping s(runnerCalls, zoneCalls);
    s.steps(2);
    runnerCalls.clear();
    zoneCalls.clear();
    // The two sides differ: the zone hears one exit, while the runner, already inactive, does not
    // hear its own.
    s.runner.gameObject().setActive(false);
    s.steps(4);
    EXPECT_TRUE(runnerCalls.empty());
    EXPECT_EQ(zoneCalls, (Calls{"exit:runner"}));  // the zone learns it left, then hears no more

    zoneCalls.clear();
    s.runner.gameObject().setActive(true);
    s.steps(1);
    // Coming back counts as a new contact, so it begins with an enter again.
    EXPECT_EQ(runnerCalls, (Calls{"enter:zone", "stay:zone"}));
    EXPECT_EQ(zoneCalls, (Calls{"enter:runner", "stay:runner"}));
}

TEST(PhysicsTriggers, DisabledColliderStopsCallbacks) {
    Calls runnerCalls, zoneCalls;
    Overlapping s(runnerCalls, zoneCalls);
    s.steps(1);
    runnerCalls.clear();
    // Here only the zone's collider goes. The runner stays active, so it does hear the exit.
    s.zone.getComponent<BoxCollider2D>()->setEnabled(false);
    s.steps(3);
    EXPECT_EQ(runnerCalls, (Calls{"exit:zone"}));
}

/// Takes every object it touches out of play, as a pickup does.
class Collector : public Behaviour {
public:
    Collector(Calls& calls, bool destroy) : calls_(calls), destroy_(destroy) {}
    void OnTriggerEnter2D(Collider2D& other) override {
        // Recorded before the object is taken out, while its name can still be read.
        calls_.push_back("take:" + other.gameObject().name());
        if (destroy_)
            other.gameObject().destroy();
        else
            other.gameObject().setActive(false);
    }
    void OnTriggerStay2D(Collider2D& other) override { calls_.push_back("stay:" + other.gameObject().name()); }

private:
    Calls& calls_;
    bool destroy_;
};

class PhysicsPickup : public ::testing::TestWithParam<bool> {};

TEST_P(PhysicsPickup, TakingObjectsOutOfPlayInsideACallbackIsSafe) {
    const bool destroy = GetParam();
    Calls calls, coinCalls;
    PhysicsScene s;
    Rigidbody2D& player = s.body("player", {0, 0}, {1, 1});
    player.setGravityScale(0.0f);
    // The player is the trigger and the coins are plain boxes, so the enters come from the
    // player's side.
    player.gameObject().getComponent<BoxCollider2D>()->setTrigger(true);
    player.gameObject().addComponent<Collector>(calls, destroy);
    // All three coins lie on the same spot, so their enters fall into one step and each is taken
    // out while that step's other callbacks are being delivered.
    for (const char* name : {"coin1", "coin2", "coin3"}) s.box(name, {0.2f, 0}, {0.5f, 0.5f}).addComponent<ContactLog>(coinCalls);
    s.steps(4);

    // Each taken once. A deactivated coin is out of play at once; a destroyed one stays in
    // play, and in the overlap, until the end of the frame.
    Calls expected{"take:coin1", "take:coin2", "take:coin3"};
    // Placed in front because the recorded calls are sorted and "stay" comes before "take".
    if (destroy) expected.insert(expected.begin(), {"stay:coin1", "stay:coin2", "stay:coin3"});
    // The order among the coins is not part of what is tested.
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, expected);
    // A coin heard of the player at most on the step it was taken.
    EXPECT_LE(count(coinCalls, "stay:player"), 3);
    if (destroy) {
        // Only the player's own box is left, in the scene and in the world alike.
        EXPECT_TRUE(s.engine.scene().findAll<BoxCollider2D>(true).size() == 1u);
        EXPECT_EQ(s.physics.colliderCount(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsPickup, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "destroy" : "deactivate"; });

TEST(PhysicsTriggers, DestroyedMidContactNeverReachesTheOther) {
    Calls runnerCalls, zoneCalls;
    Overlapping s(runnerCalls, zoneCalls);
    s.steps(2);
    zoneCalls.clear();
    // Called between frames, so the runner still takes part in the next step, which gives the zone
    // its last stay. Unlike a deactivated object, a destroyed one causes no exit.
    s.runner.gameObject().destroy();
    s.steps(3);
    // The runner went at the end of the frame; its contact ended with it, unreported.
    EXPECT_EQ(zoneCalls, (Calls{"stay:runner"}));
    EXPECT_EQ(s.physics.bodyCount(), 0u);
}

TEST(PhysicsCollisions, EnterOnLandingWithNormalAndImpactVelocity) {
    Calls boxCalls, floorCalls;
    PhysicsScene s;
    s.box("floor", {0, -0.5f}, {20, 1}).addComponent<ContactLog>(floorCalls);
    Rigidbody2D& body = s.body("crate", {0, 2}, {1, 1});
    ContactLog& log = body.gameObject().addComponent<ContactLog>(boxCalls);
    // The fall takes a little over half of these steps. The crate rests on the floor for the
    // others, and no further collide call may come from that.
    s.steps(60);
    EXPECT_EQ(boxCalls, (Calls{"collide:floor"}));
    EXPECT_EQ(floorCalls, (Calls{"collide:crate"}));
    // The collision as the crate was told it, so "other" below is seen from the crate's side.
    const Collision2D& c = log.lastCollision;
    EXPECT_NEAR(c.normal.x, 0.0f, 1e-4f);
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-4f);           // from the floor towards the crate
    EXPECT_LT(c.relativeVelocity.y, -4.0f);         // it fell 1.5 units: about -5.4 at impact
    EXPECT_EQ(c.gameObject.get()->name(), "floor");
    EXPECT_EQ(c.rigidbody.get(), nullptr);          // the floor has no body
    // Despite its name this is the receiver's own collider, not the floor's.
    EXPECT_EQ(c.otherCollider.get(), body.gameObject().getComponent<BoxCollider2D>());
    EXPECT_NEAR(c.point.y, 0.0f, 0.05f);
    EXPECT_NEAR(body.transform().position().y, 0.5f, 0.02f);

    boxCalls.clear();
    // Lifting the crate off by code ends the contact just as leaving by motion would, reported on
    // the next step.
    body.transform().setPosition({0, 5, 0});
    s.steps(1);
    EXPECT_EQ(boxCalls, (Calls{"part:floor"}));
}

// One combination of trigger and matrix setting. The name becomes part of the test's name, so it
// holds only letters, digits and underscores.
struct LayerCase {
    const char* name;
    bool trigger;
    bool layersCollide;
};

class PhysicsLayerMatrix : public ::testing::TestWithParam<LayerCase> {};

TEST_P(PhysicsLayerMatrix, MatrixDecidesContactsAndTriggers) {
    const LayerCase& c = GetParam();
    constexpr int kPlayer = 8, kGround = 9;
    Calls calls;
    PhysicsScene s;
    s.physics.setLayersCollide(kPlayer, kGround, c.layersCollide);
    EXPECT_EQ(s.physics.layersCollide(kGround, kPlayer), c.layersCollide);  // symmetric
    s.box("ground", {0, -0.5f}, {20, 1}, kGround, c.trigger);
    Rigidbody2D& player = s.body("player", {0, 2}, {1, 1}, BodyType::Dynamic, kPlayer);
    player.gameObject().addComponent<ContactLog>(calls);
    s.steps(60);

    const std::string enter = c.trigger ? "enter:ground" : "collide:ground";
    EXPECT_EQ(count(calls, enter), c.layersCollide ? 1 : 0);
    // Only a solid ground on a colliding layer stops the fall.
    const bool landed = c.layersCollide && !c.trigger;
    // On the ground the player rests at 0.5. Otherwise it falls about 5 units in 60 steps, from 2
    // to about -3, so the sign of y tells the two apart.
    EXPECT_EQ(player.transform().position().y > 0.0f, landed);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsLayerMatrix,
                         ::testing::Values(LayerCase{"collision_layers_collide", false, true},
                                           LayerCase{"collision_layers_apart", false, false},
                                           LayerCase{"trigger_layers_collide", true, true},
                                           LayerCase{"trigger_layers_apart", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsLayerMatrix, LayerChangesTakeEffectOnTheNextStep) {
    Calls runnerCalls, zoneCalls;
    Overlapping s(runnerCalls, zoneCalls);
    // Set before the first step, so the overlap never begins while this pair of layers is kept
    // apart.
    s.zone.setLayer(5);
    s.physics.setLayersCollide(0, 5, false);
    s.steps(2);
    EXPECT_TRUE(runnerCalls.empty());
    // Layers 6 and 5 may still meet, so the overlap that was there all along now counts as a new
    // contact.
    s.runner.gameObject().setLayer(6);
    s.steps(1);
    EXPECT_EQ(runnerCalls, (Calls{"enter:zone", "stay:zone"}));
    s.physics.setLayersCollide(6, 5, false);
    s.steps(1);
    // Forbidding the pair ends a running contact with an exit and does not drop it silently.
    EXPECT_EQ(runnerCalls.back(), "exit:zone");
}

// A contact made possible between two steps begins on the very next one, whatever made it
// possible: a body or a static collider moved by code, or the layer matrix.
TEST(PhysicsTriggers, AContactMadePossibleBetweenStepsBeginsOnTheNextStep) {
    struct Case {
        const char* name;
        // Runs before the first step, so no contact exists yet when the two are brought together.
        void (*keepApart)(Overlapping&);
        void (*bringTogether)(Overlapping&);
    };
    const Case cases[] = {
        {"the body teleported in", [](Overlapping& s) { s.runner.transform().setPosition({10, 0, 0}); },
         [](Overlapping& s) { s.runner.transform().setPosition({0, 0, 0}); }},
        {"the static zone moved onto the body", [](Overlapping& s) { s.zone.transform().setPosition({10, 0, 0}); },
         [](Overlapping& s) { s.zone.transform().setPosition({0.5f, 0, 0}); }},
        {"the matrix let their layers meet",
         [](Overlapping& s) {
             // The shapes keep overlapping here; the matrix alone holds them apart.
             s.zone.setLayer(5);
             s.physics.setLayersCollide(0, 5, false);
         },
         [](Overlapping& s) { s.physics.setLayersCollide(0, 5, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calls runnerCalls, zoneCalls;
        Overlapping s(runnerCalls, zoneCalls);
        c.keepApart(s);
        // Lets the world settle with the pair apart, so what follows tests a change and not the
        // first step.
        s.steps(2);
        ASSERT_TRUE(runnerCalls.empty());
        c.bringTogether(s);
        // Exactly one step: a contact noticed one step late would leave both lists empty.
        s.steps(1);
        EXPECT_EQ(runnerCalls, (Calls{"enter:zone", "stay:zone"}));
        EXPECT_EQ(zoneCalls, (Calls{"enter:runner", "stay:runner"}));
    }
}

TEST(PhysicsCollisions, CallbacksReachTheBodyObjectOfAChildCollider) {
    Calls calls;
    PhysicsScene s;
    s.box("floor", {0, -0.5f}, {20, 1});
    GameObject& runner = s.engine.scene().createObject("runner");
    runner.transform().setPosition({0, 3, 0});
    // The body and the log sit on the runner, the only collider on its child, so the call must
    // travel from the collider to the object of its body.
    runner.addComponent<Rigidbody2D>();
    runner.addComponent<ContactLog>(calls);
    GameObject& feet = s.engine.scene().createObject("feet", &runner.transform());
    feet.addComponent<CircleCollider2D>(0.5f);
    // The circle's bottom starts 2.5 above the floor, which takes about 43 steps to fall.
    s.steps(60);
    EXPECT_EQ(calls, (Calls{"collide:floor"}));
}

// Who hears a collider's callbacks is remembered between steps: a behaviour added later, or a
// body that changes under the collider, must still be heard from the next step on.
TEST(PhysicsTriggers, ABehaviourAddedLaterHearsTheNextStays) {
    Calls runnerCalls, zoneCalls, lateCalls;
    Overlapping s(runnerCalls, zoneCalls);
    // Two steps first, so the contact is running and its listeners are known before more are
    // added.
    s.steps(2);
    s.zone.addComponent<ContactLog>(lateCalls);
    s.runner.gameObject().addComponent<ContactLog>(lateCalls);
    s.steps(1);
    // Both late logs share one list, so this also fixes the order: the runner is told before the
    // zone. Neither gets an enter, since the contact began before they came.
    EXPECT_EQ(lateCalls, (Calls{"stay:zone", "stay:runner"}));
    // One stay for each of the three steps: the zone's first log goes on hearing beside the new
    // one.
    EXPECT_EQ(count(zoneCalls, "stay:runner"), 3);
}

TEST(PhysicsTriggers, CallbacksFollowTheColliderOntoAnotherBody) {
    Calls outerCalls, innerCalls;
    PhysicsScene s;
    s.box("zone", {0, 0}, {4, 4}, 0, true);
    GameObject& outer = s.engine.scene().createObject("outer");
    outer.addComponent<Rigidbody2D>().setGravityScale(0.0f);
    outer.addComponent<ContactLog>(outerCalls);
    GameObject& inner = s.engine.scene().createObject("inner", &outer.transform());
    Rigidbody2D& innerBody = inner.addComponent<Rigidbody2D>();
    innerBody.setGravityScale(0.0f);
    inner.addComponent<ContactLog>(innerCalls);
    GameObject& feet = s.engine.scene().createObject("feet", &inner.transform());
    feet.addComponent<CircleCollider2D>(0.5f);
    s.steps(2);
    // The feet belong to the nearest body above them, the inner one, so the outer object hears
    // nothing.
    EXPECT_EQ(innerCalls, (Calls{"enter:zone", "stay:zone", "stay:zone"}));
    EXPECT_TRUE(outerCalls.empty());

    // Both objects hold as many components: only the change of body tells the lists apart.
    innerBody.setEnabled(false);
    innerCalls.clear();
    s.steps(2);
    EXPECT_TRUE(innerCalls.empty());
    // Changing the body ends the contact and starts it again. The outer object, which owns the
    // collider by now, hears both, while the inner one does not even hear the exit.
    EXPECT_EQ(outerCalls, (Calls{"exit:zone", "enter:zone", "stay:zone", "stay:zone"}));
}

}  // namespace

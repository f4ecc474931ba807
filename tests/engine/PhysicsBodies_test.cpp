/*
 * Tests how 2D bodies, colliders and object transforms drive one another. The scenes are built in
 * code or through named fields, advanced by a number of steps, and then read back through
 * transforms and point queries. Physics writes poses into the transforms, and a transform set by
 * code between steps moves the body or collider on the next step, so the tests step once before
 * they look. The later tests cover pausing, a world destroyed before its components, and a world
 * rebuilt in the middle of a fall.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <type_traits>

#include "PhysicsTestScene.h"

using namespace physics_test;

namespace {

TEST(PhysicsBodies, GravityScaleScalesTheFall) {
    PhysicsScene s;
    Rigidbody2D& light = s.body("light", {0, 100}, {1, 1});
    // Five units to the side, so the two boxes never touch and each falls freely.
    Rigidbody2D& heavy = s.body("heavy", {5, 100}, {1, 1});
    heavy.setGravityScale(4.0f);
    s.steps(40);
    const float lightDrop = 100.0f - light.transform().position().y;
    const float heavyDrop = 100.0f - heavy.transform().position().y;
    // Guards the division below: without a real fall the ratio would mean nothing.
    ASSERT_GT(lightDrop, 1.0f);
    EXPECT_NEAR(heavyDrop / lightDrop, 4.0f, 0.02f);
    // Forty steps of 1/60 s give -9.81 * 40 / 60 = -6.54.
    EXPECT_NEAR(light.velocity().y, -9.81f * 40.0f / 60.0f, 0.01f);
    EXPECT_FLOAT_EQ(light.transform().position().x, 0.0f);
}

struct MotionCase {
    const char* name;
    BodyType type;
    Vec2 velocity;
    // The position after 60 steps, which is also the displacement, since every body starts at the
    // origin.
    Vec2 expectedAfterOneSecond;
};

class PhysicsMotion : public ::testing::TestWithParam<MotionCase> {};

TEST_P(PhysicsMotion, BodyTypesMoveTheirOwnWay) {
    const MotionCase& c = GetParam();
    PhysicsScene s;
    Rigidbody2D& body = s.body("body", {0, 0}, {1, 1}, c.type);
    // Set on the static body too, whose row expects it to stay at the origin all the same.
    body.setVelocity(c.velocity);
    s.steps(60);
    const Vec3 p = body.transform().position();
    EXPECT_NEAR(p.x, c.expectedAfterOneSecond.x, 0.01f) << c.name;
    EXPECT_NEAR(p.y, c.expectedAfterOneSecond.y, 0.1f) << c.name;
}

// The test names come from the body type, and gtest needs them unique, so a second row with the
// same type would need another naming scheme.
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsMotion,
                         ::testing::Values(MotionCase{"kinematic: by velocity, no gravity", BodyType::Kinematic, {2, 1}, {2, 1}},
                                           MotionCase{"static: never", BodyType::Static, {2, 1}, {0, 0}},
                                           // 1 s of fall under -9.81 in 60 semi-implicit steps: -9.81 * 61/120
                                           MotionCase{"dynamic: velocity and gravity", BodyType::Dynamic, {2, 0}, {2, -4.987f}}),
                         [](const auto& info) { return std::string(toString(info.param.type)); });

TEST(PhysicsBodies, TransformMovedByCodeTeleportsTheBody) {
    PhysicsScene s;
    Rigidbody2D& body = s.body("body", {0, 0}, {1, 1});
    // Without gravity the body stays exactly where the code puts it, so the small tolerances below
    // hold.
    body.setGravityScale(0.0f);
    GameObject& wall = s.box("wall", {0, -10}, {1, 1});
    // Puts both objects into the world first, so that the positions set next are moves and not
    // starting places.
    s.steps(1);

    body.transform().setPosition({20, 5, 3});
    wall.transform().setPosition({-20, 0, 0});
    s.steps(1);
    EXPECT_NEAR(body.transform().position().x, 20.0f, 1e-4f);
    EXPECT_NEAR(body.transform().position().y, 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(body.transform().position().z, 3.0f);  // depth is the transform's own

    // The bodies are where the transforms say, for queries and contacts alike.
    const auto atBody = s.physics.overlapPoint({20, 5});
    ASSERT_EQ(atBody.size(), 1u);
    EXPECT_EQ(&atBody[0]->gameObject(), &body.gameObject());
    EXPECT_TRUE(s.physics.overlapPoint({0, -10}).empty());
    EXPECT_EQ(s.physics.overlapPoint({-20, 0}).size(), 1u);
}

// The sync keeps what it reads of each collider in a list beside the world's colliders: a
// collider that came, went, was rebuilt or changed body must still be moved and refiltered
// as its object is, and its neighbours too.
TEST(PhysicsBodies, StaticCollidersFollowTheirObjectsWhateverCameAndWentBefore) {
    struct Case {
        const char* name;
        // Kept as a name because the objects are created anew for each case, after this table is
        // built.
        const char* moved;  // the object moved afterwards
        // A plain function pointer, so the lambdas in the table cannot capture anything; all they
        // need comes in as arguments.
        void (*before)(PhysicsScene&, GameObject& a, GameObject& b, GameObject& c);
    };
    const Case cases[] = {
        {"nothing before", "b", [](PhysicsScene&, GameObject&, GameObject&, GameObject&) {}},
        {"the one before it disabled", "c",
         [](PhysicsScene&, GameObject& a, GameObject&, GameObject&) { a.getComponent<BoxCollider2D>()->setEnabled(false); }},
        {"the one before it destroyed", "b",
         [](PhysicsScene& s, GameObject& a, GameObject&, GameObject&) {
             // The object is gone after this step, so this row must not name "a" as the one moved:
             // the test would then use a reference to a destroyed object.
             a.destroy();
             s.steps(1);
         }},
        {"itself disabled and enabled again", "a",
         [](PhysicsScene& s, GameObject& a, GameObject&, GameObject&) {
             a.getComponent<BoxCollider2D>()->setEnabled(false);
             // Gives the world a frame without the collider, so that enabling it again is a real
             // return.
             s.steps(1);
             a.getComponent<BoxCollider2D>()->setEnabled(true);
         }},
        {"its shape rebuilt", "b",
         [](PhysicsScene& s, GameObject&, GameObject& b, GameObject&) {
             // The taller box still covers the object's centre, where the queries below look.
             b.getComponent<BoxCollider2D>()->setSize({1, 2});
             s.steps(1);
         }},
        {"a body came and went on it", "c",
         [](PhysicsScene& s, GameObject&, GameObject&, GameObject& c) {
             // Kinematic, so the object does not fall while it has a body. The collider goes from
             // static to the body's and back to static.
             Rigidbody2D& body = c.addComponent<Rigidbody2D>(BodyType::Kinematic);
             s.steps(1);
             body.setEnabled(false);
             s.steps(1);
         }},
    };
    // Differs from layer 0, where the boxes start, so the query at the new place succeeds only if
    // both the position and the filter were updated.
    constexpr int kMovedLayer = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        GameObject& a = s.box("a", {0, 0}, {1, 1});
        GameObject& b = s.box("b", {10, 0}, {1, 1});
        GameObject& cc = s.box("c", {20, 0}, {1, 1});
        // Refs and not pointers, because a case may destroy an object: get() then gives null,
        // which the loop below skips.
        const Ref<GameObject> others[] = {&a, &b, &cc};
        s.steps(1);
        c.before(s, a, b, cc);
        s.steps(1);
        GameObject& moved = std::string_view(c.moved) == "a" ? a : std::string_view(c.moved) == "b" ? b : cc;
        // Read before the move. The boxes stand 10 apart, so nothing else can cover this point
        // once the object has left.
        const Vec2 from = moved.transform().position().xy();
        moved.transform().setPosition({40, 0, 0});
        moved.setLayer(kMovedLayer);
        s.steps(1);
        const auto there = s.physics.overlapPoint({40, 0}, layerBit(kMovedLayer));
        ASSERT_EQ(there.size(), 1u) << "moved and refiltered";
        EXPECT_EQ(&there[0]->gameObject(), &moved);
        EXPECT_TRUE(s.physics.overlapPoint(from).empty()) << "gone from where it was";
        for (const Ref<GameObject>& ref : others) {
            const GameObject* const other = ref.get();
            // Skips what has no place to check: a destroyed object, the moved one, and one whose
            // collider was switched off. The others must still be found where they were, on layer
            // 0.
            if (!other || other == &moved || !other->getComponent<BoxCollider2D>()->inWorld()) continue;
            const auto still = s.physics.overlapPoint(other->transform().position().xy(), layerBit(0));
            ASSERT_EQ(still.size(), 1u) << other->name() << " stays";
            EXPECT_EQ(&still[0]->gameObject(), other);
        }
    }
}

TEST(PhysicsBodies, PhysicsWritesPoseBackToAChildTransform) {
    PhysicsScene s;
    GameObject& holder = s.engine.scene().createObject("holder");
    holder.transform().setPosition({10, 0, 0});
    GameObject& ball = s.engine.scene().createObject("ball", &holder.transform());
    ball.transform().setLocalPosition({0, 5, 0});
    ball.addComponent<CircleCollider2D>(0.5f);
    Rigidbody2D& body = ball.addComponent<Rigidbody2D>();
    // The ball has to be free to turn, or it could not roll and the rotation check at the end
    // would fail.
    body.setFixedRotation(false);
    s.box("slope", {10, 0}, {6, 1}).transform().setRotation(20.0f);
    s.steps(90);
    // The ball landed on the slope and rolled down it, to the left: world pose written back.
    EXPECT_LT(ball.transform().position().x, 9.5f);
    // The holder stands at x = 10 without rotation, so world and local x must differ by exactly
    // that. Writing the world pose straight into the local one would make the difference wrong.
    EXPECT_NEAR(ball.transform().position().x - ball.transform().localPosition().x, 10.0f, 1e-4f);
    EXPECT_GT(std::abs(ball.transform().rotation()), 5.0f);
}

TEST(PhysicsBodies, ChildCollidersHangOnTheBodyWithTheirOffset) {
    PhysicsScene s;
    s.box("floor", {0, -0.5f}, {20, 1});
    // Created inactive, so the body, the child and its collider are all in place before any of
    // them goes live.
    GameObject& runner = s.engine.scene().createObject("runner", nullptr, false);
    runner.transform().setPosition({0, 5, 0});
    Rigidbody2D& body = runner.addComponent<Rigidbody2D>();
    GameObject& feet = s.engine.scene().createObject("feet", &runner.transform());
    feet.transform().setLocalPosition({0, -1, 0});
    Collider2D& feetBox = feet.addComponent<BoxCollider2D>(Vec2{1, 1});
    runner.setActive(true);
    s.steps(120);
    EXPECT_EQ(feetBox.attachedRigidbody(), &body);
    // The feet's bottom (1.5 below the body) rests on the floor's top at 0.
    EXPECT_NEAR(runner.transform().position().y, 1.5f, 0.02f);
    EXPECT_NEAR(feet.transform().position().y, 0.5f, 0.02f);

    // Without the body, the feet are a static collider of their own where they are.
    body.setEnabled(false);
    s.steps(1);
    EXPECT_EQ(feetBox.attachedRigidbody(), nullptr);
    EXPECT_TRUE(feetBox.inWorld());
    // The point is the centre of the feet, above the floor's top at 0, and the runner has no
    // collider of its own, so the feet alone can answer.
    EXPECT_EQ(s.physics.overlapPoint({0, 0.5f}).size(), 1u);
    body.setEnabled(true);
    s.steps(1);
    EXPECT_EQ(feetBox.attachedRigidbody(), &body);
}

TEST(PhysicsBodies, TimeScaleZeroDoesNotStep) {
    PhysicsScene s;
    Rigidbody2D& body = s.body("body", {0, 10}, {1, 1});
    // Frames go on running, but none of them may step the physics.
    s.engine.time().setTimeScale(0.0f);
    s.steps(10);
    EXPECT_EQ(s.physics.stepCount(), 0);
    EXPECT_FLOAT_EQ(body.transform().position().y, 10.0f);
    s.engine.time().setTimeScale(1.0f);
    s.steps(3);
    // Three frames, three steps: the ten paused frames are not caught up afterwards.
    EXPECT_EQ(s.physics.stepCount(), 3);
    EXPECT_LT(body.transform().position().y, 10.0f);
}

TEST(PhysicsBodies, SimulatedOffFreezesTheBodyAndItsContacts) {
    PhysicsScene s;
    Rigidbody2D& body = s.body("body", {0, 10}, {1, 1});
    body.setSimulated(false);
    s.steps(10);
    EXPECT_FLOAT_EQ(body.transform().position().y, 10.0f);
    // A body that is not simulated is out of reach of queries as well.
    EXPECT_TRUE(s.physics.overlapPoint({0, 10}).empty());
    body.setSimulated(true);
    s.steps(10);
    EXPECT_LT(body.transform().position().y, 10.0f);
}

TEST(PhysicsBodies, ComponentsOutliveTheWorldSafely) {
    Engine engine;  // declared first: the world goes before the scene does
    {
        // Lives only for this block, while the engine, the scene and the components go on after
        // it.
        PhysicsWorld physics;
        engine.addService(physics);
        GameObject& object = engine.scene().createObject("body");
        object.addComponent<BoxCollider2D>();
        Rigidbody2D& body = object.addComponent<Rigidbody2D>();
        engine.step();
        EXPECT_TRUE(body.inWorld());
    }
    EXPECT_EQ(PhysicsWorld::current(), nullptr);
    engine.step();  // the world removed itself from the engine
    // The component is looked up again because its reference ended with the block. It must report
    // that it is in no world and not reach for the destroyed one.
    EXPECT_FALSE(engine.scene().findAll<Rigidbody2D>()[0]->inWorld());
}

TEST(PhysicsBodies, BodyTypeNamesRoundTrip) {
    for (const BodyType type : {BodyType::Dynamic, BodyType::Kinematic, BodyType::Static})
        EXPECT_EQ(bodyTypeFromString(toString(type)), type);
    // Names match by exact spelling; any other gives nullopt and not some default type.
    EXPECT_EQ(bodyTypeFromString("Dynamic"), std::nullopt);
}

}  // namespace

namespace {

/// Sets described fields by name, as a content reader does before the object is activated.
template <class C, class V>
void setField(C& component, std::string_view name, V value) {
    bool found = false;
    reflect::forEachField(component, [&](std::string_view field, auto& member) {
        // The lambda is compiled once for each field type, and the assignment would not compile
        // for a type that cannot take V. Such fields are dropped here, before the name is
        // compared.
        if constexpr (std::is_assignable_v<decltype(member)&, V>)
            if (field == name) {
                member = value;
                found = true;
            }
    });
    // Fails for a name that does not exist and also for one whose type cannot take the value.
    ASSERT_TRUE(found) << name;
}

TEST(PhysicsFields, AuthoredFieldsConfigureTheComponents) {
    PhysicsScene s;
    // Inactive until every field is written, so the components start with the authored values.
    GameObject& object = s.engine.scene().createObject("authored", nullptr, false);
    auto& body = object.addComponent<Rigidbody2D>();
    auto& box = object.addComponent<BoxCollider2D>();
    setField(body, "bodyType", BodyType::Kinematic);
    setField(body, "gravityScale", 0.5f);
    setField(body, "fixedRotation", false);
    setField(box, "size", Vec2{3, 1});
    setField(box, "offset", Vec2{1, 0});
    setField(box, "isTrigger", true);
    object.setActive(true);
    EXPECT_EQ(body.bodyType(), BodyType::Kinematic);
    EXPECT_FLOAT_EQ(body.gravityScale(), 0.5f);
    EXPECT_TRUE(box.isTrigger());
    // Inside only if the offset was applied: a box 3 wide centred on the object would end at x =
    // 1.5.
    EXPECT_EQ(s.physics.overlapPoint({2.4f, 0}).size(), 1u);  // box from x -0.5 to 2.5
    EXPECT_TRUE(s.physics.overlapPoint({-0.6f, 0}).empty());
    s.steps(30);
    EXPECT_FLOAT_EQ(object.transform().position().y, 0.0f);  // kinematic: gravity does not apply

    auto& circle = s.engine.scene().createObject("round").addComponent<CircleCollider2D>();
    setField(circle, "radius", 2.0f);
    EXPECT_FLOAT_EQ(circle.radius(), 2.0f);
}

}  // namespace

namespace {

// A world made anew keeps every member where it is and as it moves, and its contacts begin
// again: a crate sliding onto the ground lands there as it would have, and is told so.
TEST(PhysicsAfresh, AWorldMadeAnewKeepsItsBodiesMovingAndTheirContactsBeginAgain) {
    // Plays the same 90 steps with or without the rebuild and returns the position after each one.
    // The contact log goes to the caller's list, because the scene ends with the call.
    const auto fall = [](bool afresh, std::vector<std::string>& calls) {
        PhysicsScene scene;
        scene.box("ground", {0.0f, 0.0f}, {20.0f, 1.0f});
        Rigidbody2D& crate = scene.body("crate", {0.0f, 3.0f}, {1.0f, 1.0f});
        crate.setVelocity({1.0f, 0.0f});
        crate.gameObject().addComponent<ContactLog>(calls);
        std::vector<Vec2> path;
        for (int i = 0; i < 90; ++i) {
            // The crate is still in the air: it has 2 units to fall before resting on the ground,
            // which takes about 38 steps. A velocity lost here would bend the rest of the path in
            // both x and y.
            if (afresh && i == 10) scene.physics.startAfresh();
            scene.steps(1);
            path.push_back(crate.transform().position().xy());
        }
        return path;
    };
    std::vector<std::string> asItWas, madeAnew;
    const std::vector<Vec2> expected = fall(false, asItWas);
    const std::vector<Vec2> actual = fall(true, madeAnew);
    // Must hold before the loop, which indexes both paths with one counter.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-4) << "step " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-4) << "step " << i;
    }
    EXPECT_EQ(madeAnew, asItWas);
    EXPECT_EQ(madeAnew, (std::vector<std::string>{"collide:ground"}));
}

}  // namespace

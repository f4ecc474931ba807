/*
 * Checks that raycasts, point queries and box queries on the physics world find the right
 * colliders, and that an area of colliders gathered beforehand gives the same answers as the
 * world. Small scenes place named boxes at round coordinates, so the expected hits follow from
 * simple sums. The world's own query serves as the reference: area tests gather colliders about a
 * spot, ask the same question of area and world, and compare. An area answers by itself only when
 * the question lies inside its gathered box and layers, and otherwise passes it to the world, so
 * the cases are arranged to take both routes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "PhysicsTestScene.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsArea.h"

using namespace physics_test;

namespace {

// Two layers apart from layer 0, where boxes go when no layer is given, so a mask of either bit
// picks out one kind of collider and leaves the rest.
constexpr int kObstacle = 3, kGround = 4;

/// Along the ray y = 0.5 going right: an obstacle at x 2.5..3.5, a ground block at 5.5..6.5,
/// and an inactive box at x 1 that must never be found.
struct Course : PhysicsScene {
    Course() {
        box("obstacle", {3, 0.5f}, {1, 1}, kObstacle);
        box("block", {6, 0.5f}, {1, 1}, kGround);
        // It spans x 0.5..1.5, nearer to a ray from x 0 than the obstacle. A query that ignored
        // the inactive state would return it first when all layers are asked for, so the raycast
        // cases check this too.
        box("hidden", {1, 0.5f}, {1, 1}).setActive(false);
    }
};

struct RayCase {
    const char* name;
    Vec2 direction;
    float maxDistance;
    LayerMask mask;
    const char* expected;  // nullptr: no hit
    // Expected distance from the start to the hit. Rays start at x 0 and the ones that hit go
    // right, so it is also the x of the hit point. Not read when no hit is expected.
    float distance;
};

class PhysicsRaycast : public ::testing::TestWithParam<RayCase> {};

TEST_P(PhysicsRaycast, FirstHitOnTheMaskedLayers) {
    const RayCase& c = GetParam();
    Course s;
    // The ray starts at the height of the boxes' centres, so it meets their left faces squarely.
    // That is why the normal expected below is (-1, 0), pointing back at the start.
    const auto hit = s.physics.raycast({0, 0.5f}, c.direction, c.maxDistance, c.mask);
    if (!c.expected) {
        EXPECT_FALSE(hit.has_value());
        return;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider->gameObject().name(), c.expected);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit->point.x, c.distance, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-4f);
}

// The faces follow from centre minus half the width: 3 - 0.5 = 2.5 for the obstacle and 6 - 0.5 =
// 5.5 for the block. A length of 2 stops short of 2.5. The direction (7, 0) must still report 2.5,
// since distance is measured in world units and not in multiples of the direction. The last
// argument turns each name into part of the test's name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsRaycast,
    ::testing::Values(RayCase{"nearest", {1, 0}, 100, kAllLayers, "obstacle", 2.5f},
                      RayCase{"direction_is_normalised", {7, 0}, 100, kAllLayers, "obstacle", 2.5f},
                      RayCase{"masked_past_the_obstacle", {1, 0}, 100, layerBit(kGround), "block", 5.5f},
                      RayCase{"too_short", {1, 0}, 2, kAllLayers, nullptr, 0},
                      RayCase{"empty_mask", {1, 0}, 100, 0, nullptr, 0},
                      RayCase{"away_from_everything", {-1, 0}, 100, kAllLayers, nullptr, 0},
                      RayCase{"zero_direction", {0, 0}, 100, kAllLayers, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Sorting makes comparisons independent of the order in which the world lists colliders.
// Duplicates are kept, so a collider listed twice fails the comparison.
std::vector<std::string> names(const std::vector<Collider2D*>& colliders) {
    std::vector<std::string> n;
    for (const Collider2D* c : colliders) n.push_back(c->gameObject().name());
    std::sort(n.begin(), n.end());
    return n;
}

/// The world's own answer to a box test: whether its list for the box holds a collider the
/// test accepts.
bool worldMeets(PhysicsWorld& world, const BoxTest& test) {
    const std::vector<Collider2D*> listed = world.overlapBox(test.center, test.size, test.angleDegrees, test.mask);
    // A null accept takes any collider, so it has to be checked before the call.
    const auto accepted = [&](const Collider2D* c) { return !test.accept || test.accept(*c); };
    return std::any_of(listed.begin(), listed.end(), accepted);
}

/// One box test asked of an area.
bool areaMeets(const PhysicsArea& area, const BoxTest& test) { return area.anyOverlapBoxes(std::span(&test, 1)) != 0; }

/// A box test's accept is a plain function: this one keeps what it was asked, and accepts the
/// name wanted (any, when none is).
struct Asking {
    // Static because a plain function pointer can carry no state of its own. Both values outlast a
    // query, so a test has to reset them before each one it wants to examine.
    static inline std::vector<std::string> asked;
    static inline std::string wanted;
    static bool accept(const Collider2D& collider) {
        // Noted before the answer is given, so when a search stops at a match the accepted
        // collider is the last name in the list.
        asked.push_back(collider.gameObject().name());
        return wanted.empty() || collider.gameObject().name() == wanted;
    }
};

TEST(PhysicsOverlap, BoxAndPointFindEveryColliderOnTheMask) {
    Course s;
    using Names = std::vector<std::string>;
    // Centre 4.5 and width 4 span x 2.5..6.5, covering both boxes. The gap between them is
    // 3.5..5.5, so the width of 1.8 used below, 3.6..5.4, leaves 0.1 free on either side.
    EXPECT_EQ(names(s.physics.overlapBox({4.5f, 0.5f}, {4, 0.2f})), (Names{"block", "obstacle"}));
    EXPECT_EQ(names(s.physics.overlapBox({4.5f, 0.5f}, {4, 0.2f}, 0, layerBit(kGround))), (Names{"block"}));
    EXPECT_EQ(names(s.physics.overlapBox({4.5f, 0.5f}, {1.8f, 0.2f})), Names{});  // in the gap
    // Turned upright, a long thin box in the gap meets neither.
    EXPECT_EQ(names(s.physics.overlapBox({4.5f, 0.5f}, {4, 0.2f}, 90)), Names{});
    // Close to the obstacle's top right corner at (3.5, 1) but inside it. The next point, at x
    // 3.6, is 0.1 beyond the right face.
    EXPECT_EQ(names(s.physics.overlapPoint({3.4f, 0.9f})), (Names{"obstacle"}));
    EXPECT_EQ(names(s.physics.overlapPoint({3.6f, 0.5f})), Names{});
    EXPECT_EQ(names(s.physics.overlapPoint({1, 0.5f})), Names{});  // the inactive box
    EXPECT_EQ(names(s.physics.overlapPoint({3, 0.5f}, layerBit(kGround))), Names{});
}

struct AnyBoxCase {
    const char* name;
    Vec2 centre, size;
    // In degrees, turning the box about its centre.
    float angle;
    LayerMask mask;
};

// A box test agrees with the world's full list, whether the area answers it among the
// colliders it gathered about the box or asks the world: it finds a collider exactly when the
// list has it, asks only about colliders in that list, and stops at the first one accepted.
TEST(PhysicsArea, ABoxTestAgreesWithTheListAndStopsAtTheFirstAccepted) {
    Course s;
    const AnyBoxCase cases[] = {
        {"both", {4.5f, 0.5f}, {4, 0.2f}, 0, kAllLayers},
        {"ground only", {4.5f, 0.5f}, {4, 0.2f}, 0, layerBit(kGround)},
        {"in the gap", {4.5f, 0.5f}, {1.8f, 0.2f}, 0, kAllLayers},
        {"upright in the gap", {4.5f, 0.5f}, {4, 0.2f}, 90, kAllLayers},
        {"over the inactive box", {1, 0.5f}, {0.5f, 0.5f}, 0, kAllLayers},
        {"no area", {3, 0.5f}, {0, 0}, 0, kAllLayers},
    };
    for (const AnyBoxCase& c : cases) {
        const std::vector<std::string> listed = names(s.physics.overlapBox(c.centre, c.size, c.angle, c.mask));
        // The gathered region is a square on the longer side plus a margin of 0.5 all round, so
        // the box fits whichever way it is turned. For a box of 4 by 0.2 the side is 5, which
        // about x 4.5 reaches from 2 to 7.
        const float side = std::max(c.size.x, c.size.y) + 1.0f;
        for (const bool around : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (around ? ", gathered about the box" : ", asking the world"));
            PhysicsArea area;
            s.physics.gatherArea(around ? c.centre : Vec2{100, 100}, {side, side}, kAllLayers, area);
            // Proves which route is about to be tested: the area holds the box when gathered about
            // it, and cannot when gathered at (100, 100). Without this both passes might take the
            // same route unnoticed.
            ASSERT_EQ(area.holds(c.centre - c.size * 0.5f, c.centre + c.size * 0.5f, c.mask), around);
            const BoxTest test{c.centre, c.size, c.mask, Asking::accept, c.angle};
            // The inactive box is in no list, so looking for it must fail after every listed
            // collider has been refused.
            for (const char* wanted : {"obstacle", "block", "hidden"}) {
                Asking::asked.clear();
                Asking::wanted = wanted;
                const bool found = areaMeets(area, test);
                // A count of exactly 1 also catches a collider the world lists twice.
                EXPECT_EQ(found, std::count(listed.begin(), listed.end(), wanted) == 1) << wanted;
                for (const std::string& name : Asking::asked)
                    EXPECT_EQ(std::count(listed.begin(), listed.end(), name), 1) << "asked about " << name;
                if (found) {
                    EXPECT_EQ(Asking::asked.back(), wanted) << "went on after the match";
                }
            }
            Asking::asked.clear();
            // With no name wanted the first collider asked about is accepted, so exactly one
            // question is expected when the list has anything in it, and none when it is empty.
            Asking::wanted.clear();
            EXPECT_EQ(areaMeets(area, test), !listed.empty());
            EXPECT_EQ(Asking::asked.size(), listed.empty() ? 0u : 1u);
        }
    }
}

TEST(PhysicsArea, AGatheredAreaHoldsOnlyCollidersOnItsMaskNearIt) {
    Course s;
    PhysicsArea area;
    // The gathered box spans x 1.5..7.5, so both the obstacle and the block lie within it and only
    // the mask keeps the obstacle out.
    s.physics.gatherArea({4.5f, 0.5f}, {6, 2}, layerBit(kGround), area);
    EXPECT_EQ(area.size(), 1u) << "the block; the obstacle is on another layer";
    EXPECT_TRUE(areaMeets(area, {{6, 0.5f}, {0.5f, 0.5f}, layerBit(kGround)})) << "the block";
    // The box lies inside the gathered one, but its layer was not gathered. The area must not
    // claim it, or the obstacle would be missed; the next check shows that the world is asked
    // instead.
    EXPECT_FALSE(area.holds({2.75f, 0.25f}, {3.25f, 0.75f}, layerBit(kObstacle)));
    EXPECT_TRUE(areaMeets(area, {{3, 0.5f}, {0.5f, 0.5f}, layerBit(kObstacle)})) << "the world's obstacle";
    // Gathering into an area already in use replaces its contents: the block from before must not
    // remain.
    s.physics.gatherArea({20, 0.5f}, {2, 2}, kAllLayers, area);
    EXPECT_EQ(area.size(), 0u) << "gathered again: nothing out there";
    EXPECT_FALSE(area.holds({5.75f, 0.25f}, {6.25f, 0.75f}, layerBit(kGround)));
}

// An area forgotten after the world changed asks the world: what it gathered is out of date.
TEST(PhysicsArea, AForgottenAreaAsksTheWorld) {
    PhysicsScene s;
    GameObject& block = s.box("block", {6, 0.5f}, {1, 1});
    PhysicsArea area;
    s.physics.gatherArea({7, 0.5f}, {6, 4}, kAllLayers, area);
    // The gathered box spans x 4..10 and the block now spans 8..9, so its place alone would not
    // send a question to the world. Only the call to forget does.
    block.transform().setPosition({8.5f, 0.5f, 0});  // still inside the gathered box
    area.forget();
    EXPECT_FALSE(area.holds({8, 0}, {9, 1}, kAllLayers));
    EXPECT_TRUE(areaMeets(area, {{8.5f, 0.5f}, {0.5f, 0.5f}})) << "where it is now";
    EXPECT_FALSE(areaMeets(area, {{6, 0.5f}, {0.5f, 0.5f}})) << "not where it was";
    // Goes down from y 1.5 to 0.5 and so crosses the block's top at y 1. The same ray at x 6,
    // where the block used to be, must find nothing.
    const auto hit = area.raycast({8.5f, 1.5f}, {0, -1}, 1, kAllLayers);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, block.getComponent<BoxCollider2D>());
    EXPECT_FALSE(area.raycast({6, 1.5f}, {0, -1}, 1, kAllLayers).has_value());
}

// No step runs between a change and the query after it, so each query has to see the new collider,
// position or size by itself.
TEST(PhysicsOverlap, QueriesSeeCollidersAddedAndMovedThisFrame) {
    Course s;
    GameObject& fresh = s.box("fresh", {10, 0}, {1, 1});
    EXPECT_EQ(names(s.physics.overlapPoint({10, 0})), (std::vector<std::string>{"fresh"}));
    fresh.transform().setPosition({20, 0, 0});
    EXPECT_TRUE(s.physics.overlapPoint({10, 0}).empty());
    EXPECT_EQ(s.physics.overlapPoint({20, 0}).size(), 1u);
    fresh.getComponent<BoxCollider2D>()->setSize({4, 1});
    // Four wide about x 20, the box reaches 22. At its former width it ended at 20.5, so this
    // point is found only if the new size has taken effect.
    EXPECT_EQ(s.physics.overlapPoint({21.5f, 0}).size(), 1u);
}

// Box queries skip the exact test for shapes whose bounds lie clearly apart from the box: the
// bounds must follow a shape moved by code or by a step, and keep its rounded skin, far from
// the origin too.
TEST(PhysicsOverlap, BoxQueriesMeetShapesWhereTheyAreNow) {
    PhysicsScene s;
    GameObject& moved = s.box("moved", {0, 0}, {1, 1});
    // Made at the origin and then moved by code, so bounds left over from its creation would be
    // wrong by thousands of units.
    moved.transform().setPosition({5000, 20, 0});
    Rigidbody2D& faller = s.body("faller", {-30, 10}, {1, 1});
    GameObject& ball = s.engine.scene().createObject("ball");
    ball.transform().setPosition({8, -3, 0});
    ball.addComponent<CircleCollider2D>(0.5f);
    s.box("turned", {-8, 0}, {2, 0.5f}).transform().setRotation(45);
    s.steps(30);
    // Read after the steps, since the cases below are placed relative to where the body ended up.
    const Vec2 fell = faller.transform().position().xy();
    // The fall has to be long enough for the old place to be empty: with the centre below 9 the
    // body's top is below 9.5, while the query left at y 10 reaches down only to 9.85.
    ASSERT_LT(fell.y, 9.0f);

    struct Case {
        const char* name;
        Vec2 centre, size;
        bool meets;
        float angle = 0.0f;
    };
    // The moved box's right side is at x 5000.5, so a query 0.3 wide meets it from 5000.6 (left
    // edge 5000.45) and misses from 5000.8 (left edge 5000.65). The two corner cases lie inside a
    // shape's bounds but outside the shape: (0.45, 0.45) from the ball's centre is about 0.64
    // away, over its radius of 0.5. A query 1.2 by 0.1 turned upright reaches 0.6 down, so from y
    // -1.95 it gets to -2.55, past the ball's top at -2.5, and from -1.75 only to -2.35.
    const Case cases[] = {
        {"moved, at its new place", {5000.6f, 20}, {0.3f, 0.3f}, true},
        {"moved, clear of its right side", {5000.8f, 20}, {0.3f, 0.3f}, false},
        {"moved, not at its old place", {0, 0}, {0.5f, 0.5f}, false},
        {"within the skin of its top", {5000, 20.515f}, {0.3f, 0.01f}, true},
        {"fallen, where it is now", fell + Vec2{0, -0.6f}, {0.3f, 0.3f}, true},
        {"fallen, not where it was", {-30, 10}, {0.3f, 0.3f}, false},
        {"the ball's side", {8.6f, -3}, {0.3f, 0.3f}, true},
        {"beside the ball", {8.8f, -3}, {0.3f, 0.3f}, false},
        {"the ball's bounding corner only", {8.45f, -2.55f}, {0.05f, 0.05f}, false},
        {"the turned box's end", {-7.3f, 0.7f}, {0.2f, 0.2f}, true},
        {"the turned box's bounding corner only", {-8.7f, 0.7f}, {0.2f, 0.2f}, false},
        {"a query box turned upright onto the ball", {8, -1.95f}, {1.2f, 0.1f}, true, 90},
        {"a query box turned upright above the ball", {8, -1.75f}, {1.2f, 0.1f}, false, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!s.physics.overlapBox(c.centre, c.size, c.angle).empty(), c.meets);
        const BoxTest test{c.centre, c.size, kAllLayers, nullptr, c.angle};
        PhysicsArea area;
        s.physics.gatherArea(c.centre, {4, 4}, kAllLayers, area);
        EXPECT_EQ(areaMeets(area, test), c.meets) << "among the gathered";
        // Gathered 100 units to the side, the area no longer contains the box, so the same test
        // has to be passed on to the world.
        s.physics.gatherArea(c.centre + Vec2{100, 0}, {4, 4}, kAllLayers, area);
        EXPECT_EQ(areaMeets(area, test), c.meets) << "asking the world";
    }
}

TEST(PhysicsOverlap, ScaleAndOffsetShapeTheCollider) {
    PhysicsScene s;
    GameObject& object = s.engine.scene().createObject("scaled");
    object.transform().setPosition({0, 0, 0});
    object.transform().setLocalScale({2, 1, 1});
    auto& circle = object.addComponent<CircleCollider2D>(0.5f);
    circle.setOffset({1, 0});  // scaled with the object: centre at x 2, radius 1
    // The circle spans x 1..3. This point is missed if either the offset or the radius is left
    // unscaled, and the one at 0.9 lies just outside the left edge.
    EXPECT_EQ(s.physics.overlapPoint({2.9f, 0}).size(), 1u);
    EXPECT_TRUE(s.physics.overlapPoint({0.9f, 0}).empty());
}

TEST(PhysicsOverlap, DegenerateShapesWarnAndStillWork) {
    // Declared before the scene, so it is already listening when the flat box raises its warning.
    CapturedLog captured;
    PhysicsScene s;
    s.box("flat", {0, 0}, {0, 1});
    EXPECT_EQ(s.physics.overlapPoint({0, 0}).size(), 1u);
    EXPECT_TRUE(captured.contains("too small"));
    EXPECT_TRUE(s.physics.overlapBox({0, 0}, {0, 0}).empty());  // a query with no area finds nothing
}

// Short look-ahead queries answered among colliders gathered once (PhysicsArea) must give exactly
// what the whole world's search gives, bit for bit: the bot's decisions rest on them.
struct Stretch : PhysicsScene {
    // The gathered box most cases use spans x -0.5..6.5 and y 0..3, taking in the tiles, the pad
    // and the spike. The pad is a trigger spanning y 1.0..1.2 on top of the right tile. Between
    // the tiles' end at x 4 and the spike at 5.5 there is nothing to hit.
    Stretch() {
        box("left", {1, 0.5f}, {2, 1}, kGround);  // two tiles meeting at x 2, tops at y 1
        box("right", {3, 0.5f}, {2, 1}, kGround);
        box("pad", {3.5f, 1.1f}, {0.4f, 0.2f}, kGround, true);
        box("spike", {6, 1.5f}, {1, 1}, kObstacle);
        box("ledge", {10, 0.5f}, {1, 1}, kGround);  // outside the gathered box
        box("far", {3000.37f, 0.5f}, {1, 1}, kGround);  // where floats are coarse
    }
};

struct AreaRayCase {
    const char* name;
    Vec2 areaCentre, areaSize;
    // Kept apart from the ray's own mask, so that a ray can ask for a layer that was not gathered.
    LayerMask areaMask;
    Vec2 origin, direction;
    float length;
    LayerMask mask;
    const char* expected;  // what the world's own search hits; nullptr: nothing
};

TEST(PhysicsArea, RaysGiveTheWorldsOwnHit) {
    Stretch s;
    const LayerMask solid = layerBit(kGround) | layerBit(kObstacle);
    const Vec2 centre{3, 1.5f}, size{7, 3};
    // On the seam both tiles are hit at the same distance, so the area must settle the tie as the
    // world does. Rays see triggers: from y 1.5 the pad's top at 1.2 comes before the tile's at
    // 1.0. The ray under the pad starts 0.0001 below the tile's top, already inside it, and hits
    // nothing. From y 1.5 a length of 0.3 ends at 1.2, short of the ground.
    const AreaRayCase cases[] = {
        {"one tile under", centre, size, solid, {1.3f, 1.1f}, {0, -1}, 0.3f, solid, "left"},
        {"on the seam of two tiles", centre, size, solid, {2, 1.1f}, {0, -1}, 0.3f, solid, "left"},
        {"the pad over a tile", centre, size, solid, {3.5f, 1.5f}, {0, -1}, 1, solid, "pad"},
        {"the tile under the pad", centre, size, solid, {3.5f, 1.0f - 1e-4f}, {0, -1}, 0.3f, solid, nullptr},
        {"short of the ground", centre, size, solid, {1, 1.5f}, {0, -1}, 0.3f, solid, nullptr},
        {"over the gap", centre, size, solid, {4.6f, 1.1f}, {0, -1}, 0.5f, solid, nullptr},
        {"sideways into the spike", centre, size, solid, {4.5f, 1.5f}, {1, 0}, 1, solid, "spike"},
        {"the spike on another layer", centre, size, solid, {4.5f, 1.5f}, {1, 0}, 1, layerBit(kGround), nullptr},
        {"past the gathered box", centre, size, solid, {10, 1.1f}, {0, -1}, 0.3f, solid, "ledge"},
        {"a layer not gathered", centre, size, layerBit(kGround), {6, 2.1f}, {0, -1}, 0.3f, solid, "spike"},
        {"far along the course", {3000, 1}, {3, 2}, solid, {3000.2f, 1.13f}, {0, -1}, 0.3f, solid, "far"},
        {"no length", centre, size, solid, {1, 1.1f}, {0, -1}, 0, solid, nullptr},
    };
    for (const AreaRayCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsArea area;
        s.physics.gatherArea(c.areaCentre, c.areaSize, c.areaMask, area);
        const auto world = s.physics.raycast(c.origin, c.direction, c.length, c.mask);
        const auto near = area.raycast(c.origin, c.direction, c.length, c.mask);
        ASSERT_EQ(world.has_value(), c.expected != nullptr);
        // Has to hold before the fields are compared, since both results are dereferenced below.
        ASSERT_EQ(near.has_value(), world.has_value());
        if (!world) continue;
        EXPECT_EQ(world->collider->gameObject().name(), c.expected);
        EXPECT_EQ(near->collider, world->collider);
        // Compared exactly and not within a tolerance: a difference in the last bit is a failure
        // here.
        EXPECT_EQ(near->point.x, world->point.x);
        EXPECT_EQ(near->point.y, world->point.y);
        EXPECT_EQ(near->normal.x, world->normal.x);
        EXPECT_EQ(near->normal.y, world->normal.y);
        EXPECT_EQ(near->distance, world->distance);
    }
    PhysicsArea nothing;
    s.physics.gatherArea(centre, {0, 0}, solid, nothing);  // gathered for no box: every ray goes to the world
    EXPECT_TRUE(nothing.raycast({1.3f, 1.1f}, {0, -1}, 0.3f, solid).has_value());
    // Gathering, even for an empty box, tells an area which world to fall back on. This one was
    // never gathered, so it has nowhere to pass the ray and must throw.
    const PhysicsArea never;
    EXPECT_THROW(never.raycast({1.3f, 1.1f}, {0, -1}, 0.3f, solid), std::logic_error) << "no world to ask";
}

struct AreaBoxCase {
    const char* name;
    Vec2 areaCentre, areaSize;
    LayerMask areaMask;
    Vec2 centre, size;
    LayerMask mask;
    bool expected;  // the world's own answer
};

TEST(PhysicsArea, BoxTestsGiveTheWorldsOwnAnswer) {
    Stretch s;
    const LayerMask solid = layerBit(kGround) | layerBit(kObstacle);
    const Vec2 centre{3, 1.5f}, size{7, 3};
    // Shapes carry a thin skin (0.01 each): boxes 0.015 apart touch, 0.025 apart do not.
    const AreaBoxCase cases[] = {
        {"resting on a tile", centre, size, solid, {1, 1.2f}, {0.5f, 0.4f}, solid, true},
        {"within the skins", centre, size, solid, {1, 1.115f}, {0.5f, 0.2f}, solid, true},
        {"clear of the skins", centre, size, solid, {1, 1.125f}, {0.5f, 0.2f}, solid, false},
        {"over the gap", centre, size, solid, {4.6f, 1.1f}, {0.5f, 0.2f}, solid, false},
        {"the spike on another layer", centre, size, solid, {6, 1.5f}, {0.5f, 0.5f}, layerBit(kGround), false},
        {"past the gathered box", centre, size, solid, {10, 1.2f}, {0.5f, 0.4f}, solid, true},
        {"a layer not gathered", centre, size, layerBit(kGround), {6, 1.5f}, {0.5f, 0.5f}, solid, true},
        {"far along the course, within the skins", {3000, 1}, {3, 2}, solid, {3000.37f, 1.115f}, {0.5f, 0.2f}, solid,
         true},
        {"far along the course, clear", {3000, 1}, {3, 2}, solid, {3000.37f, 1.13f}, {0.5f, 0.2f}, solid, false},
    };
    // A lambda without captures converts to the plain function pointer that accept takes; one with
    // captures would not compile.
    bool (*const spike)(const Collider2D&) = [](const Collider2D& collider) {
        return collider.gameObject().name() == "spike";
    };
    for (const AreaBoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsArea area;
        s.physics.gatherArea(c.areaCentre, c.areaSize, c.areaMask, area);
        const BoxTest any{c.centre, c.size, c.mask};
        ASSERT_EQ(worldMeets(s.physics, any), c.expected);
        EXPECT_EQ(areaMeets(area, any), c.expected);
        // The answer turns on what is accepted, not on the first collider met.
        const BoxTest spikeOnly{c.centre, c.size, c.mask, spike};
        // Only the case of the layer not gathered meets the spike on a mask that lets it through.
        // In the others that overlap something, the tile or ledge met must be refused and the
        // answer become false.
        EXPECT_EQ(areaMeets(area, spikeOnly), worldMeets(s.physics, spikeOnly));
    }
    PhysicsArea area;
    s.physics.gatherArea(centre, size, solid, area);
    // The area spans x -0.5..6.5, so a box ending at 6 is held and one ending at 6.6 is not. The
    // last box fits, but its mask asks for more layers than were gathered.
    EXPECT_TRUE(area.holds({0, 0}, {6, 3}, layerBit(kGround)));
    EXPECT_FALSE(area.holds({0, 0}, {6.6f, 3}, layerBit(kGround)));
    EXPECT_FALSE(area.holds({0, 0}, {6, 3}, kAllLayers));
}

// Several box tests asked in one walk of a gathered area: each bit is what that box test asked
// alone of the whole world gives, whatever the other tests, their filters, or where they lie.
TEST(PhysicsArea, BoxTestsAskedTogetherGiveEachOnesOwnAnswer) {
    Stretch s;
    const LayerMask solid = layerBit(kGround) | layerBit(kObstacle);
    bool (*const triggers)(const Collider2D&) = [](const Collider2D& collider) { return collider.isTrigger(); };
    bool (*const solids)(const Collider2D&) = [](const Collider2D& collider) { return !collider.isTrigger(); };
    struct Case {
        const char* name;
        Vec2 areaCentre, areaSize;
        std::vector<BoxTest> tests;
    };
    const Vec2 centre{3, 1.5f}, size{7, 3};
    // Each case mixes tests that meet something with tests that do not. In the first, tests 0 and
    // 1 meet the left tile and the pad, giving bits 1 + 2 = 3. Test 2 stands over the pad too but
    // refuses triggers, and its bottom at 1.05 clears the tile. In the second, the first three
    // meet something, giving 7, and the one without width does not.
    const Case cases[] = {
        {"on a tile, under the pad, beside the spike",
         centre,
         size,
         {{{1, 1.2f}, {0.5f, 0.4f}, solid, nullptr},
          {{3.5f, 1.2f}, {0.3f, 0.3f}, solid, triggers},
          {{3.5f, 1.2f}, {0.3f, 0.3f}, layerBit(kGround), solids},
          {{1, 1.125f}, {0.5f, 0.2f}, solid, nullptr},
          {{6, 1.5f}, {0.5f, 0.5f}, layerBit(kGround), nullptr},
          {{5.2f, 1.5f}, {0.5f, 0.5f}, solid, nullptr}}},
        {"inside and outside the gathered box, and of no area",
         centre,
         size,
         {{{10, 1.2f}, {0.5f, 0.4f}, solid, nullptr},
          {{1, 1.115f}, {0.5f, 0.2f}, solid, solids},
          {{6, 1.5f}, {0.5f, 0.5f}, kAllLayers, nullptr},
          {{1, 1.2f}, {0, 0.4f}, solid, nullptr}}},
        {"far along the course",
         {3000, 1},
         {3, 2},
         {{{3000.37f, 1.115f}, {0.5f, 0.2f}, solid, nullptr}, {{3000.37f, 1.13f}, {0.5f, 0.2f}, solid, nullptr}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsArea area;
        s.physics.gatherArea(c.areaCentre, c.areaSize, solid, area);
        std::uint32_t alone = 0;
        for (std::size_t i = 0; i < c.tests.size(); ++i) {
            const bool met = worldMeets(s.physics, c.tests[i]);
            EXPECT_EQ(areaMeets(area, c.tests[i]), met) << "test " << i << " alone";
            // Bit i belongs to test i, the numbering the combined answer must follow.
            if (met) alone |= 1u << i;
        }
        EXPECT_EQ(area.anyOverlapBoxes(c.tests), alone);
        EXPECT_NE(alone, 0u) << "no test meets anything";
        // With the check above, this ensures that an answer of all zeros or all ones could not
        // pass. For four tests the full mask is 16 - 1 = 15.
        EXPECT_NE(alone, (1u << c.tests.size()) - 1) << "every test meets something";
    }
    PhysicsArea area;
    s.physics.gatherArea(centre, size, solid, area);
    // One test beyond the limit must be refused with an exception and not silently dropped.
    const std::vector<BoxTest> tooMany(PhysicsArea::kMostBoxTests + 1, BoxTest{{1, 1.2f}, {0.5f, 0.4f}});
    EXPECT_THROW(area.anyOverlapBoxes(tooMany), std::invalid_argument);
}

}  // namespace

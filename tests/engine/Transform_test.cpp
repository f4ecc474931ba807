/*
 * Tests world placement through chains of parents, the version number that tells when a placement
 * changed, and what physics sees after a parent moves. The chain cases each build two identical
 * chains in one scene: one leaf is moved by reading its position and writing it back, the other by
 * the single batch call, and the local positions left behind must agree bit for bit. The other
 * tests follow small hierarchies by hand through moving, scaling, rotating and re-parenting. The
 * last one queries the physics world right after a move, with no engine step in between.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/loop/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

// The defaults leave a parent unrotated and at scale 1, so a case spells out only what it changes:
// {{1, 0, 0}} is a pure offset, {{2, 3, 0}, 30.0f} adds a rotation.
struct Placement {
    Vec3 position{};
    float rotation = 0.0f;
    Vec3 scale{1.0f, 1.0f, 1.0f};
};

// `local` is relative to the last ancestor, while `target` is in world space and `step` is the
// furthest the leaf may travel towards it. `name` only labels failures.
struct ChainCase {
    const char* name;
    std::vector<Placement> ancestors;  // root first
    Vec3 local;
    Vec3 target;
    float step;
};

std::vector<ChainCase> chainCases() {
    // Equal to 0.0f under ==, but with the sign bit set, so only a comparison of bits notices when
    // one path loses the sign.
    const float negZero = -0.0f;
    // The lists vary where rounding and signs can part the two paths. In "lands on a close target"
    // the leaf starts at world (1.5, 1), about 0.14 from its target, so a step of 5 covers the
    // whole way. In "flattened parent" the x scale is 0, so no local x can reach the target, and
    // both paths must still agree on what they store.
    std::vector<ChainCase> cases = {
        {"no parent", {}, {1, 2, 3}, {4, -5, 0}, 1.0f},
        {"unrotated chain", {{{-3.5f, 0.25f, 1}}, {{10, 2, 0}}}, {1, 1, 0}, {0, 30, 0}, 0.75f},
        {"zero and negative-zero offsets",
         {{{negZero, negZero, negZero}}, {{0, negZero, 0}}},
         {negZero, 0, negZero},
         {negZero, negZero, negZero},
         0.0f},
        {"negative zero against a zero parent", {{{0, 0, 0}}, {{negZero, negZero, 0}}}, {negZero, negZero, 0}, {negZero, 0, 0}, 2.0f},
        // Summed from the root, 1 + 1 would be lost in 2^24's rounding; summed from the leaf it is not.
        {"large x", {{{16777216.0f, 0, 0}}, {{1, -1, 0}}}, {1, 0.1f, 0}, {16777300.0f, 1, 0}, 7.0f},
        {"lands on a close target", {{{1, 1, 0}}}, {0.5f, 0, 0}, {1.6f, 1.1f, 0}, 5.0f},
        {"rotated grandparent", {{{2, 3, 0}, 30.0f}, {{1, 0, 0}}}, {0.5f, 0.5f, 0}, {-4, 7, 0}, 0.6f},
        {"scaled parent", {{{2, 3, 0}}, {{1, 0, 0}, 0.0f, {2, -0.5f, 1}}}, {0.5f, 0.5f, 0}, {-4, 7, 1}, 0.6f},
        {"flattened parent", {{{2, 3, 0}, 0.0f, {0, 1, 1}}}, {0.5f, 0.5f, 0}, {-4, 7, 0}, 0.6f},
        {"negative zero rotation", {{{2, 3, 0}, negZero}}, {0.5f, negZero, 0}, {-4, 7, 0}, 0.6f},
    };
    ChainCase deep{"deeper than a short chain", {}, {0.125f, -0.5f, 0}, {9, 9, 0}, 0.3f};
    // Eleven ancestors with x offsets 0, 0.1, up to 1.0. Most of these are inexact in binary, so
    // adding them in another order can change the last bit.
    for (int i = 0; i < 11; ++i) deep.ancestors.push_back({{0.1f * static_cast<float>(i), -0.7f, 0}});
    cases.push_back(deep);
    return cases;
}

// Builds the ancestors and hangs the leaf under them by re-parenting, so that the chain read
// is the one the re-parenting made.
Transform& buildChain(Scene& scene, const ChainCase& c) {
    // Stays null when a case has no ancestors, which leaves the leaf without a parent.
    Transform* parent = nullptr;
    for (const Placement& p : c.ancestors) {
        Transform& t = scene.createObject("ancestor", parent).transform();
        t.setLocalPosition(p.position);
        t.setLocalRotation(p.rotation);
        t.setLocalScale(p.scale);
        parent = &t;
    }
    // The leaf starts under a parent far from the others, so a chain left over from before the
    // re-parenting would put it off by (100, -50).
    GameObject& decoy = scene.createObject("decoy");
    decoy.transform().setLocalPosition({100, -50, 0});
    Transform& leaf = scene.createObject("leaf", &decoy.transform()).transform();
    leaf.setParent(parent, false);
    leaf.setLocalPosition(c.local);
    return leaf;
}

// 0.0f gives 0x00000000 and -0.0f gives 0x80000000, which == on floats would call equal.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// The batch step is the general read-then-write to the last bit, signs of zero included.
TEST(Transform, ABatchStepGivesTheBitsOfPositionThenSetPosition) {
    for (const ChainCase& c : chainCases()) {
        Engine engine;
        Transform& general = buildChain(engine.scene(), c);
        Transform& batched = buildChain(engine.scene(), c);
        // Read only after both chains stand, because a re-parenting anywhere renews every version.
        // Taken earlier, it would differ at the end even if the batch step renewed nothing.
        const std::uint64_t before = batched.worldVersion();
        general.setPositionInBatch(moveTowards(general.position(), c.target, c.step));
        batched.moveTowardsInBatch(c.target, c.step);
        const Vec3 want = general.localPosition();
        const Vec3 got = batched.localPosition();
        EXPECT_EQ(bits(got.x), bits(want.x)) << c.name << ": " << got.x << " vs " << want.x;
        EXPECT_EQ(bits(got.y), bits(want.y)) << c.name << ": " << got.y << " vs " << want.y;
        EXPECT_EQ(bits(got.z), bits(want.z)) << c.name << ": " << got.z << " vs " << want.z;
        // Holds for the case with step 0 too: the version is renewed even when the position does
        // not change.
        EXPECT_NE(batched.worldVersion(), before) << c.name << ": a moved transform renews its version";
    }
}

TEST(Transform, WorldPlacementThroughParentsAndReparentingThatKeepsIt) {
    Engine engine;
    GameObject& piece = engine.scene().createObject("piece");
    GameObject& item = engine.scene().createObject("item", &piece.transform());
    piece.transform().setPosition({10, 2, 0});
    item.transform().setLocalPosition({1, 1, 0});
    EXPECT_EQ(item.transform().position(), (Vec3{11, 3, 0}));

    // The parent's scale stretches the child's offset: 10 + 2 * 1 = 12 and 2 + 2 * 1 = 4.
    piece.transform().setLocalScale({2, 2, 1});
    EXPECT_EQ(item.transform().position(), (Vec3{12, 4, 0}));
    // A quarter turn anticlockwise takes the scaled offset (2, 2) to (-2, 2), so the item lands at
    // (10 - 2, 2 + 2) = (8, 4).
    piece.transform().setLocalRotation(90.0f);
    EXPECT_NEAR(item.transform().position().x, 8.0f, 1e-5f);
    EXPECT_NEAR(item.transform().position().y, 4.0f, 1e-5f);

    const Vec3 before = item.transform().position();
    // With true the world placement is kept, so the item itself takes over the rotation of 90 and
    // the scale of 2 that came from its parent.
    item.transform().setParent(nullptr, true);
    EXPECT_NEAR(item.transform().position().x, before.x, 1e-5f);
    EXPECT_NEAR(item.transform().position().y, before.y, 1e-5f);
    EXPECT_FLOAT_EQ(item.transform().rotation(), 90.0f);
    EXPECT_FLOAT_EQ(item.transform().lossyScale().x, 2.0f);
}

TEST(Transform, WorldVersionChangesWithAnyAncestorAndAnyReparenting) {
    Engine engine;
    GameObject& root = engine.scene().createObject("root");
    GameObject& mid = engine.scene().createObject("mid", &root.transform());
    GameObject& leaf = engine.scene().createObject("leaf", &mid.transform());
    GameObject& other = engine.scene().createObject("other");

    std::uint64_t seen = leaf.transform().worldVersion();
    // Each call also stores the version it read, so it reports only what happened since the call
    // before.
    const auto changed = [&] {
        const std::uint64_t now = leaf.transform().worldVersion();
        const bool differs = now != seen;
        seen = now;
        return differs;
    };
    EXPECT_FALSE(changed());
    other.transform().setPosition({5, 5, 0});
    EXPECT_FALSE(changed()) << "an unrelated object moving leaves it alone";
    root.transform().setPosition({1, 0, 0});
    EXPECT_TRUE(changed());
    mid.transform().setLocalScale({2, 2, 1});
    EXPECT_TRUE(changed());
    leaf.transform().setLocalRotation(10.0f);
    EXPECT_TRUE(changed());
    other.transform().setParent(&root.transform());
    EXPECT_TRUE(changed()) << "a re-parenting anywhere renews every version";
}

// `physics` is declared before `engine`, so it is destroyed after the engine that was given a
// reference to it.
TEST(Transform, QueriesSeeABodyMovedThroughItsParent) {
    PhysicsWorld physics;
    Engine engine;
    engine.addService(physics);
    GameObject& piece = engine.scene().createObject("piece");
    GameObject& block = engine.scene().createObject("block", &piece.transform(), false);
    block.addComponent<BoxCollider2D>(Vec2{1, 1});
    block.setActive(true);
    engine.step();
    EXPECT_EQ(physics.overlapPoint({0, 0}).size(), 1u);
    // No step follows this move, so the queries below must pick up the new placement by
    // themselves.
    piece.transform().setPosition({20, 0, 0});  // the block moves with its parent
    EXPECT_TRUE(physics.overlapPoint({0, 0}).empty());
    EXPECT_EQ(physics.overlapPoint({20, 0}).size(), 1u);
}

}  // namespace

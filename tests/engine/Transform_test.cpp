#include <gtest/gtest.h>

#include "engine/loop/Engine.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

TEST(Transform, WorldPlacementThroughParentsAndReparentingThatKeepsIt) {
    Engine engine;
    GameObject& piece = engine.scene().createObject("piece");
    GameObject& item = engine.scene().createObject("item", &piece.transform());
    piece.transform().setPosition({10, 2, 0});
    item.transform().setLocalPosition({1, 1, 0});
    EXPECT_EQ(item.transform().position(), (Vec3{11, 3, 0}));

    piece.transform().setLocalScale({2, 2, 1});
    EXPECT_EQ(item.transform().position(), (Vec3{12, 4, 0}));
    piece.transform().setLocalRotation(90.0f);
    EXPECT_NEAR(item.transform().position().x, 8.0f, 1e-5f);
    EXPECT_NEAR(item.transform().position().y, 4.0f, 1e-5f);

    const Vec3 before = item.transform().position();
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
    piece.transform().setPosition({20, 0, 0});  // the block moves with its parent
    EXPECT_TRUE(physics.overlapPoint({0, 0}).empty());
    EXPECT_EQ(physics.overlapPoint({20, 0}).size(), 1u);
}

}  // namespace

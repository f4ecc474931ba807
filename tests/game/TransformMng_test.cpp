/*
 * Checks that a table of moving transforms gives each transform its own direction and speed while
 * entries are added, removed and left behind by destroyed objects. The fixture registers five
 * items, and the tests mix lookups with changes on purpose, because a lookup may start from where
 * the last one ended. A remembered place that has gone stale would show as another item's values.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/loop/Engine.h"
#include "engine/scene/GameObject.h"
#include "game/TransformMng.h"

namespace {

using engine::Transform;
using engine::Vec3;

// The engine is declared before the mover because the mover is created in its scene. Item i gets
// direction (i, 0, 0), so a wrong entry gives itself away by its x.
struct MoverFixture : ::testing::Test {
    engine::Engine engine;
    TransformMng& mover = engine.scene().createObject("mover").addComponent<TransformMng>();
    std::vector<Transform*> items;

    void SetUp() override {
        for (int i = 0; i < 5; ++i) {
            Transform& t = engine.scene().createObject("item").transform();
            items.push_back(&t);
            mover.Add(Transporter{engine::Ref<Transform>(t), Vec3{static_cast<float>(i), 0, 0}, 1.0f});
        }
    }
    Transform* item(int i) const { return items[static_cast<std::size_t>(i)]; }
};

// The entries are found wherever the last look left off: after removals shift them, in any
// order, and never one of another transform.
TEST_F(MoverFixture, EachTransformReachesItsOwnEntryWhateverWasAskedBefore) {
    // Leaves the last look at the second entry, just before the removal shifts the entries under
    // it.
    EXPECT_EQ(mover.GetDirection(item(1)), (Vec3{1, 0, 0}));
    mover.Remove(item(0));  // every later entry moves down by one
    EXPECT_EQ(mover.GetDirection(item(0)), Vec3{}) << "removed";
    EXPECT_EQ(mover.GetDirection(item(2)), (Vec3{2, 0, 0}));
    mover.SetDirection(item(3), {7, 7, 0});
    mover.SetSpeed(item(4), 3.0f);
    // Setting the speed must leave the direction alone, and the change to item 3 just before must
    // not have landed here.
    EXPECT_EQ(mover.GetDirection(item(4)), (Vec3{4, 0, 0}));
    EXPECT_EQ(mover.GetDirection(item(3)), (Vec3{7, 7, 0}));
    EXPECT_FLOAT_EQ(mover.GetSpeed(item(4)), 3.0f);
    EXPECT_FLOAT_EQ(mover.GetSpeed(item(1)), 1.0f);

    // Item 2 still has an entry, so this add changes nothing: the count stays 4 and the direction
    // stays (2, 0, 0) instead of becoming (9, 9, 9).
    mover.Add(Transporter{engine::Ref<Transform>(*item(2)), Vec3{9, 9, 9}, 5.0f});
    EXPECT_EQ(mover.count(), 4u) << "a transform keeps one entry";
    EXPECT_EQ(mover.GetDirection(item(2)), (Vec3{2, 0, 0}));
    mover.Add(Transporter{engine::Ref<Transform>(*item(0)), Vec3{-1, 0, 0}, 2.0f});
    EXPECT_EQ(mover.count(), 5u);
    EXPECT_EQ(mover.GetDirection(item(0)), (Vec3{-1, 0, 0})) << "added again, at the end";
    EXPECT_FLOAT_EQ(mover.GetSpeed(item(3)), 1.0f);
}

TEST_F(MoverFixture, ADestroyedTransformsEntryMatchesNothingAndANewOneGetsItsOwn) {
    // Puts the last look on the very entry whose transform is destroyed next.
    EXPECT_EQ(mover.GetDirection(item(2)), (Vec3{2, 0, 0}));
    item(2)->gameObject().destroy();
    // Lets the destruction go through before the new transform is made, which may then get the
    // same address. From here on the second index of `items` must not be used.
    engine.step();
    Transform& fresh = engine.scene().createObject("fresh").transform();
    mover.Add(Transporter{engine::Ref<Transform>(fresh), Vec3{6, 0, 0}, 1.0f});
    EXPECT_EQ(mover.GetDirection(&fresh), (Vec3{6, 0, 0})) << "even where the destroyed one lay in memory";
    mover.SetDirection(&fresh, {8, 0, 0});
    EXPECT_EQ(mover.GetDirection(&fresh), (Vec3{8, 0, 0}));
    EXPECT_EQ(mover.GetDirection(item(3)), (Vec3{3, 0, 0}));
}

}  // namespace

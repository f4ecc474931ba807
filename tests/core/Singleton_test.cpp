/*
 * These tests follow what Singleton<T>::Ins() returns while instances of T appear, go inactive and
 * are destroyed. Ins() looks for an active instance in the current engine's scene and keeps the
 * one it finds in a cache for each type. That cache outlives a single test and its engine, so it
 * must notice when the instance is gone.
 */
#include "core/Singleton.h"

#include <gtest/gtest.h>

#include "engine/loop/Engine.h"
#include "engine/scene/Behaviour.h"

namespace {

class AudioLike : public engine::Behaviour {};
class PoolLike : public engine::Behaviour {};

TEST(Singleton, FindsTheActiveInstanceOnceOneExistsAndCachesIt) {
    engine::Engine engine;
    // A miss is not remembered: the same call finds the component later, once its object is
    // active.
    EXPECT_EQ(Singleton<AudioLike>::Ins(), nullptr);

    engine::GameObject& object = engine.scene().createObject("audio", nullptr, false);
    AudioLike& audio = object.addComponent<AudioLike>();
    EXPECT_EQ(Singleton<AudioLike>::Ins(), nullptr) << "inactive objects are not found";
    object.setActive(true);
    EXPECT_EQ(Singleton<AudioLike>::Ins(), &audio);

    // The cache is kept even when the object goes inactive: only destruction drops it.
    object.setActive(false);
    EXPECT_EQ(Singleton<AudioLike>::Ins(), &audio);
}

TEST(Singleton, DestroyedInstanceIsReplacedByTheNewOneAndTypesKeepSeparateCaches) {
    engine::Engine engine;
    engine::GameObject& first = engine.scene().createObject("first");
    first.addComponent<AudioLike>();
    PoolLike& pool = engine.scene().createObject("pool").addComponent<PoolLike>();
    ASSERT_NE(Singleton<AudioLike>::Ins(), nullptr);
    ASSERT_EQ(Singleton<PoolLike>::Ins(), &pool);

    first.destroy();
    // The lookup is checked after a full step, so the test relies on the object being gone by the
    // end of the frame that follows destroy().
    engine.step();
    EXPECT_EQ(Singleton<AudioLike>::Ins(), nullptr);
    AudioLike& second = engine.scene().createObject("second").addComponent<AudioLike>();
    EXPECT_EQ(Singleton<AudioLike>::Ins(), &second);
    EXPECT_EQ(Singleton<PoolLike>::Ins(), &pool);
}

TEST(Singleton, CacheOutlivesTheEngineAndNeverReturnsADestroyedInstance) {
    {
        engine::Engine engine;
        engine.scene().createObject("a").addComponent<AudioLike>();
        ASSERT_NE(Singleton<AudioLike>::Ins(), nullptr);
    }
    // No engine exists at this point, so Ins() has to cope without a scene as well as with a
    // cached instance that was destroyed.
    EXPECT_EQ(Singleton<AudioLike>::Ins(), nullptr);
    engine::Engine reloaded;
    AudioLike& fresh = reloaded.scene().createObject("b").addComponent<AudioLike>();
    EXPECT_EQ(Singleton<AudioLike>::Ins(), &fresh);
}

}  // namespace

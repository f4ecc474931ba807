/*
 * Tests a Pool that hands out copies of templates, using JSON templates written to a temporary
 * folder. The fixture writes the files, opens a library on them, loads a PoolCfg and gives it to
 * the pool. Tests then take copies with GetMember and send them back through the
 * PoolMemberOnReturn event. What they check is which object comes out, where it stands in the
 * scene and how many copies the static counters report.
 */
#include "services/Pool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Eventon.h"
#include "core/Singleton.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "services/PoolMember.h"

namespace {

namespace fs = std::filesystem;

// Carries a number that shows which template a copy came from: 1 for the first coin, 2 for the
// later one. The crate's JSON leaves it out.
class Tag : public engine::Behaviour {
public:
    int variant = 0;
    static constexpr auto fields() { return std::tuple{engine::reflect::field("variant", &Tag::variant)}; }
};

struct PoolFixture : ::testing::Test {
    // The process id and test name keep tests running side by side out of each other's files; the
    // destructor deletes the whole folder.
    fs::path root = fs::temp_directory_path() / ("runner-pool-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Declared before the references below, which are made from its scene. Members are destroyed
    // in reverse order, so the engine also outlives the library.
    engine::Engine engine;
    std::unique_ptr<engine::content::ContentLibrary> library;
    engine::GameObject& poolObject = engine.scene().createObject("pool");
    Pool& pool = poolObject.addComponent<Pool>();

    PoolFixture() {
        write("templates/run/coin.json", R"({"transform": {"scale": [2, 2, 1]}, "components": [{"type": "Tag", "variant": 1}]})");
        write("templates/run/crate.json", R"({"components": [{"type": "Tag"}]})");
        write("templates/later/coin.json", R"({"components": [{"type": "Tag", "variant": 2}]})");
        library = std::make_unique<engine::content::ContentLibrary>(root);
        library->components().add<Tag>("Tag");
        // Away from the origin, so that a copy brought back to the pool can be told from one left
        // where it was taken.
        poolObject.transform().setPosition({100, 50, 0});
        auto cfg = std::make_shared<PoolCfg>();
        cfg->isLoad = true;
        // Both named folders hold a coin, which makes that name ambiguous on purpose. The empty
        // entry between them must not stop "later" from loading.
        cfg->paths = {"run", "", "later"};
        cfg->Load(*library);
        pool.poolCfg = cfg;
    }
    ~PoolFixture() override { fs::remove_all(root); }

    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << text;
    }
    // The event carries only the copy's transform and names no pool, so the listeners have to work
    // out whose copy it is.
    static void giveBack(engine::GameObject& object) {
        Eventon<PoolMemberOnReturn>::Trigger(PoolMemberOnReturn{engine::Ref<engine::Transform>(object.transform())});
    }
};

TEST_F(PoolFixture, LoadGathersFoldersInOrderAndLogsItself) {
    engine::CapturedLog log;
    PoolCfg cfg;
    cfg.isLoad = true;
    cfg.paths = {"run"};
    cfg.Load(*library);
    ASSERT_EQ(cfg.templates.size(), 2u);
    EXPECT_EQ(cfg.templates[0]->name(), "coin");
    EXPECT_EQ(cfg.templates[1]->name(), "crate");
    EXPECT_FALSE(cfg.isLoad);
    EXPECT_TRUE(log.contains("PoolCfg.Load() Done!"));
    // A Load that rebuilt the list from these empty paths would leave no templates, so a size of 2
    // shows that the old list was kept.
    cfg.paths = {};
    cfg.Load(*library);  // isLoad is now false: nothing changes
    EXPECT_EQ(cfg.templates.size(), 2u);
}

TEST_F(PoolFixture, UnknownNameGivesNothingAndTheLastTemplateOfANameWins) {
    const std::size_t before = Pool::memberCount();
    EXPECT_EQ(pool.GetMember({0, 0, 0}, "nothing", true), nullptr);
    EXPECT_EQ(pool.GetMember({0, 0, 0}, "", true), nullptr);
    EXPECT_EQ(Pool::memberCount(), before);

    engine::GameObject* const coin = pool.GetMember({1, 2, 0}, "coin", true);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->getComponent<Tag>()->variant, 2) << "copied from the later template of that name";
    EXPECT_EQ(coin->transform().position(), (engine::Vec3{1, 2, 0}));
    // The position checked above is the world one: under a pool at (100, 50, 0), a copy at (1, 2,
    // 0) has the local offset (-99, -48, 0).
    EXPECT_EQ(coin->transform().parent(), &poolObject.transform());
}

TEST_F(PoolFixture, ReusesTheOldestFreeCopyAndMakesNewOnesOnlyWhenNoneIsFree) {
    engine::GameObject* const first = pool.GetMember({0, 0, 0}, "crate", true);
    engine::GameObject* const second = pool.GetMember({0, 0, 0}, "crate", true);
    ASSERT_NE(first, second);
    EXPECT_EQ(Pool::copiesOf("crate"), 2u);

    // Given back in the opposite order to their making. The first one still comes out first, so
    // "oldest" means made earliest, not free the longest.
    giveBack(*second);
    giveBack(*first);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(pool.GetMember({5, 5, 0}, "crate", true), first) << "the oldest free copy";
    EXPECT_EQ(first->transform().position(), (engine::Vec3{5, 5, 0}));
    EXPECT_EQ(pool.GetMember({0, 0, 0}, "crate", true), second);
    EXPECT_EQ(Pool::copiesOf("crate"), 2u);
}

TEST_F(PoolFixture, ACopyUnderAnInactiveParentCountsAsFree) {
    engine::GameObject* const crate = pool.GetMember({0, 0, 0}, "crate", true);
    engine::GameObject& hidden = engine.scene().createObject("hidden", nullptr, false);
    crate->transform().setParent(&hidden.transform());
    // The copy was never given back and its own flag is still on. Only the inactive parent makes
    // it free, so activeSelf alone cannot decide what may be reused.
    EXPECT_TRUE(crate->activeSelf());
    EXPECT_EQ(pool.GetMember({3, 0, 0}, "crate", true), crate);
}

TEST_F(PoolFixture, ReturnRestoresScaleBeforeMovingBackUnderThePool) {
    engine::GameObject* const coin = pool.GetMember({0, 0, 0}, "coin", true);
    engine::GameObject& piece = engine.scene().createObject("piece");
    piece.transform().setLocalScale({0.5f, 0.5f, 1});
    piece.transform().setPosition({-4, 0, 0});
    coin->transform().setParent(&piece.transform(), false);
    coin->transform().setLocalScale({3, 3, 1});

    giveBack(*coin);
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(coin->transform().parent(), &poolObject.transform());
    EXPECT_EQ(coin->transform().position(), (engine::Vec3{100, 50, 0}));
    // Scale 1 (the later coin template's) set inside the piece at 0.5, then kept in the world.
    EXPECT_FLOAT_EQ(coin->transform().lossyScale().x, 0.5f);

    giveBack(*coin);  // already put away: nothing happens
    EXPECT_EQ(coin->transform().parent(), &poolObject.transform());
}

TEST_F(PoolFixture, AReturnPutsAwayItsOwnCopyOnlyAndACopyTakenAgainCanGoBackAgain) {
    engine::GameObject* const first = pool.GetMember({0, 0, 0}, "crate", true);
    engine::GameObject* const second = pool.GetMember({1, 0, 0}, "crate", true);
    engine::GameObject* const coin = pool.GetMember({2, 0, 0}, "coin", true);
    giveBack(*second);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_FALSE(second->activeSelf());
    EXPECT_TRUE(coin->activeSelf());

    // The first crate is still in use, so the second is the only free one. Its second return, from
    // under another parent, shows that a copy's return keeps working after it has been reused.
    ASSERT_EQ(pool.GetMember({5, 0, 0}, "crate", true), second);
    engine::GameObject& piece = engine.scene().createObject("piece");
    second->transform().setParent(&piece.transform(), false);
    giveBack(*second);
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(second->transform().parent(), &poolObject.transform());
    EXPECT_TRUE(first->activeSelf());
    EXPECT_TRUE(coin->activeSelf());
}

TEST_F(PoolFixture, DestroyedCopiesAreDroppedAndReplacedByExactlyOneNewCopy) {
    engine::GameObject* const a = pool.GetMember({0, 0, 0}, "crate", true);
    engine::GameObject* const b = pool.GetMember({0, 0, 0}, "crate", true);
    a->destroy();
    b->destroy();
    engine.step();
    EXPECT_EQ(Pool::copiesOf("crate"), 0u);
    // Two copies were lost but one was asked for, so the count goes from 0 to 1, not back to 2.
    ASSERT_NE(pool.GetMember({0, 0, 0}, "crate", true), nullptr);
    EXPECT_EQ(Pool::copiesOf("crate"), 1u);
}

}  // namespace

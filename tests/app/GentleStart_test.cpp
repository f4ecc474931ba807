// The first minute of a run: the first four pieces of every combo, laid and then laid again,
// hold nothing deadly but gaps one jump clears. A runner that jumps once at each gap and does
// nothing else runs the first 100 m of any first course at the starting speed alive.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/AppContent.h"
#include "app/ComboChoice.h"
#include "bot/RunSim.h"
#include "core/Eventon.h"
#include "core/States.h"
#include "engine/content/ContentLibrary.h"
#include "engine/loop/Engine.h"
#include "engine/physics/PhysicsArea.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/EquipCfg.h"
#include "game/GameMng.h"
#include "game/Layers.h"
#include "game/MdlCfg.h"
#include "game/Player.h"
#include "game/PlayerCfg.h"
#include "game/TransformMng.h"
#include "meta/model/LimitEquipCfg.h"
#include "services/Pool.h"
#include "services/PoolCfg.h"

namespace {

/// The shipped course, runner and chaser on a headless engine, with one combo only.
struct ShippedRun {
    engine::PhysicsWorld physics;
    engine::Engine engine;
    engine::content::ContentLibrary library{std::string(RUNNER_SOURCE_DIR) + "/content"};
    GameMng* manager = nullptr;

    explicit ShippedRun(int combo) {
        engine.addService(physics);
        physics.setGravity({0.0f, -9.81f});
        for (int layer = 0; layer < engine::kPhysicsLayerCount; ++layer)
            if (layer != layers::runner && layer != layers::deadly) physics.setLayersCollide(layers::item, layer, false);
        addAppContent(library);
        engine::GameObject& poolObject = engine.scene().createObject("Pool", nullptr, false);
        poolObject.transform().setPosition({0.0f, -50.0f, 0.0f});
        Pool& pool = poolObject.addComponent<Pool>();
        pool.poolCfg = std::make_shared<PoolCfg>(*library.loadConfig<PoolCfg>("pool"));
        pool.poolCfg->Load(library);
        poolObject.setActive(true);
        engine.scene().createObject("TransformMng").addComponent<TransformMng>();
        engine::GameObject& managerObject = engine.scene().createObject("GameMng", nullptr, false);
        managerObject.transform().setPosition({2.0f, -3.5f, 0.0f});
        manager = &managerObject.addComponent<GameMng>();
        manager->cfg.mdlCfg = onlyCombo(library.loadConfig<MdlCfg>("mdl"), combo);
        manager->cfg.playerCfg = library.loadConfig<PlayerCfg>("player");
        manager->cfg.hatCfg = library.loadConfig<EquipCfg>("hat");
        manager->cfg.vehicleCfg = library.loadConfig<LimitEquipCfg>("vehicle");
        for (const auto& e : library.errors()) ADD_FAILURE() << e.message();
        managerObject.setActive(true);
        engine.step();
    }
    ~ShippedRun() { engine.removeService(physics); }
};

TEST(GentleStart, OneJumpAtEachGapRunsTheFirstHundredMetresOfEveryCourse) {
    const auto all = engine::content::ContentLibrary(std::string(RUNNER_SOURCE_DIR) + "/content").loadConfig<MdlCfg>("mdl");
    ASSERT_TRUE(all);
    for (int combo = 0; combo < all->getCombos(); ++combo) {
        SCOPED_TRACE("combo " + std::to_string(combo));
        ShippedRun run(combo);
        ASSERT_NE(run.manager->cfg.mdlCfg, nullptr);
        run.manager->startGame();
        for (int i = 0; i < 13; ++i) run.engine.step();
        Eventon<GameState>::Trigger(GameState::play);
        Player* const runner = run.manager->getPlayer();
        ASSERT_NE(runner, nullptr);
        ASSERT_FLOAT_EQ(runner->getSpeed(), Cfg::runSpeed);
        engine::PhysicsArea near;
        int jumps = 0;
        for (int frame = 0; frame < 1500 && runner->getMeter() < 100.0f && !runner->IsDie(); ++frame) {
            const RunSim sim(run.physics, near);
            const engine::Vec3 at = runner->transform().position();
            float top = 0.0f;
            const bool standing = sim.groundBetween(at.x, at.y + 0.05f, at.y - 0.1f, top);
            // The edge of a gap, a step ahead: the one press this runner knows.
            const bool edge = !sim.groundBetween(at.x + 0.4f, at.y + 0.05f, at.y - 0.3f, top);
            if (standing && edge && runner->getJump() == 0) {
                runner->setPlayerState(PlayerState::jump);
                ++jumps;
            }
            run.engine.step();
        }
        std::printf("combo %d: %.1f m at x %.2f, %d jumps%s\n", combo, runner->getMeter(), runner->transform().position().x, jumps, runner->IsDie() ? ", dead" : "");
        EXPECT_FALSE(runner->IsDie()) << "a deadly contact at " << runner->getMeter() << " m, x "
                                      << runner->transform().position().x << ", after " << jumps << " jumps";
        EXPECT_GE(runner->getMeter(), 100.0f);
        // Metres count by the frame: the runner must also have covered them, not stood at a wall.
        EXPECT_GT(runner->transform().position().x, 100.0f / 0.1f * Cfg::runSpeed - 5.0f) << "held back on the way";
        Eventon<GameState>::Trigger(GameState::reset);
    }
}

}  // namespace

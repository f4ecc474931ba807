/*
 * Gives tests a playable run without shipped assets: templates are written as JSON to a temporary
 * folder, loaded through the content library into a pool, and used by a real GameMng. The
 * constructor writes the standard templates, a test may add or replace some with write(), and
 * build() then loads them and activates the manager. Whatever the run should know must therefore
 * be in place before build(); afterwards a test starts the game and advances it with frames().
 */
#pragma once

#include "game/GameContent.h"

// A run on a headless engine: a content root in a temporary folder with small templates, a
// pool, the batch mover and a game manager whose catalogues are built in code.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "core/Eventon.h"
#include "core/Singleton.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/EngineContent.h"
#include "engine/loop/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/Fx.h"
#include "game/GameMng.h"
#include "game/Hat.h"
#include "game/Item.h"
#include "game/MdlCfg.h"
#include "game/MrDeadline.h"
#include "game/Parallax.h"
#include "game/Plat.h"
#include "game/Player.h"
#include "game/PlayerCfg.h"
#include "game/ThemeParallax.h"
#include "game/Track.h"
#include "game/TransformMng.h"
#include "services/Pool.h"
#include "services/PoolMember.h"

namespace run_test {

namespace fs = std::filesystem;

/// The runner: a dynamic body with its body collider, a run sensor at its feet and a trap
/// sensor around it, all on the runner layer.
inline constexpr const char* kRunner = R"({
  "layer": 9,
  "components": [
    {"type": "Rigidbody2D", "bodyType": "dynamic"},
    {"type": "BoxCollider2D", "size": [0.8, 1.6]},
    {"type": "Player", "body": ".", "playerBox": "."}
  ],
  "children": [
    {"name": "feet", "layer": 9, "transform": {"position": [0, -0.85, 0]},
     "components": [{"type": "BoxCollider2D", "size": [0.6, 0.2], "isTrigger": true},
                    {"type": "Track", "player": ".", "trackType": "run"}]},
    {"name": "body", "layer": 9,
     "components": [{"type": "BoxCollider2D", "size": [0.9, 1.7], "isTrigger": true},
                    {"type": "Track", "player": ".", "trackType": "trap"}]}
  ]
})";

struct RunFixture : ::testing::Test {
    // Process id and test name keep the folders of parallel processes and of different tests
    // apart.
    fs::path root = fs::temp_directory_path() / ("runner-run-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Declared before engine and so destroyed after it; the destructor also takes the service out
    // of the engine first.
    engine::PhysicsWorld physics;
    engine::Engine engine;
    std::unique_ptr<engine::content::ContentLibrary> library;
    // These three stay null until build(). The scene owns the objects; the fixture just points at
    // them.
    engine::GameObject* poolObject = nullptr;
    engine::GameObject* managerObject = nullptr;
    GameMng* manager = nullptr;
    // build() passes this same object to the manager, so a test edits or clears it beforehand to
    // change the course.
    std::shared_ptr<MdlCfg> combos = std::make_shared<MdlCfg>();
    /// Registers more kinds for the templates written (before the pool loads them).
    std::function<void(engine::content::ContentLibrary&)> moreContent;

    RunFixture() {
        engine.addService(physics);
        physics.setGravity({0.0f, -9.81f});
        write("runner", kRunner);
        // Tests depend on these figures: the chaser starts 5 units behind, and a chaseDuration of
        // 3 sets how long it stays close after a stumble.
        write("mr_deadline", R"({"name": "track_item", "layer": 7, "components": [
            {"type": "Rigidbody2D", "bodyType": "dynamic"}, {"type": "BoxCollider2D", "size": [1, 2]},
            {"type": "MrDeadline", "body": ".", "normalDistance": 5, "chaseDuration": 3}]})");
        write("theme", R"({"components": []})");
        for (const char* piece : {"p0", "p1", "p2", "p3", "p4", "p5"}) write(piece, R"({"components": []})");
        // One combo of six empty pieces; each name must match a template written above.
        combos->combos = {MdlCombo{{"p0", "p1", "p2", "p3", "p4", "p5"}, "theme"}};
    }
    ~RunFixture() override {
        engine.removeService(physics);
        fs::remove_all(root);
    }

    void write(const std::string& name, const std::string& text) {
        const fs::path file = root / "templates" / "run" / (name + ".json");
        fs::create_directories(file.parent_path());
        // A second write under the same name replaces the first. The temporary stream closes at
        // the end of the statement, so the text is on disk when this returns.
        std::ofstream(file) << text;
    }

    /// Builds the library, the pool, the mover and the manager (at (2, 0)) from the templates
    /// written so far; the manager's first frame runs.
    void build() {
        library = std::make_unique<engine::content::ContentLibrary>(root);
        // Component kinds have to be registered before Load() meets them in the templates.
        addGameContent(*library);
        if (moreContent) moreContent(*library);
        poolObject = &engine.scene().createObject("pool");
        poolObject->transform().setPosition({0.0f, -50.0f, 0.0f});
        Pool& pool = poolObject->addComponent<Pool>();
        auto cfg = std::make_shared<PoolCfg>();
        cfg->isLoad = true;
        // Matches the folder under templates that write() fills.
        cfg->paths = {"run"};
        cfg->Load(*library);
        pool.poolCfg = cfg;
        // The streamed message is evaluated only when the check fails, so front() is never called
        // on an empty list.
        EXPECT_TRUE(library->errors().empty()) << library->errors().front().message();
        engine.scene().createObject("mover").addComponent<TransformMng>();

        // Created inactive so that the catalogues are set before activation; activating first
        // would start the manager without them.
        managerObject = &engine.scene().createObject("game", nullptr, false);
        managerObject->transform().setPosition({2.0f, 0.0f, 0.0f});
        manager = &managerObject->addComponent<GameMng>();
        manager->cfg.mdlCfg = combos;
        auto players = std::make_shared<PlayerCfg>();
        // The second field is the template name of the runner written by the constructor.
        players->players = {PlayerBase{"Lan", "runner", 0}};
        manager->cfg.playerCfg = players;
        managerObject->setActive(true);
        engine.step();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }
    Player* runner() const { return manager->getPlayer(); }
    static std::string templateOf(const engine::Transform& t) {
        // An object without a PoolMember gives an empty name, so callers can compare any transform
        // without a null check.
        const PoolMember* const member = t.gameObject().getComponent<PoolMember>();
        return member ? member->GetName() : "";
    }
};

}  // namespace run_test

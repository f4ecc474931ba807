#include "app/GameApp.h"

#include <cstdio>

#include "app/Summary.h"
#include "engine/loop/Engine.h"
#include "game/GameMng.h"

namespace {

/// The scene every run starts from: the game manager, which holds the rest inactive
/// until it has loaded the records.
GameMng& buildScene(engine::Scene& scene) {
    engine::GameObject& root = scene.createObject("GameMng", nullptr, false);
    GameMng& manager = root.addComponent<GameMng>();
    root.setActive(true);
    return manager;
}

}  // namespace

int runGame(const CommandLine& options) {
    const engine::Pacing pacing = options.headless ? engine::Pacing::Fast : engine::Pacing::Paced;
    engine::Engine engine(engine::EngineOptions{pacing, nullptr});
    const GameMng& manager = buildScene(engine.scene());

    engine.run(options.frames);

    if (options.summary) {
        std::printf("%s\n", runSummary(engine, &manager).c_str());
        std::fflush(stdout);
    }
    return 0;
}

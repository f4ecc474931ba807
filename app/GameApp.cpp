#include "app/GameApp.h"

#include <cstdio>
#include <random>

#include "app/ContentRoot.h"
#include "game/GameContent.h"
#include "app/ComboChoice.h"
#include "app/RunStats.h"
#include "app/Summary.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/ContentLibrary.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/DataPaths.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UiSystem.h"
#include "engine/core/Random.h"
#include "game/EquipCfg.h"
#include "game/GameMng.h"
#include "game/Layers.h"
#include "game/MdlCfg.h"
#include "game/PlayerCfg.h"
#include "game/TransformMng.h"
#include "game/bot/AutoPlay.h"
#include "ui/UIPause.h"
#include "ui/screens/UITutorial.h"
#include "services/AudioMng.h"
#include "services/Pool.h"
#include "ui/UICfg.h"
#include "ui/UIMng.h"

namespace {

constexpr engine::Vec3 kManagerPosition{2.0f, 0.0f, 0.0f};

/// Items touch only the runner and the chaser: nothing else may take them.
void setRunLayers(engine::PhysicsWorld& physics) {
    for (int layer = 0; layer < engine::kPhysicsLayerCount; ++layer)
        if (layer != layers::runner && layer != layers::deadly) physics.setLayersCollide(layers::item, layer, false);
}

struct Scene {
    GameMng* manager = nullptr;
    RunStats* stats = nullptr;
};

engine::AudioSource& addChannel(engine::Scene& scene, engine::GameObject& parent, const char* name) {
    return scene.createObject(name, &parent.transform()).addComponent<engine::AudioSource>();
}

/// The scene every run starts from. The managers come first; the game manager holds its
/// elements inactive until it has loaded the records.
Scene buildScene(engine::Scene& scene, engine::content::ContentLibrary& content, const CommandLine& options) {
    RunStats& stats = scene.createObject("RunStats").addComponent<RunStats>();
    engine::GameObject& cameraObject = scene.createObject("Main Camera");
    cameraObject.transform().setPosition({0.0f, 0.0f, -10.0f});
    cameraObject.addComponent<engine::Camera>().setBackground({0.53f, 0.80f, 0.95f, 1.0f});

    engine::GameObject& poolObject = scene.createObject("Pool", nullptr, false);
    poolObject.transform().setPosition({0.0f, -50.0f, 0.0f});
    Pool& pool = poolObject.addComponent<Pool>();
    if (const auto authored = content.loadConfig<PoolCfg>("pool")) {
        pool.poolCfg = std::make_shared<PoolCfg>(*authored);
        pool.poolCfg->Load(content);
    }
    poolObject.setActive(true);

    engine::GameObject& audioObject = scene.createObject("AudioMng", nullptr, false);
    AudioMng& audio = audioObject.addComponent<AudioMng>();
    audio.sound = addChannel(scene, audioObject, "Sound");
    audio.music = addChannel(scene, audioObject, "Music");
    audio.theme = addChannel(scene, audioObject, "Theme");
    if (const auto authored = content.loadConfig<AudioCfg>("audio")) {
        audio.audioCfg = std::make_shared<AudioCfg>(*authored);
        audio.Load(content);
    }
    audioObject.setActive(true);

    engine::GameObject& moverObject = scene.createObject("TransformMng");
    moverObject.addComponent<TransformMng>();

    // The runner starts 2 units left of the manager, at the left end of the first piece.
    engine::GameObject& managerObject = scene.createObject("GameMng", nullptr, false);
    managerObject.transform().setPosition(kManagerPosition);
    GameMng& manager = managerObject.addComponent<GameMng>();
    manager.cfg.mdlCfg = content.loadConfig<MdlCfg>("mdl");
    if (options.combo) manager.cfg.mdlCfg = onlyCombo(manager.cfg.mdlCfg, *options.combo);
    if (options.topSpeed) manager.cfg.startSpeed = Cfg::maxSpeed;
    manager.cfg.playerCfg = content.loadConfig<PlayerCfg>("player");
    manager.cfg.hatCfg = content.loadConfig<EquipCfg>("hat");
    // The screens wait for the records: the UI manager reads the tutorial flag when it wakes.
    engine::GameObject& uiObject = scene.createObject("UI", nullptr, false);
    UIMng& ui = uiObject.addComponent<UIMng>();
    if (const auto authored = content.loadConfig<UICfg>("ui")) {
        ui.uiCfg = std::make_shared<UICfg>(*authored);
        ui.uiCfg->Load(content);
    }
    manager.elements.emplace_back(uiObject);
    if (options.autoplay) scene.createObject("AutoPlay").addComponent<AutoPlay>().skill = options.botSkill;
    managerObject.setActive(true);
    return Scene{&manager, &stats};
}

void printErrors(const engine::content::ContentErrors& errors) {
    std::fprintf(stderr, "runner: the content has %zu problem(s); not starting:\n", errors.size());
    for (const auto& error : errors) std::fprintf(stderr, "  %s\n", error.message().c_str());
}

}  // namespace

int runGame(const CommandLine& options) {
    engine::DataPaths::setUserDataFolder(options.dataDir);
    engine::DataPaths::setAppDataFolder(contentRoot());
    std::string storeError;
    const std::unique_ptr<engine::SettingsStore> store =
        engine::SettingsStore::open(engine::DataPaths::userDataFolder(), &storeError);
    if (!store) {
        std::fprintf(stderr, "runner: cannot open the save store: %s\n", storeError.c_str());
        return 1;
    }
    engine::SettingsStore::install(store.get());

    // Services outlive the engine: its scene's teardown still reaches them.
    engine::AudioOptions audioOptions;
    audioOptions.headless = options.headless;
    engine::AudioDevice audio(audioOptions);
    engine::Input input(options.windowWidth, options.windowHeight);
    engine::PhysicsWorld physics;
    engine::WindowOptions windowOptions;
    windowOptions.width = options.windowWidth;
    windowOptions.height = options.windowHeight;
    windowOptions.headless = options.headless;
    engine::RenderService render(windowOptions);
    engine::ui::UiSystem ui({static_cast<float>(options.windowWidth), static_cast<float>(options.windowHeight)});
    if (!render.isOpen()) {
        std::fprintf(stderr, "runner: could not open the window (see the log above)\n");
        return 1;
    }
    engine::content::ContentLibrary content(contentRoot());
    addGameContent(content);

    const engine::Pacing pacing = options.headless ? engine::Pacing::Fast : engine::Pacing::Paced;
    engine::Engine engine(engine::EngineOptions{pacing, nullptr});
    engine.addService(input);
    ui.install(engine, &render);
    engine.addService(physics);
    engine.addService(render);

    engine::Random::seed(options.seed.value_or(std::random_device{}()));
    UITutorial::setPauseDialog<UIPause>();  // a hint closes the pause dialog
    setRunLayers(physics);
    const Scene scene = buildScene(engine.scene(), content, options);
    if (!content.errors().empty()) {
        printErrors(content.errors());
        return 1;
    }
    if (options.combo && !scene.manager->cfg.mdlCfg) {
        std::fprintf(stderr, "runner: --combo %d: config/mdl.json has no such combo\n", *options.combo);
        return 1;
    }

    engine.run(options.frames);

    int status = 0;
    if (!options.screenshot.empty() && !render.saveScreenshot(options.screenshot)) status = 1;
    if (options.summary) {
        std::printf("%s\n", runSummary(engine, scene.manager, scene.stats).c_str());
        std::fflush(stdout);
    }
    return status;
}

/*
 * Sets up and drives one run of the snapshot tool. The settings are read first; the services, the
 * engine and the scene are then built around them, with a camera, a pool filled from the
 * templates' folder and the tool component that uses both. With a window the engine runs its own
 * loop. Headless, a bounded loop steps it frame by frame and injects the space key until the
 * tool's index reaches its template count.
 */
#include "SnapScene.h"

#include <cstdio>

#include "SnapCamera.h"
#include "app/AppContent.h"
#include "engine/content/ConfigFile.h"
#include "engine/content/ContentLibrary.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/DataPaths.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "services/Pool.h"
#include "services/PoolCfg.h"

namespace {

// Bounds the headless loop at 36000 steps, so a run that never gets through its templates ends
// with exit code 1 instead of hanging.
constexpr long kMostFrames = 60L * 60L * 10L;  // ten minutes at 60 frames a second

void printErrors(const engine::content::ContentErrors& errors) {
    for (const auto& error : errors) std::fprintf(stderr, "  %s\n", error.message().c_str());
}

}  // namespace

int runSnapshot(const SnapRun& run) {
    engine::DataPaths::setAppDataFolder(run.data.empty() ? run.content : run.data);
    engine::content::ContentLibrary content(run.content);
    addAppContent(content);
    content.components().add<SnapCamera>("SnapCamera");
    engine::content::ContentErrors errors;
    const std::shared_ptr<const SnapSettings> settings =
        engine::content::readConfigFile<SnapSettings>(run.settings, content.assets(), errors);
    if (!settings) {
        std::fprintf(stderr, "snapshot: cannot read the settings %s:\n", run.settings.string().c_str());
        printErrors(errors);
        return 1;
    }
    // The cast drops the fraction, so a size of 256.7 by 128.2 gives 256 by 128; the window itself
    // is at least 64 each way.
    const int width = static_cast<int>(settings->size.x);
    const int height = static_cast<int>(settings->size.y);
    engine::Input input(width, height);
    engine::PhysicsWorld physics;
    engine::RenderService render(engine::WindowOptions{
        .width = std::max(width, 64), .height = std::max(height, 64), .title = "snapshot", .headless = !run.window});
    if (!render.isOpen()) {
        std::fprintf(stderr, "snapshot: could not open a window\n");
        return 1;
    }
    // The engine is declared after the content and the services it uses, so it is destroyed before
    // them.
    engine::Engine engine(engine::EngineOptions{run.window ? engine::Pacing::Paced : engine::Pacing::Fast, nullptr});
    engine.addService(input);
    engine.addService(physics);
    engine.addService(render);
    engine::Scene& scene = engine.scene();

    engine::GameObject& cameraObject = scene.createObject("Snap Camera");
    cameraObject.transform().setPosition({0.0f, 0.0f, -10.0f});
    engine::Camera& camera = cameraObject.addComponent<engine::Camera>();
    camera.setOrthographicSize(settings->cameraSize);
    camera.setBackground(settings->background);

    // The pool and the tool object below are created inactive and switched on only once their
    // fields are set, so neither starts up half configured.
    engine::GameObject& poolObject = scene.createObject("Pool", nullptr, false);
    poolObject.transform().setPosition({0.0f, -50.0f, 0.0f});
    Pool& pool = poolObject.addComponent<Pool>();
    auto poolCfg = std::make_shared<PoolCfg>();
    poolCfg->isLoad = true;
    poolCfg->paths = {settings->loadPath};
    poolCfg->Load(content);
    pool.poolCfg = poolCfg;
    poolObject.setActive(true);

    engine::GameObject& toolObject = scene.createObject("SnapCamera", nullptr, false);
    SnapCamera& tool = toolObject.addComponent<SnapCamera>();
    tool.content = &content;
    tool.cam = &camera;
    tool.img = settings->img;
    tool.size = settings->size;
    tool.scale = settings->scale;
    tool.offset = settings->offset;
    tool.quaternion = settings->quaternion;
    tool.format = settings->format;
    tool.loadPath = settings->loadPath;
    tool.savePath = settings->savePath;
    tool.delay = settings->delay;
    tool.isView = settings->isView;
    tool.isAuto = settings->isAuto;
    tool.isSave = settings->isSave;
    toolObject.setActive(true);
    // Checked after both objects are active, so that problems recorded during their start-up count
    // as well.
    if (!content.errors().empty()) {
        std::fprintf(stderr, "snapshot: the content has problems:\n");
        printErrors(content.errors());
        return 1;
    }
    if (run.window) {
        engine.run();
        return 0;
    }
    // Headless, the user's space key is pressed for them: once, or once a picture by hand.
    const int count = static_cast<int>(tool.templates.size());
    // With isAuto only frame 1 presses the key; by hand, frames 1, 3, 5 press and 2, 4, 6 release,
    // so each press is a new one. No templates means no steps and exit code 0.
    for (long frame = 0; frame < kMostFrames && tool.index < count; ++frame) {
        const bool press = frame == 1 || (!tool.isAuto && frame > 1 && frame % 2 == 1);
        if (press) input.injectKey("Space", true);
        if (frame > 1 && frame % 2 == 0) input.injectKey("Space", false);
        engine.step();
    }
    return tool.index >= count ? 0 : 1;
}

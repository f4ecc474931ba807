#include "app/GameApp.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>

#include <nlohmann/json.hpp>

#include "app/ContentCheck.h"
#include "app/ContentRoot.h"
#include "app/IntroDoorOpeners.h"
#include "app/AppContent.h"
#include "app/ComboChoice.h"
#include "app/ReplayRequests.h"
#include "app/RunStats.h"
#include "app/SoundLog.h"
#include "app/Summary.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/jobs/UsableCores.h"
#include "engine/loop/Engine.h"
#include "engine/net/HttpClient.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/AppIdentity.h"
#include "engine/platform/DataPaths.h"
#include "engine/platform/UrlOpener.h"
#include "engine/platform/FolderLock.h"
#include "engine/platform/LargeBlocks.h"
#include "engine/platform/StopSignals.h"
#include "engine/render/Camera.h"
#include "engine/render/RasterCache.h"
#include "engine/render/RasterWarmup.h"
#include "engine/render/RenderService.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UiSystem.h"
#include "engine/core/Random.h"
#include "game/EquipCfg.h"
#include "game/GameMng.h"
#include "game/Layers.h"
#include "game/MdlCfg.h"
#include "game/PlayerCfg.h"
#include "game/TransformMng.h"
#include "game/replay/ReplayCheck.h"
#include "bot/AutoPlay.h"
#include "bot/ReplayDriver.h"
#include "bot/ReplayViewer.h"
#include "meta/model/QuestMng.h"
#include "account/board/BoardMng.h"
#include "account/board/BoardReplays.h"
#include "account/SessionEnd.h"
#include "meta/model/QuestUploader.h"
#include "meta/rating/RatingPanel.h"
#include "meta/model/LimitEquipCfg.h"
#include "bot/RewardBot.h"
#include "bot/ShopBot.h"
#include "ui/UIPause.h"
#include "ui/screens/SaveNotice.h"
#include "ui/screens/UITutorial.h"
#include "services/AudioMng.h"
#include "io/WebIO.h"
#include "protocol/ServerSettings.h"
#include "services/Pool.h"
#include "ui/UICfg.h"
#include "ui/UIMng.h"

namespace {

/// The game's name to the system: it names the data and cache folders, the lock file, the
/// secret store's schema and the window. Changing it would leave every player's saves behind.
constexpr const char* kAppName = "runner";
/// The game's name as the player reads it, in the title bar and the launcher.
constexpr const char* kWindowTitle = "Chạy Kịp Deadline";

/// On the first piece's ground (its top at y = -3.5): the runner and the chaser start standing.
constexpr engine::Vec3 kManagerPosition{2.0f, -3.5f, 0.0f};

/// Items touch only the runner and the chaser: nothing else may take them.
void setRunLayers(engine::PhysicsWorld& physics) {
    for (int layer = 0; layer < engine::kPhysicsLayerCount; ++layer)
        if (layer != layers::runner && layer != layers::deadly) physics.setLayersCollide(layers::item, layer, false);
}

struct Scene {
    GameMng* manager = nullptr;
    RunStats* stats = nullptr;
    ReplayRequests* requests = nullptr;  ///< the game's (a playback takes none)
};

engine::AudioSource& addChannel(engine::Scene& scene, engine::GameObject& parent, const char* name) {
    return scene.createObject(name, &parent.transform()).addComponent<engine::AudioSource>();
}

/// The scene every run starts from. The managers come first; the game manager holds its
/// elements inactive until it has loaded the records.
Scene buildScene(engine::Scene& scene, engine::content::ContentLibrary& content, const CommandLine& options,
                 const protocol::ServerSettings& server, const protocol::Replay* replay) {
    RunStats& stats = scene.createObject("RunStats").addComponent<RunStats>();
    // The runner moves the rig where its rule sets the camera; a shake moves the camera inside it.
    if (const auto rig = content.loadTemplate("scene/camera_rig")) rig->instantiate(scene);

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

    engine::GameObject& questObject = scene.createObject("QuestMng", nullptr, false);
    QuestMng& quests = questObject.addComponent<QuestMng>();
    if (const auto authored = content.loadConfig<QuestCfg>("quest")) quests.bases = authored->bases;

    engine::GameObject& moverObject = scene.createObject("TransformMng");
    moverObject.addComponent<TransformMng>();

    // The runner starts 2 units left of the manager, at the left end of the first piece.
    engine::GameObject& managerObject = scene.createObject("GameMng", nullptr, false);
    managerObject.transform().setPosition(kManagerPosition);
    GameMng& manager = managerObject.addComponent<GameMng>();
    manager.cfg.mdlCfg = content.loadConfig<MdlCfg>("mdl");
    if (replay) {
        // A playback starts from what the replay says, never from the command line or the saves.
        manager.playback = replay->start;
        manager.cfg.startSpeed = replay->start.startSpeed;
        manager.cfg.onlyCombo = replay->start.combo;
    } else {
        if (options.combo) manager.cfg.onlyCombo = *options.combo;
        if (options.topSpeed) manager.cfg.startSpeed = Cfg::maxSpeed;
        if (options.startSpeed) manager.cfg.startSpeed = *options.startSpeed;
    }
    if (manager.cfg.onlyCombo >= 0) manager.cfg.mdlCfg = onlyCombo(manager.cfg.mdlCfg, manager.cfg.onlyCombo);
    manager.cfg.playerCfg = content.loadConfig<PlayerCfg>("player");
    manager.cfg.hatCfg = content.loadConfig<EquipCfg>("hat");
    manager.cfg.vehicleCfg = content.loadConfig<LimitEquipCfg>("vehicle");
    // The screens wait for the records: the UI manager reads the tutorial flag when it wakes.
    engine::GameObject& uiObject = scene.createObject("UI", nullptr, false);
    UIMng& ui = uiObject.addComponent<UIMng>();
    ui.introDoors = shippedIntroDoors();
    uiObject.addComponent<SaveNotice>();  // tells the player when progress cannot be saved
    if (const auto authored = content.loadConfig<UICfg>("ui")) {
        ui.uiCfg = std::make_shared<UICfg>(*authored);
        ui.uiCfg->Load(content);
    }
    manager.elements.emplace_back(uiObject);
    // The quests read their day's record once the game's records are there.
    manager.elements.emplace_back(questObject);
    engine::GameObject& webObject = scene.createObject("WebIO");
    WebIO& web = webObject.addComponent<WebIO>();
    web.baseUrl = !options.serverUrl.empty() ? options.serverUrl : server.baseUrl;
    web.checksum = server.checksum;
    quests.post = questPostThrough(web);
    quests.checksum = server.checksum;
    quests.signToken = [game = engine::Ref<GameMng>(manager)]() -> std::optional<std::string> {
        const GameMng* const live = game.get();
        return live ? live->getSignToken() : std::nullopt;
    };
    quests.userId = [game = engine::Ref<GameMng>(manager)]() -> std::optional<std::string> {
        const GameMng* const live = game.get();
        return live ? live->getUserId() : std::nullopt;
    };
    quests.sessionEnded = [](const std::string& message) { endSession(message); };
    // The leaderboard's runs wait for the records too: they are sent for the account stored.
    engine::GameObject& boardObject = scene.createObject("BoardMng", nullptr, false);
    BoardMng& boards = boardObject.addComponent<BoardMng>();
    const engine::Ref<GameMng> game(manager);
    boards.lastBest = [game]() -> std::optional<std::string> {
        const GameMng* const live = game.get();
        return live ? lastBestReplay(*live) : std::nullopt;
    };
    boards.localRuns = [game] {
        const GameMng* const live = game.get();
        return live ? localBestRuns(*live) : std::vector<BoardMng::LocalRun>{};
    };
    boards.play = playReplay;
    manager.elements.emplace_back(boardObject);
    RatingPanel::setStoreAddress(server.storeUrl);
    if (!web.baseUrl.empty() && !protocol::isHttpsUrl(web.baseUrl))
        std::fprintf(stderr, "runner: the server address must start with https://; nothing will be sent to it\n");
    if (options.autoplay && !replay) {
        AutoPlay& bot = scene.createObject("AutoPlay").addComponent<AutoPlay>();
        bot.skill = options.botSkill;
        if (options.botAccount)
            bot.account.emplace(BotAccountOrder{options.botAccount->name, options.botAccount->password,
                                                options.botAccount->email});
    }
    if (options.autoplay && options.botMeta && !replay) {
        scene.createObject("ShopBot").addComponent<ShopBot>();
        scene.createObject("RewardBot").addComponent<RewardBot>();
    }
    ReplayRequests* requests = replay ? nullptr : &scene.createObject("ReplayRequests").addComponent<ReplayRequests>();
    managerObject.setActive(true);
    return Scene{&manager, &stats, requests};
}

/// The player's saves: the data folder's lock and its store.
struct PlayerSaves {
    engine::FolderLock::Result lock;
    std::unique_ptr<engine::SettingsStore> store;
};

/// Takes the data folder and opens its store; false, with what is wrong said on stderr,
/// when the game cannot be played on it.
bool openPlayerSaves(std::optional<PlayerSaves>& saves) {
    // One game per data folder: a second one would overwrite the first one's wallet.
    engine::FolderLock::Result lock = engine::FolderLock::acquire(engine::DataPaths::userDataFolder());
    if (lock.outcome == engine::FolderLock::Outcome::HeldElsewhere) {
        std::fprintf(stderr,
                     "runner: the game is already running with the data folder %s; close that game first, or "
                     "start this one with another --data-dir\n",
                     engine::DataPaths::userDataFolder().c_str());
        return false;
    }
    // A folder that cannot hold a lock file is reported by the store below, in plain words.
    if (lock.outcome == engine::FolderLock::Outcome::Unavailable) engine::Log::warning("data folder not locked: " + lock.error);
    std::string storeError;
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::open(engine::DataPaths::userDataFolder(), &storeError);
    if (!store) {
        std::fprintf(stderr, "runner: cannot open the save store: %s\n", storeError.c_str());
        return false;
    }
    saves.emplace(PlayerSaves{std::move(lock), std::move(store)});
    return true;
}

/// The deployment settings of the game server; empty ones (logged) when the file is refused.
protocol::ServerSettings serverSettings() {
    const protocol::SettingsRead read = protocol::readServerSettings(contentRoot() / "config" / "server.json");
    if (!read.settings) std::fprintf(stderr, "runner: %s; accounts are off\n", read.error.c_str());
    return read.settings.value_or(protocol::ServerSettings{});
}

/// The CA file: the flag's, else the deployment setting's (a relative path is the content's).
std::string caFileFor(const CommandLine& options, const protocol::ServerSettings& server) {
    if (!options.caFile.empty()) return options.caFile;
    if (server.caFile.empty()) return {};
    const std::filesystem::path file(server.caFile);
    return file.is_absolute() ? file.string() : (contentRoot() / file).string();
}

void printErrors(const engine::content::ContentErrors& errors) {
    std::fprintf(stderr, "runner: the content has %zu problem(s); not starting:\n", errors.size());
    for (const auto& error : errors) std::fprintf(stderr, "  %s\n", error.message().c_str());
}

/// A replay's exit codes: played and gave something else than it claims; refused.
constexpr int kReplayDiffers = 3;
constexpr int kReplayRefused = 2;
/// The window a headless playback pretends to have.
constexpr struct {
    int width, height;
} kCheckWindow{192, 108};
/// A playback beyond its last step by this much has nothing more to give.
constexpr long kReplayGrace = 600;

/// Steps a headless playback as fast as it can, until it has given its outcome (or the
/// frames asked for, or a stop signal, end it).
void playToTheEnd(engine::Engine& engine, const ReplayDriver& driver, long frames) {
    const long limit = static_cast<long>(driver.replay().claim.endStep) + kReplayGrace;
    for (long step = 0; !driver.outcome() && !engine.quitRequested() && step < limit && (frames < 0 || step < frames); ++step)
        engine.step();
}

/// What a replay watched in the window gave, for the log.
std::string watchedLine(const ReplayDriver& driver) {
    if (!driver.outcome()) return "replay left before its end";
    const protocol::ReplayOutcome& played = *driver.outcome();
    return std::string(driver.verified() ? "replay played as recorded: " : "replay played differently from its claim: ") +
           std::to_string(played.meter) + " m, " + std::to_string(played.coins) + " coins, " +
           std::to_string(played.gems) + " gems, " + std::to_string(played.deaths) + " death(s)";
}

/// The summary with its "replay" member: what the playback gave, and whether it equals the claim.
std::string withReplay(const std::string& summary, const protocol::ReplayOutcome& played, bool verified) {
    nlohmann::json object = nlohmann::json::parse(summary);
    object["replay"] = {{"verified", verified},     {"meter", played.meter},   {"coins", played.coins},
                        {"gems", played.gems},      {"deaths", played.deaths}, {"death_step", played.deathStep}};
    return object.dump();
}

}  // namespace

int runGame(const CommandLine& given, std::chrono::steady_clock::time_point started) {
    // Before SDL starts: SIGTERM and SIGINT end the frame loop, which saves on its way out.
    engine::installStopSignals();
    engine::AppIdentity::setName(kAppName);
    engine::DataPaths::setUserDataFolder(given.dataDir);
    engine::DataPaths::setAppDataFolder(contentRoot());
    // A replay is checked before anything else starts: a refused one is told, never played wrong.
    std::optional<protocol::Replay> replay;
    if (!given.replayFile.empty()) {
        ReplayCheck check = checkReplayFile(given.replayFile);
        if (!check.replay) {
            std::fprintf(stderr, "runner: --replay %s: %s\n", given.replayFile.c_str(), check.error.c_str());
            return kReplayRefused;
        }
        replay = std::move(check.replay);
    }
    // A headless playback is a check: nothing of it is drawn or kept, so unless a window is
    // asked for its pictures are made at a small size (a run's outcome does not depend on it).
    const bool checkOnly = replay && given.headless;
    CommandLine options = given;
    if (checkOnly && !given.windowGiven) {
        options.windowWidth = kCheckWindow.width;
        options.windowHeight = kCheckWindow.height;
    }
    // Rasterised pictures are kept between launches in the user's cache folder; what is still
    // being written when the game ends is finished first.
    std::shared_ptr<engine::RasterCache> rasterCache;
    if (const std::filesystem::path cache = checkOnly ? std::filesystem::path() : engine::DataPaths::cacheFolder();
        !cache.empty()) {
        rasterCache = std::make_shared<engine::RasterCache>(cache);
        engine::SpriteLibrary::shared().setRasterCache(rasterCache);
    }
    struct FinishWrites {
        const engine::RasterCache* cache;
        ~FinishWrites() {
            if (cache) cache->finishWrites();
        }
    } const finishWrites{rasterCache.get()};

    // Services outlive the engine: its scene's teardown still reaches them.
    engine::AudioOptions audioOptions;
    audioOptions.headless = options.headless && !options.realTime;
    // The theme and a death's two sounds at once peak near twice full scale; a magnet's coins
    // start one clip many times in a few frames.
    audioOptions.mixHeadroom = 0.5f;
    audioOptions.mostVoicesPerClip = 3;
    engine::AudioDevice audio(audioOptions);
    engine::Input input(options.windowWidth, options.windowHeight);
    engine::PhysicsWorld physics;
    engine::WindowOptions windowOptions;
    windowOptions.width = options.windowWidth;
    windowOptions.height = options.windowHeight;
    windowOptions.headless = options.headless;
    windowOptions.title = kWindowTitle;
    windowOptions.fullscreen = options.fullscreen;
    engine::RenderService render(windowOptions);
    engine::ui::UiSystem ui({static_cast<float>(options.windowWidth), static_cast<float>(options.windowHeight)});
    if (!render.isOpen()) {
        std::fprintf(stderr, "runner: could not open the window (see the log above)\n");
        return 1;
    }
    // The launcher's icon, drawn from the same picture.
    if (!options.headless) render.setWindowIcon(contentRoot() / "icon" / "runner.svg");
    // A cold raster cache is filled on a few threads before the content asks for its pictures
    // one by one (with a warm one this reads the entries' headers).
    if (rasterCache)
        engine::warmRasterCache(engine::svgFilesUnder(contentRoot() / "sprites"), engine::SpriteLibrary::shared().rasterScale(),
                                *rasterCache, std::min(engine::usableCores(), 4u));
    engine::content::ContentLibrary content(contentRoot());
    addAppContent(content);
    // The same checks as contentcheck: the game never starts on content it reports.
    if (const std::vector<std::string> problems = checkGameContent(content); !problems.empty()) {
        std::fprintf(stderr, "runner: the content has %zu problem(s); not starting:\n", problems.size());
        for (const std::string& problem : problems) std::fprintf(stderr, "  %s\n", problem.c_str());
        return 1;
    }
    const protocol::ServerSettings server = serverSettings();
    engine::net::HttpSettings httpSettings;
    httpSettings.caFile = caFileFor(options, server);
    engine::net::HttpClient http(httpSettings);

    const engine::Pacing pacing =
        options.headless && !options.realTime ? engine::Pacing::Fast : engine::Pacing::Paced;
    // Without a window nobody would see a browser: say where it would go instead.
    if (options.headless)
        engine::UrlOpener::setHandler([](const std::string& url) {
            std::fprintf(stderr, "runner: would open %s\n", url.c_str());
            return true;
        });
    // The player's saves, opened when the game is first played (a playback alone needs none).
    std::optional<PlayerSaves> saves;
    int status = 0;
    long framesLeft = options.frames;
    // Each session is one scene: the game, or a replay played in a scene of its own, whose
    // store lives in memory and so never reads or writes the player's saves.
    std::optional<protocol::Replay> next = std::move(replay);
    for (bool first = true;; first = false) {
        const bool playback = next.has_value();
        std::unique_ptr<engine::SettingsStore> memory;
        if (playback) {
            std::string storeError;
            memory = engine::SettingsStore::openInMemory(&storeError);
            if (!memory) {
                std::fprintf(stderr, "runner: cannot open a store for the replay: %s\n", storeError.c_str());
                return 1;
            }
            engine::SettingsStore::install(memory.get());
        } else {
            if (!saves && !openPlayerSaves(saves)) return 1;
            engine::SettingsStore::install(saves->store.get());
        }

        engine::Engine engine(engine::EngineOptions{pacing, nullptr});
        std::optional<SoundLog> soundLog;
        if (!options.soundLog.empty()) {
            soundLog.emplace(options.soundLog, audio, engine);
            if (!soundLog->isOpen()) {
                std::fprintf(stderr, "runner: --sound-log %s: cannot be written\n", options.soundLog.c_str());
                return 1;
            }
        }
        std::optional<ReplayDriver> driver;
        ReplayViewer viewer;
        if (playback) driver.emplace(*next, !checkOnly);
        engine.addService(input);
        if (driver && !checkOnly) engine.addService(viewer);
        ui.install(engine, &render);
        if (driver) engine.addService(driver->beforePhysics());
        engine.addService(physics);
        if (driver) engine.addService(driver->afterPhysics());
        if (!checkOnly) engine.addService(render);
        engine.addService(http);

        // Seeded once: a later session goes on from where the streams stand.
        if (first) engine::Random::seed(options.seed.value_or(std::random_device{}()));
        UITutorial::setPauseDialog<UIPause>();  // a hint closes the pause dialog
        setRunLayers(physics);
        const Scene scene = buildScene(engine.scene(), content, options, server, driver ? &driver->replay() : nullptr);
        if (!content.errors().empty()) {
            printErrors(content.errors());
            return 1;
        }
        if (options.combo && !scene.manager->cfg.mdlCfg) {
            std::fprintf(stderr, "runner: --combo %d: config/mdl.json has no such combo\n", *options.combo);
            return 1;
        }

        // Loaded: from now on pictures let go and made again must not stay in the heap.
        engine::returnLargeBlocksToTheSystem();
        if (checkOnly)
            playToTheEnd(engine, *driver, framesLeft);
        else
            engine.run(framesLeft);
        if (framesLeft >= 0) framesLeft = std::max(0L, framesLeft - engine.stats().frames);
        if (!playback) scene.manager->endRun();  // the run left here is kept as a replay
        if (driver && !checkOnly) engine::Log::info(watchedLine(*driver));
        scene.manager->savePoint();  // however the loop ended, what changed is kept

        // What comes next: a replay asked for from the game, or the game again after a
        // watched replay; nothing once the window is closed, a stop signal came or the
        // frames asked for have run.
        const bool leaving = input.quitRequested() || engine::stopSignalled() || framesLeft == 0 || checkOnly;
        next = playback || !scene.requests ? std::nullopt : scene.requests->take();
        if (!leaving && (playback || next)) continue;

        if (driver) status = driver->verified() ? 0 : kReplayDiffers;
        if (!options.screenshot.empty() && !render.saveScreenshot(options.screenshot)) status = 1;
        if (options.summary) {
            std::string summary = runSummary(engine, scene.manager, scene.stats, started);
            if (driver)
                summary = withReplay(summary, driver->outcome().value_or(scene.manager->runOutcome()), driver->verified());
            std::printf("%s\n", summary.c_str());
            std::fflush(stdout);
        }
        return status;
    }
}

// The screens before a run, through the real game binary: a first launch goes splash ->
// intro -> run; a returning player opens on the intro.
#include <gtest/gtest.h>

#include "GameBinary.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/store/SettingsStore.h"
#include "game/Cfg.h"
#include "game/records/GameData.h"
#include "io/SaveSlot.h"

namespace {

namespace fs = std::filesystem;

struct Summary {
    int exitCode = -1;
    std::string output;
    nlohmann::json json;
};

Summary runGame(const fs::path& dataDir, const std::string& args) {
    game_binary::Run run = game_binary::run(std::string(RUNNER_BINARY) + " --headless --window 192x108 --summary --data-dir " +
                                            dataDir.string() + " " + args);
    return Summary{run.exitCode, std::move(run.output), std::move(run.summary)};
}

/// A data folder of its own, removed afterwards.
struct DataDir {
    fs::path path;
    explicit DataDir(const std::string& name)
        : path(fs::temp_directory_path() / ("runner-screens-" + std::to_string(::getpid()) + "-" + name)) {
        fs::remove_all(path);
    }
    ~DataDir() { fs::remove_all(path); }
};

using Screens = std::vector<std::string>;

Screens screensOf(const Summary& s) { return s.json.is_object() ? s.json.at("screens").get<Screens>() : Screens{"<no summary>"}; }

// Each row is a fresh first launch stopped at one moment, with the bot pressing the buttons.
TEST(FirstLaunch, GoesFromTheSplashThroughTheIntroToARun) {
    struct Moment {
        int frames;
        Screens screens;
        const char* state;
        int runs;
    };
    // 0.2 s before the screens wake, the splash video (3.16 s), then the three-second count-down.
    for (const Moment& m : {Moment{60, {"UISplash"}, "none", 0}, Moment{240, {"UIIntro"}, "intro", 0},
                            Moment{500, {"UIPlay"}, "play", 1}}) {
        SCOPED_TRACE("frames " + std::to_string(m.frames));
        const DataDir data("first");
        const Summary s = runGame(data.path, "--autoplay --seed 1 --frames " + std::to_string(m.frames));
        ASSERT_EQ(s.exitCode, 0) << s.output;
        ASSERT_TRUE(s.json.is_object()) << s.output;
        EXPECT_EQ(screensOf(s), m.screens);
        EXPECT_EQ(s.json.at("state"), m.state);
        EXPECT_EQ(s.json.at("runs"), m.runs);
    }
}

TEST(FirstLaunch, WithoutTheBotWaitsOnTheSplash) {
    const DataDir data("alone");
    const Summary s = runGame(data.path, "--frames 400");
    ASSERT_EQ(s.exitCode, 0) << s.output;
    EXPECT_EQ(screensOf(s), Screens{"UISplash"}) << "the next button waits for a tap";
    EXPECT_EQ(s.json.at("state"), "none");
}

// The tutorial's first hint moves the saved flag on from "jump"; the next start on the same
// folder is no first launch any more.
TEST(SecondStart, OpensOnTheIntroNotTheSplash) {
    const DataDir data("again");
    const Summary first = runGame(data.path, "--autoplay --seed 1 --frames 500");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(first.json.at("state"), "play");
    {
        std::string error;
        const std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::open(data.path, &error);
        ASSERT_TRUE(store) << error;
        engine::SettingsStore::install(store.get());
        GameData record = saveslot::load<GameData>(Cfg::gameData).value_or(GameData{});
        if (record.tutorial == "jump") record.tutorial = "rush";  // what the jump hint leaves
        XmlIO::SetPrefs(Cfg::gameData, record);
        engine::SettingsStore::install(nullptr);
    }
    for (const char* bot : {"", "--autoplay"}) {
        SCOPED_TRACE(bot);
        const Summary again = runGame(data.path, std::string(bot) + " --frames 30");
        ASSERT_EQ(again.exitCode, 0) << again.output;
        EXPECT_EQ(screensOf(again), Screens{"UIIntro"});
        EXPECT_EQ(again.json.at("state"), "intro") << "the game was started by the UI manager";
    }
    const Summary played = runGame(data.path, "--autoplay --seed 1 --frames 260");
    EXPECT_EQ(played.json.at("state"), "play") << played.output;
    EXPECT_EQ(screensOf(played), Screens{"UIPlay"});
}

// A whole session of a person who is good but not perfect: splash, intro, runs with the
// tutorial hints, a death, the end screen, a restart, more runs; then the next start.
TEST(BotSession, RunsDiesRestartsAndTheNextStartOpensOnTheIntro) {
    const DataDir data("session");
    const Summary session = runGame(data.path, "--autoplay --seed 1 --frames 36000");
    ASSERT_EQ(session.exitCode, 0) << session.output;
    EXPECT_GE(session.json.at("runs").get<int>(), 2) << session.json.dump();
    EXPECT_GE(session.json.at("deaths").get<int>(), 1) << session.json.dump();
    EXPECT_GT(session.json.at("total_meter").get<int>(), 0) << "the metres of each ended run are saved";

    const Summary next = runGame(data.path, "--frames 30");
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_EQ(screensOf(next), Screens{"UIIntro"});
}

}  // namespace

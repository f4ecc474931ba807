#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "../TempFolder.h"
#include "engine/loop/Engine.h"
#include "engine/store/SettingsStore.h"
#include "game/GameMng.h"

/// A game manager over a settings store of its own; its records load on the first frame.
struct StoredGame : ::testing::Test {
    TempFolder temp;
    std::unique_ptr<engine::SettingsStore> store;
    std::optional<engine::Engine> engine;
    GameMng* manager = nullptr;

    StoredGame() {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/runner-test-bus", 1);
        store = engine::SettingsStore::open(temp.path());
        engine::SettingsStore::install(store.get());
    }
    ~StoredGame() override {
        engine.reset();
        store.reset();
    }
    /// Starts the game, or starts it again over the same store.
    GameMng& launch() {
        engine.reset();
        engine.emplace();
        engine::GameObject& object = engine->scene().createObject("game", nullptr, false);
        manager = &object.addComponent<GameMng>();
        object.setActive(true);
        engine->step();
        return *manager;
    }
};

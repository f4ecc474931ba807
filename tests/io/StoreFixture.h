#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "../TempFolder.h"
#include "engine/platform/DataPaths.h"
#include "engine/store/SettingsStore.h"

/// A settings store of its own, installed as the process's store, with both data folders in
/// a temporary folder and no session bus (the key comes from a key file there).
struct StoreFixture : ::testing::Test {
    TempFolder temp;
    std::filesystem::path userFolder = temp / "user";
    std::filesystem::path appFolder = temp / "app";
    std::unique_ptr<engine::SettingsStore> store;
    std::string savedBus;
    bool hadBus = false;

    StoreFixture() {
        if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
            savedBus = bus;
            hadBus = true;
        }
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/runner-test-bus", 1);
        std::filesystem::create_directories(appFolder);
        engine::DataPaths::setUserDataFolder(userFolder);
        engine::DataPaths::setAppDataFolder(appFolder);
        store = engine::SettingsStore::open(userFolder);
        engine::SettingsStore::install(store.get());
    }
    ~StoreFixture() override {
        store.reset();
        engine::DataPaths::setUserDataFolder({});
        engine::DataPaths::setAppDataFolder({});
        if (hadBus) ::setenv("DBUS_SESSION_BUS_ADDRESS", savedBus.c_str(), 1);
        else ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
};

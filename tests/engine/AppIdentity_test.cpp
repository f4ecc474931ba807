// The application's name, set by the app, names its folders and its lock file; the engine
// spells no name of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/platform/AppIdentity.h"
#include "engine/platform/DataPaths.h"
#include "engine/platform/FolderLock.h"

namespace {

/// Sets an environment variable for one scope and puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* const old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(AppIdentity, TheNameTheAppSetsNamesItsFoldersAndLockFile) {
    const ScopedEnv data("XDG_DATA_HOME", "/data-home");
    const ScopedEnv cache("XDG_CACHE_HOME", "/cache-home");
    engine::AppIdentity::setName("somegame");
    EXPECT_EQ(engine::DataPaths::defaultUserDataFolder(), "/data-home/somegame");
    EXPECT_EQ(engine::DataPaths::cacheFolder(), "/cache-home/somegame");
    EXPECT_EQ(engine::FolderLock::fileName(), "somegame.lock");
    {
        const ScopedEnv relative("XDG_DATA_HOME", "relative/ignored");
        const ScopedEnv home("HOME", "/home/player");
        EXPECT_EQ(engine::DataPaths::defaultUserDataFolder(), "/home/player/.local/share/somegame");
    }

    // Unset, the name is the running program's: these tests'.
    engine::AppIdentity::setName("");
    EXPECT_EQ(engine::AppIdentity::name(), "engine_tests");
    EXPECT_EQ(engine::DataPaths::defaultUserDataFolder(), "/data-home/engine_tests");
}

}  // namespace

/*
 * Works out where the process keeps its files. For the user and application data folders an
 * override, held in a function-local static, wins while it is not empty. Otherwise each call
 * derives the path afresh from the environment, the application name or the executable, so a later
 * AppIdentity::setName moves the name-based defaults. Paths are only computed here; no folder is
 * created.
 */
#include "engine/platform/DataPaths.h"

#include <cstdlib>

#include "engine/platform/AppIdentity.h"
#include "engine/platform/Executable.h"

namespace engine {

namespace {

std::filesystem::path& userOverride() {
    static std::filesystem::path folder;
    return folder;
}

std::filesystem::path& appOverride() {
    static std::filesystem::path folder;
    return folder;
}

}  // namespace

std::filesystem::path DataPaths::defaultUserDataFolder() {
    // XDG base directories must be absolute: a relative value is ignored.
    if (const char* const xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / AppIdentity::name();
    // An empty HOME counts as unset; it would otherwise give a path relative to the working
    // directory.
    if (const char* const home = std::getenv("HOME"); home && home[0] != '\0')
        return std::filesystem::path(home) / ".local" / "share" / AppIdentity::name();
    return std::filesystem::current_path() / (AppIdentity::name() + "-data");
}

std::filesystem::path DataPaths::cacheFolder() {
    if (const char* const xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / AppIdentity::name();
    if (const char* const home = std::getenv("HOME"); home && home[0] != '\0')
        return std::filesystem::path(home) / ".cache" / AppIdentity::name();
    // Unlike the user data folder, this has no fallback to the working directory, so callers must
    // handle an empty path.
    return {};
}

std::filesystem::path DataPaths::userDataFolder() {
    return userOverride().empty() ? defaultUserDataFolder() : userOverride();
}

void DataPaths::setUserDataFolder(std::filesystem::path folder) { userOverride() = std::move(folder); }

std::filesystem::path DataPaths::appDataFolder() {
    if (!appOverride().empty()) return appOverride();
    const std::filesystem::path exe = executablePath();
    return exe.empty() ? std::filesystem::current_path() : exe.parent_path();
}

void DataPaths::setAppDataFolder(std::filesystem::path folder) { appOverride() = std::move(folder); }

}  // namespace engine

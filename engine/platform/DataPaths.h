#pragma once

#include <filesystem>

namespace engine {

/// The two folders the game reads and writes files in, and the cache folder.
///
/// - The user data folder holds the settings store and the key file: `$XDG_DATA_HOME/NAME`,
///   else `~/.local/share/NAME`, NAME being the application's (AppIdentity); the app may
///   replace it (a command-line flag).
/// - The application data folder holds the shipped content; by default the folder of the
///   running executable, set by the app once it knows where the content lies.
///
/// Both are process settings made on the main thread at start-up.
class DataPaths {
public:
    /// The user data folder in force: the one set with setUserDataFolder, else the default.
    static std::filesystem::path userDataFolder();
    /// Replaces the user data folder; an empty path restores the default.
    static void setUserDataFolder(std::filesystem::path folder);
    /// `$XDG_DATA_HOME/NAME` when that variable holds an absolute path, else
    /// `$HOME/.local/share/NAME`, else `./NAME-data` when HOME is unset too.
    static std::filesystem::path defaultUserDataFolder();

    /// Files the application can make again (rasterised pictures): `$XDG_CACHE_HOME/NAME` when
    /// that variable holds an absolute path, else `$HOME/.cache/NAME`; empty when HOME is unset too.
    static std::filesystem::path cacheFolder();

    static std::filesystem::path appDataFolder();
    /// An empty path restores the default (the executable's folder).
    static void setAppDataFolder(std::filesystem::path folder);
};

}  // namespace engine

#pragma once

#include <string>

namespace engine {

/// The application's name as the system sees it: it names the per-user data and cache
/// folders, the data folder's lock file, the secret store's schema and the window. The app
/// sets it at start-up, before any of these is asked for; unset, it is the running program's
/// file name. A process setting of the main thread.
class AppIdentity {
public:
    static const std::string& name();
    /// An empty name restores the default.
    static void setName(std::string name);
};

}  // namespace engine

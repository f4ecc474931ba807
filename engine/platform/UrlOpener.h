#pragma once

#include <functional>
#include <string>

namespace engine {

/// Opens an address in the system's browser or store. Tests and headless runs replace the
/// handler so that nothing starts a browser.
class UrlOpener {
public:
    /// False when the address is empty or the system could not open it (logged).
    static bool open(const std::string& url);
    /// Replaces what open() does; an empty function restores the system's opener.
    static void setHandler(std::function<bool(const std::string&)> handler);
};

}  // namespace engine

/*
 * Sends an address to a replacement handler if one is set, otherwise to SDL.
 */
#include "engine/platform/UrlOpener.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::function<bool(const std::string&)>& handler() {
    static std::function<bool(const std::string&)> replaced;
    return replaced;
}
}  // namespace

bool UrlOpener::open(const std::string& url) {
    if (url.empty()) return false;
    // The handler's answer is returned unchanged, without logging; an empty address never reaches
    // it.
    if (handler()) return handler()(url);
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::warning("could not open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

void UrlOpener::setHandler(std::function<bool(const std::string&)> replacement) { handler() = std::move(replacement); }

}  // namespace engine

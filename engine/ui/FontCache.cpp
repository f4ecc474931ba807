#include "engine/ui/FontCache.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine::ui {

FontCache::FontCache() {
    started_ = TTF_Init() == 0;
    if (!started_) Log::error(std::string("Cannot start SDL_ttf: ") + TTF_GetError());
}

FontCache::~FontCache() {
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
    fonts_.clear();
    if (started_) TTF_Quit();
}

TTF_Font* FontCache::font(const std::string& file, int pixelSize, int outlinePixels) {
    if (!started_) return nullptr;
    const std::string& path = file.empty() ? std::string(kDefaultFont) : file;
    Key key{path, std::clamp(pixelSize, 1, 1000), std::max(outlinePixels, 0)};
    if (const auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* const opened = TTF_OpenFont(path.c_str(), std::get<1>(key));
    if (!opened) {
        Log::error("Cannot open font " + path + ": " + TTF_GetError());
    } else if (std::get<2>(key) > 0) {
        TTF_SetFontOutline(opened, std::get<2>(key));
    }
    return fonts_.emplace(std::move(key), opened).first->second;
}

std::size_t FontCache::openCount() const {
    return static_cast<std::size_t>(std::count_if(fonts_.begin(), fonts_.end(), [](const auto& e) { return e.second; }));
}

}  // namespace engine::ui

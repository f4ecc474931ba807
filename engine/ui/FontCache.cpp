#include "engine/ui/FontCache.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <set>

#include "engine/core/Log.h"

namespace engine::ui {

FontCache::FontCache() {
    started_ = TTF_Init() == 0;
    if (!started_) Log::error(std::string("Cannot start SDL_ttf: ") + TTF_GetError());
}

FontCache::~FontCache() {
    // A font that fell back to the default one shares its entry's font: close each once.
    std::set<TTF_Font*> open;
    for (const auto& [key, font] : fonts_)
        if (font) open.insert(font);
    for (TTF_Font* const font : open) TTF_CloseFont(font);
    fonts_.clear();
    if (started_) TTF_Quit();
}

TTF_Font* FontCache::font(const std::string& file, int pixelSize, int outlinePixels) {
    if (!started_) return nullptr;
    const std::string& path = file.empty() ? std::string(kDefaultFont) : file;
    Key key{path, std::clamp(pixelSize, 1, 1000), std::max(outlinePixels, 0)};
    if (const auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* opened = TTF_OpenFont(path.c_str(), std::get<1>(key));
    if (opened && std::get<2>(key) > 0) TTF_SetFontOutline(opened, std::get<2>(key));
    if (!opened) {
        const bool isDefault = path == kDefaultFont;
        Log::error("Cannot open font " + path + ": " + TTF_GetError() + (isDefault ? "" : "; using the default font"));
        // Kept as the default font's entry: the error is logged once and the text still shows.
        if (!isDefault) opened = font("", std::get<1>(key), std::get<2>(key));
    }
    return fonts_.emplace(std::move(key), opened).first->second;
}

std::size_t FontCache::openCount() const {
    std::set<const TTF_Font*> open;
    for (const auto& [key, font] : fonts_)
        if (font) open.insert(font);
    return open.size();
}

}  // namespace engine::ui

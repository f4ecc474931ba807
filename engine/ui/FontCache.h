#pragma once

#include <map>
#include <string>
#include <tuple>

#include "engine/ui/GlyphLines.h"

struct _TTF_Font;

namespace engine::ui {

/// Open TrueType fonts by file, pixel size and outline width. Starts SDL_ttf while it lives.
/// Owned by the UI system; main thread only.
class FontCache {
public:
    /// DejaVu Sans, which covers every Vietnamese letter and tone mark.
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    FontCache();
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    /// The font (an empty file name: the default one), opened on first use. A file that cannot
    /// be opened is logged once per size and replaced by the default font; nullptr only when
    /// the default font cannot be opened either.
    _TTF_Font* font(const std::string& file, int pixelSize, int outlinePixels = 0);
    std::size_t openCount() const;
    /// Lines drawn from the open fonts' glyphs.
    GlyphLines& lines() { return lines_; }

private:
    using Key = std::tuple<std::string, int, int>;
    bool started_ = false;
    std::map<Key, _TTF_Font*> fonts_;  // nullptr: failed, not tried again
    GlyphLines lines_;                 // pictures of the glyphs of the fonts above
};

}  // namespace engine::ui

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/TextStyle.h"

namespace engine {
class Texture2D;
}

namespace engine::ui {

class FontCache;

/// A text drawn into one picture at window resolution: its lines aligned among themselves,
/// outline and shadow included.
struct TextImage {
    std::shared_ptr<Texture2D> texture;  ///< nullptr for an empty text or when no font opened
    std::vector<std::string> lines;
};

/// Draws `utf8` in `style` at `pixelScale` window pixels per design unit, its lines broken to
/// fit `wrapWidthPixels` when the style wraps and a width is given.
TextImage rasteriseText(FontCache& fonts, const std::string& utf8, const TextStyle& style, float pixelScale,
                        std::optional<int> wrapWidthPixels);

/// Splits UTF-8 text into code points (a malformed byte counts as one).
std::vector<std::string> splitCodePoints(const std::string& utf8);

}  // namespace engine::ui

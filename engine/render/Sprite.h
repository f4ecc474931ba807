#pragma once

#include <filesystem>
#include <memory>

#include "engine/math/Vec.h"
#include "engine/render/Rect.h"

namespace engine {

class Texture2D;

/// A picture to draw: a rectangle of a texture, a pivot and a pixel density.
class Sprite {
public:
    static constexpr float kDefaultPixelsPerUnit = 100.0f;

    /// `pivot` is relative to the rectangle: (0, 0) its bottom-left corner, (1, 1) its top-right.
    Sprite(std::shared_ptr<const Texture2D> texture, RectI rect, Vec2 pivot = {0.5f, 0.5f},
           float pixelsPerUnit = kDefaultPixelsPerUnit);

    /// A sprite over the whole texture, pivot at the centre, 100 pixels per unit; nullptr for none.
    static std::shared_ptr<Sprite> wholeTexture(std::shared_ptr<const Texture2D> texture);
    /// A picture rasterised from the SVG document `file` whose exact size is `worldSize`
    /// (its texture rounds that to whole pixels), so that it can be rasterised again at the
    /// size it is drawn.
    static std::shared_ptr<Sprite> vector(std::shared_ptr<const Texture2D> texture, Vec2 worldSize,
                                          float pixelsPerUnit, std::filesystem::path file);

    const std::shared_ptr<const Texture2D>& texture() const { return texture_; }
    const RectI& rect() const { return rect_; }
    Vec2 pivot() const { return pivot_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    /// Width and height in world units at scale 1.
    Vec2 worldSize() const { return worldSize_; }
    /// The SVG document of a vector sprite; empty for others.
    const std::filesystem::path& vectorFile() const { return vectorFile_; }

private:
    std::shared_ptr<const Texture2D> texture_;
    RectI rect_;
    Vec2 pivot_;
    float pixelsPerUnit_;
    Vec2 worldSize_;
    std::filesystem::path vectorFile_;
};

}  // namespace engine

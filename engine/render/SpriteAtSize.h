#pragma once

#include <memory>

namespace engine {

class Sprite;

/// For one drawer (a sprite renderer, an image): once a vector sprite has been drawn at the
/// same whole-pixel size, other than its texture's, a few frames in a row, a copy rasterised
/// at that size, so that it is copied every frame instead of stretched. A size that keeps
/// changing (a spin, a press) keeps stretching the sprite itself.
class SpriteAtSize {
public:
    static constexpr int kSteadyDraws = 3;
    static constexpr int kLargestSide = 4096;

    /// The sprite to draw `sprite` as, at `pixelsWide` x `pixelsHigh`: the sprite itself, or
    /// its copy at that size (whose texture then has exactly that size).
    const std::shared_ptr<const Sprite>& pick(const std::shared_ptr<const Sprite>& sprite, int pixelsWide, int pixelsHigh);

private:
    std::weak_ptr<const Sprite> base_;
    int wide_ = 0;
    int high_ = 0;
    int steady_ = 0;
    std::shared_ptr<const Sprite> sized_;
};

}  // namespace engine

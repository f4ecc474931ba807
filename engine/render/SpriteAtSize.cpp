#include "engine/render/SpriteAtSize.h"

#include "engine/render/Sprite.h"
#include "engine/render/SpriteLibrary.h"

namespace engine {

const std::shared_ptr<const Sprite>& SpriteAtSize::pick(const std::shared_ptr<const Sprite>& sprite, int pixelsWide,
                                                        int pixelsHigh) {
    if (!sprite || sprite->vectorFile().empty()) return sprite;
    const RectI& own = sprite->rect();
    if ((own.w == pixelsWide && own.h == pixelsHigh) || pixelsWide <= 0 || pixelsHigh <= 0 ||
        pixelsWide > kLargestSide || pixelsHigh > kLargestSide)
        return sprite;
    const bool sameBase = !base_.owner_before(sprite) && !sprite.owner_before(base_) && !base_.expired();
    if (!sameBase || pixelsWide != wide_ || pixelsHigh != high_) {
        base_ = sprite;
        wide_ = pixelsWide;
        high_ = pixelsHigh;
        steady_ = 0;
        // A copy made before (for another drawer, or an earlier frame of an animation) serves at once.
        sized_ = SpriteLibrary::shared().atSize(*sprite, pixelsWide, pixelsHigh, false);
    }
    if (sized_) return sized_;
    if (++steady_ < kSteadyDraws) return sprite;
    sized_ = SpriteLibrary::shared().atSize(*sprite, pixelsWide, pixelsHigh, true);
    if (!sized_) steady_ = -(1 << 30);  // failed (logged): not again at this size
    return sized_ ? sized_ : sprite;
}

}  // namespace engine

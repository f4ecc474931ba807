#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

#include "core/Bhv.h"
#include "core/Events.h"
#include "engine/math/Vec.h"
#include "engine/physics/Collider2D.h"
#include "engine/reflect/Fields.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Ref.h"
#include "game/Parallax.h"

/// A collectable of a course piece: handed to the game manager when the runner touches it,
/// then invisible (or drifting off). Flies to the runner while its magnet lasts.
class alignas(64) Item : public Bhv {
    // Read by every item's late update each frame: aligned and first, it shares the cache line
    // that calling the update loads; further on it cost a miss per item and frame.
    std::shared_ptr<const engine::Sprite> face_;

public:
    /// The magnet's pull, in world units per frame: the float just below 1.2.
    static constexpr float kMagnetSpeed = 1.1999999f;

    engine::Vec3 local{};  ///< local position in the piece; taken on the first activation when zero
    engine::Ref<engine::SpriteRenderer> sprRenderer;
    engine::Ref<engine::Collider2D> box;
    engine::Ref<Parallax> parallax;  ///< optional: switched on when the item is taken
    std::string item;                ///< "coin", "gem", "point", "meter", "magnet", "punch" or "sneak"
    std::int32_t number = 1;
    bool isDeadlineBack = false;     ///< taken and drifting, it sends the chaser back when it reaches it

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("local", &Item::local),   field("sprRenderer", &Item::sprRenderer),
                          field("box", &Item::box),       field("parallax", &Item::parallax),
                          field("item", &Item::item),     field("number", &Item::number),
                          field("isDeadlineBack", &Item::isDeadlineBack)};
    }

protected:
    void Enable() override;
    void OnStart() override {}
    void OnUpdate() override;
    void Disable() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

private:
    void onMagnet(ItemEvent::Magnet event);
    void onRender(bool isEnable);
    void enableParallax(bool isEnable);
    bool isParallax() const;
    void showFaceWhileFrozen();
};

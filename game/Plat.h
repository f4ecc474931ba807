#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

#include "core/Events.h"
#include "engine/anim/Animator.h"
#include "engine/content/EnumNames.h"
#include "engine/physics/Collider2D.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

/// What a platform does: nothing special, throw the runner up, or react once when bumped into.
enum class PlatType : std::int32_t { none = 0, jump = 1, once = 2 };

constexpr std::array<engine::content::EnumName<PlatType>, 3> enumNames(PlatType) {
    return {{{"none", PlatType::none}, {"jump", PlatType::jump}, {"once", PlatType::once}}};
}

/// A platform's looks: its renderer, the normal and the run-on sprite, and its animations
/// (the states played are "anim_" + the suffix).
struct PlatSprite {
    engine::Ref<engine::SpriteRenderer> sprRenderer;
    std::shared_ptr<const engine::Sprite> sprOrigin;
    std::shared_ptr<const engine::Sprite> sprRunOn;
    engine::Ref<engine::Animator> animator;
    std::string animDefault;
    std::string animRunOn;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("sprRenderer", &PlatSprite::sprRenderer), field("sprOrigin", &PlatSprite::sprOrigin),
                          field("sprRunOn", &PlatSprite::sprRunOn),       field("animator", &PlatSprite::animator),
                          field("animDefault", &PlatSprite::animDefault), field("animRunOn", &PlatSprite::animRunOn)};
    }
};

/// A platform or obstacle of a course piece: changes its look when run on, breaks (or is
/// smashed) when bumped into, and throws the runner up when it is a jump pad.
class Plat : public engine::Behaviour {
public:
    PlatType plat = PlatType::none;
    engine::Ref<engine::Collider2D> box;  ///< switched off once the platform has reacted
    PlatSprite spr;
    std::string questType;                ///< "crab", "seller" or empty

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("plat", &Plat::plat), field("box", &Plat::box), field("spr", &Plat::spr),
                          field("questType", &Plat::questType)};
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnTriggerStay2D(engine::Collider2D& other) override;

private:
    void onRunOn(PlatEvent::RunOn event);
    void collision();
    void destroy();
    void enableBox(bool isEnable);
    void playAnim(const std::string& suffix);
};

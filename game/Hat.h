#pragma once

#include <tuple>

#include "core/Events.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/reflect/Fields.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

/// The runner's hat falling off when it dies: takes the hat's sprite and is thrown up and forward.
class Hat : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody2D> body;
    engine::Ref<engine::SpriteRenderer> spr;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("body", &Hat::body), field("spr", &Hat::spr)};
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void onHat(HatEvent event);
    void onGameState(GameState state);
};

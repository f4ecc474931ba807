#pragma once

#include <tuple>

#include "core/States.h"
#include "engine/reflect/Fields.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Behaviour.h"

/// The lifetime of a pooled effect: it goes back to the pool `duration` seconds (scaled) after
/// it was handed out, unless it loops; every effect goes back on a restart.
class Fx : public engine::Behaviour {
public:
    float duration = 0.0f;
    bool isLoop = false;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("duration", &Fx::duration), field("isLoop", &Fx::isLoop)};
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void onGameState(GameState state);
    engine::Routine onReturn();

    engine::RoutineHandle fxCoroutine;
};

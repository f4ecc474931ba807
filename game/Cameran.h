/*
 * Declares a behaviour that listens for Shake events while enabled and keeps no state beyond its
 * animator reference.
 */
#pragma once

#include <tuple>

#include "core/Bhv.h"
#include "core/Events.h"
#include "engine/anim/Animator.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Ref.h"

/// Shakes the camera rig ("anim_shake") when a platform asks for it.
class Cameran : public Bhv {
public:
    engine::Ref<engine::Animator> animator;

    // The string is the name reflection knows the member by, independent of the C++ identifier.
    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("animator", &Cameran::animator)};
    }

protected:
    void Enable() override;
    void OnStart() override {}
    void OnUpdate() override {}
    void Disable() override;

private:
    void onShake(CameranEvent::Shake event);
};

#pragma once

#include <tuple>

#include "core/Bhv.h"
#include "engine/math/Vec.h"
#include "engine/reflect/Fields.h"

/// Drifts its object to the left while the runner is near, jumping back to its start once it
/// has drifted a course piece's width. Moves only while enabled.
class Parallax : public Bhv {
public:
    engine::Vec3 local{};  ///< start local position; taken on the first activation when left at zero
    float speed = 0.0f;    ///< local units per frame
    float distance = 0.0f; ///< the runner must be within this distance; 0 or less: always

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("local", &Parallax::local), field("speed", &Parallax::speed),
                          field("distance", &Parallax::distance)};
    }

protected:
    void Enable() override;
    void OnStart() override {}
    void OnUpdate() override;
    void Disable() override {}

private:
    void move();
};

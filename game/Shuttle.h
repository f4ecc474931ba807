#pragma once

#include <tuple>

#include "core/Bhv.h"
#include "engine/math/Vec.h"
#include "engine/reflect/Fields.h"

/// A platform that goes to and fro between its start and `offset` from it. The batch mover
/// carries it (every shuttle of the live pieces moves in the mover's one job); the shuttle only
/// turns it round at each end, and holds it still while the run does not go on.
class Shuttle : public Bhv {
public:
    engine::Vec3 offset{};  ///< the far end, from the start, in the parent's units
    float speed = 0.0f;     ///< world units per frame

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("offset", &Shuttle::offset), field("speed", &Shuttle::speed)};
    }

    /// The end it is heading for, in world space.
    engine::Vec3 target() const;

protected:
    void Enable() override;
    void OnStart() override {}
    void OnUpdate() override;
    void Disable() override;

private:
    engine::Vec3 start_{};
    bool hasStart_ = false;
    bool outward_ = true;  ///< heading for the far end
};

#pragma once

#include <array>
#include <cstdint>
#include <tuple>

#include "engine/content/EnumNames.h"
#include "engine/physics/Collider2D.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Ref.h"

class Player;

/// What a runner's sensor detects: ground to run on, or deadly things.
enum class TrackType : std::int32_t { run = 0, trap = 1 };

constexpr std::array<engine::content::EnumName<TrackType>, 2> enumNames(TrackType) {
    return {{{"run", TrackType::run}, {"trap", TrackType::trap}}};
}

/// One of the runner's two sensors (a trigger on its own child object of the runner).
class Track : public engine::Behaviour {
public:
    engine::Ref<Player> player;
    TrackType trackType = TrackType::run;

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("player", &Track::player), field("trackType", &Track::trackType)};
    }

    TrackType getTrackType() const { return trackType; }

protected:
    void OnTriggerStay2D(engine::Collider2D& other) override;
};

#pragma once

// The payload records of the event channels: one small value record per channel.
// GameState and PlayerState (core/States.h) are channels too.

#include <memory>
#include <string>

#include "core/States.h"
#include "engine/math/Vec.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace engine {
class Sprite;
}

/// Quest progress record; its channel carries a pointer, and an absent one reaches nobody.
struct QuestData;

struct PlayerEvent {
    /// The runner jumped (published with `jump`), or started a rush (with `rush`).
    struct State {
        PlayerState state = PlayerState::none;
    };
};

struct PlatEvent {
    /// The runner hit a platform; `plat` is left empty by its one publisher.
    struct Collision {
        engine::Ref<engine::Transform> plat;
    };
    /// The runner's run sensor stays on the platform `plat` (every physics step).
    struct RunOn {
        engine::Ref<engine::Transform> plat;
    };
};

struct ItemEvent {
    struct Magnet {
        bool isMagnet = false;
    };
};

struct CameranEvent {
    struct Shake {};
};

/// The runner dropped its hat: `transform` is the dropped hat object, `spr` its sprite.
struct HatEvent {
    engine::Ref<engine::Transform> transform;
    std::shared_ptr<const engine::Sprite> spr;
};

/// A course was laid (`isInit` true) or the stuck pause ended (false).
struct InitMdlEvent {
    bool isInit = false;
};

/// Place `transform` at `position`.
struct SetPositionEvent {
    engine::Ref<engine::Transform> transform;
    engine::Vec3 position;
};

struct MrDeadlineHitEvent {};

/// The object whose transform is `poolMember` goes back to the pool.
struct PoolMemberOnReturn {
    engine::Ref<engine::Transform> poolMember;
    /// Each copy listens for its own transform only.
    const void* eventKey() const { return poolMember.get(); }
};

struct ShopEquipUsingEvent {};
struct ShopPanelAcceptEvent {};
struct LimitEquipDisplayEvent {};
struct DailyRewardTabDisplayEvent {};
struct InfinityItemEvent {};

struct FieldStickEvent {
    engine::Vec3 direction;
};

/// A sign-in or registration answer from the game server.
struct SignEvent {
    std::string signToken;
    std::string uid;
    std::string status;
    std::string message;
};

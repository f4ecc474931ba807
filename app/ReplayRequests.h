#pragma once

#include <optional>
#include <utility>

#include "engine/scene/Behaviour.h"
#include "game/replay/ReplayPlayRequest.h"
#include "protocol/ReplayFile.h"

/// Takes the screens' requests to play a replay in the window: one this game can play ends
/// the game's loop, so that the app plays it in a scene of its own and comes back after; one
/// it cannot is refused with its reason in the log.
class ReplayRequests : public engine::Behaviour {
public:
    /// The replay asked for, once taken.
    std::optional<protocol::Replay> take() { return std::exchange(pending_, std::nullopt); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void onRequest(ReplayPlayRequest request);

    std::optional<protocol::Replay> pending_;
};

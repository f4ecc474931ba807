/*
 * While enabled, turns a replay request into a checked replay and a stopped engine loop; the app
 * takes the replay once the loop has returned.
 */
#include "app/ReplayRequests.h"

#include "core/App.h"
#include "core/Eventon.h"
#include "engine/loop/Engine.h"
#include "game/replay/ReplayCheck.h"

namespace {
using Channel = Eventon<ReplayPlayRequest>;
}

void ReplayRequests::OnEnable() { Channel::subscribe(Channel::Delegate::of<&ReplayRequests::onRequest>(this)); }

void ReplayRequests::OnDisable() { Channel::unsubscribe(Channel::Delegate::of<&ReplayRequests::onRequest>(this)); }

void ReplayRequests::onRequest(ReplayPlayRequest request) {
    ReplayCheck check = checkReplay(request.bytes);
    if (!check.replay) {
        App::LogError("replay not played: " + check.error);
        return;
    }
    // A later accepted request replaces one not yet taken; a refused one leaves it.
    pending_ = std::move(check.replay);
    if (engine::Engine* const engine = engine::Engine::instance()) engine->quit();
}

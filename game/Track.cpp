/*
 * Turns a sensor's trigger contacts into global events, with two separate rules: the trap sensor
 * decides death or protected passage, the run sensor keeps the runner running.
 */
#include "game/Track.h"

#include "core/Eventon.h"
#include "core/Events.h"
#include "engine/scene/GameObject.h"
#include "game/Layers.h"
#include "game/Player.h"

namespace {
bool isGround(int layer) { return layer == layers::ground || layer == layers::obstacle || layer == layers::deadly; }

void publishRunOn(engine::Collider2D& other) {
    Eventon<PlatEvent::RunOn>::Trigger(PlatEvent::RunOn{engine::Ref<engine::Transform>(other.transform())});
}
}  // namespace

void Track::OnTriggerStay2D(engine::Collider2D& other) {
    Player* const runner = player.get();
    if (!runner) return;
    const int layer = other.gameObject().layer();
    if (trackType == TrackType::trap) {
        // Only the trap sensor asks about the shield: a walk of the runner's children by name.
        const bool isSafe = runner->IsRush() || runner->isShield();
        if (!isSafe) {
            if (layer == layers::deadly) Eventon<PlayerState>::Trigger(PlayerState::die);
            return;
        }
        // No layer test here: under a rush or shield, whatever is touched gets announced.
        publishRunOn(other);
        return;
    }
    if (!isGround(layer)) return;
    // A rush keeps its own state, yet the contact is still announced below.
    if (!runner->IsRush()) runner->setPlayerState(PlayerState::run);
    publishRunOn(other);
}

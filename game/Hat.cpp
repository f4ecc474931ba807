/*
 * While enabled, listens to two broadcasts: a hat event gives this object its sprite and its
 * throw, and the reset game state hands it back to the pool.
 */
#include "game/Hat.h"

#include "core/Eventon.h"
#include "engine/scene/GameObject.h"
#include "game/GiveBack.h"

namespace {
using HatChannel = Eventon<HatEvent>;
using GameStateChannel = Eventon<GameState>;
constexpr engine::Vec2 kThrow{1.0f, 5.0f};
}  // namespace

void Hat::OnEnable() {
    if (!gameObject().activeInHierarchy()) return;
    HatChannel::subscribe(HatChannel::Delegate::of<&Hat::onHat>(this));
    GameStateChannel::subscribe(GameStateChannel::Delegate::of<&Hat::onGameState>(this));
}

void Hat::OnDisable() {
    HatChannel::unsubscribe(HatChannel::Delegate::of<&Hat::onHat>(this));
    GameStateChannel::unsubscribe(GameStateChannel::Delegate::of<&Hat::onGameState>(this));
}

void Hat::onHat(HatEvent event) {
    // The event reaches every subscribed hat, so one that is not the named transform must ignore
    // it or it would be thrown again.
    if (!event.transform || event.transform.get() != &transform()) return;
    if (engine::SpriteRenderer* const renderer = spr.get()) renderer->setSprite(event.spr);
    if (engine::Rigidbody2D* const rigidbody = body.get()) rigidbody->setVelocity(kThrow);
}

void Hat::onGameState(GameState state) {
    if (state == GameState::reset) giveBack(transform());
}

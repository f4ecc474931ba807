#pragma once

#include <string>
#include <tuple>

#include "core/Bhv.h"
#include "core/Events.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/reflect/Fields.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Ref.h"

/// The chaser: follows the runner at a target distance that shrinks with each stumble and
/// grows back after a while; strikes the dead runner when it reaches it.
/// Reached through Singleton<MrDeadline>.
class MrDeadline : public Bhv {
public:
    engine::Ref<engine::Rigidbody2D> body;
    engine::Ref<engine::Animator> animator;
    float normalDistance = 0.0f;  ///< the usual target distance
    float chaseDuration = 0.0f;   ///< stay-close time per stumble; d lasts 50 x d frames

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("body", &MrDeadline::body), field("animator", &MrDeadline::animator),
                          field("normalDistance", &MrDeadline::normalDistance),
                          field("chaseDuration", &MrDeadline::chaseDuration)};
    }

    /// A platform the chaser collided with lifts it by `bonus` x the jump power.
    void onDash(float bonus);
    /// A punch: every later stumble keeps the chaser close one unit shorter.
    void onBack();

    float getMaxDistance() const { return maxDistance; }
    float getCurrentDistance() const { return currentDistance; }
    float getCurrentChaseDuration() const { return currentChaseDuration; }
    bool IsRun() const { return isRun; }
    bool IsHit() const { return isHit; }

protected:
    void Enable() override;
    void OnStart() override {}
    void OnUpdate() override { chase(); }
    void Disable() override;

private:
    void onInitMdl(InitMdlEvent event);
    void onPlatCollision(PlatEvent::Collision event);
    void onPlayerEventState(PlayerEvent::State event);
    void onPlayerState(PlayerState state);
    void onGameState(GameState state);
    void onSetPosition(SetPositionEvent event);

    /// Subscribes (or unsubscribes) the six handlers, in order.
    void listen(bool on);
    void reset();
    void chase();
    void enableBody();
    void followPlayer();
    void setGravity(float gravity);
    void playAnim(const std::string& anim);
    engine::Routine onStart();
    engine::Routine onFollowPlayer();
    engine::Routine onFollowInitMdl();

    float maxDistance = 0.0f;
    float currentDistance = 0.0f;
    float currentChaseDuration = 0.0f;
    bool isRun = false;
    bool isHit = false;
};

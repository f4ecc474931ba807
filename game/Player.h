#pragma once

#include <cstdint>
#include <string>
#include <tuple>

#include "core/Bhv.h"
#include "core/Events.h"
#include "engine/anim/Animator.h"
#include "engine/math/Vec.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/reflect/Fields.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

/// The runner: runs right by itself, jumps (up to three times before it touches ground again),
/// glides while held during a fall, rushes when its gauge is full, counts metres, drives the
/// camera and the theme, and dies on a deadly contact.
class Player : public Bhv {
public:
    engine::Ref<engine::Rigidbody2D> body;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Collider2D> playerBox;  ///< the body collider, off during a rush
    engine::Ref<engine::GameObject> runSmoke;
    engine::Ref<engine::GameObject> rushFire;
    engine::Ref<engine::SpriteRenderer> hat;    ///< draws the worn hat

    static constexpr auto fields() {
        using engine::reflect::field;
        return std::tuple{field("body", &Player::body),         field("animator", &Player::animator),
                          field("playerBox", &Player::playerBox), field("runSmoke", &Player::runSmoke),
                          field("rushFire", &Player::rushFire), field("hat", &Player::hat)};
    }

    void setPlayerState(PlayerState state);
    void holdJump(bool isHold);
    /// A jump without any check (for authored controls).
    void pushJump();
    void onMagnet();
    /// One item picked up: `num` points of power.
    void collect(int num);

    float getPower() const { return power; }
    float getSpeed() const { return speed; }
    float getMeter() const { return meter; }
    float getMagnetDuration() const { return magnetDuration; }
    int getJump() const { return jump; }
    int getPoint() const { return point; }
    bool IsRush() const { return isRush; }
    bool IsDie() const { return isDie; }
    bool isShield() const;
    engine::Vec3 getStartPosition() const { return startPosition; }

protected:
    void Enable() override;
    void OnStart() override {}
    void OnUpdate() override { control(); }
    void Disable() override;

private:
    void onMrDeadlineHit(MrDeadlineHitEvent event);
    void onShopPanelAccept(ShopPanelAcceptEvent event);
    void onInitMdl(InitMdlEvent event);
    void onGameState(GameState state);
    void onPlayerState(PlayerState state);
    void onSetPosition(SetPositionEvent event);

    /// Subscribes (or unsubscribes) the six handlers, in order.
    void listen(bool on);
    void reset();
    void control();
    void displayHat();
    void setGravity(float gravity);
    void enableRunSmoke(bool isEnable);
    void enableFireRush(bool isEnable);
    void playAnim(const std::string& anim);
    void playSound(const std::string& clip) const;
    /// The selected character's template ("lan", ...); empty without a catalogue entry.
    std::string characterTemplate() const;
    void jumpUp();
    void dropHat();
    void restartRoutine(engine::Routine routine);
    void stopPlayerRoutine();
    engine::Routine onRushDone(float delay);
    /// After the chaser's strike the dead runner falls back into its die animation.
    engine::Routine onStruck();
    static constexpr double kStruckSeconds = 0.5;  ///< the "Hit" clip's length
    engine::RoutineHandle dieCoroutine;
    /// Back from a rush: the body's box on, the saved speed, no fire.
    void endRush();
    engine::Routine onEndShow();
    engine::Routine onTutorial(std::string tutorial);
    /// The player did what the hint asked (or died): the open hint closes and time runs again.
    void closeTutorial();
    /// The flash and the camera's shake of a hard hit.
    void hitFlash();

    engine::RoutineHandle playerCoroutine;
    /// The end screen's count-down after a death: its own routine, which nothing but a new
    /// life (reset) stops, so that every death opens the end screen.
    engine::RoutineHandle endCoroutine;
    engine::Vec3 startPosition{};
    engine::Ref<engine::Transform> fxCry;
    float magnetDuration = 0.0f;
    float speed = 0.0f;
    float saveSpeed = 0.0f;
    float power = 0.0f;
    float meter = 0.0f;
    std::int32_t point = 0;
    std::int32_t jump = 0;
    bool isRush = false;
    bool isDie = false;
};

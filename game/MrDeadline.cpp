/*
 * Holds the chaser at a target distance behind the runner. On each update chase spends the
 * stay-close time, lets the distance grow once that time is gone, steps towards the resulting x,
 * and ends in enableBody, which decides whether physics moves the body. The event handlers feed
 * that state: a stumble shortens the distance and restarts the countdown, a rush stretches the
 * distance to its maximum. Enable has to run first, because reset derives the distances from
 * normalDistance.
 */
#include "game/MrDeadline.h"

#include "game/DisplaySettings.h"

#include <algorithm>

#include "core/Eventon.h"
#include "core/Singleton.h"
#include "engine/scene/GameObject.h"
#include "game/Cfg.h"
#include "game/GameMng.h"
#include "game/GiveBack.h"
#include "game/Player.h"
#include "services/AnimatorMng.h"
#include "services/AudioMng.h"
#include "services/Pool.h"

namespace {
constexpr float kChaseTick = 0.02f;     // stay-close time spent, and distance regained, per frame
constexpr float kStrikeReach = 2.0f;    // a dead runner this close is struck
constexpr float kFollowBehind = 4.0f;   // placement behind the runner after a rebuild
constexpr float kSimulatedReach = 2.0f; // within normalDistance + this the body is simulated
constexpr double kPlaceDelay = 0.02;
}  // namespace

void MrDeadline::Enable() {
    reset();
    setGravity(1.0f);
    playAnim("Move");
    startRoutine(onStart());
    if (gameObject().activeInHierarchy()) listen(true);
}

void MrDeadline::Disable() { listen(false); }

// Both directions build their delegates from the same methods, so whatever Enable subscribes here
// Disable also removes. A new handler belongs in this list for that reason.
void MrDeadline::listen(bool on) {
    Eventon<InitMdlEvent>::subscribeIf(on, Eventon<InitMdlEvent>::Delegate::of<&MrDeadline::onInitMdl>(this));
    Eventon<PlatEvent::Collision>::subscribeIf(
        on, Eventon<PlatEvent::Collision>::Delegate::of<&MrDeadline::onPlatCollision>(this));
    Eventon<PlayerEvent::State>::subscribeIf(
        on, Eventon<PlayerEvent::State>::Delegate::of<&MrDeadline::onPlayerEventState>(this));
    Eventon<PlayerState>::subscribeIf(on, Eventon<PlayerState>::Delegate::of<&MrDeadline::onPlayerState>(this));
    Eventon<GameState>::subscribeIf(on, Eventon<GameState>::Delegate::of<&MrDeadline::onGameState>(this));
    Eventon<SetPositionEvent>::subscribeIf(
        on, Eventon<SetPositionEvent>::Delegate::of<&MrDeadline::onSetPosition>(this));
}

// The countdown starts at 1, about 50 updates, whatever chaseDuration holds. The distance then
// grows by 0.02 per update, so the 3 units up to maxDistance take about 150 more.
void MrDeadline::reset() {
    if (engine::Rigidbody2D* const rigidbody = body.get()) rigidbody->setSimulated(true);
    currentChaseDuration = 1.0f;
    maxDistance = normalDistance + 3.0f;
    currentDistance = normalDistance;
    isRun = false;
    isHit = false;
}

void MrDeadline::chase() {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    // A freeze skips the whole update: the countdown, the distance and the body's state all stay
    // as they were.
    if (!manager || manager->isFrozen(Mover::chaser)) return;
    const Player* const runner = manager->getPlayer();
    if (!runner) return;
    const engine::Vec3 runnerAt = runner->transform().position();
    const engine::Vec3 at = transform().position();
    if (runner->IsDie()) {
        // isHit lets the strike play once; reset clears it.
        if (!isHit && (runnerAt.xy() - at.xy()).length() <= kStrikeReach) {
            isHit = true;
            playAnim("Hit");
            Eventon<MrDeadlineHitEvent>::Trigger(MrDeadlineHitEvent{});
            if (AudioMng* const audio = Singleton<AudioMng>::Ins()) audio->Play(Audio::Sound, "chainsaw", false);
        }
    } else {
        currentChaseDuration -= kChaseTick;
        if (currentChaseDuration <= 0.0f) {
            currentChaseDuration = 0.0f;
            // The last addition can pass maxDistance by less than one tick; the next update clamps
            // it.
            if (currentDistance < maxDistance)
                currentDistance += kChaseTick;
            else
                currentDistance = maxDistance;
        }
        if (!manager->isFrozen(Mover::chaserStep)) {  // it stands still while a hint is open
            const engine::Vec3 target{runnerAt.x - currentDistance, at.y, 0.0f};
            // The step is capped at twice the runner's speed, so a changed distance is closed over
            // several updates instead of in one jump: at speed 0.1, no more than 0.2 per update.
            // The height stays the chaser's own.
            const engine::Vec3 moved = engine::moveTowards({at.x, at.y, 0.0f}, target, 2.0f * runner->getSpeed());
            transform().setPosition({moved.x, moved.y, 0.0f});
        }
    }
    enableBody();
}

// With a normalDistance of 4 the body is simulated up to a gap of 6, while the target distance can
// reach 7, so a chaser at full distance glides. Outside the play state both the body and isRun
// keep their last setting.
void MrDeadline::enableBody() {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    engine::Rigidbody2D* const rigidbody = body.get();
    if (!manager || manager->getGameState() != GameState::play || !rigidbody) return;
    const Player* const runner = manager->getPlayer();
    if (!runner) return;
    // Near the runner the chaser falls onto platforms and bumps into obstacles; far behind it
    // glides at a constant height.
    if (runner->transform().position().x - transform().position().x <= normalDistance + kSimulatedReach) {
        rigidbody->setSimulated(true);
        isRun = true;
    } else {
        // Cleared so that no old speed is left when the body is simulated again.
        rigidbody->setVelocity({0.0f, 0.0f});
        rigidbody->setSimulated(false);
        isRun = false;
    }
}

// Each stumble takes one unit off, but never below 1: 2.5 becomes 1.5, then 1. The countdown
// restarts in full rather than adding up.
void MrDeadline::onPlatCollision(PlatEvent::Collision) {
    currentChaseDuration = chaseDuration;
    currentDistance = std::max(currentDistance - 1.0f, 1.0f);
    playAnim("Move2");
}

void MrDeadline::onPlayerState(PlayerState state) {
    if (state == PlayerState::die) currentDistance = 1.0f;
}

void MrDeadline::onPlayerEventState(PlayerEvent::State event) {
    if (event.state == PlayerState::rush) currentDistance = maxDistance;
}

// Ignored while gliding, when the body is not simulated. The vertical speed is replaced, not added
// to, and the horizontal one is kept.
void MrDeadline::onDash(float bonus) {
    engine::Rigidbody2D* const rigidbody = body.get();
    if (!rigidbody || !isRun) return;
    rigidbody->setVelocity({rigidbody->velocity().x, bonus * Cfg::jumpPower});
    setGravity(Cfg::downGravity);
    playAnim("Move2");
}

// Changes only what later stumbles load; a countdown already running goes on. At 0 a stumble still
// shortens the distance, but it starts growing back on the next update.
void MrDeadline::onBack() {
    chaseDuration = std::max(chaseDuration - 1.0f, 0.0f);
    if (Pool* const pool = Singleton<Pool>::Ins(); pool && !motionReduced())
        pool->GetMember(transform().position(), "fx_hit", true);
    if (AudioMng* const audio = Singleton<AudioMng>::Ins()) audio->Play(Audio::Sound, "bone_break", false);
}

void MrDeadline::onGameState(GameState state) {
    if (state == GameState::reset) giveBack(transform());
}

// The event may name another object, so only one carrying this transform moves the chaser.
void MrDeadline::onSetPosition(SetPositionEvent event) {
    if (event.transform && event.transform.get() == &transform()) startRoutine(onFollowPlayer());
}

// While the course is being set up the chaser waits behind the runner without gravity; the closing
// event restores the starting distances and gives it weight again.
void MrDeadline::onInitMdl(InitMdlEvent event) {
    if (event.isInit) {
        startRoutine(onFollowInitMdl());
        return;
    }
    reset();
    setGravity(Cfg::downGravity);
}

// Uses a fixed gap and the runner's height, unlike onStart, which uses currentDistance and keeps
// the chaser's height. chase then works the gap towards currentDistance.
void MrDeadline::followPlayer() {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    const Player* const runner = manager ? manager->getPlayer() : nullptr;
    if (!runner) return;
    const engine::Vec3 at = runner->transform().position();
    transform().setPosition({at.x - kFollowBehind, at.y, at.z});
}

void MrDeadline::setGravity(float gravity) {
    if (engine::Rigidbody2D* const rigidbody = body.get()) rigidbody->setGravityScale(gravity);
}

void MrDeadline::playAnim(const std::string& anim) {
    if (animator && !anim.empty()) AnimatorMng::Play(animator.get(), anim);
}

engine::Routine MrDeadline::onStart() {
    if (!Singleton<GameMng>::Ins()) co_return;
    co_await engine::WaitUnscaled(kPlaceDelay);
    // Looked up again because the manager or the runner may have gone during the wait.
    const GameMng* const manager = Singleton<GameMng>::Ins();
    const Player* const runner = manager ? manager->getPlayer() : nullptr;
    if (!runner) co_return;
    transform().setPosition({runner->transform().position().x - currentDistance, transform().position().y, 0.0f});
}

engine::Routine MrDeadline::onFollowPlayer() {
    co_await engine::Wait(kPlaceDelay);
    followPlayer();
}

engine::Routine MrDeadline::onFollowInitMdl() {
    co_await engine::Wait(kPlaceDelay);
    setGravity(0.0f);
    followPlayer();
}

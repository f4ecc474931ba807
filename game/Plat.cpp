/*
 * Runs a platform's reactions to the runner and the chaser. Contacts arrive as run-on events,
 * collisions or trigger overlaps, and lead to collision, destroy or a jump. A reaction that uses
 * the platform up switches its box off, and OnEnable restores the box and the looks for the next
 * use. Bumps by the runner are also announced as an event, which the chaser answers by closing in.
 */
#include "game/Plat.h"

#include "game/DisplaySettings.h"

#include "meta/model/QuestReport.h"

#include "core/Eventon.h"
#include "core/Singleton.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/scene/GameObject.h"
#include "game/GameMng.h"
#include "game/Layers.h"
#include "game/MrDeadline.h"
#include "game/Player.h"
#include "services/AnimatorMng.h"
#include "services/AudioMng.h"
#include "services/Pool.h"

namespace {
using RunOnChannel = Eventon<PlatEvent::RunOn>;
constexpr float kChaserDash = 1.2f;

void playSound(const char* clip) {
    if (AudioMng* const audio = Singleton<AudioMng>::Ins()) audio->Play(Audio::Sound, clip, false);
}

void takeEffect(const char* name, engine::Vec3 at) {
    if (Pool* const pool = Singleton<Pool>::Ins()) pool->GetMember(at, name, true);
}

/// The transform a collision names: the other side's body, or its collider's object without one.
const engine::Transform* collidedTransform(const engine::Collision2D& collision) {
    // A collider can sit on a child of its body's object, so the body's transform is the one to
    // compare with the runner's or the chaser's.
    if (const engine::Rigidbody2D* const body = collision.rigidbody.get()) return &body->transform();
    if (const engine::GameObject* const object = collision.gameObject.get()) return &object->transform();
    return nullptr;
}
}  // namespace

void Plat::OnEnable() {
    if (engine::SpriteRenderer* const renderer = spr.sprRenderer.get()) renderer->setSprite(spr.sprOrigin);
    if (spr.animator && !spr.animDefault.empty()) playAnim(spr.animDefault);
    enableBox(true);
    if (gameObject().activeInHierarchy()) RunOnChannel::subscribe(RunOnChannel::Delegate::of<&Plat::onRunOn>(this));
}

void Plat::OnDisable() { RunOnChannel::unsubscribe(RunOnChannel::Delegate::of<&Plat::onRunOn>(this)); }

// Callers check the animator and the suffix first; nothing is checked here.
void Plat::playAnim(const std::string& suffix) { AnimatorMng::Play(spr.animator.get(), "anim_" + suffix); }

void Plat::enableBox(bool isEnable) {
    if (engine::Collider2D* const collider = box.get()) collider->setEnabled(isEnable);
}

void Plat::onRunOn(PlatEvent::RunOn event) {
    // Every subscribed platform receives each run-on event, so all but the one named drop it.
    if (!event.plat || event.plat.get() != &transform()) return;
    if (engine::SpriteRenderer* const renderer = spr.sprRenderer.get()) renderer->setSprite(spr.sprRunOn);
    collision();
}

// Reached by running on the platform as well as by bumping into it. Types other than once stop
// after the animation and keep their box.
void Plat::collision() {
    if (spr.animator && !spr.animRunOn.empty()) playAnim(spr.animRunOn);
    if (plat != PlatType::once) return;
    enableBox(false);
    if (!motionReduced()) takeEffect("fx_hit", transform().position());
    Eventon<CameranEvent::Shake>::Trigger(CameranEvent::Shake{});
    playSound("collision");
    if (questType == "crab") reportQuest(QuestKind::crabs);
    else if (questType == "seller") reportQuest(QuestKind::sellers);
}

// Unlike collision, this breaks a platform of any type and reports no quest.
void Plat::destroy() {
    if (spr.animator && !spr.animRunOn.empty()) playAnim(spr.animRunOn);
    enableBox(false);
    takeEffect("fx_smoke", transform().position());
    playSound("bone_break");
}

void Plat::OnCollisionEnter2D(const engine::Collision2D& contact) {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    if (!manager) return;
    const engine::Transform* const other = collidedTransform(contact);
    if (!other) return;
    if (const Player* const runner = manager->getPlayer(); runner && other == &runner->transform()) {
        // The layer matters only for the runner: plain ground ignores it, while the chaser's
        // branch below smashes a platform on any layer.
        if (gameObject().layer() != layers::obstacle) return;
        if (runner->IsRush() || runner->isShield())
            destroy();
        else
            collision();
        // Sent after either reaction, so smashing an obstacle also brings the chaser one unit
        // closer.
        Eventon<PlatEvent::Collision>::Trigger(PlatEvent::Collision{});
    }
    if (MrDeadline* const chaser = Singleton<MrDeadline>::Ins(); chaser && other == &chaser->transform()) {
        destroy();
        // Gives the chaser an upward speed of 1.2 times the jump power, provided its body is being
        // simulated.
        chaser->onDash(kChaserDash);
    }
}

void Plat::OnTriggerStay2D(engine::Collider2D& other) {
    const GameMng* const manager = Singleton<GameMng>::Ins();
    if (!manager || plat != PlatType::jump) return;
    Player* const runner = manager->getPlayer();
    if (!runner || &other.transform() != &runner->transform()) return;
    // This callback repeats for as long as the overlap lasts, so the box goes off to give one
    // throw per activation.
    enableBox(false);
    runner->pushJump();
    playSound("plat_run_on");
}

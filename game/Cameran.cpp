/*
 * Plays the rig's shake animation whenever a shake event arrives between Enable() and Disable().
 */
#include "game/Cameran.h"

#include "core/Eventon.h"
#include "game/DisplaySettings.h"
#include "engine/scene/GameObject.h"
#include "services/AnimatorMng.h"

namespace {
using ShakeChannel = Eventon<CameranEvent::Shake>;
}

// An object inactive in the hierarchy does not subscribe here.
void Cameran::Enable() {
    if (gameObject().activeInHierarchy()) ShakeChannel::subscribe(ShakeChannel::Delegate::of<&Cameran::onShake>(this));
}

void Cameran::Disable() { ShakeChannel::unsubscribe(ShakeChannel::Delegate::of<&Cameran::onShake>(this)); }

void Cameran::onShake(CameranEvent::Shake) {
    // With reduced motion the camera holds still.
    if (motionReduced()) return;
    // The rig may be gone or unset; the event then does nothing.
    if (engine::Animator* const rig = animator.get()) AnimatorMng::Play(rig, "anim_shake");
}

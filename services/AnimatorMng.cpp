/*
 * Guards calls to an animator, so that a null animator, an empty name or an unknown animation has
 * no effect or gives a neutral value. IsContain is the common test for animation names; GetClip
 * builds on it, and the length and speed queries build on GetClip. The class holds no state, and
 * name lookups walk the clip list afresh.
 */
#include "services/AnimatorMng.h"

bool AnimatorMng::IsContain(const engine::Animator* animator, std::string_view anim) {
    if (!animator || anim.empty()) return false;
    bool found = false;
    for (const engine::AnimationClip& clip : animator->clips()) found = found || clip.name == anim;
    return found;
}

void AnimatorMng::Play(engine::Animator* animator, std::string_view anim) {
    if (IsContain(animator, anim)) animator->play(anim);
}

void AnimatorMng::Enable(engine::Animator* animator, bool isStatus) {
    if (animator) animator->setEnabled(isStatus);
}

void AnimatorMng::SetAnimator(const engine::Animator* origin, engine::Animator* replace) {
    if (origin && replace) replace->setController(origin->controller());
}

// The key is only tested for being empty, not looked up among the animator's parameters, unlike
// the animation name in Play.
void AnimatorMng::SetBool(engine::Animator* animator, std::string_view key, bool isStatus) {
    if (animator && !key.empty()) animator->setBool(key, isStatus);
}

void AnimatorMng::SetFloat(engine::Animator* animator, std::string_view key, float value) {
    if (animator && !key.empty()) animator->setFloat(key, value);
}

void AnimatorMng::SetInt(engine::Animator* animator, std::string_view key, float value) { SetFloat(animator, key, value); }

void AnimatorMng::SetFrameRate(engine::Animator* animator, std::string_view anim, float rate) {
    if (!IsContain(animator, anim)) return;
    // There is no early exit, so two clips of this name both get the rate.
    for (engine::AnimationClip& clip : animator->clips())
        if (clip.name == anim) clip.frameRate = rate;
}

const engine::AnimationClip* AnimatorMng::GetClip(const engine::Animator* animator, std::string_view anim) {
    if (!IsContain(animator, anim)) return nullptr;
    const engine::AnimationClip* found = nullptr;
    // Returns the address of the list's element, not a copy, so it is usable only while that
    // element lives.
    for (const engine::AnimationClip& clip : animator->clips())
        if (clip.name == anim) found = &clip;
    return found;
}

float AnimatorMng::GetLenght(const engine::Animator* animator, std::string_view anim) {
    const engine::AnimationClip* const clip = GetClip(animator, anim);
    return clip ? clip->length : 0.0f;
}

float AnimatorMng::GetSpeed(const engine::Animator* animator, std::string_view anim) {
    const engine::AnimationClip* const clip = GetClip(animator, anim);
    return clip ? clip->speed : 0.0f;
}

int AnimatorMng::GetIndex(const engine::Animator* animator, std::string_view anim) {
    // 0 is also the first clip's position, so the result alone does not reveal a missing name. For
    // clips idle, run, idle, asking for idle gives 2.
    if (!IsContain(animator, anim)) return 0;
    int index = 0;
    int position = 0;
    for (const engine::AnimationClip& clip : animator->clips()) {
        if (clip.name == anim) index = position;
        ++position;
    }
    return index;
}

int AnimatorMng::GetAnimations(const engine::Animator* animator) {
    return animator ? static_cast<int>(animator->clips().size()) : 0;
}

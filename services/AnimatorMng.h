#pragma once

#include <string_view>

#include "engine/anim/Animator.h"

/// Name-addressed helpers around an animator. An operation on a named animation does nothing
/// (or answers the neutral value) unless the animator's clips hold that name, so callers can
/// ask for animations an object may not have. Among clips of one name the last one wins.
class AnimatorMng {
public:
    static void Play(engine::Animator* animator, std::string_view anim);
    static void Enable(engine::Animator* animator, bool isStatus);
    /// Gives `replace` the controller of `origin`.
    static void SetAnimator(const engine::Animator* origin, engine::Animator* replace);
    static void SetBool(engine::Animator* animator, std::string_view key, bool isStatus);
    static void SetFloat(engine::Animator* animator, std::string_view key, float value);
    /// The same as SetFloat: the parameter is real-valued.
    static void SetInt(engine::Animator* animator, std::string_view key, float value);
    /// Sets the frame rate of every clip of that name.
    static void SetFrameRate(engine::Animator* animator, std::string_view anim, float rate);
    static const engine::AnimationClip* GetClip(const engine::Animator* animator, std::string_view anim);
    static float GetLenght(const engine::Animator* animator, std::string_view anim);
    static float GetSpeed(const engine::Animator* animator, std::string_view anim);
    /// The position of the last clip of that name; 0 when there is none.
    static int GetIndex(const engine::Animator* animator, std::string_view anim);
    static int GetAnimations(const engine::Animator* animator);

private:
    static bool IsContain(const engine::Animator* animator, std::string_view anim);
};

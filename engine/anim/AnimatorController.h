#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

/// Moves to state `to` while the bool parameter `parameter` equals `value`, from state `from`
/// (empty: from any other state).
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::string parameter;
    bool value = true;
};

/// An animation state machine asset: clips in authored order (a state is the clip of that name),
/// parameter defaults and bool transitions. Shared, read-only, by the animators that use it.
class AnimatorController {
public:
    AnimatorController() = default;
    AnimatorController(std::vector<AnimationClip> clips, std::vector<AnimatorTransition> transitions = {},
                       std::string defaultState = {});

    const std::vector<AnimationClip>& clips() const { return clips_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    /// Played when an animator is enabled: the named clip, or the first when none is named.
    const std::string& defaultState() const { return defaultState_; }
    const std::map<std::string, bool, std::less<>>& bools() const { return bools_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    void setBoolDefault(std::string name, bool value) { bools_[std::move(name)] = value; }
    void setFloatDefault(std::string name, float value) { floats_[std::move(name)] = value; }

private:
    std::vector<AnimationClip> clips_;
    std::vector<AnimatorTransition> transitions_;
    std::string defaultState_;
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, float, std::less<>> floats_;
};

/// Reads a controller from JSON text. Sprite paths are relative to `spriteRoot`. nullptr, with
/// an error naming `source` and the bad member, on malformed input or a sprite that won't load.
std::shared_ptr<const AnimatorController> parseAnimatorController(std::string_view json,
                                                                  const std::filesystem::path& spriteRoot,
                                                                  std::string_view source);

/// Reads a controller file. Sprite paths are relative to `spriteRoot` (empty: the file's folder).
std::shared_ptr<const AnimatorController> loadAnimatorController(const std::filesystem::path& file,
                                                                 const std::filesystem::path& spriteRoot = {});

}  // namespace engine

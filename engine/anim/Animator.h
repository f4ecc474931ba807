#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Behaviour.h"

namespace engine {

class AnimatorController;
class Scene;
class SpriteRenderer;
namespace ui {
class Image;
}

/// Plays the states of a controller on its object: each Update samples the current clip and
/// sets the object's local position, scale and rotation and its SpriteRenderer's sprite and
/// colour (each only when the clip has that track), then advances by the frame's time. On a UI
/// object (no SpriteRenderer) the colour track tints its ui::Image, and the scale track scales
/// it through the Transform, which its RectTransform honours.
class Animator final : public Behaviour {
public:
    Animator() = default;

    static constexpr auto fields() {
        using reflect::field;
        return std::tuple{field("controller", &Animator::authoredController),
                          field("unscaledTime", &Animator::authoredUnscaledTime)};
    }
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    /// Takes the controller's clips and parameter defaults; plays its default state when active.
    void setController(std::shared_ptr<const AnimatorController> controller);

    /// This animator's copy of the controller's clips, in authored order; changes here (a frame
    /// rate, a speed) affect this animator only.
    std::span<AnimationClip> clips() {
        clipsOpened_ = true;
        return clips_;
    }
    std::span<const AnimationClip> clips() const { return clips_; }
    bool hasState(std::string_view state) const { return findClip(state) != nullptr; }

    /// Plays the state (the first clip of that name) from its start; a state already playing
    /// goes on. False, with nothing changed, when there is no such state.
    bool play(std::string_view state);
    /// Plays the state from `normalizedTime` (0 its start, 1 its end), even when already playing.
    bool play(std::string_view state, float normalizedTime);
    /// The playing state's name; empty before any.
    const std::string& currentState() const { return state_; }
    /// Played time over the clip's length: past 1 on later loops of a looping clip, held at 1
    /// at the end of one that does not loop.
    float normalizedTime() const;

    /// Unknown parameters read false / 0; setting one creates it.
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;

    /// Advance with unscaled time (UI animations that run while the game is paused).
    bool useUnscaledTime() const { return unscaledTime_; }
    void setUseUnscaledTime(bool unscaled) { unscaledTime_ = unscaled; }

    /// Samples the current state onto the object and advances it `seconds` (before speed);
    /// what Update does with the frame's time.
    void advance(float seconds);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    const AnimationClip* findClip(std::string_view state) const;
    /// The clips a frame samples: the controller's own (shared by every animator that uses it,
    /// so warm in the cache) until clips() hands this animator's copy out for editing.
    const std::vector<AnimationClip>& playedClips() const;
    /// The playing state's clip: the one found when it started, while it still has that name.
    const AnimationClip* currentClip();
    void applyTransitions();
    void apply(const AnimationClip& clip, float time);
    /// Copies what the frame needs from the playing clip into facts_, unless already there.
    void learnClip(const AnimationClip& clip);
    /// The clip's sprite key in force at `time`.
    const SpriteKey* spriteKeyAt(const AnimationClip& clip, float time);

    // What the frame needs from the playing clip, kept beside played_: most frames then read
    // nothing of the clip itself. The clip cannot change while it is not handed out for
    // editing; once it is, the facts are taken again every frame.
    struct ClipFacts {
        std::size_t clip = kNoClip;  // index in clips_ they were taken from
        float length = 0.0f;
        float frameRate = 0.0f;
        float speed = 0.0f;
        bool loop = false;
        bool moves = false;    // a position, scale or rotation track
        bool sprites = false;  // a sprite track
        bool colour = false;   // a colour track
        // The sprite key found last, and the clip times it stays in force for: [from, until).
        const SpriteKey* key = nullptr;
        const Sprite* keySprite = nullptr;
        float keyFrom = 0.0f;
        float keyUntil = 0.0f;
    };

    // The fields every frame reads come first, next to the base's: they share the fewest cache
    // lines, and an animator is cold when its turn comes.
    std::shared_ptr<const AnimatorController> controller_;
    std::size_t stateClip_ = kNoClip;  // index in clips_ of the playing state's clip
    static constexpr std::size_t kNoClip = static_cast<std::size_t>(-1);
    ClipFacts facts_;
    // What apply() draws on, looked up again only when a component has been added anywhere
    // in the scene (the scene counts them; none is removed while its object lives). Reading
    // the scene's count spares a read of the object's cold component list every frame.
    SpriteRenderer* renderer_ = nullptr;
    ui::Image* image_ = nullptr;
    const Scene* scene_ = nullptr;
    std::uint64_t registrySeen_ = kNotLooked;
    static constexpr std::uint64_t kNotLooked = static_cast<std::uint64_t>(-1);
    std::size_t spriteKey_ = 0;  // the sprite key shown last: where the next search starts
    float played_ = 0.0f;        // seconds into the state, speed applied
    // No transition fired at the last look, and neither the state nor a bool has changed
    // since: the next look would find none either.
    bool transitionsSettled_ = false;
    bool clipsOpened_ = false;  // clips() handed out for editing: a clip may have been renamed
    bool unscaledTime_ = false;

    std::vector<AnimationClip> clips_;
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, float, std::less<>> floats_;
    std::string state_;
    /// The object's scale and turn as it woke: every enabling puts back those the clips
    /// move, so that an object used again (a pooled crab a hit left tilted) starts as made.
    Vec3 wokeScale_{1.0f, 1.0f, 1.0f};
    float wokeRotation_ = 0.0f;

public:
    /// Authored in content: the controller and the time it runs on, taken on Awake.
    std::shared_ptr<const AnimatorController> authoredController;
    bool authoredUnscaledTime = false;
};

}  // namespace engine

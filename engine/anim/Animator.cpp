/*
 * Plays one named clip at a time on a game object. Each Update hands the frame's time to
 * advance(), which lets at most one bool transition switch the state, finds the state's clip,
 * copies its settings into facts_, writes the sampled values to the object, and only then adds the
 * time. A newly started state is therefore shown at its starting point before any time counts.
 * Clips come from setController() alone, so no play() succeeds before it. stateClip_ is an index
 * that fits both the controller's clips and this animator's copy; clipsOpened_ decides which of
 * the two is sampled.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/anim/AnimatorController.h"
#include "engine/loop/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"

namespace engine {

Animator::Animator(std::shared_ptr<const AnimatorController> controller) { setController(std::move(controller)); }

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    clips_.clear();
    // Facts are matched by clip index alone, so clip 0 of the old controller would pass for clip 0
    // of the new one, and the kept sprite key could point into clips already freed.
    facts_ = {};
    bools_.clear();
    floats_.clear();
    state_.clear();
    stateClip_ = kNoClip;
    played_ = 0.0f;
    transitionsSettled_ = false;
    if (!controller_) return;
    clips_ = controller_->clips();
    bools_.insert(controller_->bools().begin(), controller_->bools().end());
    floats_.insert(controller_->floats().begin(), controller_->floats().end());
    // While inactive, only the data is taken; OnEnable starts the default state later.
    if (isActiveAndEnabled() && !controller_->defaultState().empty()) play(controller_->defaultState());
}

const AnimationClip* Animator::findClip(std::string_view state) const {
    const auto it = std::find_if(clips_.begin(), clips_.end(), [&](const AnimationClip& c) { return c.name == state; });
    return it == clips_.end() ? nullptr : &*it;
}

bool Animator::play(std::string_view state) {
    if (!findClip(state)) return false;
    if (state_ == state) return true;
    return play(state, 0.0f);
}

bool Animator::play(std::string_view state, float normalizedTime) {
    const AnimationClip* const clip = findClip(state);
    if (!clip) return false;
    state_ = std::string(state);
    stateClip_ = static_cast<std::size_t>(clip - clips_.data());
    transitionsSettled_ = false;
    // A negative start counts as 0; 0.5 of a 2 second clip starts 1 second in. facts_ needs no
    // reset here, because learnClip() notices a changed index.
    played_ = std::max(0.0f, normalizedTime) * clip->length;
    return true;
}

const std::vector<AnimationClip>& Animator::playedClips() const {
    // Until handed out, the copy is the controller's clips as they were taken, and those never
    // change.
    return controller_ && !clipsOpened_ ? controller_->clips() : clips_;
}

const AnimationClip* Animator::currentClip() {
    // The clips can be edited through clips(): a renamed clip is looked for again. Until they
    // are handed out, the clip found when the state started is still the one.
    const std::vector<AnimationClip>& clips = playedClips();
    if (stateClip_ < clips.size() && (!clipsOpened_ || clips[stateClip_].name == state_)) return &clips[stateClip_];
    const AnimationClip* const clip = findClip(state_);
    stateClip_ = clip ? static_cast<std::size_t>(clip - clips_.data()) : kNoClip;
    return clip ? &clips[stateClip_] : nullptr;
}

// A looping clip of 2 seconds played for 3 gives 1.5. An unknown state or a clip without length
// gives 0, which also avoids the division by zero.
float Animator::normalizedTime() const {
    const AnimationClip* const clip = findClip(state_);
    if (!clip || clip->length <= 0.0f) return 0.0f;
    const float t = played_ / clip->length;
    return clip->loop ? t : std::min(t, 1.0f);
}

void Animator::setBool(std::string_view name, bool value) {
    // Any write, even of the same value, makes the next advance() look at the transitions again.
    // setFloat() has no need to, since transitions test bools only.
    transitionsSettled_ = false;
    if (const auto it = bools_.find(name); it != bools_.end())
        it->second = value;
    else
        bools_.emplace(std::string(name), value);
}

bool Animator::getBool(std::string_view name) const {
    const auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::setFloat(std::string_view name, float value) {
    if (const auto it = floats_.find(name); it != floats_.end())
        it->second = value;
    else
        floats_.emplace(std::string(name), value);
}

float Animator::getFloat(std::string_view name) const {
    const auto it = floats_.find(name);
    return it != floats_.end() ? it->second : 0.0f;
}

void Animator::Awake() {
    // A controller set before waking wins over the authored one.
    if (authoredController && !controller_) setController(authoredController);
    if (authoredUnscaledTime) unscaledTime_ = true;
    wokeScale_ = transform().localScale();
    wokeRotation_ = transform().localRotation();
}

// Scale and rotation are put back if any clip has such a track, not just the default one, since
// whichever state played last may have left them changed. Position is not restored.
void Animator::OnEnable() {
    const std::vector<AnimationClip>& clips = playedClips();
    Transform& own = transform();
    if (std::any_of(clips.begin(), clips.end(), [](const AnimationClip& c) { return !c.scale.empty(); }))
        own.setLocalScale(wokeScale_);
    if (std::any_of(clips.begin(), clips.end(), [](const AnimationClip& c) { return !c.rotation.empty(); }))
        own.setLocalRotation(wokeRotation_);
    // The explicit 0 restarts the default state even if it was already playing; the one-argument
    // play() would let it go on from where it stopped.
    if (controller_ && !controller_->defaultState().empty()) play(controller_->defaultState(), 0.0f);
}

void Animator::Update() {
    const Engine* const engine = Engine::instance();
    if (!engine) return;
    const Time& time = engine->time();
    advance(static_cast<float>(unscaledTime_ ? time.unscaledDeltaTime() : time.deltaTime()));
}

void Animator::advance(float seconds) {
    // apply() compares the renderer's sprite, on a line of its own that is cold by now: start
    // loading it while the clip time is worked out.
    if (renderer_) __builtin_prefetch(&renderer_->sprite());
    applyTransitions();
    const AnimationClip* const clip = currentClip();
    if (!clip) return;
    learnClip(*clip);
    apply(*clip, sampleClipTime(facts_.length, facts_.frameRate, facts_.loop, played_));
    // A negative speed holds the clip still instead of running it backwards. On a looping clip
    // played_ keeps growing and sampleClipTime() wraps it. Otherwise it stops at the length: 0.3
    // seconds at speed 2 on a 0.5 second clip gives 0.6, held at 0.5.
    played_ += seconds * std::max(0.0f, facts_.speed);
    if (!facts_.loop) played_ = std::min(played_, facts_.length);
}

void Animator::learnClip(const AnimationClip& clip) {
    // Once clips() has been handed out, the index proves nothing: a length, speed or key may have
    // been edited, so everything is copied again, and the cached sprite key is dropped with it.
    if (!clipsOpened_ && facts_.clip == stateClip_) return;
    facts_ = {};
    facts_.clip = stateClip_;
    facts_.length = clip.length;
    facts_.frameRate = clip.frameRate;
    facts_.speed = clip.speed;
    facts_.loop = clip.loop;
    facts_.moves = !clip.position.empty() || !clip.scale.empty() || !clip.rotation.empty();
    facts_.sprites = !clip.sprites.empty();
    facts_.colour = !clip.color.empty();
}

const SpriteKey* Animator::spriteKeyAt(const AnimationClip& clip, float time) {
    // With keys at 0, 0.1 and 0.2, time 0.15 finds the second and keeps it for [0.1, 0.2), so
    // later frames in that range skip the search. The first key also covers earlier times and the
    // last has no end.
    if (facts_.key && time >= facts_.keyFrom && time < facts_.keyUntil) return facts_.key;
    const SpriteKey* const key = sampleSprites(clip.sprites, time, spriteKey_);
    if (!key) return nullptr;
    constexpr float kForever = std::numeric_limits<float>::infinity();
    facts_.key = key;
    facts_.keySprite = key->sprite.get();
    facts_.keyFrom = spriteKey_ == 0 ? -kForever : key->time;
    facts_.keyUntil = spriteKey_ + 1 < clip.sprites.size() ? clip.sprites[spriteKey_ + 1].time : kForever;
    return key;
}

void Animator::applyTransitions() {
    // Which transition fires depends only on the state and the bools: look again only when
    // one of them has changed.
    if (!controller_ || transitionsSettled_) return;
    for (const AnimatorTransition& t : controller_->transitions()) {
        // Skipping transitions into the current state keeps one with an empty `from` from
        // restarting its state every frame while its bool holds.
        if (t.to == state_ || (!t.from.empty() && t.from != state_)) continue;
        if (getBool(t.parameter) != t.value) continue;
        // The first match in the controller's order wins. play() clears transitionsSettled_, so a
        // transition out of the new state can fire on the next advance() at the earliest.
        play(t.to, 0.0f);
        return;
    }
    transitionsSettled_ = true;
}

void Animator::apply(const AnimationClip& clip, float time) {
    if (facts_.moves) {
        Transform& t = transform();
        if (!clip.position.empty()) t.setLocalPosition(sampleCurve(clip.position, time, t.localPosition()));
        if (!clip.scale.empty()) t.setLocalScale(sampleCurve(clip.scale, time, t.localScale()));
        if (!clip.rotation.empty()) t.setLocalRotation(sampleCurve(clip.rotation, time, t.localRotation()));
    }
    if (!facts_.sprites && !facts_.colour) return;
    if (!scene_) scene_ = &gameObject().scene();
    // registrySeen_ starts at a value meaning not looked yet, which forces the first lookup. The
    // image is sought only when there is no sprite renderer.
    if (const std::uint64_t registry = scene_->registryVersion(); registry != registrySeen_) {
        registrySeen_ = registry;
        renderer_ = gameObject().getComponent<SpriteRenderer>();
        image_ = renderer_ ? nullptr : gameObject().getComponent<ui::Image>();
    }
    SpriteRenderer* const renderer = renderer_;
    if (!renderer) {
        // A UI object: the colour track tints its image (fades and flashes of a screen).
        ui::Image* const image = image_;
        if (image && facts_.colour) image->setColor(sampleCurve(clip.color, time, image->color()));
        return;
    }
    // Comparing with the renderer's present sprite avoids setting it again each frame, yet still
    // puts the clip's sprite back if something else replaced it.
    if (facts_.sprites)
        if (const SpriteKey* key = spriteKeyAt(clip, time); key && renderer->sprite().get() != facts_.keySprite)
            renderer->setSprite(key->sprite);
    if (facts_.colour) renderer->setColor(sampleCurve(clip.color, time, renderer->color()));
}

}  // namespace engine
